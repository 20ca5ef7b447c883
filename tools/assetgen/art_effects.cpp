// Effects and bonus pictures: the bullet's small explosion, splashes, the cannon's muzzle flash,
// the bonus symbol with its parachute, and the red light used for fog lights and bullets.
#include "tools/assetgen/art.h"
#include "tools/assetgen/images.h"

#include <cmath>

//------------------------------------------------------------------------------------------------
// Small explosion: 64 frames of 16 × 16, shown at 32 × 32
//------------------------------------------------------------------------------------------------

// Drawn texel by texel as pixel art, since the game doubles it: a white-hot ball that swells,
// cools through yellow and orange to red, breaks up, and leaves a grey puff that drifts up and
// thins away.
static void DrawExplosionFrame(cairo_t* cr, int frame)
{
    cairo_surface_t* s = cairo_get_target(cr);
    cairo_surface_flush(s);
    double t = frame / 63.0;
    double radius = 2.5 + 4.0 * (1 - std::pow(1 - std::min(1.0, t * 4), 2));
    double cool = t * 2.6;  // 0 white-hot, past 1 nothing burns
    double rise = 3.5 * t;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            double dx = x + 0.5 - 8, dy = y + 0.5 - 8 + rise;
            double d = std::sqrt(dx * dx + dy * dy) / radius;
            double n = Fractal(x / 3.0 + frame * 0.05, y / 3.0 - frame * 0.08, 300);
            double heat = (1 - d) * 1.3 + (n - 0.5) * 0.7 - cool;
            double body = (1 - d) + (n - 0.5) * 0.6;
            if (body <= 0)
                continue;
            Rgb c;
            double alpha = 1;
            if (heat > 0.8)
                c = pal::flameWhite;
            else if (heat > 0.55)
                c = pal::flameYellow;
            else if (heat > 0.3)
                c = pal::flameOrange;
            else if (heat > 0.1)
                c = pal::flameRed;
            else {
                c = Mix(pal::smoke, pal::cloudShade, n);
                alpha = Clamp01(body * 2.2) * (1 - SmoothStep(0.45, 1.0, t));
            }
            if (alpha > 0.02)
                PutPixel(s, x, y, c, alpha);
        }
    cairo_surface_mark_dirty(s);
}

cairo_surface_t* MakeExplosion()
{
    return BuildStrip(16, 16, 64, 16, DrawExplosionFrame);
}

//------------------------------------------------------------------------------------------------
// Splash: 64 frames of 64 × 64
//------------------------------------------------------------------------------------------------

// The game centres a splash 16 pixels above where a ball went in, so the water's surface
// crosses the frame near row 36: a column of water leaps up from there, throws its drops, and
// rings of ripples spread along the surface after it. Near white like the water's foam.
static void DrawSplashFrame(cairo_t* cr, int frame)
{
    const double cx = 32, surface = 36;
    double t = frame;

    // Ripples along the surface.
    for (int ring = 0; ring < 2; ring++) {
        double age = t - ring * 10;
        if (age <= 0)
            continue;
        double rx = 5 + age * 0.55, alpha = 0.8 * (1 - age / 54.0);
        if (alpha <= 0)
            continue;
        Ellipse(cr, cx, surface + 2, rx, rx * 0.22);
        cairo_set_line_width(cr, 1.6);
        SetColour(cr, pal::foam, alpha);
        cairo_stroke(cr);
    }

    // The column: up fast, then falling back into the sea.
    double h = 26 * std::sin(kPi * std::min(1.0, t / 30.0));
    if (h > 0.5) {
        double w = 4.5 + t * 0.06;
        cairo_move_to(cr, cx - w - 2, surface + 2);
        cairo_curve_to(cr, cx - w, surface - h * 0.4, cx - w * 0.4, surface - h, cx, surface - h);
        cairo_curve_to(cr, cx + w * 0.4, surface - h, cx + w, surface - h * 0.4, cx + w + 2,
                       surface + 2);
        cairo_close_path(cr);
        SetVerticalGradient(cr, surface - h, pal::white, surface + 2, Hex(0xBFD8F4), 0.92);
        cairo_fill(cr);
        // A crown at its foot in the first frames.
        if (t < 18) {
            for (int i = -3; i <= 3; i++) {
                double x = cx + i * 4.5, up = (5 - std::abs(i)) * 1.6 * std::sin(kPi * t / 18.0);
                cairo_move_to(cr, x - 1.6, surface + 1);
                cairo_line_to(cr, x + i * 0.6, surface - up);
                cairo_line_to(cr, x + 1.6, surface + 1);
                cairo_close_path(cr);
                SetColour(cr, pal::foam, 0.9);
                cairo_fill(cr);
            }
        }
    }

    // Drops thrown out of the column, falling back under the surface.
    Rng rng(515);
    for (int i = 0; i < 20; i++) {
        double start = rng.Range(0, 14), vx = rng.Range(-1.3, 1.3), vy = rng.Range(-2.6, -1.2);
        double r = rng.Range(0.9, 1.8);
        double age = t - start;
        if (age < 0)
            continue;
        double x = cx + vx * age, y = surface - 4 + vy * age + 0.11 * age * age;
        if (y > surface + 2)
            continue;
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        SetColour(cr, pal::foam, 0.95);
        cairo_fill(cr);
    }
}

