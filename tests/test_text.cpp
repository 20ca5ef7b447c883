// Text and fonts: face mapping, Windows-1252 glyphs, the font registry, measuring, layout,
// centring, colour, and fonts across a device reset, drawn headless and read back as pixels.
#include "engine/internal.h"
#include "engine/platform/fonts.h"
#include "engine/platform/headless_control.h"
#include "engine/vantrex.h"
#include "shared_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The background colour every test compares against: ClearScreen leaves it, and any pixel that
// differs from it counts as ink.
constexpr uint32_t kBlack = 0xFF000000u;

using Frame = std::vector<uint32_t>;

// The smallest rectangle holding every pixel that is not the black background.
struct InkBox {
    // The start values are inverted extremes, so the first ink pixel sets all four edges. With no
    // ink, right stays 0, which is below left at 800, and Empty reports true.
    int left = 800, top = 600, right = 0, bottom = 0;   // right and bottom one past the ink
    bool Empty() const { return right <= left; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Scans the whole 800 by 600 frame row by row, reading pixel (x, y) at y * 800 + x. A pixel counts
// as ink only if it differs from kBlack exactly, so faint anti-aliased edge pixels count as well.
InkBox Ink(const Frame& frame)
{
    InkBox box;
    for (int y = 0; y < 600; y++) {
        for (int x = 0; x < 800; x++) {
            if (frame[size_t(y) * 800 + x] == kBlack)
                continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            // Storing one past the pixel makes Width a plain subtraction: a single ink pixel at x
            // 5 gives left 5, right 6 and a width of 1.
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    return box;
}

// Each test gets its own headless window, started in SetUp and stopped in TearDown, so fonts and
// colours never carry over from one test to the next.
class Text : public ::testing::Test {
protected:
    // The script holds lines of a step number and a command. The end line at step 100000 lies far
    // past any frame a test draws, so the window stays open for the whole test.
    void Start(std::string script = "")
    {
        script += "100000 end\n";
        StartHeadlessWindow(script);
    }
    void SetUp() override { Start(); }
    void TearDown() override { StopHeadlessEngine(); }
    // One frame on a black screen: step, clear, draw, present; the presented pixels.
    static Frame DrawFrame(const std::function<void()>& draw)
    {
        // FrameStep must report 1 before the frame is drawn. A failed EXPECT is recorded, but the
        // frame is still drawn and returned.
        EXPECT_EQ(vx::FrameStep(), 1);
        vx::ClearScreen();
        draw();
        vx::Flip();
        int width = 0, height = 0;
        Frame frame = plat::HeadlessLastFrame(&width, &height);
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 600);
        // Pads a short frame with black so that Ink can always index all 480000 pixels; a longer
        // frame is cut down to that size.
        frame.resize(800 * 600, kBlack);
        return frame;
    }
    static Frame DrawAt(int x, int y, const char* text, bool centreX = false, bool centreY = false)
    {
        // The lambda runs inside DrawFrame before it returns, so capturing x, y and text by
        // reference stays within their lifetime.
        return DrawFrame([&] { vx::DrawText(x, y, text, centreX, centreY); });
    }
};

//------------------------------------------------------------------------------------------------
// The rasteriser: faces and glyphs
//------------------------------------------------------------------------------------------------

TEST(FontRaster, WindowsFaceStringsResolveToInstalledFamilies)
{
    // Each case pairs the face string a game would pass, with its bold and italic flags, against
    // the family and style that the opened face should report.
    struct Case {
        const char* face;
        bool bold, italic;
        const char* family;
        const char* style;
    } cases[] = {
        {"Courier", true, false, "Liberation Mono", "Bold"},        // the default font
        {"arialn.ttf", true, false, "Liberation Sans Narrow", "Bold"},
        {"smalle.fon", false, false, "Liberation Sans", "Regular"},
        {"Times New Roman", false, true, "Liberation Serif", "Italic"},
        {"ARIAL.TTF", true, true, "Liberation Sans", "Bold Italic"},
        {"DejaVu Sans", false, false, "DejaVu Sans", "Book"},       // not in the table: as asked
    };
    for (const Case& c : cases) {
        plat::FontFace* face = plat::OpenFontFace(c.face, 16, c.bold, c.italic);
        ASSERT_NE(face, nullptr) << c.face;
        EXPECT_STREQ(plat::FontFamilyName(face), c.family) << c.face;
        EXPECT_STREQ(plat::FontStyleName(face), c.style) << c.face;
        plat::CloseFontFace(face);
    }
    // FontFamilyFor maps a face name without opening it, and a name with a file extension loses
    // the extension: "My Font.otf" becomes "My Font".
    EXPECT_EQ(plat::FontFamilyFor("Arial Narrow"), "Liberation Sans Narrow");
    EXPECT_EQ(plat::FontFamilyFor("My Font.otf"), "My Font");
    EXPECT_EQ(plat::FontFamilyFor(std::string(40, 'W').c_str()), std::string(31, 'W'))
        << "a logical font keeps 31 characters of its face name";
    // An em of 0 pixels gives no face at all.
    EXPECT_EQ(plat::OpenFontFace("Courier", 0, false, false), nullptr);
}

TEST(FontRaster, EmIsThePixelSizeAndLinesSpanAscentAndDescent)
{
    // Liberation Sans has the metrics of Arial: cap height 1409 and ascent 1854, descent 434 per
    // 2048-unit em, so at a 100-pixel em an 'H' stands 69 pixels tall on 91 + 22 pixel lines.
    plat::FontFace* face = plat::OpenFontFace("Arial", 100, false, false);
    ASSERT_NE(face, nullptr);
    plat::FontMetrics metrics = plat::GetFontMetrics(face);
    EXPECT_EQ(metrics.ascent, 91);
    EXPECT_EQ(metrics.descent, 22);
    // The line height is ascent plus descent: 91 + 22 = 113.
    EXPECT_EQ(metrics.lineHeight, 113);
    const plat::Glyph* h = plat::FontGlyph(face, 'H');
    // 1409 * 100 / 2048 is about 68.8, so a pixel of rounding either way is allowed.
    EXPECT_NEAR(h->height, 69, 1);
    // top is measured from the baseline up to the glyph's first row, so top equal to height puts
    // the glyph's bottom row on the baseline.
    EXPECT_EQ(h->top, h->height) << "'H' sits on the baseline";
    plat::CloseFontFace(face);
}

TEST(FontRaster, Windows1252BytesHaveTheirOwnGlyphs)
{
    struct Case {
        uint8_t byte;
        uint32_t codePoint;
    } cases[] = {{'A', 'A'},       {0x80, 0x20AC}, {0x8A, 0x0160}, {0x96, 0x2013},
                 {0x9F, 0x0178},   {0x81, 0x0081}, {0xA3, 0x00A3}, {0xE8, 0x00E8}};
    for (const Case& c : cases)
        EXPECT_EQ(plat::Cp1252ToUnicode(c.byte), c.codePoint) << int(c.byte);

    plat::FontFace* face = plat::OpenFontFace("Arial", 24, false, false);
    ASSERT_NE(face, nullptr);
    // Each of these bytes must have an advance, a non-empty bitmap and at least one fully covered
    // pixel (coverage 255), so it cannot render as blank.
    for (uint8_t byte : {uint8_t(0x80), uint8_t(0xA3), uint8_t(0xE8)}) {
        const plat::Glyph* g = plat::FontGlyph(face, byte);
        EXPECT_GT(g->advance, 0) << int(byte);
        EXPECT_GT(g->width * g->height, 0) << int(byte);
        int covered = 0;
        for (int i = 0; i < g->width * g->height; i++)
            covered += g->coverage[i] == 255;
        EXPECT_GT(covered, 0) << int(byte);
    }
    const plat::Glyph* e = plat::FontGlyph(face, 'e');
    const plat::Glyph* eGrave = plat::FontGlyph(face, 0xE8);
    EXPECT_EQ(eGrave->advance, e->advance);
    EXPECT_GT(eGrave->top, e->top + 2) << "the grave accent rises above the e";
    plat::CloseFontFace(face);
}

//------------------------------------------------------------------------------------------------
// The registry
//------------------------------------------------------------------------------------------------

TEST_F(Text, DefaultFontIsBoldCourierOfTwelvePixels)
{
    // Opens the same face the engine uses by default, so the expected numbers come from the
    // rasteriser and not from the registry under test.
    plat::FontFace* face = plat::OpenFontFace("Courier", 12, true, false);
    ASSERT_NE(face, nullptr);
    const plat::FontMetrics metrics = plat::GetFontMetrics(face);
    const plat::Glyph* x = plat::FontGlyph(face, 'X');
    EXPECT_EQ(vx::LineHeight(), metrics.lineHeight);
    // TextHeight gives a single line height even when the text contains a newline.
    EXPECT_EQ(vx::TextHeight("any\ntext"), metrics.lineHeight);
    EXPECT_EQ(vx::CharWidth(), x->advance);

    // The glyph lands with the top of its line at y: its baseline one ascent below.
    InkBox ink = Ink(DrawAt(100, 200, "X"));
    EXPECT_EQ(ink.left, 100 + x->left);
    // The baseline sits one ascent below y, and the glyph's top row sits top pixels above the
    // baseline.
    EXPECT_EQ(ink.top, 200 + metrics.ascent - x->top);
    EXPECT_EQ(ink.Width(), x->width);
    EXPECT_EQ(ink.Height(), x->height);
    plat::CloseFontFace(face);
}

TEST_F(Text, FreedHandlesAreReusedAndBadHandlesDrawNothing)
{
    const int defaultWidth = vx::TextWidth("Hello");
    // Handle 1 is the default font, so the first two loads take handles 2 and 3.
    EXPECT_EQ(vx::LoadFont("Courier", 20, 0, 0), 2);
    EXPECT_EQ(vx::LoadFont("Arial", 20, 0, 0), 3);
    EXPECT_EQ(vx::TextWidth("Hello"), defaultWidth) << "loading does not select";
    vx::FreeFont(2);
    vx::FreeFont(2);   // already free: nothing
    // The freed handle 2 is taken first. The next load skips 3, which is still in use, and takes
    // 4, so the double free above did not queue 2 twice.
    EXPECT_EQ(vx::LoadFont("Arial", 30, 1, 1), 2);
    EXPECT_EQ(vx::LoadFont("Arial", 30, 1, 1), 4);

    // A font that cannot be made still takes its handle; its text measures 0 and draws nothing.
    EXPECT_EQ(vx::LoadFont("Courier", 0, 0, 0), 5);
    vx::SelectFont(5);
    EXPECT_EQ(vx::TextWidth("Hello"), 0);
    EXPECT_EQ(vx::LineHeight(), 0);
    EXPECT_TRUE(Ink(DrawAt(100, 100, "Hello")).Empty());

    // So does a freed or never-made handle.
    for (int handle : {3, 0, 99}) {
        if (handle == 3)
            vx::FreeFont(3);
        vx::SelectFont(handle);
        EXPECT_EQ(vx::TextWidth("Hello"), 0) << handle;
        EXPECT_TRUE(Ink(DrawAt(100, 100, "Hello")).Empty()) << handle;
    }
}

TEST_F(Text, SelectedFontDrawsAtItsSize)
{
    // The X in the default 12-pixel font, used as the yardstick for the 40-pixel X.
    const InkBox small = Ink(DrawAt(100, 100, "X"));
    const int smallLine = vx::LineHeight();
    const int big = vx::LoadFont("Courier", 40, 1, 0);
    vx::SelectFont(big);
    const InkBox large = Ink(DrawAt(100, 100, "X"));

    plat::FontFace* face = plat::OpenFontFace("Courier", 40, true, false);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(large.Height(), plat::FontGlyph(face, 'X')->height);
    EXPECT_EQ(vx::LineHeight(), plat::GetFontMetrics(face).lineHeight);
    // 40 over 12 is more than 3, so both the glyph and the line must grow by more than three
    // times.
    EXPECT_GT(large.Height(), 3 * small.Height());
    EXPECT_GT(vx::LineHeight(), 3 * smallLine);
    plat::CloseFontFace(face);
}

//------------------------------------------------------------------------------------------------
// Measuring and layout
//------------------------------------------------------------------------------------------------

TEST_F(Text, WidthIsTheWidestLine)
{
    // The default font is monospaced: every character advances one CharWidth.
    const int a = vx::CharWidth();
    ASSERT_GT(a, 0);
    struct Case {
        const char* text;
        int characters;
    } cases[] = {
        {"", 0}, {"X", 1}, {"Hello", 5}, {"ab\nabcd", 4}, {"abcd\r\nab", 4},
        {"ab\rabc", 3}, {"abc\n", 3}, {"\xE8\xA3\x80", 3},
    };
    // "ab\rabc" measures 3, so a lone \r breaks the line. A trailing \n adds no width. The three
    // high bytes count as three single-byte Windows-1252 characters, not as one UTF-8 sequence.
    for (const Case& c : cases)
        EXPECT_EQ(vx::TextWidth(c.text), c.characters * a) << c.text;
}

TEST_F(Text, TabsStopAtMultiplesOfEightAverageWidths)
{
    plat::FontFace* face = plat::OpenFontFace("Courier", 12, true, false);
    ASSERT_NE(face, nullptr);
    const int stop = 8 * plat::GetFontMetrics(face).averageWidth;
    plat::CloseFontFace(face);
    const int a = vx::CharWidth();
    // A single character must be narrower than a tab stop, or the cases below would skip a stop.
    ASSERT_LT(a, stop);

    struct Case {
        const char* text;
        int width;
    } cases[] = {
        {"\t", stop},
        {"X\tX", stop + a},
        {"\t\t", 2 * stop},
        {"XXXXXXXXXXXX\tX", (12 * a / stop + 1) * stop + a},
        {"XXXXXXXXXXXX\n\tX", std::max(12 * a, stop + a)},   // stops count from the line's start
    };
    for (const Case& c : cases)
        EXPECT_EQ(vx::TextWidth(c.text), c.width) << c.text;

    // Drawing expands the tab too: the second X moves right by the tab's extra width.
    const InkBox plain = Ink(DrawAt(100, 100, "XX"));
    const InkBox tabbed = Ink(DrawAt(100, 100, "X\tX"));
    EXPECT_EQ(tabbed.left, plain.left);
    // In "XX" the second X starts at a, and after the tab it starts at stop, so its right edge
    // moves by stop - a.
    EXPECT_EQ(tabbed.right - plain.right, stop - a);
}

TEST_F(Text, LinesStackOneLineHeightApart)
{
    const int line = vx::LineHeight();
    const Frame separate = DrawFrame([&] {
        vx::DrawText(100, 100, "Ab", 0, 0);
        vx::DrawText(100, 100 + line, "cD", 0, 0);
        vx::DrawText(100, 100 + 2 * line, "e", 0, 0);
    });
    // Each line-break form must give the same pixels as three separate draws one LineHeight apart,
    // so \r\n counts as one break and a lone \r as a break of its own.
    for (const char* text : {"Ab\ncD\ne", "Ab\r\ncD\r\ne", "Ab\rcD\ne"})
        EXPECT_TRUE(DrawAt(100, 100, text) == separate) << text;
}

TEST_F(Text, CentringHalvesTheMeasuresRoundingDown)
{
    // Arial Narrow of 16 pixels, bold, has a 19-pixel line; the texts give odd and even widths.
    vx::SelectFont(vx::LoadFont("arialn.ttf", 16, 1, 0));
    // With a 19-pixel line, centring at y 300 draws from 300 - 19 / 2 = 291.
    ASSERT_EQ(vx::LineHeight(), 19);
    bool sawOdd = false, sawEven = false;
    for (const char* text : {"Marivole", "Score", "Level 12", "Game Over", "i", "W"}) {
        const int width = vx::TextWidth(text);
        (width % 2 ? sawOdd : sawEven) = true;
        const Frame centred = DrawAt(400, 300, text, true, true);
        // Integer halving rounds down, so a width of 75 puts the left edge at 400 - 37 = 363.
        const Frame placed = DrawAt(400 - width / 2, 291, text);
        EXPECT_FALSE(Ink(centred).Empty()) << text;
        EXPECT_TRUE(centred == placed) << text << " (width " << width << ")";
        EXPECT_TRUE(DrawAt(400, 300, text, true, false) == DrawAt(400 - width / 2, 300, text))
            << text;
        EXPECT_TRUE(DrawAt(400, 300, text, false, true) == DrawAt(400, 291, text)) << text;
    }
    // Both parities must have occurred, so the rounding of odd widths was actually tested.
    EXPECT_TRUE(sawOdd && sawEven);
}

TEST_F(Text, FloatPositionsTruncateTowardZero)
{
    // 100.9 and 200.99 both drop to 100 and 200.
    EXPECT_TRUE(DrawFrame([] { vx::DrawText(100.9f, 200.99f, "Xy", 0, 0); }) ==
                DrawAt(100, 200, "Xy"));
    // -0.9 truncates to 0 and not to -1, as flooring would give.
    EXPECT_TRUE(DrawFrame([] { vx::DrawText(-0.9f, 100.5f, "Xy", 0, 0); }) ==
                DrawAt(0, 100, "Xy"));
}

//------------------------------------------------------------------------------------------------
// Colour and device state
//------------------------------------------------------------------------------------------------

TEST_F(Text, TextTakesTheDrawingColourWithItsAlpha)
{
    // Large bold glyphs have interiors that are fully covered, so a pixel of pure colour is sure
    // to exist.
    vx::SelectFont(vx::LoadFont("Arial", 48, 1, 0));
    struct Case {
        int alpha;
        uint32_t covered;   // a fully covered pixel over black
    } cases[] = {{255, 0xFFC86432u}, {128, 0xFF643219u}};
    for (const Case& c : cases) {
        vx::SetDrawColour(200, 100, 50, c.alpha);
        const Frame frame = DrawAt(100, 100, "IH");
        uint32_t brightest = kBlack;
        bool partial = false;
        for (uint32_t pixel : frame) {
            if (pixel == kBlack)
                continue;
            // Compares the red channel, bits 16 to 23. A fully covered pixel has the highest red
            // of any pixel.
            if ((pixel >> 16 & 255) > (brightest >> 16 & 255))
                brightest = pixel;
            // Any ink pixel that differs from the full colour shows an edge with partial coverage.
            partial = partial || (pixel != c.covered);
        }
        EXPECT_EQ(brightest, c.covered) << "alpha " << c.alpha;
        EXPECT_TRUE(partial) << "edges are anti-aliased";
    }
    // Puts the drawing colour back to opaque white.
    vx::SetDrawColour(255, 255, 255, 255);
}

TEST_F(Text, DrawingLeavesTheSceneAndTheFilterAlone)
{
    vx::SetTextureFilter(1);
    const Frame smooth = DrawAt(100, 100, "Marivole");
    vx::SetTextureFilter(0);
    EXPECT_TRUE(DrawAt(100, 100, "Marivole") == smooth) << "glyphs are drawn texel for texel";

    // After text is drawn inside a frame, the magnification filter of sampler 0 must still be the
    // linear filter set here.
    vx::SetTextureFilter(1);
    ASSERT_EQ(vx::FrameStep(), 1);
    vx::DrawText(10, 10, "x", 0, 0);
    EXPECT_EQ(plat::GetSamplerState(vx::TheDevice(), 0, plat::SAMP_MAGFILTER),
              uint32_t(plat::TEXF_LINEAR));
    vx::Flip();

    vx::DrawText(10, 10, "x", 0, 0);   // between frames: no scene, and text does not open one
    EXPECT_FALSE(vx::SceneOpen());
}

//------------------------------------------------------------------------------------------------
// Device loss
//------------------------------------------------------------------------------------------------

TEST_F(Text, ReleasedFontsMeasureNothingUntilRecreated)
{
    const int second = vx::LoadFont("Arial", 20, 0, 0);
    const int width = vx::TextWidth("Hello");
    const Frame before = DrawAt(100, 100, "Hello");
    // Drops the device resources of every loaded font, including the default handle 1.
    vx::ReleaseFonts();
    for (int handle : {1, second}) {
        vx::SelectFont(handle);
        EXPECT_EQ(vx::TextWidth("Hello"), 0);
        EXPECT_EQ(vx::LineHeight(), 0);
        EXPECT_EQ(vx::CharWidth(), 0);
        EXPECT_TRUE(Ink(DrawAt(100, 100, "Hello")).Empty());
    }
    vx::RecreateFonts();
    // The last handle selected in the loop measures again once the fonts are recreated.
    EXPECT_GT(vx::TextWidth("Hello"), 0);
    vx::SelectFont(1);
    EXPECT_EQ(vx::TextWidth("Hello"), width);
    // The default font must come back with the same measurements and identical pixels.
    EXPECT_TRUE(DrawAt(100, 100, "Hello") == before);
}

TEST_F(Text, TextSurvivesMinimiseAndRestore)
{
    // Stops the engine that SetUp started, so it can be started again with a script.
    TearDown();
    // Minimise at step 3 and restore at step 4. The frames drawn below are steps 2 and 3.
    Start("3 minimise\n4 restore\n");
    const Frame before = DrawAt(100, 100, "Marivole");   // step 2 caches the glyphs
    EXPECT_FALSE(Ink(before).Empty());
    // Step 3 loses the device with its default-pool glyph pages and resets it.
    EXPECT_TRUE(DrawAt(100, 100, "Marivole") == before);
}

}  // namespace
