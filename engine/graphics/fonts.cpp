// Text and fonts: the registry of fonts by handle, the current font, and text drawn in the
// drawing colour and measured in the current font.
//
// A font's object is its rasteriser face plus a glyph cache: each glyph, the first time it is
// drawn, is copied into a page texture (A8R8G8B8, white with the coverage as alpha) made in the
// device's default pool, a few glyphs to a page, packed in shelves. The pages are lost with the
// device, which is why the engine releases every font object before a reset and rebuilds it
// afterwards. A glyph is drawn as one quad of its page, modulated by the drawing colour.
//
// Layout follows the kit's text drawing: lines end at '\n', "\r\n" or a lone '\r'; a tab moves
// the pen to the next multiple of eight average character widths from the line's start (the
// default tab stops of a Windows font); a text's width is its widest line, and every line is one
// line height (ascent + descent) tall. Measuring and drawing share this layout, tabs included,
// so the width a text is measured at is the width it is drawn at.
#include "engine/graphics/image.h"
#include "engine/internal.h"
#include "engine/platform/fonts.h"
#include "engine/vantrex.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vx {

// Where a glyph's coverage sits in the font's pages, once it has been drawn; page -1 when no
// texture could take it.
struct GlyphSlot {
    bool placed;
    int page;
    int x, y;
};

struct GlyphPage {
    plat::Texture* texture;
    int width, height;
};

struct FontObject {
    plat::FontFace* face;
    plat::FontMetrics metrics;
    std::vector<GlyphPage> pages;              // the last one is being filled
    int shelfX, shelfY, shelfHeight;           // the packing cursor in the last page
    GlyphSlot slots[256];
};

struct Font {
    FontObject* object;      // null while released for a lost device, or when creation failed
    VString face;
    int32_t size;
    bool bold;
    bool italic;
};

// Slot i holds the font with handle i + 1; a freed slot is null and the next font takes it.
struct FontRegistry {
    std::vector<Font*> items;
};

static FontRegistry fonts;
static int32_t currentFont;

static const int pageSide = 256;   // a glyph larger than this starts a page of its own size
static const int tabStopChars = 8;

//------------------------------------------------------------------------------------------------
// Font objects
//------------------------------------------------------------------------------------------------

static FontObject* CreateFontObject(const Font& font)
{
    plat::FontFace* face = plat::OpenFontFace(font.face.c_str(), font.size, font.bold, font.italic);
    if (!face)
        return nullptr;
    FontObject* object = new FontObject();
    object->face = face;
    object->metrics = plat::GetFontMetrics(face);
    return object;
}

static void ReleaseFontObject(FontObject* object)
{
    if (!object)
        return;
    for (GlyphPage& page : object->pages)
        plat::ReleaseTexture(page.texture);
    plat::CloseFontFace(object->face);
    delete object;
}

// The font object of the current font; null when it has none or the handle names no font.
static FontObject* CurrentObject()
{
    size_t slot = size_t(uint32_t(currentFont) - 1u);
    if (slot >= fonts.items.size() || !fonts.items[slot])
        return nullptr;
    return fonts.items[slot]->object;
}

// Starts a new page big enough for a glyph of w x h; false when the device cannot make one.
static bool AddPage(FontObject* object, int w, int h)
{
    plat::Device* device = TheDevice();
    if (!device)
        return false;
    int width = std::max(pageSide, w);
    int height = std::max(pageSide, h);
    plat::Texture* page = nullptr;
    if (plat::CreateTexture(device, uint32_t(width), uint32_t(height), 0, plat::FMT_A8R8G8B8,
                            plat::POOL_DEFAULT, &page) != plat::DEV_OK)
        return false;
    object->pages.push_back({page, width, height});
    object->shelfX = object->shelfY = object->shelfHeight = 0;
    return true;
}

// Copies a glyph's coverage into the pages, on a shelf of the last page or on a new page.
static void PlaceGlyph(FontObject* object, const plat::Glyph& glyph, GlyphSlot* slot)
{
    slot->placed = true;
    slot->page = -1;
    if (!object->pages.empty() && object->shelfX + glyph.width > object->pages.back().width) {
        object->shelfX = 0;
        object->shelfY += object->shelfHeight;
        object->shelfHeight = 0;
    }
    if (object->pages.empty() || object->shelfX + glyph.width > object->pages.back().width ||
        object->shelfY + glyph.height > object->pages.back().height) {
        if (!AddPage(object, glyph.width, glyph.height))
            return;
    }
    plat::Texture* page = object->pages.back().texture;
    plat::Rect rect = {object->shelfX, object->shelfY, object->shelfX + glyph.width,
                       object->shelfY + glyph.height};
    plat::LockedRect locked;
    if (plat::LockTextureRect(page, 0, &rect, &locked) != plat::DEV_OK)
        return;
    for (int row = 0; row < glyph.height; row++) {
        uint32_t* texels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) +
                                                       std::ptrdiff_t(row) * locked.pitch);
        const uint8_t* coverage = glyph.coverage + size_t(row) * size_t(glyph.width);
        for (int column = 0; column < glyph.width; column++)
            texels[column] = uint32_t(coverage[column]) << 24 | 0x00FFFFFFu;
    }
    plat::UnlockTextureRect(page, 0);
    slot->page = int(object->pages.size()) - 1;
    slot->x = object->shelfX;
    slot->y = object->shelfY;
    object->shelfX += glyph.width;
    object->shelfHeight = std::max(object->shelfHeight, glyph.height);
}

