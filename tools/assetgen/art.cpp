// The drawing kit: palette values, colour arithmetic, noise, canvases, strips and file output.
//
// PNG files go through cairo's own writer (8-bit RGBA, no time stamp); the one JPEG, the
// backdrop, goes through libjpeg at a fixed quality and the library's integer DCT, so both are
// the same bytes on every run.
#include "tools/assetgen/art.h"

#include <jpeglib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

//------------------------------------------------------------------------------------------------
// Colours
//------------------------------------------------------------------------------------------------

Rgb Hex(uint32_t rrggbb)
{
    // Each channel is one byte of the value divided by 255, so 0xFF8000 gives r = 1, g = 128/255 ≈
    // 0.502 and b = 0; bits above the low 24 are masked off.
    return {((rrggbb >> 16) & 0xFF) / 255.0, ((rrggbb >> 8) & 0xFF) / 255.0,
            (rrggbb & 0xFF) / 255.0};
}

// Plain linear interpolation with no clamping, so a t outside 0..1 extrapolates and can leave the
// 0..1 range; a channel going from 0.2 to 0.6 at t = 0.25 gives 0.3.
Rgb Mix(Rgb a, Rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Unlike Mix, the result is clamped: a channel of 0.8 scaled by 1.5 gives 1.2, which becomes 1.
Rgb Scale(Rgb c, double f)
{
    return {Clamp01(c.r * f), Clamp01(c.g * f), Clamp01(c.b * f)};
}

// With t = 0.5 a channel of 0.4 becomes 0.7; t = 1 gives white whatever c was.
Rgb Lighten(Rgb c, double t)
{
    return Mix(c, {1, 1, 1}, t);
}

namespace pal {
// These constants are set by calling Hex during this file's dynamic initialisation, so they hold
// their colours once that has run, which is before main.
const Rgb skyZenith = Hex(0x171A40);
const Rgb skyHigh = Hex(0x2C2A5E);
const Rgb skyMid = Hex(0x5C3B78);
const Rgb skyLow = Hex(0xB8577A);
const Rgb skyGlow = Hex(0xEE8A5C);
const Rgb horizon = Hex(0xFFC070);
const Rgb sunCore = Hex(0xFFF2C8);
const Rgb sunRim = Hex(0xFFA94D);

const Rgb seaFar = Hex(0x5A4A78);
const Rgb seaMid = Hex(0x2F3F6E);
const Rgb seaNear = Hex(0x1C2B52);
const Rgb seaGlint = Hex(0xFFC27A);
const Rgb foam = Hex(0xF4F6FF);

const Rgb cloudLit = Hex(0xFFF1E6);
const Rgb cloudShade = Hex(0xC8B8D8);
const Rgb fogLight = Hex(0xE6E2EE);
const Rgb fogDeep = Hex(0xB9B4CC);

const Rgb headland = Hex(0x2A2146);
const Rgb rock = Hex(0x3A2D55);

const Rgb ink = Hex(0x12142A);
const Rgb navy = Hex(0x1E2A55);
const Rgb cream = Hex(0xFFF4DC);
const Rgb white = Hex(0xFFFFFF);
const Rgb gold = Hex(0xFFCF5A);
const Rgb amber = Hex(0xF39A2E);
const Rgb coral = Hex(0xF2664E);
const Rgb rust = Hex(0xB8452E);
const Rgb teal = Hex(0x1F8A8A);

const Rgb hullPaint = Hex(0x2E4C8C);
const Rgb hullDark = Hex(0x1A2A52);
const Rgb topside = Hex(0xF6EEDC);
const Rgb stripe = Hex(0xE0483A);
const Rgb wood = Hex(0xB07A48);
const Rgb woodDark = Hex(0x6E4428);
const Rgb brass = Hex(0xE2AE48);
const Rgb iron = Hex(0x3A3D4A);

const Rgb gullWhite = Hex(0xFBFBF8);
const Rgb gullGrey = Hex(0xA7B0BE);
const Rgb gullShade = Hex(0x6F7888);
const Rgb gullTip = Hex(0x202228);
const Rgb beak = Hex(0xF5B52E);
const Rgb legs = Hex(0xF08A3C);

const Rgb flameWhite = Hex(0xFFFBE8);
const Rgb flameYellow = Hex(0xFFE066);
const Rgb flameOrange = Hex(0xFF9A2E);
const Rgb flameRed = Hex(0xD8401E);
const Rgb smoke = Hex(0x6A6470);
const Rgb blood = Hex(0xB0141E);
}  // namespace pal

//------------------------------------------------------------------------------------------------
// Noise
//------------------------------------------------------------------------------------------------

uint32_t Rng::Next()
{
    // A nonzero state can never become zero under these xor-shifts, which is why the constructor
    // replaces a zero seed.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

double Rng::Unit()
{
    // Keeps the top 24 bits and divides by 2^24, so the largest result, from 0xFFFFFFFF, is
    // 16777215/16777216 and 1 is never reached.
    return (Next() >> 8) / 16777216.0;
}

double Rng::Range(double lo, double hi)
{
    // With lo == hi the result is always lo; with lo > hi the range runs the other way.
    return lo + (hi - lo) * Unit();
}

double Hash01(int x, int y, uint32_t seed)
{
    // Both coordinates and the seed are folded into one word, then xor-shift and multiply rounds
    // spread each input bit over the whole word; negative coordinates hash through their unsigned
    // conversion.
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The same 24-bit scaling as Rng::Unit, so the value lies in [0, 1).
    return (h >> 8) / 16777216.0;
}

static int Wrap(int v, int period)
{
    // A period of zero or below means no wrapping, which is what the noise functions' default
    // arguments pass.
    if (period <= 0)
        return v;
    // The % operator keeps the sign of v, so -1 % 4 is -1 and the correction turns it into 3.
    v %= period;
    return v < 0 ? v + period : v;
}

double ValueNoise(double x, double y, uint32_t seed, int periodX, int periodY)
{
    // floor rather than truncation, so x = -0.25 lands in cell -1 with a fraction of 0.75 instead
    // of cell 0.
    double fx = std::floor(x), fy = std::floor(y);
    int x0 = int(fx), y0 = int(fy);
    double tx = x - fx, ty = y - fy;
    // The fade 3t² − 2t³ has zero slope at each lattice line, so the blend has no visible creases;
    // tx = 0.25 becomes 0.15625.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // The two corners are wrapped separately, so with periodX = 4 the cell at x0 = 3 blends
    // columns 3 and 0 and the right edge meets the left.
    int xa = Wrap(x0, periodX), xb = Wrap(x0 + 1, periodX);
    int ya = Wrap(y0, periodY), yb = Wrap(y0 + 1, periodY);
    double a = Hash01(xa, ya, seed), b = Hash01(xb, ya, seed);
    double c = Hash01(xa, yb, seed), d = Hash01(xb, yb, seed);
    // Bilinear blend of four values below 1 with weights summing to 1, so the result stays in [0,
    // 1).
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

double Fractal(double x, double y, uint32_t seed, int periodX, int periodY)
{
    // The weights 0.5, 0.25, 0.125 and 0.0625 sum to 0.9375; dividing by total brings the sum back
    // to the range of one octave.
    double sum = 0, weight = 0.5, total = 0;
    for (int octave = 0; octave < 4; octave++) {
        // Each octave gets its own seed so octaves do not share lattice values, and the periods
        // double with the frequency so a tile of period 4 at scale 1 is still one tile at period 8
        // and scale 2; a period of 0 stays 0.
        sum += weight * ValueNoise(x, y, seed + uint32_t(octave) * 101u, periodX, periodY);
        total += weight;
        x *= 2;
        y *= 2;
        periodX *= 2;
        periodY *= 2;
        weight *= 0.5;
    }
    return sum / total;
}

double Clamp01(double v)
{
    // A NaN fails both comparisons and is returned unchanged.
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

double SmoothStep(double edge0, double edge1, double v)
{
    // Between edges 2 and 4, v = 3 gives t = 0.5 and a result of 0.5; values outside the edges
    // give 0 or 1.
    double t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

//------------------------------------------------------------------------------------------------
// Canvases
//------------------------------------------------------------------------------------------------

static int drawingScale = 1;

void SetDrawingScale(int scale)
{
    // A scale of 0 or below is raised to 1. NewCanvas, BuildBlockyStrip, PixelCount and
    // TexelCentre all read it, and canvases made before a change keep their old pixel size.
    drawingScale = scale < 1 ? 1 : scale;
}

int DrawingScale()
{
    return drawingScale;
}

Canvas NewCanvas(int width, int height)
{
    Canvas canvas;
    // At scale 3 a 10 by 8 canvas is 30 by 24 pixels, but the scaled context lets drawings keep
    // using 0..10 by 0..8.
    canvas.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * drawingScale,
                                                height * drawingScale);
    canvas.cr = cairo_create(canvas.surface);
    if (drawingScale > 1)
        cairo_scale(canvas.cr, drawingScale, drawingScale);
    canvas.width = width;
    canvas.height = height;
    return canvas;
}

void FreeCanvas(Canvas* canvas)
{
    // The null checks and the reset to a default Canvas let a canvas be freed twice; the second
    // call does nothing.
    if (canvas->cr)
        cairo_destroy(canvas->cr);
    if (canvas->surface)
        cairo_surface_destroy(canvas->surface);
    *canvas = Canvas();
}

cairo_surface_t* TakeSurface(Canvas* canvas)
{
    cairo_surface_t* s = canvas->surface;
    // After this the caller alone owns the surface and must destroy it; the canvas is left empty.
    cairo_destroy(canvas->cr);
    cairo_surface_flush(s);
    *canvas = Canvas();
    return s;
}

void SetColour(cairo_t* cr, Rgb c, double alpha)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void SetVerticalGradient(cairo_t* cr, double y0, Rgb top, double y1, Rgb bottom, double alpha)
{
    // Colours vary along y only; outside [y0, y1] cairo's default padding holds the end colours.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    // cairo_set_source keeps its own reference, so the pattern can be released at once.
    cairo_pattern_destroy(p);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Starting a sub-path keeps the shape from being joined by a line to the previous point; the
    // arcs run clockwise from the top-right corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    // The unit circle drawn under this translate and scale becomes the ellipse; restoring undoes
    // the transform but keeps the path, which is not part of cairo's saved state.
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

void SoftSpot(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha)
{
    // Alpha 0.8 gives 0.36 at r / 2 and 0 at r. Unlike Ellipse or RoundedRect, it fills at once,
    // leaving the gradient as the source and the path empty.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.5, c.r, c.g, c.b, alpha * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void PutPixel(cairo_surface_t* s, int x, int y, Rgb c, double alpha)
{
    // Coordinates are surface pixels, not 1x units, and out-of-range ones are silently dropped.
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    uint8_t* row = cairo_image_surface_get_data(s) + size_t(y) * cairo_image_surface_get_stride(s);
    // ARGB32 words hold premultiplied colour, so each channel is multiplied by alpha: (1, 0.5, 0)
    // at alpha 0.5 is stored as A 128, R 128, G 64, B 0.
    double a = Clamp01(alpha);
    uint32_t A = uint32_t(std::lround(a * 255));
    uint32_t R = uint32_t(std::lround(Clamp01(c.r) * a * 255));
    uint32_t G = uint32_t(std::lround(Clamp01(c.g) * a * 255));
    uint32_t B = uint32_t(std::lround(Clamp01(c.b) * a * 255));
    reinterpret_cast<uint32_t*>(row)[x] = A << 24 | R << 16 | G << 8 | B;
}

void GetPixel(cairo_surface_t* s, int x, int y, Rgb* c, double* alpha)
{
    // Nothing is bounds-checked here, so x and y must lie inside the surface, and it reads memory
    // directly, so cairo drawing must be flushed first.
    uint8_t* row = cairo_image_surface_get_data(s) + size_t(y) * cairo_image_surface_get_stride(s);
    uint32_t v = reinterpret_cast<uint32_t*>(row)[x];
    double a = (v >> 24) / 255.0;
    *alpha = a;
    // A fully transparent pixel keeps no colour, so black is returned.
    if (a <= 0) {
        *c = {0, 0, 0};
        return;
    }
    *c = {((v >> 16) & 0xFF) / 255.0 / a, ((v >> 8) & 0xFF) / 255.0 / a, (v & 0xFF) / 255.0 / a};
}

void SelectFace(cairo_t* cr, const char* family, bool bold, bool italic, double size)
{
    // The fixed options go on the context, which keeps its own copy, so the options object can be
    // destroyed right away.
    cairo_select_font_face(cr, family, italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

void CentredTextPath(cairo_t* cr, const char* text, double cx, double cy)
{
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    // The bearings are the offset from the pen to the ink box, so a glyph with y_bearing −20 and
    // height 20 puts the baseline at cy + 10 and its ink from cy − 10 to cy + 10.
    cairo_move_to(cr, cx - e.x_bearing - e.width / 2, cy - e.y_bearing - e.height / 2);
    cairo_text_path(cr, text);
}

void FittedTextPath(cairo_t* cr, const char* text, double cx, double cy, double inkWidth)
{
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    // Ink 80 wide fitted to 100 is stretched by 1.25; text with no ink, such as spaces, keeps
    // scale 1.
    double sx = e.width > 0 ? inkWidth / e.width : 1;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, sx, 1);
    // The move is made inside the scaled frame, so the bearings scale with the glyphs and the ink
    // centre still lands on (cx, cy).
    cairo_move_to(cr, -e.x_bearing - e.width / 2, -e.y_bearing - e.height / 2);
    cairo_text_path(cr, text);
    cairo_restore(cr);
}

//------------------------------------------------------------------------------------------------
// Strips
//------------------------------------------------------------------------------------------------

static int Rows(int frames, int perRow)
{
    // Rounds up: 10 frames at 4 per row need 3 rows, the last half empty.
    return (frames + perRow - 1) / perRow;
}

cairo_surface_t* BuildStrip(int frameW, int frameH, int frames, int perRow, DrawFrameFn draw)
{
    return BuildBlockyStrip(frameW, frameH, frames, perRow, 1, draw);
}

cairo_surface_t* BuildBlockyStrip(int frameW, int frameH, int frames, int perRow, int factor,
                                  DrawFrameFn draw)
{
    Canvas sheet = NewCanvas(frameW * perRow, frameH * Rows(frames, perRow));
    for (int i = 0; i < frames; i++) {
        // Integer division drops any remainder of frameW / factor; each frame gets a fresh
        // transparent canvas, so nothing a previous draw left carries over.
        Canvas cell = NewCanvas(frameW / factor, frameH / factor);
        draw(cell.cr, i);
        // Cairo must have finished writing the cell before it is read as a source.
        cairo_surface_flush(cell.surface);
        cairo_save(sheet.cr);
        // Frame i goes to column i % perRow and row i / perRow: frame 5 at 4 per row sits at
        // (frameW, frameH).
        cairo_translate(sheet.cr, (i % perRow) * frameW, (i / perRow) * frameH);
        cairo_scale(sheet.cr, factor, factor);
        if (drawingScale > 1)   // the cell's pixels are already at the drawing scale
            cairo_scale(sheet.cr, 1.0 / drawingScale, 1.0 / drawingScale);
        cairo_set_source_surface(sheet.cr, cell.surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(sheet.cr), CAIRO_FILTER_NEAREST);
        // The rectangle is in the cell's pixels; with frameW 32, factor 4 and scale 2 the cell is
        // 16 pixels wide and the net scale of 2 makes it 32 sheet units, one frame.
        cairo_rectangle(sheet.cr, 0, 0, frameW / factor * drawingScale,
                        frameH / factor * drawingScale);
        cairo_fill(sheet.cr);
        cairo_restore(sheet.cr);
        FreeCanvas(&cell);
    }
    // The caller owns the sheet and must destroy it.
    return TakeSurface(&sheet);
}

cairo_surface_t* TintedCopy(cairo_surface_t* s, int red, int green, int blue, int alpha)
{
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // The source is read as raw memory, so pending cairo drawing on it is flushed first.
    cairo_surface_flush(s);
    const uint8_t* src = cairo_image_surface_get_data(s);
    uint8_t* dst = cairo_image_surface_get_data(out);
    int srcStride = cairo_image_surface_get_stride(s),
        dstStride = cairo_image_surface_get_stride(out);
    for (int y = 0; y < h; y++) {
        const uint32_t* in = reinterpret_cast<const uint32_t*>(src + size_t(y) * srcStride);
        uint32_t* o = reinterpret_cast<uint32_t*>(dst + size_t(y) * dstStride);
        for (int x = 0; x < w; x++) {
            // Premultiplied: scaling the alpha scales the colours with it.
            uint32_t v = in[x];
            // Truncating integer maths keeps the pixel premultiplied: A 255 and R 200 with red 128
            // and alpha 128 give A 128 and R 50.
            uint32_t a = (v >> 24) * uint32_t(alpha) / 255;
            uint32_t r = ((v >> 16) & 0xFF) * uint32_t(red) / 255 * uint32_t(alpha) / 255;
            uint32_t g = ((v >> 8) & 0xFF) * uint32_t(green) / 255 * uint32_t(alpha) / 255;
            uint32_t b = (v & 0xFF) * uint32_t(blue) / 255 * uint32_t(alpha) / 255;
            o[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    // Tells cairo the pixels were written outside it, so later drawing with the surface sees them.
    cairo_surface_mark_dirty(out);
    return out;
}

//------------------------------------------------------------------------------------------------
// Files
//------------------------------------------------------------------------------------------------

bool WritePng(cairo_surface_t* s, const std::string& path)
{
    cairo_surface_flush(s);
    // Any status other than success, such as an unwritable path, gives false.
    return cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool WriteJpeg(cairo_surface_t* s, const std::string& path, int quality)
{
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // libjpeg's standard error manager exits the program on a fatal error, so false comes back
    // only from fopen or fclose.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Defaults are chosen from in_color_space, so that is set first, and the DCT method and
    // quality come after so the defaults do not overwrite them.
    jpeg_set_defaults(&info);
    info.dct_method = JDCT_ISLOW;
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One row buffer serves every scanline; alpha is dropped and premultiplied channels are
    // written as they are, so only opaque pixels keep their true colours.
    std::vector<uint8_t> row(size_t(w) * 3);
    const uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; y++) {
        const uint32_t* px = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < w; x++) {
            // Shifting the native-endian word gives R, G and B in order on either byte order.
            row[size_t(x) * 3 + 0] = uint8_t(px[x] >> 16);
            row[size_t(x) * 3 + 1] = uint8_t(px[x] >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(px[x]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

bool MakeFolder(const std::string& path)
{
    // EEXIST also comes from a plain file of that name, hence the stat; only the last path element
    // is made, and the mode is subject to the umask.
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return false;
}