cairo_surface_t* MakeSplash()
{
    return BuildStrip(64, 64, 64, 8, DrawSplashFrame);
}

//------------------------------------------------------------------------------------------------
// Muzzle flash: 16 frames of 32 × 32, centred on the gun's mouth
//------------------------------------------------------------------------------------------------

static void DrawMuzzleFlashFrame(cairo_t* cr, int frame)
{
    const double cx = 16, cy = 17;
    double t = frame;
    // The flame, straight up out of the barrel, longest in the second frame.
    if (frame < 9) {
        double k = frame < 2 ? (frame + 1) / 2.0 : 1 - (frame - 1) / 8.0;
        double len = 15 * k, w = 3.5 + 2 * k;
        SoftSpot(cr, cx, cy - 2, 6 + 6 * k, pal::flameYellow, 0.8 * k);
        cairo_move_to(cr, cx - w, cy);
        cairo_curve_to(cr, cx - w, cy - len * 0.5, cx - 1, cy - len * 0.8, cx, cy - len);
        cairo_curve_to(cr, cx + 1, cy - len * 0.8, cx + w, cy - len * 0.5, cx + w, cy);
        cairo_close_path(cr);
        SetVerticalGradient(cr, cy - len, Mix(pal::flameOrange, pal::flameRed, 1 - k), cy,
                            Mix(pal::flameWhite, pal::flameYellow, 1 - k), 0.95);
        cairo_fill(cr);
        cairo_move_to(cr, cx - w * 0.45, cy);
        cairo_curve_to(cr, cx - w * 0.4, cy - len * 0.4, cx, cy - len * 0.6, cx, cy - len * 0.7);
        cairo_curve_to(cr, cx, cy - len * 0.6, cx + w * 0.4, cy - len * 0.4, cx + w * 0.45, cy);
        cairo_close_path(cr);
        SetColour(cr, pal::flameWhite, k);
        cairo_fill(cr);
    }
    // Smoke puffs rising off it.
    if (frame >= 3) {
        double age = t - 3;
        for (int i = 0; i < 3; i++) {
            double x = cx + (i - 1) * (3 + age * 0.3), y = cy - 6 - age * 0.5 - (i == 1 ? 3 : 0);
            SoftSpot(cr, x, y, 3.5 + age * 0.35, Mix(pal::cloudShade, pal::smoke, 0.35),
                     0.8 * (1 - age / 13.0));
        }
    }
}

cairo_surface_t* MakeMuzzleFlash()
{
    return BuildStrip(32, 32, 16, 16, DrawMuzzleFlashFrame);
}

//------------------------------------------------------------------------------------------------
// Bonus symbol and parachute: 64 frames of 64 × 64 each, shown at 48 × 48, one over the other
//------------------------------------------------------------------------------------------------

// The symbol hangs in the lower half of the frame, under the parachute's canopy in the upper
// half. Every bonus kind is this one picture tinted with its own colour, and the tints' hues
// alone are a poor guide (two greens, three blues, and some of them equally bright). So the
// picture carries the kind twice: the star is white and takes the tint whole, for the hue; the
// disc behind it is drawn in the green channel only, which the tints step down evenly from kind
// to kind, so the disc runs from bright to nearly black and the kinds stay apart in value (and
// in a greyscale copy). Dark rims keep star and disc apart under every tint. A glint crosses the
// disc once per loop.
static const double kTokenX = 32, kTokenY = 45, kTokenR = 17;

