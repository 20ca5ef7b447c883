// The sky and the sea: the backdrop behind every screen, the clouds, the fog bank and the water
// tiles along the bottom edge.
//
// The backdrop is a summer evening: a deep violet zenith going down through plum and rose to a
// gold horizon, the sun setting right of centre with its path of glints on the sea, a headland
// with a lighthouse on the left. The top is the darkest part, where the bricks and the score
// sit, so bright bricks and white text read over it. The game multiplies the backdrop by a
// random tint of 145..245 per channel and reddens it level by level, so it is drawn bright.
#include "tools/assetgen/art.h"
#include "tools/assetgen/images.h"

#include <cmath>

static const int kHorizon = 470;  // backdrop row of the sea's far edge
static const double kSunX = 560, kSunR = 44;

static void Sky(cairo_t* cr)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, kHorizon);
    const struct {
        double at;
        Rgb c;
    } stops[] = {{0.0, pal::skyZenith}, {0.28, pal::skyHigh}, {0.52, pal::skyMid},
                 {0.74, pal::skyLow},   {0.9, pal::skyGlow},  {1.0, pal::horizon}};
    for (const auto& s : stops)
        cairo_pattern_add_color_stop_rgb(p, s.at, s.c.r, s.c.g, s.c.b);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, 800, kHorizon);
    cairo_fill(cr);
    cairo_pattern_destroy(p);

    // The first stars, only where the sky is dark enough.
    Rng rng(7);
    for (int i = 0; i < 70; i++) {
        double x = rng.Range(0, 800), y = rng.Range(0, 200), size = rng.Range(0.5, 1.3);
        double fade = 1 - y / 200.0;
        cairo_arc(cr, x, y, size, 0, 2 * kPi);
        SetColour(cr, pal::cream, 0.25 + 0.6 * fade * fade * rng.Unit());
        cairo_fill(cr);
    }

    // The sun's glow over half the sky, then the sun itself sitting on the horizon.
    cairo_pattern_t* glow =
        cairo_pattern_create_radial(kSunX, kHorizon, kSunR, kSunX, kHorizon, 330);
    cairo_pattern_add_color_stop_rgba(glow, 0, pal::horizon.r, pal::horizon.g, pal::horizon.b,
                                      0.75);
    cairo_pattern_add_color_stop_rgba(glow, 0.4, pal::skyGlow.r, pal::skyGlow.g, pal::skyGlow.b,
                                      0.25);
    cairo_pattern_add_color_stop_rgba(glow, 1, pal::skyGlow.r, pal::skyGlow.g, pal::skyGlow.b, 0);
    cairo_set_source(cr, glow);
    cairo_rectangle(cr, 0, 0, 800, kHorizon);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);

    cairo_pattern_t* disc =
        cairo_pattern_create_radial(kSunX, kHorizon - 8, 4, kSunX, kHorizon, kSunR);
    cairo_pattern_add_color_stop_rgb(disc, 0, pal::sunCore.r, pal::sunCore.g, pal::sunCore.b);
    cairo_pattern_add_color_stop_rgb(disc, 0.7, Mix(pal::sunCore, pal::sunRim, 0.4).r,
                                     Mix(pal::sunCore, pal::sunRim, 0.4).g,
                                     Mix(pal::sunCore, pal::sunRim, 0.4).b);
    cairo_pattern_add_color_stop_rgb(disc, 1, pal::sunRim.r, pal::sunRim.g, pal::sunRim.b);
    cairo_set_source(cr, disc);
    cairo_arc(cr, kSunX, kHorizon, kSunR, kPi, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(disc);
}

// Long thin clouds low in the sky, violet above and lit rose-gold along their undersides.
static void Streaks(cairo_t* cr)
{
    struct Streak {
        double x, y, w, h;
    };
    const Streak streaks[] = {{140, 360, 220, 7}, {330, 392, 300, 6}, {620, 410, 240, 5},
                              {470, 438, 180, 4}, {90, 430, 150, 4},  {700, 350, 200, 6},
                              {260, 318, 160, 5}, {520, 300, 120, 4}};
    for (const Streak& s : streaks) {
        Ellipse(cr, s.x, s.y, s.w / 2, s.h);
        SetColour(cr, Mix(pal::skyMid, pal::skyLow, 0.35), 0.55);
        cairo_fill(cr);
        Ellipse(cr, s.x + 6, s.y + s.h * 0.45, s.w / 2 * 0.85, s.h * 0.45);
        SetColour(cr, Mix(pal::skyGlow, pal::horizon, 0.5), 0.55);
        cairo_fill(cr);
    }
}

