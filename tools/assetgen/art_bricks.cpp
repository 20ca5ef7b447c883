// The bricks (32 looks in one strip) and the explosion a brick leaves when it breaks.
//
// Brick frames, as our levels use them:
//   0..11   plain bricks, twelve vivid hues around the colour wheel
//   12..23  the same hues in pastel with an inset panel, so they differ from 0..11 by more
//           than brightness
//   24..26  pearl, obsidian and driftwood
//   27, 28  Strong bricks: riveted steel and iron-banded stone, heavy bevels
//   29..31  the Triple series and the damage stages the game shows: 31 a fresh Triple (three
//           lit studs), 30 one hit taken (two studs, a crack; also the look of a fresh Cracked
//           brick), 29 two hits taken (one stud, broken through; a Cracked brick after its hit)
// Every brick is opaque over its whole 48 × 16 frame: the ball's probes test brick pixels, so a
// brick must be solid right up to its edges. The game draws bricks 47 pixels wide, dropping one
// column, so every bevel is two pixels wide and survives it.
#include "tools/assetgen/art.h"
#include "tools/assetgen/images.h"

#include <cmath>

static const uint32_t kVivid[12] = {0xE8483A, 0xF57F2A, 0xF5B325, 0xF0DC3C, 0x9CCB34, 0x2EB872,
                                    0x1FA9A0, 0x3BA7E0, 0x3A62D8, 0x7E4FC8, 0xC8459E, 0xF07A9A};

// Light bevels on the top and left, dark on the bottom and right, and a dark outline.
static void Bevel(cairo_t* cr, Rgb base, double depth, double outline)
{
    const double w = 48, h = 16;
    SetColour(cr, Lighten(base, 0.45));
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, w - depth, depth);
    cairo_line_to(cr, depth, depth);
    cairo_line_to(cr, depth, h - depth);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    cairo_fill(cr);
    SetColour(cr, Scale(base, 0.55));
    cairo_move_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_line_to(cr, depth, h - depth);
    cairo_line_to(cr, w - depth, h - depth);
    cairo_line_to(cr, w - depth, depth);
    cairo_line_to(cr, w, 0);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_set_line_width(cr, 1);
    SetColour(cr, Scale(base, 0.3), outline);
    cairo_stroke(cr);
}

static void Face(cairo_t* cr, Rgb base)
{
    SetVerticalGradient(cr, 0, Lighten(base, 0.18), 16, Scale(base, 0.82));
    cairo_paint(cr);
}

// A soft gloss across the upper half, as on glazed tiles.
static void Gloss(cairo_t* cr, double alpha)
{
    RoundedRect(cr, 4, 3, 40, 4, 2);
    SetColour(cr, pal::white, alpha);
    cairo_fill(cr);
}

// Fine sandy grain, fixed per frame.
static void Grain(cairo_t* cr, int frame, double amount)
{
    Rng rng(1000u + uint32_t(frame));
    for (int i = 0; i < 40; i++) {
        double x = rng.Range(2, 46), y = rng.Range(2, 14);
        bool light = rng.Unit() < 0.5;
        cairo_rectangle(cr, std::floor(x), std::floor(y), 1, 1);
        SetColour(cr, light ? pal::white : pal::ink, amount);
        cairo_fill(cr);
    }
}

static void Rivet(cairo_t* cr, double x, double y)
{
    cairo_arc(cr, x, y, 1.6, 0, 2 * kPi);
    SetColour(cr, Hex(0x2A2C36));
    cairo_fill(cr);
    cairo_arc(cr, x - 0.4, y - 0.4, 0.9, 0, 2 * kPi);
    SetColour(cr, Hex(0xE8ECF4));
    cairo_fill(cr);
}

static void PlainBrick(cairo_t* cr, int frame, Rgb base, bool pastel)
{
    Face(cr, base);
    Grain(cr, frame, 0.06);
    Gloss(cr, pastel ? 0.35 : 0.28);
    if (pastel) {
        RoundedRect(cr, 6.5, 4.5, 35, 7, 1.5);
        cairo_set_line_width(cr, 1);
        SetColour(cr, Scale(base, 0.62), 0.9);
        cairo_stroke(cr);
    }
    Bevel(cr, base, 2, 1);
}