static void DrawGlyph(FontObject* object, uint8_t byte, const plat::Glyph& glyph, int penX,
                      int baseline, uint32_t colour)
{
    if (glyph.width == 0 || glyph.height == 0)
        return;
    GlyphSlot& slot = object->slots[byte];
    if (!slot.placed)
        PlaceGlyph(object, glyph, &slot);
    if (slot.page < 0)
        return;
    const GlyphPage& page = object->pages[slot.page];
    float width = float(page.width), height = float(page.height);
    int left = penX + glyph.left;
    int top = baseline - glyph.top;
    DrawQuad(page.texture, left, top, left + glyph.width, top + glyph.height, float(slot.x) / width,
             float(slot.y) / height, float(slot.x + glyph.width) / width,
             float(slot.y + glyph.height) / height, colour);
}

//------------------------------------------------------------------------------------------------
// Layout
//------------------------------------------------------------------------------------------------

// Lays the text out with its top-left at (x, y), drawing it in the colour when draw is set;
// returns the width of its widest line.
static int LayOutText(FontObject* object, const char* text, int x, int y, bool draw,
                      uint32_t colour)
{
    const int tabStop = tabStopChars * std::max(1, object->metrics.averageWidth);
    int width = 0;
    int pen = 0;                      // from the line's start
    int baseline = y + object->metrics.ascent;
    for (const char* p = text; *p; p++) {
        uint8_t byte = uint8_t(*p);
        if (byte == '\r' || byte == '\n') {
            if (byte == '\r' && p[1] == '\n')
                p++;
            width = std::max(width, pen);
            pen = 0;
            baseline += object->metrics.lineHeight;
            continue;
        }
        if (byte == '\t') {
            pen = (pen / tabStop + 1) * tabStop;
            continue;
        }
        const plat::Glyph* glyph = plat::FontGlyph(object->face, byte);
        if (draw)
            DrawGlyph(object, byte, *glyph, x + pen, baseline, colour);
        pen += glyph->advance;
    }
    return std::max(width, pen);
}

//------------------------------------------------------------------------------------------------
// Registry
//------------------------------------------------------------------------------------------------

int LoadFont(const VString& face, int size, uint8_t bold, uint8_t italic)
{
    StartTimer timer(START_FONTS);
    Font* font = new Font();
    font->face = face;
    font->size = size;
    font->bold = bold != 0;
    font->italic = italic != 0;
    font->object = CreateFontObject(*font);
    return plat::TakeFreeSlot(fonts.items, font);
}

int FontLoaded(int handle)
{
    size_t slot = size_t(uint32_t(handle) - 1u);
    return slot < fonts.items.size() && fonts.items[slot] && fonts.items[slot]->object ? 1 : 0;
}

void SelectFont(int handle)
{
    currentFont = handle;
}

void FreeFont(int handle)
{
    size_t slot = size_t(uint32_t(handle) - 1u);
    if (slot >= fonts.items.size() || !fonts.items[slot])
        return;
    ReleaseFontObject(fonts.items[slot]->object);
    delete fonts.items[slot];
    fonts.items[slot] = nullptr;
}

void ReleaseFonts()
{
    for (Font* font : fonts.items) {
        if (font && font->object) {
            ReleaseFontObject(font->object);
            font->object = nullptr;
        }
    }
}

void RecreateFonts()
{
    for (Font* font : fonts.items) {
        if (!font)
            continue;
        ReleaseFontObject(font->object);   // an object still held would otherwise leak
        font->object = CreateFontObject(*font);
    }
}

void DestroyFontRegistry()
{
    for (size_t i = 0; i < fonts.items.size(); i++)
        FreeFont(int(i) + 1);
    fonts.items.clear();
}

void CreateFontRegistry()
{
    DestroyFontRegistry();
    SelectFont(LoadFont("Courier", 12, 1, 0));
}

//------------------------------------------------------------------------------------------------
// Drawing and measuring
//------------------------------------------------------------------------------------------------

int TextWidth(const VString& text)
{
    FontObject* object = CurrentObject();
    if (!object)
        return 0;
    return LayOutText(object, text.c_str(), 0, 0, false, 0);
}

// The height of "|": one line, whatever the glyph.
int LineHeight()
{
    FontObject* object = CurrentObject();
    return object ? object->metrics.lineHeight : 0;
}

int TextHeight(const VString&)
{
    return LineHeight();
}

int CharWidth()
{
    return TextWidth("X");
}

void DrawText(int x, int y, const VString& text, uint8_t centreX, uint8_t centreY)
{
    // Widths and heights are never negative, so halving rounds down.
    if (centreX)
        x -= TextWidth(text) / 2;
    if (centreY)
        y -= LineHeight() / 2;
    FontObject* object = CurrentObject();
    if (!object)
        return;

    // Glyphs are drawn texel for texel and blended by their coverage, whatever filter the images
    // use; the filter is put back afterwards.
    plat::Device* device = TheDevice();
    if (!device)
        return;
    uint32_t minFilter = plat::GetSamplerState(device, 0, plat::SAMP_MINFILTER);
    uint32_t magFilter = plat::GetSamplerState(device, 0, plat::SAMP_MAGFILTER);
    SetSamplerStateCached(plat::SAMP_MINFILTER, plat::TEXF_POINT);
    SetSamplerStateCached(plat::SAMP_MAGFILTER, plat::TEXF_POINT);
    SetRenderStateCached(plat::RS_ALPHABLENDENABLE, 1);
    SetBlend(plat::BLEND_SRCALPHA, plat::BLEND_INVSRCALPHA);

    LayOutText(object, text.c_str(), x, y, true, DrawColour());

    SetSamplerStateCached(plat::SAMP_MINFILTER, minFilter);
    SetSamplerStateCached(plat::SAMP_MAGFILTER, magFilter);
}

void DrawText(float x, float y, const VString& text, uint8_t centreX, uint8_t centreY)
{
    DrawText(TruncFloat(x), TruncFloat(y), text, centreX, centreY);
}

}  // namespace vx