static void Headland(cairo_t* cr)
{
    cairo_move_to(cr, 0, 392);
    cairo_curve_to(cr, 40, 386, 80, 398, 110, 404);
    cairo_curve_to(cr, 140, 410, 170, 420, 200, 436);
    cairo_curve_to(cr, 225, 450, 250, 462, 290, kHorizon + 2);
    cairo_line_to(cr, 0, kHorizon + 2);
    cairo_close_path(cr);
    SetColour(cr, pal::headland);
    cairo_fill(cr);
    // Its lit rim, facing the sun.
    cairo_move_to(cr, 110, 404);
    cairo_curve_to(cr, 140, 410, 170, 420, 200, 436);
    cairo_curve_to(cr, 225, 450, 250, 462, 290, kHorizon + 1);
    cairo_set_line_width(cr, 1.5);
    SetColour(cr, pal::skyGlow, 0.6);
    cairo_stroke(cr);

    // The lighthouse: a tapered tower, its gallery and a lit lamp.
    const double x = 70, base = 392;
    cairo_move_to(cr, x - 7, base);
    cairo_line_to(cr, x - 4.5, base - 46);
    cairo_line_to(cr, x + 4.5, base - 46);
    cairo_line_to(cr, x + 7, base);
    cairo_close_path(cr);
    SetColour(cr, Hex(0x3C3158));
    cairo_fill(cr);
    for (int band = 0; band < 2; band++) {
        double y = base - 14 - band * 16;
        cairo_rectangle(cr, x - 6.5 + band * 1, y, 13 - band * 2, 6);
        SetColour(cr, Hex(0x6A3450));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, x - 7, base - 48, 14, 2);
    SetColour(cr, pal::ink);
    cairo_fill(cr);
    SoftSpot(cr, x, base - 52, 16, pal::gold, 0.55);
    cairo_rectangle(cr, x - 3, base - 55, 6, 6);
    SetColour(cr, pal::sunCore);
    cairo_fill(cr);
    cairo_move_to(cr, x - 4, base - 55);
    cairo_line_to(cr, x, base - 60);
    cairo_line_to(cr, x + 4, base - 55);
    cairo_close_path(cr);
    SetColour(cr, pal::ink);
    cairo_fill(cr);
    // The beam, swept out to sea.
    cairo_move_to(cr, x + 3, base - 53);
    cairo_line_to(cr, x + 230, base - 78);
    cairo_line_to(cr, x + 230, base - 40);
    cairo_close_path(cr);
    cairo_pattern_t* beam = cairo_pattern_create_linear(x, 0, x + 230, 0);
    cairo_pattern_add_color_stop_rgba(beam, 0, pal::sunCore.r, pal::sunCore.g, pal::sunCore.b,
                                      0.35);
    cairo_pattern_add_color_stop_rgba(beam, 1, pal::sunCore.r, pal::sunCore.g, pal::sunCore.b, 0);
    cairo_set_source(cr, beam);
    cairo_fill(cr);
    cairo_pattern_destroy(beam);
}

// A far sail on the horizon.
static void Sail(cairo_t* cr)
{
    const double x = 360, y = kHorizon;
    cairo_move_to(cr, x - 6, y - 1);
    cairo_line_to(cr, x + 6, y - 1);
    cairo_line_to(cr, x + 4, y + 1);
    cairo_line_to(cr, x - 4, y + 1);
    cairo_close_path(cr);
    cairo_move_to(cr, x, y - 2);
    cairo_line_to(cr, x, y - 15);
    cairo_line_to(cr, x + 6, y - 3);
    cairo_close_path(cr);
    cairo_move_to(cr, x - 1, y - 3);
    cairo_line_to(cr, x - 1, y - 12);
    cairo_line_to(cr, x - 5, y - 3);
    cairo_close_path(cr);
    SetColour(cr, pal::headland, 0.9);
    cairo_fill(cr);
}

