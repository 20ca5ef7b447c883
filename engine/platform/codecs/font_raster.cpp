// Font rasteriser: Windows face strings resolved to font files (font_match.h), glyphs drawn by
// FreeType. See fonts.h for the contract.
#include "engine/platform/fonts.h"
#include "engine/platform/codecs/font_match.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstddef>
#include <cctype>
#include <vector>

namespace plat {

struct FontFace {
    FT_Library library;
    FT_Face face;
    bool emboldenGlyphs;            // bold asked for, but the face is not bold
    bool slantGlyphs;               // italic asked for, but the face is upright
    FontMetrics metrics;
    bool loaded[256];
    Glyph glyphs[256];
    std::vector<uint8_t> coverage[256];
};

//------------------------------------------------------------------------------------------------
// Face names
//------------------------------------------------------------------------------------------------

// Windows faces and font files the game world asks for, by lower-case name or file stem, and the
// Liberation families that share their metrics. "Small Fonts" (smalle.fon) is a tiny bitmap sans
// face; at the sizes asked of it only an outline face will do, and Windows itself, not knowing
// "smalle.fon" as a face name, falls back to its default sans face (Arial). So it becomes
// Liberation Sans.
struct FaceAlias {
    const char* windowsName;
    const char* family;
};

static const FaceAlias faceAliases[] = {
    {"arial", "Liberation Sans"},
    {"arialn", "Liberation Sans Narrow"},
    {"arial narrow", "Liberation Sans Narrow"},
    {"times", "Liberation Serif"},
    {"times new roman", "Liberation Serif"},
    {"cour", "Liberation Mono"},
    {"coure", "Liberation Mono"},
    {"courier", "Liberation Mono"},
    {"courier new", "Liberation Mono"},
    {"small fonts", "Liberation Sans"},
    {"smalle", "Liberation Sans"},
    {"smallf", "Liberation Sans"},
};

static std::string LowerCase(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string FontFamilyFor(const char* face)
{
    std::string name = face ? face : "";
    if (name.size() > 31)
        name.resize(31);
    std::string lower = LowerCase(name);
    for (const char* extension : {".ttf", ".otf", ".fon", ".fnt"}) {
        if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, extension) == 0) {
            name.resize(name.size() - 4);
            lower.resize(lower.size() - 4);
            break;
        }
    }
    for (const FaceAlias& alias : faceAliases)
        if (lower == alias.windowsName)
            return alias.family;
    return name;
}

//------------------------------------------------------------------------------------------------
// Faces
//------------------------------------------------------------------------------------------------

static int CeilPixels(FT_Pos value)
{
    return int((value + 63) >> 6);
}

static int RoundPixels(FT_Pos value)
{
    return int((value + 32) >> 6);
}

// Windows' tab stops are counted in average character widths; TrueType faces state theirs in the
// OS/2 table. Faces without one use the width of 'x'.
static int AverageWidth(FontFace* f)
{
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f->face, FT_SFNT_OS2));
    if (os2 && os2->xAvgCharWidth > 0) {
        int width = RoundPixels(FT_MulFix(os2->xAvgCharWidth, f->face->size->metrics.x_scale));
        if (width > 0)
            return width;
    }
    return std::max(1, FontGlyph(f, 'x')->advance);
}

FontFace* OpenFontFace(const char* face, int pixelHeight, bool bold, bool italic)
{
    if (pixelHeight < 1)
        return nullptr;
    std::string file;
    int index = 0;
    if (!MatchFontFile(FontFamilyFor(face), bold, italic, &file, &index))
        return nullptr;

    FontFace* f = new FontFace();
    if (FT_Init_FreeType(&f->library) != 0) {
        delete f;
        return nullptr;
    }
    if (FT_New_Face(f->library, file.c_str(), index, &f->face) != 0 ||
        FT_Set_Pixel_Sizes(f->face, 0, FT_UInt(pixelHeight)) != 0) {
        CloseFontFace(f);
        return nullptr;
    }
    f->emboldenGlyphs = bold && !(f->face->style_flags & FT_STYLE_FLAG_BOLD);
    f->slantGlyphs = italic && !(f->face->style_flags & FT_STYLE_FLAG_ITALIC);

    const FT_Size_Metrics& size = f->face->size->metrics;
    f->metrics.ascent = CeilPixels(size.ascender);
    f->metrics.descent = CeilPixels(-size.descender);
    f->metrics.lineHeight = f->metrics.ascent + f->metrics.descent;
    f->metrics.averageWidth = AverageWidth(f);
    return f;
}

void CloseFontFace(FontFace* f)
{
    if (!f)
        return;
    if (f->face)
        FT_Done_Face(f->face);
    FT_Done_FreeType(f->library);
    delete f;
}

//------------------------------------------------------------------------------------------------
// Glyphs
//------------------------------------------------------------------------------------------------

uint32_t Cp1252ToUnicode(uint8_t byte)
{
    static const uint16_t upper[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    if (byte >= 0x80 && byte <= 0x9F)
        return upper[byte - 0x80];
    return byte;
}

// Loads, shapes and renders one glyph into the face's tables; false leaves it empty.
static bool Rasterise(FontFace* f, uint8_t byte)
{
    FT_Int32 flags = FT_LOAD_DEFAULT;
    if (FT_IS_SCALABLE(f->face))
        flags |= FT_LOAD_NO_BITMAP;   // embedded bitmap strikes are not anti-aliased
    if (FT_Load_Char(f->face, Cp1252ToUnicode(byte), flags) != 0)
        return false;
    FT_GlyphSlot slot = f->face->glyph;
    if (f->slantGlyphs)
        FT_GlyphSlot_Oblique(slot);
    if (f->emboldenGlyphs)
        FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;

    const FT_Bitmap& bitmap = slot->bitmap;
    bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    Glyph& g = f->glyphs[byte];
    g.advance = std::max(0, RoundPixels(slot->advance.x));
    if (bitmap.width == 0 || bitmap.rows == 0 || !(gray || mono))
        return true;   // a space, or ink this rasteriser cannot show: advance only

    std::vector<uint8_t>& pixels = f->coverage[byte];
    pixels.assign(size_t(bitmap.width) * bitmap.rows, 0);
    int maxLevel = gray ? std::max(1, int(bitmap.num_grays) - 1) : 1;
    for (unsigned row = 0; row < bitmap.rows; row++) {
        const uint8_t* source = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        uint8_t* target = &pixels[size_t(row) * bitmap.width];
        for (unsigned column = 0; column < bitmap.width; column++) {
            int level = gray ? source[column] : (source[column >> 3] >> (7 - (column & 7))) & 1;
            target[column] = uint8_t(level * 255 / maxLevel);
        }
    }
    g.width = int(bitmap.width);
    g.height = int(bitmap.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.coverage = pixels.data();
    return true;
}

const Glyph* FontGlyph(FontFace* f, uint8_t byte)
{
    if (!f->loaded[byte]) {
        f->loaded[byte] = true;
        if (!Rasterise(f, byte)) {
            f->glyphs[byte] = Glyph{};
            f->coverage[byte].clear();
        }
    }
    return &f->glyphs[byte];
}

FontMetrics GetFontMetrics(const FontFace* f)
{
    return f->metrics;
}

const char* FontFamilyName(const FontFace* f)
{
    return f->face->family_name ? f->face->family_name : "";
}

const char* FontStyleName(const FontFace* f)
{
    return f->face->style_name ? f->face->style_name : "";
}

}  // namespace plat
