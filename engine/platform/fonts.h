// The font face of the platform seam: system fonts found through fontconfig (or, in a browser,
// the faces bundled with the page) and drawn by FreeType into 8-bit coverage glyphs, addressed by
// Windows-1252 bytes (codecs/font_raster.cpp, with codecs/font_match.h choosing the file).
//
// This stands where Windows' font mapper and GDI's glyph rasteriser stood under the kit's font
// object. A face arrives as a Windows face string ("Courier", "arialn.ttf", "smalle.fon"):
// a known file extension is dropped, well-known Windows faces are mapped to the metric-compatible
// families Debian ships (fonts-liberation), and fontconfig picks the closest installed face for
// the family, weight and slant. Sizes follow a Windows logical font with a negative height: the
// em is pixelHeight pixels. A face that has no bold or italic variant is emboldened or slanted,
// as GDI would synthesise it. Glyphs are rasterised on first use and kept with the face.
//
// Single-threaded: one face belongs to one caller, who opens it, owns it and closes it; glyphs
// and names it hands out belong to the face. Every call on a face wants a face OpenFontFace
// gave and CloseFontFace has not yet closed (only CloseFontFace takes null).
#pragma once

#include <cstdint>
#include <string>

namespace plat {

struct FontFace;

// One rasterised glyph. The coverage bitmap is placed with its left edge `left` pixels right of
// the pen and its top row `top` pixels above the baseline; the pen then moves `advance` pixels.
struct Glyph {
    int width, height;          // coverage size in pixels; 0 x 0 for a glyph with no ink
    int left, top;
    int advance;
    const uint8_t* coverage;    // width x height bytes, rows top down, 0 clear .. 255 covered
};

// Whole-pixel measures of a face at its size.
struct FontMetrics {
    int ascent;                 // baseline below the top of a line
    int descent;                // bottom of a line below the baseline
    int lineHeight;             // ascent + descent
    int averageWidth;           // average character width (the tab stop unit)
};

// The family asked of fontconfig for a Windows face string: the string cut to the 31 characters
// a logical font keeps, a .ttf, .otf, .fon or .fnt extension dropped, and the Windows faces and
// font files of the mapping table replaced by their Linux families ("arialn.ttf" and
// "Arial Narrow" give "Liberation Sans Narrow"). Any other name comes back as it is, and null
// as "". Never fails.
std::string FontFamilyFor(const char* face);

// Opens the installed face closest to the face string with that weight and slant, sized so that
// its em is pixelHeight pixels. The caller owns the face and frees it with CloseFontFace. Null
// when pixelHeight is below 1, fontconfig finds no face at all, or the face cannot be opened or
// sized.
FontFace* OpenFontFace(const char* face, int pixelHeight, bool bold, bool italic);
// Frees the face, its glyphs and its names; every pointer the face handed out dies with it.
// Null is ignored.
void CloseFontFace(FontFace* face);

// The glyph of a Windows-1252 byte, rasterised anti-aliased on the first call. Never null; a
// byte whose glyph cannot be made gets an empty glyph with no advance. The glyph and its coverage
// belong to the face and stay valid, unchanged, until the face is closed.
const Glyph* FontGlyph(FontFace* face, uint8_t byte);
// The face's measures, fixed when it was opened.
FontMetrics GetFontMetrics(const FontFace* face);

// What fontconfig chose, as FreeType names it ("Liberation Sans Narrow", "Bold"); "" when the
// font file gives no name. The text belongs to the face and lives until it is closed.
const char* FontFamilyName(const FontFace* face);
const char* FontStyleName(const FontFace* face);

// The Unicode code point of a Windows-1252 byte. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same number, as Windows
// converts them. Every byte has one, so this never fails.
uint32_t Cp1252ToUnicode(uint8_t byte);

}  // namespace plat