static void StarPath(cairo_t* cr, double cx, double cy, double r, double turn)
{
    for (int i = 0; i < 10; i++) {
        double a = turn + kPi * i / 5 - kPi / 2, rr = i % 2 ? r * 0.45 : r;
        double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

static void DrawBonusFrame(cairo_t* cr, int frame)
{
    const double x = kTokenX, y = kTokenY, r = kTokenR;
    // Green with a little blue: the blue tints' disc is then deep navy rather than black, and
    // blue moves the value by less than a unit per kind.
    cairo_pattern_t* body = cairo_pattern_create_radial(x - 5, y - 6, 2, x, y, r);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.0, 1.0, 0.45);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.0, 0.88, 0.38);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    // The rim keeps the width it has always had: the picture's outline is what the boat catches.
    cairo_set_line_width(cr, 2.2);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
    cairo_stroke(cr);
    cairo_arc(cr, x, y, r - 4, 0, 2 * kPi);
    cairo_set_line_width(cr, 1.2);
    cairo_set_source_rgb(cr, 0.0, 0.55, 0.25);
    cairo_stroke(cr);

    // The glint: a pale green bar sweeping across the disc during the first third of the loop.
    if (frame < 22) {
        double k = frame / 21.0, gx = x - r - 6 + k * (2 * r + 12);
        cairo_save(cr);
        cairo_arc(cr, x, y, r - 1.2, 0, 2 * kPi);
        cairo_clip(cr);
        cairo_move_to(cr, gx - 3, y + r);
        cairo_line_to(cr, gx + 3, y + r);
        cairo_line_to(cr, gx + 11, y - r);
        cairo_line_to(cr, gx + 5, y - r);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0.2, 1, 0.6, 0.6);
        cairo_fill(cr);
        cairo_restore(cr);
    }

    // The star turns a fifth of a turn per loop, which brings it back to where it started.
    StarPath(cr, x, y, 10.5, 2 * kPi / 5 * frame / 64.0);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
    cairo_stroke(cr);
}

cairo_surface_t* MakeBonus()
{
    return BuildStrip(64, 64, 64, 8, DrawBonusFrame);
}

// The canopy sways about the point where the lines meet the symbol, twice per loop, and
// breathes a little as the air fills it. It is a dome of four panels, coral and cream in turn,
// whose seams follow the dome's curve, with a hem drawn up between the seams.
static void DrawParachuteFrame(cairo_t* cr, int frame)
{
    double sway = 10 * std::sin(2 * kPi * 2 * frame / 64.0) * kPi / 180;
    double breathe = 1.2 * std::sin(2 * kPi * 4 * frame / 64.0);
    const double rimY = 22, px = kTokenX, py = kTokenY - kTokenR + 2;
    double halfW = 27 + breathe, height = 18 - breathe * 0.5;

    cairo_save(cr);
    cairo_translate(cr, px, py);
    cairo_rotate(cr, sway);
    cairo_translate(cr, -px, -py);

    // Shroud lines from the hem's points to the symbol.
    for (int i = 0; i <= 4; i++) {
        double u = -1 + i * 0.5;
        cairo_move_to(cr, 32 + u * halfW, rimY);
        cairo_line_to(cr, px + u * 3, py);
    }
    cairo_set_line_width(cr, 1.3);
    SetColour(cr, pal::navy, 0.9);
    cairo_stroke(cr);

    for (int panel = 0; panel < 4; panel++) {
        double u0 = -1 + panel * 0.5, u1 = u0 + 0.5;
        // Up one seam to the apex, down the next, then along the hem.
        for (int j = 0; j <= 12; j++) {
            double t = j / 12.0, w = halfW * std::sqrt(1 - t * t);
            double x = 32 + u0 * w, y = rimY - height * t;
            if (j == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        for (int j = 12; j >= 0; j--) {
            double t = j / 12.0, w = halfW * std::sqrt(1 - t * t);
            cairo_line_to(cr, 32 + u1 * w, rimY - height * t);
        }
        double xm = 32 + (u0 + u1) / 2 * halfW;
        cairo_curve_to(cr, xm + 4, rimY - 3.5, xm - 4, rimY - 3.5, 32 + u0 * halfW, rimY);
        cairo_close_path(cr);
        Rgb c = panel % 2 ? pal::cream : pal::coral;
        SetVerticalGradient(cr, rimY - height, Lighten(c, 0.35), rimY, Scale(c, 0.82));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.3);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetColour(cr, pal::navy);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

cairo_surface_t* MakeParachute()
{
    return BuildStrip(64, 64, 64, 8, DrawParachuteFrame);
}

//------------------------------------------------------------------------------------------------
// Red light: fog lights (shown 5 × 5) and bullets (shown 4 × 8)
//------------------------------------------------------------------------------------------------

cairo_surface_t* MakeRedLight()
{
    Canvas canvas = NewCanvas(8, 8);
    cairo_t* cr = canvas.cr;
    SoftSpot(cr, 4, 4, 4, Hex(0xFF2A1E), 1.0);
    cairo_arc(cr, 4, 4, 2.4, 0, 2 * kPi);
    SetColour(cr, Hex(0xFF4A30));
    cairo_fill(cr);
    cairo_arc(cr, 3.6, 3.6, 1.2, 0, 2 * kPi);
    SetColour(cr, Hex(0xFFD8C8));
    cairo_fill(cr);
    return TakeSurface(&canvas);
}