static void Sea(cairo_t* cr)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, kHorizon, 0, 600);
    cairo_pattern_add_color_stop_rgb(p, 0, pal::seaFar.r, pal::seaFar.g, pal::seaFar.b);
    cairo_pattern_add_color_stop_rgb(p, 0.45, pal::seaMid.r, pal::seaMid.g, pal::seaMid.b);
    cairo_pattern_add_color_stop_rgb(p, 1, pal::seaNear.r, pal::seaNear.g, pal::seaNear.b);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, kHorizon, 800, 600 - kHorizon);
    cairo_fill(cr);
    cairo_pattern_destroy(p);

    // Wave ridges: short dashes, longer and further apart toward the shore.
    Rng rng(31);
    for (int i = 0; i < 900; i++) {
        double depth = rng.Unit();
        double y = kHorizon + 2 + depth * depth * (600 - kHorizon);
        double k = (y - kHorizon) / (600.0 - kHorizon);
        double x = rng.Range(-20, 820), len = 4 + 40 * k * rng.Range(0.5, 1.0);
        // Near the sun's column the ridges catch its light; elsewhere they are the sky's rose.
        double spread = 16 + 150 * k;
        double near = std::exp(-((x - kSunX) * (x - kSunX)) / (2 * spread * spread));
        Rgb c = Mix(Mix(pal::skyLow, pal::seaFar, 0.4), pal::seaGlint, near);
        double alpha = 0.18 + 0.7 * near;
        cairo_rectangle(cr, x, std::floor(y), len, 1 + std::floor(k * 2));
        SetColour(cr, c, alpha * (1 - 0.4 * k));
        cairo_fill(cr);
    }
    // The horizon line itself, bright under the sun.
    cairo_rectangle(cr, 0, kHorizon, 800, 1.5);
    cairo_pattern_t* line = cairo_pattern_create_linear(0, 0, 800, 0);
    cairo_pattern_add_color_stop_rgba(line, 0, pal::skyLow.r, pal::skyLow.g, pal::skyLow.b, 0.5);
    cairo_pattern_add_color_stop_rgba(line, kSunX / 800, pal::sunCore.r, pal::sunCore.g,
                                      pal::sunCore.b, 0.9);
    cairo_pattern_add_color_stop_rgba(line, 1, pal::skyLow.r, pal::skyLow.g, pal::skyLow.b, 0.5);
    cairo_set_source(cr, line);
    cairo_fill(cr);
    cairo_pattern_destroy(line);
}

// A whisper of fixed noise, so the long gradients do not band once they are a JPEG and tinted.
static void Dither(cairo_surface_t* s)
{
    cairo_surface_flush(s);
    const int scale = DrawingScale();
    for (int Y = 0; Y < PixelCount(600); Y++)
        for (int X = 0; X < PixelCount(800); X++) {
            Rgb c;
            double a;
            GetPixel(s, X, Y, &c, &a);
            double n = (Hash01(X / scale, Y / scale, 5) - 0.5) * (2.5 / 255.0);
            PutPixel(s, X, Y, {c.r + n, c.g + n, c.b + n}, 1.0);
        }
    cairo_surface_mark_dirty(s);
}

cairo_surface_t* MakeBackdrop()
{
    Canvas canvas = NewCanvas(800, 600);
    Sky(canvas.cr);
    Streaks(canvas.cr);
    Headland(canvas.cr);
    Sail(canvas.cr);
    Sea(canvas.cr);
    cairo_surface_t* s = TakeSurface(&canvas);
    Dither(s);
    return s;
}

//------------------------------------------------------------------------------------------------
// Cloud: one puffy evening cumulus, shown at 64..319 × 64..191 with alpha 50..99
//------------------------------------------------------------------------------------------------

cairo_surface_t* MakeCloud()
{
    const int w = 256, h = 128;
    struct Blob {
        double x, y, r;
    };
    const Blob blobs[] = {{70, 82, 34}, {112, 62, 44}, {158, 70, 38}, {196, 86, 28}, {134, 92, 36},
                          {90, 96, 26}, {176, 98, 24}, {46, 98, 18},  {220, 100, 14}};
    Canvas canvas = NewCanvas(w, h);
    cairo_surface_flush(canvas.surface);
    for (int Y = 0; Y < PixelCount(h); Y++)
        for (int X = 0; X < PixelCount(w); X++) {
            const double x = TexelCentre(X), y = TexelCentre(Y);
            double density = 0;
            for (const Blob& b : blobs) {
                double dx = (x - b.x) / b.r, dy = (y - b.y) / b.r;
                density += std::exp(-(dx * dx + dy * dy) * 1.6);
            }
            density *= 0.75 + 0.5 * Fractal(x / 22.0, y / 22.0, 11);
            // A flat base, as cumulus have.
            density *= 1 - SmoothStep(100, 116, y);
            double alpha = SmoothStep(0.28, 0.8, density);
            if (alpha <= 0)
                continue;
            // Lit warm from below by the low sun, cooler and shaded on top.
            double lit = Clamp01((y - 40) / 70.0) * 0.7 + 0.3 * Fractal(x / 14.0, y / 14.0, 12);
            Rgb c = Mix(pal::cloudShade, pal::cloudLit, Clamp01(0.35 + lit));
            PutPixel(canvas.surface, X, Y, c, alpha);
        }
    cairo_surface_mark_dirty(canvas.surface);
    return TakeSurface(&canvas);
}

