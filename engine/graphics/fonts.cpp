// Text and fonts: the registry of fonts by handle, the current font, and text drawn in the
// drawing colour and measured in the current font.
//
// A font's object is its rasteriser face plus a glyph cache: each glyph, the first time it is
// drawn, is copied into a page texture (A8R8G8B8, white with the coverage as alpha) made in the
// device's default pool, a few glyphs to a page, packed in shelves. The pages are lost with the
// device, which is why the engine releases every font object before a reset and rebuilds it
// afterwards. A glyph is drawn as one quad of its page, modulated by the drawing colour.
//
// At an output scale above 1 the font also opens its face at the scaled size, and each page gets
// a scaled page as its larger source: every glyph rasterised again at the scaled size, its bitmap
// on the scaled pen origin inside the glyph's slot times the scale. Layout, metrics and every
// read of the pages stay the 1x ones; only what the output shows is finer.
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
#include <cmath>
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
    plat::Texture* scaled;     // the page at the output scale, or null
};

struct FontObject {
    plat::FontFace* face;
    plat::FontFace* scaledFace;                // the face at size times the scale, or null
    float scale;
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
    object->scale = 1.0f;
    if (plat::Device* device = TheDevice(); device && OutputMapped()) {
        float scale = plat::GetOutputScale(device).scale;
        int size = int(std::lround(font.size * scale));
        if (scale > 1.0f && size > font.size) {
            object->scaledFace = plat::OpenFontFace(font.face.c_str(), size, font.bold,
                                                    font.italic);
            if (object->scaledFace)
                object->scale = scale;
        }
    }
    return object;
}

static void ReleaseFontObject(FontObject* object)
{
    if (!object)
        return;
    for (GlyphPage& page : object->pages) {
        plat::ReleaseTexture(page.scaled);
        plat::ReleaseTexture(page.texture);
    }
    plat::CloseFontFace(object->scaledFace);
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
    plat::Texture* scaled = nullptr;
    if (object->scaledFace) {
        uint32_t scaledWidth = uint32_t(std::lround(width * object->scale));
        uint32_t scaledHeight = uint32_t(std::lround(height * object->scale));
        if (plat::CreateTexture(device, scaledWidth, scaledHeight, 0, plat::FMT_A8R8G8B8,
                                plat::POOL_DEFAULT, &scaled) != plat::DEV_OK)
            scaled = nullptr;
        // Drawn from texel for pixel: the page's scale is the output's but for rounding.
        if (scaled && (plat::AttachScaledSource(page, scaled) != plat::DEV_OK ||
                       plat::SetScaledFilter(page, plat::TEXF_POINT) != plat::DEV_OK)) {
            plat::ReleaseTexture(scaled);
            scaled = nullptr;
        }
    }
    object->pages.push_back({page, width, height, scaled});
    object->shelfX = object->shelfY = object->shelfHeight = 0;
    return true;
}

// The glyph rasterised at the scaled size into the scaled page: inside the 1x slot's place
// times the scale, its bitmap where the scaled face puts it from the pen, the pen where the 1x
// glyph has it (what falls outside the slot's place is cut).
static void PlaceScaledGlyph(FontObject* object, const GlyphPage& page, const plat::Glyph& glyph,
                             uint8_t byte, int slotX, int slotY)
{
    const plat::Glyph* scaled = plat::FontGlyph(object->scaledFace, byte);
    plat::SurfaceDesc desc;
    plat::GetTextureLevelDesc(page.scaled, 0, &desc);
    const double sx = double(desc.width) / page.width, sy = double(desc.height) / page.height;
    const int left = int(std::lround(slotX * sx)), top = int(std::lround(slotY * sy));
    const int right = std::min(int(desc.width), int(std::lround((slotX + glyph.width) * sx)));
    const int bottom = std::min(int(desc.height), int(std::lround((slotY + glyph.height) * sy)));
    if (right <= left || bottom <= top)
        return;
    // The pen origin in the scaled page, and the scaled bitmap's corner from it.
    const int originX = int(std::lround((slotX - glyph.left) * sx));
    const int originY = int(std::lround((slotY + glyph.top) * sy));
    const int bitmapX = originX + scaled->left, bitmapY = originY - scaled->top;
    plat::Rect rect = {left, top, right, bottom};
    plat::LockedRect locked;
    if (plat::LockTextureRect(page.scaled, 0, &rect, &locked) != plat::DEV_OK)
        return;
    for (int y = top; y < bottom; y++) {
        uint32_t* texels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) +
                                                       std::ptrdiff_t(y - top) * locked.pitch);
        const int row = y - bitmapY;
        for (int x = left; x < right; x++) {
            const int column = x - bitmapX;
            uint32_t coverage = 0;
            if (row >= 0 && row < scaled->height && column >= 0 && column < scaled->width)
                coverage = scaled->coverage[size_t(row) * size_t(scaled->width) + size_t(column)];
            texels[x - left] = coverage << 24 | 0x00FFFFFFu;
        }
    }
    plat::UnlockTextureRect(page.scaled, 0);
}

// Copies a glyph's coverage into the pages, on a shelf of the last page or on a new page.
static void PlaceGlyph(FontObject* object, uint8_t byte, const plat::Glyph& glyph,
                       GlyphSlot* slot)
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
    if (object->pages.back().scaled)
        PlaceScaledGlyph(object, object->pages.back(), glyph, byte, object->shelfX,
                         object->shelfY);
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
        PlaceGlyph(object, byte, glyph, &slot);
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
