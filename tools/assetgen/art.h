// Shared drawing kit of the asset generator: the palette, colour arithmetic, a fixed-seed noise
// source, cairo canvases and the strip-sheet builder every picture goes through.
//
// Every picture of the game is drawn by procedures in the art_*.cpp files on top of this kit.
// Nothing here reads a clock or an unseeded generator, so the same code makes the same pixels.
// The engine samples images point-wise (nearest texel) whatever size they are drawn at, so the
// pictures are drawn at the size they are shown wherever the game allows it.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

//------------------------------------------------------------------------------------------------
// Colours and the palette
//------------------------------------------------------------------------------------------------

struct Rgb {
    double r, g, b;  // 0..1 each
};

Rgb Hex(uint32_t rrggbb);         // Colour from 0xRRGGBB
Rgb Mix(Rgb a, Rgb b, double t);  // a at t = 0, b at t = 1
Rgb Scale(Rgb c, double f);       // Each channel times f, clamped to 0..1
Rgb Lighten(Rgb c, double t);     // Mix toward white by t

// The one palette of the game: a warm seaside evening. Every picture takes its colours here.
namespace pal {
// Sky, from the zenith down to the horizon glow, and the setting sun.
extern const Rgb skyZenith, skyHigh, skyMid, skyLow, skyGlow, horizon, sunCore, sunRim;
// Sea, from the horizon to the shore, its glints and the foam.
extern const Rgb seaFar, seaMid, seaNear, seaGlint, foam;
// Clouds and fog lit from below by the sunset.
extern const Rgb cloudLit, cloudShade, fogLight, fogDeep;
// Land and the lighthouse on the headland.
extern const Rgb headland, rock;
// Ink and paper for outlines and text.
extern const Rgb ink, navy, cream, white, gold, amber, coral, rust, teal;
// The boat: hull paint, topside, wood and brass.
extern const Rgb hullPaint, hullDark, topside, stripe, wood, woodDark, brass, iron;
// The seagull.
extern const Rgb gullWhite, gullGrey, gullShade, gullTip, beak, legs;
// Fire, smoke and blood.
extern const Rgb flameWhite, flameYellow, flameOrange, flameRed, smoke, blood;
}  // namespace pal

//------------------------------------------------------------------------------------------------
// Fixed-seed noise
//------------------------------------------------------------------------------------------------

// A small xorshift generator: the same seed gives the same numbers on every machine.
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next();                     // Next 32 random bits
    double Unit();                       // Uniform in [0, 1)
    double Range(double lo, double hi);  // Uniform in [lo, hi)
};

double Hash01(int x, int y,
              uint32_t seed);  // Fixed pseudo-random value in [0, 1) per lattice point
// Smooth value noise in [0, 1); with periods > 0 it wraps every periodX / periodY lattice cells.
double ValueNoise(double x, double y, uint32_t seed, int periodX = 0, int periodY = 0);
// Four octaves of value noise, each twice the frequency and half the weight; result in [0, 1).
double Fractal(double x, double y, uint32_t seed, int periodX = 0, int periodY = 0);

double Clamp01(double v);
double SmoothStep(double edge0, double edge1, double v);
constexpr double kPi = 3.14159265358979323846;

//------------------------------------------------------------------------------------------------
// Canvases
//------------------------------------------------------------------------------------------------

// The drawing scale: 1 for the game's pictures, 2 or 3 for their larger sources. A canvas of
// w x h is then w * scale x h * scale pixels with its context scaled to match, so every drawing
// keeps its 1x coordinates; loops that set pixels one by one go over PixelCount pixels and
// evaluate their noise at TexelCentre, in 1x texels.
void SetDrawingScale(int scale);
int DrawingScale();
inline int PixelCount(int texels) { return texels * DrawingScale(); }
// The 1x coordinate that pixel p of a scaled canvas stands for: p itself at scale 1, else the
// pixel's centre less half a texel, so integer lattices line up with the 1x picture's.
inline double TexelCentre(int p) { return (p + 0.5) / DrawingScale() - 0.5; }

// A cairo ARGB32 image surface with a context on it, cleared to transparent (width and height
// are the 1x size; the surface is that times the drawing scale).
struct Canvas {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    int width = 0, height = 0;
};

Canvas NewCanvas(int width, int height);
void FreeCanvas(Canvas* canvas);               // Frees the context; keeps nothing
cairo_surface_t* TakeSurface(Canvas* canvas);  // Frees the context, hands over the surface

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
// Vertical linear gradient between two colours over [y0, y1], set as the source.
void SetVerticalGradient(cairo_t* cr, double y0, Rgb top, double y1, Rgb bottom,
                         double alpha = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// A soft round spot: colour c at full alpha in the centre fading to nothing at radius r.
void SoftSpot(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha);

// Pixel access on an ARGB32 surface, in straight (not premultiplied) colour.
void PutPixel(cairo_surface_t* s, int x, int y, Rgb c, double alpha);
void GetPixel(cairo_surface_t* s, int x, int y, Rgb* c, double* alpha);

// Text: the faces come from fonts-dejavu-core and fonts-liberation, rendered with fixed font
// options (grey anti-aliasing, no hinting) so the output does not follow the desktop's settings.
void SelectFace(cairo_t* cr, const char* family, bool bold, bool italic, double size);
// Adds the text's outline to the path, centred on (cx, cy) by its ink extents.
void CentredTextPath(cairo_t* cr, const char* text, double cx, double cy);
// Adds the text's outline, stretched or squeezed horizontally to the given ink width.
void FittedTextPath(cairo_t* cr, const char* text, double cx, double cy, double inkWidth);

//------------------------------------------------------------------------------------------------
// Strips and files
//------------------------------------------------------------------------------------------------

using DrawFrameFn = void (*)(cairo_t* cr, int frame);

// A strip sheet: frames of frameW × frameH laid row by row, perRow to a row, left to right, as
// the engine's framed loader cuts them. Each frame is drawn on its own clean canvas.
cairo_surface_t* BuildStrip(int frameW, int frameH, int frames, int perRow, DrawFrameFn draw);
// The same, but each frame is drawn at a lower resolution (frameW / factor) and then blown up
// by whole texels, for strips the game shows smaller than their frames.
cairo_surface_t* BuildBlockyStrip(int frameW, int frameH, int frames, int perRow, int factor,
                                  DrawFrameFn draw);
// A copy of a surface with every colour multiplied by a tint (0..255 per channel) and alpha.
cairo_surface_t* TintedCopy(cairo_surface_t* s, int red, int green, int blue, int alpha);

bool WritePng(cairo_surface_t* s, const std::string& path);
bool WriteJpeg(cairo_surface_t* s, const std::string& path, int quality);
bool MakeFolder(const std::string& path);