//------------------------------------------------------------------------------------------------
// Fog bank: 800 × 400, drawn over the lower part of the playfield at a changing alpha
//------------------------------------------------------------------------------------------------

cairo_surface_t* MakeFog()
{
    const int w = 800, h = 400;
    Canvas canvas = NewCanvas(w, h);
    cairo_surface_flush(canvas.surface);
    for (int Y = 0; Y < PixelCount(h); Y++)
        for (int X = 0; X < PixelCount(w); X++) {
            const double x = TexelCentre(X), y = TexelCentre(Y);
            double billow = Fractal(x / 110.0, y / 45.0, 21);
            double wisp = Fractal(x / 40.0, y / 18.0, 22);
            // The bank thickens toward the water; its top edge is ragged with billows.
            double body = SmoothStep(20, 300, y + 140 * (billow - 0.5));
            double alpha = Clamp01(body * (0.6 + 0.5 * wisp)) * 0.9;
            Rgb c = Mix(pal::fogLight, pal::fogDeep, Clamp01(0.3 + 0.7 * wisp * (y / 400.0)));
            PutPixel(canvas.surface, X, Y, c, alpha);
        }
    cairo_surface_mark_dirty(canvas.surface);
    return TakeSurface(&canvas);
}

//------------------------------------------------------------------------------------------------
// Water: 16 frames of 16 × 16
//------------------------------------------------------------------------------------------------

// The game lays the water as 13 tiles side by side, tile i showing frame (i + phase) mod 16,
// and steps the phase every third frame (then draws a second layer five frames further on).
// So frame f is cut from a sea 256 texels long, at texels 16f .. 16f + 15: frame f + 1 goes on
// where frame f stops, frame 15 joins frame 0 again, and every phase shows one unbroken sea.
// Stepping the phase moves that sea one tile to the left; every wave in it has 15, 17, 31, 33
// or 47 crests over the 256 texels, so a step moves each of them by nearly a whole number of
// its own wavelengths and what the eye sees is a slow drift and a gentle chop, not the jump.
// The colours are near white: the game tints the tiles (100, 100, 255) at alpha 128.
static double WaterHeight(double X)
{
    const double k = 2 * kPi / 256;
    return 5.2 + 1.0 * std::sin(15 * k * X + 0.4) + 0.6 * std::sin(33 * k * X + 2.1) +
           0.3 * std::sin(47 * k * X + 4.0);
}

// Light caught on the slopes of the swell: long thin streaks, as on the backdrop's sea.
static double Glint(double X, int y)
{
    const double k = 2 * kPi / 256;
    return std::sin(17 * k * X + y * 2.1) + 0.6 * std::sin(31 * k * X - y * 1.3 + 0.7);
}

cairo_surface_t* MakeWater()
{
    Canvas canvas = NewCanvas(256, 16);
    cairo_surface_flush(canvas.surface);
    const int scale = DrawingScale();
    for (int P = 0; P < PixelCount(256); P++) {
        const double X = TexelCentre(P);
        double top = WaterHeight(X + 0.5);
        for (int Q = 0; Q < PixelCount(16); Q++) {
            const double y = TexelCentre(Q);
            // How much of this pixel lies below the surface, the pixel being 1 / scale texels.
            double cover = scale == 1 ? Clamp01(y + 1 - top)
                                      : Clamp01(((Q + 1.0) / scale - top) * scale);
            if (cover <= 0)
                continue;
            double depth = (Q + 0.5) / scale - top;
            Rgb c = Mix(Hex(0xDDF0FF), Hex(0x90A8D8), Clamp01(depth / 10.0));
            double alpha = 0.32 + 0.3 * Clamp01(depth / 10.0);
            if (depth < 1.2) {
                c = pal::foam;
                alpha = 0.95;
            } else if (depth < 2.2) {
                c = Hex(0xE8F6FF);
                alpha = 0.7;
            } else if (Glint(X + 0.5, Q / scale) > 1.3) {
                c = pal::white;
                alpha = 0.8;
            }
            PutPixel(canvas.surface, P, Q, c, alpha * cover);
        }
    }
    cairo_surface_mark_dirty(canvas.surface);
    return TakeSurface(&canvas);
}