static void PearlBrick(cairo_t* cr)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 48, 16);
    cairo_pattern_add_color_stop_rgb(p, 0.0, 0.98, 0.94, 0.96);
    cairo_pattern_add_color_stop_rgb(p, 0.35, 0.86, 0.93, 0.98);
    cairo_pattern_add_color_stop_rgb(p, 0.65, 0.98, 0.90, 0.84);
    cairo_pattern_add_color_stop_rgb(p, 1.0, 0.90, 0.86, 0.97);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    Gloss(cr, 0.6);
    Bevel(cr, Hex(0xE2DAE6), 2, 1);
}

static void ObsidianBrick(cairo_t* cr, int frame)
{
    Rgb base = Hex(0x2B2238);
    Face(cr, base);
    Grain(cr, frame, 0.08);
    cairo_move_to(cr, 8, 13);
    cairo_line_to(cr, 20, 3);
    cairo_line_to(cr, 24, 3);
    cairo_line_to(cr, 12, 13);
    cairo_close_path(cr);
    SetColour(cr, Hex(0x9A86C8), 0.45);
    cairo_fill(cr);
    Bevel(cr, Hex(0x4A3C66), 2, 1);
}

static void DriftwoodBrick(cairo_t* cr)
{
    Rgb base = Hex(0xA89070);
    Face(cr, base);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 5; i++) {
        double y = 3.5 + i * 2.3;
        cairo_move_to(cr, 2, y);
        for (int x = 2; x <= 46; x += 4)
            cairo_line_to(cr, x, y + 0.8 * std::sin(x * 0.21 + i * 1.7));
        SetColour(cr, Scale(base, 0.62), 0.7);
        cairo_stroke(cr);
    }
    Ellipse(cr, 31, 8, 3, 1.8);
    SetColour(cr, Scale(base, 0.5));
    cairo_fill(cr);
    Bevel(cr, base, 2, 1);
}

static void SteelBrick(cairo_t* cr)
{
    Rgb base = Hex(0x8A96AC);
    Face(cr, base);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 48, 16);
    cairo_pattern_add_color_stop_rgba(p, 0.30, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.45, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(p, 0.60, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    Bevel(cr, base, 3, 1);
    Rivet(cr, 6, 5.5);
    Rivet(cr, 42, 5.5);
    Rivet(cr, 6, 10.5);
    Rivet(cr, 42, 10.5);
}

static void BandedStoneBrick(cairo_t* cr, int frame)
{
    Rgb base = Hex(0x7C7268);
    Face(cr, base);
    Grain(cr, frame, 0.22);
    for (double x : {12.0, 32.0}) {
        cairo_rectangle(cr, x, 0, 4, 16);
        SetColour(cr, Hex(0x3A3D4A));
        cairo_fill(cr);
        cairo_rectangle(cr, x, 0, 1, 16);
        SetColour(cr, Hex(0x8890A4));
        cairo_fill(cr);
        Rivet(cr, x + 2, 5);
        Rivet(cr, x + 2, 11);
    }
    Bevel(cr, base, 3, 1);
}

// The three-hit brick: sandstone with a stud for every hit it can still take.
static void TripleBrick(cairo_t* cr, int studs)
{
    Rgb base = Hex(0xC98A4A);
    Face(cr, base);
    Grain(cr, 29 + studs, 0.1);
    Bevel(cr, base, 3, 1);
    for (int i = 0; i < 3; i++) {
        double x = 15 + i * 9, y = 8;
        cairo_arc(cr, x, y, 3, 0, 2 * kPi);
        SetColour(cr, Scale(base, 0.45));
        cairo_fill(cr);
        if (i < studs) {
            cairo_arc(cr, x, y, 2.2, 0, 2 * kPi);
            SetColour(cr, pal::gold);
            cairo_fill(cr);
            cairo_arc(cr, x - 0.7, y - 0.8, 0.9, 0, 2 * kPi);
            SetColour(cr, pal::white, 0.9);
            cairo_fill(cr);
        }
    }
    // Cracks: a dark split with a light lip on one side, longer for each hit taken.
    static const double kCrackA[][2] = {{37, 0}, {35, 4}, {38, 7}, {36, 10}, {39, 16}};
    static const double kCrackB[][2] = {{4, 0}, {7, 5}, {5, 8}, {9, 11}, {11, 16}};
    static const double kCrackC[][2] = {{20, 16}, {22, 12}, {19, 9}, {24, 5}, {27, 0}};
    const double(*cracks[3])[2] = {kCrackA, kCrackB, kCrackC};
    int count = studs == 3 ? 0 : (studs == 2 ? 1 : 3);
    for (int c = 0; c < count; c++) {
        for (int pass = 0; pass < 2; pass++) {
            cairo_move_to(cr, cracks[c][0][0] + pass, cracks[c][0][1]);
            for (int i = 1; i < 5; i++)
                cairo_line_to(cr, cracks[c][i][0] + pass, cracks[c][i][1]);
            cairo_set_line_width(cr, pass == 0 ? 1.4 : 0.8);
            SetColour(cr, pass == 0 ? pal::ink : Lighten(base, 0.5), pass == 0 ? 0.9 : 0.6);
            cairo_stroke(cr);
        }
    }
}

static void DrawBrickFrame(cairo_t* cr, int frame)
{
    if (frame < 12)
        PlainBrick(cr, frame, Hex(kVivid[frame]), false);
    else if (frame < 24)
        PlainBrick(cr, frame, Lighten(Hex(kVivid[frame - 12]), 0.5), true);
    else if (frame == 24)
        PearlBrick(cr);
    else if (frame == 25)
        ObsidianBrick(cr, frame);
    else if (frame == 26)
        DriftwoodBrick(cr);
    else if (frame == 27)
        SteelBrick(cr);
    else if (frame == 28)
        BandedStoneBrick(cr, frame);
    else
        TripleBrick(cr, frame - 28);
}

cairo_surface_t* MakeBricks()
{
    return BuildStrip(48, 16, 32, 8, DrawBrickFrame);
}

//------------------------------------------------------------------------------------------------
// Brick explosion: 36 frames of 64 × 64, centred on the broken brick
//------------------------------------------------------------------------------------------------

static void DrawBrickExplosionFrame(cairo_t* cr, int frame)
{
    const double cx = 32, cy = 32;
    double t = frame;

    // Dust thrown up from the brick's whole length, growing and thinning.
    Rng dust(77);
    for (int i = 0; i < 8; i++) {
        double x0 = cx + dust.Range(-18, 18), vx = (x0 - cx) * 0.02 + dust.Range(-0.3, 0.3);
        double x = x0 + vx * t, y = cy + dust.Range(-3, 3) - 0.25 * t;
        double fade = 1 - t / 36.0;
        SoftSpot(cr, x, y, 6 + 0.4 * t, Mix(pal::cloudLit, pal::cloudShade, 0.5),
                 0.75 * fade * fade);
    }
    // A quick white flash along the brick.
    if (frame < 6) {
        double k = frame / 6.0;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 2.2, 1.0);
        SoftSpot(cr, 0, 0, 9 + 6 * k, Mix(pal::flameWhite, pal::flameYellow, k), 0.95 * (1 - k));
        cairo_restore(cr);
    }
    // Chunks of brick, thrown up and out from where they were and falling back, spinning.
    Rng rng(4242);
    for (int i = 0; i < 12; i++) {
        double x0 = cx + rng.Range(-20, 20), y0 = cy + rng.Range(-5, 5);
        double vx = (x0 - cx) * 0.05 + rng.Range(-0.5, 0.5), vy = rng.Range(-2.2, -0.6);
        double w = rng.Range(4.0, 7.0), h = rng.Range(2.5, 4.0), spin = rng.Range(-0.35, 0.35);
        double x = x0 + vx * t, y = y0 + vy * t + 0.09 * t * t;
        double fade = frame < 26 ? 1.0 : (36 - t) / 10.0;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, spin * t + i);
        cairo_rectangle(cr, -w / 2, -h / 2, w, h);
        SetColour(cr, i % 3 == 0 ? pal::cream : Mix(pal::cloudShade, pal::rust, 0.3), fade);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.0);
        SetColour(cr, pal::ink, 0.8 * fade);
        cairo_stroke(cr);
        cairo_rectangle(cr, -w / 2 + 1, -h / 2 + 0.5, w - 2, 1);
        SetColour(cr, pal::white, 0.5 * fade);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // Sparks in the first frames.
    if (frame < 14) {
        Rng sparks(99);
        for (int i = 0; i < 12; i++) {
            double ang = sparks.Range(0, 2 * kPi), speed = sparks.Range(1.4, 2.4);
            double x = cx + std::cos(ang) * speed * (t + 3),
                   y = cy + std::sin(ang) * speed * (t + 3) * 0.7;
            cairo_arc(cr, x, y, 1.3, 0, 2 * kPi);
            SetColour(cr, pal::flameYellow, 1 - t / 14.0);
            cairo_fill(cr);
        }
    }
}

cairo_surface_t* MakeBrickExplosion()
{
    return BuildStrip(64, 64, 36, 6, DrawBrickExplosionFrame);
}
