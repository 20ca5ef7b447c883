// The seagulls and what they leave behind: droppings in flight, their splats on the boat, and
// the blood of a stunned bird bouncing on it.
//
// The gull is seen from the front, the shape everyone draws: white body and head, yellow beak,
// grey wings with black tips making an M. The strip is one loop of 64 frames that the game
// steps once per drawn frame: two flaps (frames 0..31), a glide with the wings eased out flat
// (32..55), and the flapping picked up again (56..63). Some frames have fixed meanings that the
// game holds a bird on:
//   1, 2    stunned and falling: tilted one way or the other, wings flung up, eyes crossed out
//   39, 40  stunned and rising: tilted, wings hanging down
//   46      dead and floating: on its back, feet up, in the upper part of the frame
// A flying bird passes through these frames too, for one frame each; the flap is timed so that
// its wings are up around frames 1 and 2 and the stunned poses share the flight's outline.
// The game shows the gull at 24 × 24 from 32 × 32, dropping every fourth texel, so no stroke is
// thinner than about a texel and a half.
#include "tools/assetgen/art.h"
#include "tools/assetgen/images.h"

#include <cmath>

static double Radians(double degrees)
{
    return degrees * kPi / 180;
}

// One wing from the shoulder: an arm raised by armUp degrees and a hand raised by handUp,
// mirrored for the left wing (side -1). Broad at the shoulder and tapering to a black tip, with
// a curved leading edge, so the bird is mostly wing, as a gull in the air is.
static void Wing(cairo_t* cr, double sx, double sy, int side, double armUp, double handUp)
{
    const double arm = 7.0, hand = 8.5;
    double ex = sx + side * arm * std::cos(Radians(armUp)),
           ey = sy - arm * std::sin(Radians(armUp));
    double tx = ex + side * hand * std::cos(Radians(handUp)),
           ty = ey - hand * std::sin(Radians(handUp));
    // The wing's upward normal at the elbow, halfway between the arm's and the hand's.
    double nx = -((ey - sy) / arm + (ty - ey) / hand) / 2,
           ny = ((ex - sx) / arm + (tx - ex) / hand) / 2;
    if (ny > 0)
        nx = -nx, ny = -ny;
    double len = std::hypot(nx, ny);
    nx /= len, ny /= len;
    cairo_move_to(cr, sx, sy - 2.4);
    cairo_curve_to(cr, ex + nx * 2.6, ey + ny * 2.6, ex + nx * 2.0 + (tx - ex) * 0.4,
                   ey + ny * 2.0 + (ty - ey) * 0.4, tx, ty);
    cairo_curve_to(cr, ex - nx * 1.2 + (tx - ex) * 0.5, ey - ny * 1.2 + (ty - ey) * 0.5,
                   ex - nx * 2.6, ey - ny * 2.6, sx, sy + 3.0);
    cairo_close_path(cr);
    SetColour(cr, pal::gullGrey);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, pal::gullShade);
    cairo_stroke(cr);
    // White trailing edge along the arm.
    cairo_move_to(cr, sx + side * 0.5, sy + 2.0);
    cairo_line_to(cr, ex - nx * 1.6, ey - ny * 1.6);
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, pal::gullWhite, 0.9);
    cairo_stroke(cr);
    // Black tip over the outer part of the hand.
    double kx = ex + (tx - ex) * 0.5, ky = ey + (ty - ey) * 0.5;
    cairo_move_to(cr, kx + nx * 1.6, ky + ny * 1.6);
    cairo_line_to(cr, tx, ty);
    cairo_line_to(cr, kx - nx * 1.2, ky - ny * 1.2);
    cairo_close_path(cr);
    SetColour(cr, pal::gullTip);
    cairo_fill(cr);
}

static void Eyes(cairo_t* cr, double cx, double cy, bool crossed)
{
    for (int side = -1; side <= 1; side += 2) {
        double x = cx + side * 1.3, y = cy - 0.5;
        if (crossed) {
            cairo_move_to(cr, x - 0.9, y - 0.9);
            cairo_line_to(cr, x + 0.9, y + 0.9);
            cairo_move_to(cr, x + 0.9, y - 0.9);
            cairo_line_to(cr, x - 0.9, y + 0.9);
            cairo_set_line_width(cr, 0.8);
            SetColour(cr, pal::ink);
            cairo_stroke(cr);
        } else {
            cairo_arc(cr, x, y, 0.85, 0, 2 * kPi);
            SetColour(cr, pal::ink);
            cairo_fill(cr);
        }
    }
}

// Body, head and beak, upright, centred on (16, 16) before any tilt: small beside the wings.
static void Body(cairo_t* cr, bool crossed)
{
    Ellipse(cr, 16, 17.5, 3.4, 4.6);
    SetColour(cr, pal::gullWhite);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.0);
    SetColour(cr, pal::gullShade);
    cairo_stroke(cr);
    cairo_arc(cr, 16, 12.2, 3.1, 0, 2 * kPi);
    SetColour(cr, pal::gullWhite);
    cairo_fill_preserve(cr);
    SetColour(cr, pal::gullShade);
    cairo_stroke(cr);
    cairo_move_to(cr, 14.9, 13.2);
    cairo_line_to(cr, 17.1, 13.2);
    cairo_line_to(cr, 16, 15.8);
    cairo_close_path(cr);
    SetColour(cr, pal::beak);
    cairo_fill(cr);
    Eyes(cr, 16, 12.2, crossed);
}

static void Star(cairo_t* cr, double x, double y, double r)
{
    cairo_move_to(cr, x, y - r);
    cairo_line_to(cr, x + r * 0.3, y - r * 0.3);
    cairo_line_to(cr, x + r, y);
    cairo_line_to(cr, x + r * 0.3, y + r * 0.3);
    cairo_line_to(cr, x, y + r);
    cairo_line_to(cr, x - r * 0.3, y + r * 0.3);
    cairo_line_to(cr, x - r, y);
    cairo_line_to(cr, x - r * 0.3, y - r * 0.3);
    cairo_close_path(cr);
    SetColour(cr, pal::gold);
    cairo_fill(cr);
}

static void FlyingGull(cairo_t* cr, double armUp, double handUp, double tilt, bool stunned)
{
    cairo_save(cr);
    cairo_translate(cr, 16, 16);
    cairo_rotate(cr, Radians(tilt));
    cairo_translate(cr, -16, -16);
    Wing(cr, 13.6, 16, -1, armUp, handUp);
    Wing(cr, 18.4, 16, 1, armUp, handUp);
    Body(cr, stunned);
    cairo_restore(cr);
    if (stunned) {
        Star(cr, 9, 5, 2.4);
        Star(cr, 23, 4, 2.0);
    }
}

static void FloatingGull(cairo_t* cr)
{
    // On its back: body across the frame, wings folded flat along it, feet in the air. The game
    // floats it with the frame's top at the water's surface, so the bird lies high in the frame.
    cairo_save(cr);
    cairo_translate(cr, 0, -3);
    cairo_rectangle(cr, 12.5, 4, 1.5, 4);
    cairo_rectangle(cr, 17.5, 4, 1.5, 4);
    SetColour(cr, pal::legs);
    cairo_fill(cr);
    Ellipse(cr, 15, 11, 7.5, 3.6);
    SetColour(cr, pal::gullWhite);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.1);
    SetColour(cr, pal::gullShade);
    cairo_stroke(cr);
    for (int side = -1; side <= 1; side += 2) {
        Ellipse(cr, 15 + side * 6, 13.2, 6, 1.8);
        SetColour(cr, pal::gullGrey);
        cairo_fill_preserve(cr);
        SetColour(cr, pal::gullShade);
        cairo_stroke(cr);
        Ellipse(cr, 15 + side * 10.5, 13.4, 2, 1.3);
        SetColour(cr, pal::gullTip);
        cairo_fill(cr);
    }
    cairo_arc(cr, 24.5, 10, 3.2, 0, 2 * kPi);
    SetColour(cr, pal::gullWhite);
    cairo_fill_preserve(cr);
    SetColour(cr, pal::gullShade);
    cairo_stroke(cr);
    cairo_move_to(cr, 27, 9);
    cairo_line_to(cr, 30.5, 10.3);
    cairo_line_to(cr, 27, 11.4);
    cairo_close_path(cr);
    SetColour(cr, pal::beak);
    cairo_fill(cr);
    Eyes(cr, 24.5, 9.6, true);
    cairo_restore(cr);
}

// Wing lift through the loop: flapping with a period of 16 frames, highest at frame 1.5, eased
// out into a glide over 24..32 and back in over 56..64.
static double FlapAmount(int frame)
{
    if (frame < 24)
        return 1;
    if (frame < 32)
        return 1 - SmoothStep(24, 32, frame);
    if (frame < 56)
        return 0;
    return SmoothStep(56, 64, frame);
}

static void DrawGullFrame(cairo_t* cr, int frame)
{
    switch (frame) {
    case 1:
        FlyingGull(cr, 48, 62, -22, true);
        return;
    case 2:
        FlyingGull(cr, 48, 62, 22, true);
        return;
    case 39:
        FlyingGull(cr, -28, -55, 18, true);
        return;
    case 40:
        FlyingGull(cr, -28, -55, -18, true);
        return;
    case 46:
        FloatingGull(cr);
        return;
    default:
        break;
    }
    double amount = FlapAmount(frame);
    double arm = 8 + amount * 36 * std::cos(2 * kPi * (frame - 1.5) / 16);
    double hand = -10 + amount * 44 * std::cos(2 * kPi * (frame - 3.0) / 16);
    // Gliding, the bird rocks a little on the air.
    double glideBob = (1 - amount) * 3 * std::sin(2 * kPi * (frame - 32) / 24);
    FlyingGull(cr, arm + glideBob, hand + glideBob,
               (1 - amount) * 4 * std::sin(2 * kPi * frame / 32.0), false);
}

cairo_surface_t* MakeSeagull()
{
    return BuildStrip(32, 32, 64, 16, DrawGullFrame);
}

//------------------------------------------------------------------------------------------------
// Droppings and splats
//------------------------------------------------------------------------------------------------

cairo_surface_t* MakeDropping()
{
    Canvas canvas = NewCanvas(10, 16);
    cairo_t* cr = canvas.cr;
    // A falling drop, pointed at the top, round at the bottom.
    cairo_move_to(cr, 5, 1);
    cairo_curve_to(cr, 6.5, 5, 9.2, 8, 9.2, 11);
    cairo_curve_to(cr, 9.2, 13.6, 7.3, 15.2, 5, 15.2);
    cairo_curve_to(cr, 2.7, 15.2, 0.8, 13.6, 0.8, 11);
    cairo_curve_to(cr, 0.8, 8, 3.5, 5, 5, 1);
    cairo_close_path(cr);
    SetColour(cr, pal::cream);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.0);
    SetColour(cr, Hex(0x4E5A46));
    cairo_stroke(cr);
    Ellipse(cr, 5.4, 11.4, 2.2, 2.0);
    SetColour(cr, Hex(0x6E7A52));
    cairo_fill(cr);
    cairo_arc(cr, 3.6, 9.6, 0.9, 0, 2 * kPi);
    SetColour(cr, pal::white);
    cairo_fill(cr);
    return TakeSurface(&canvas);
}

// A flat splat with a few droplets, 16 × 8, in the given colours.
static cairo_surface_t* Splat(Rgb body, Rgb edge, Rgb core, uint32_t seed)
{
    Canvas canvas = NewCanvas(16, 8);
    cairo_t* cr = canvas.cr;
    Rng rng(seed);
    cairo_move_to(cr, 8 + 6.5, 4.5);
    for (int i = 1; i <= 12; i++) {
        double a = 2 * kPi * i / 12, r = rng.Range(0.7, 1.0);
        cairo_line_to(cr, 8 + 6.8 * r * std::cos(a), 4.5 + 3.2 * r * std::sin(a));
    }
    cairo_close_path(cr);
    SetColour(cr, body);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 0.9);
    SetColour(cr, edge);
    cairo_stroke(cr);
    Ellipse(cr, 8.5, 4.6, 2.6, 1.4);
    SetColour(cr, core);
    cairo_fill(cr);
    cairo_arc(cr, 1.3, 1.5, 0.9, 0, 2 * kPi);
    cairo_arc(cr, 14.8, 1.8, 0.8, 0, 2 * kPi);
    SetColour(cr, body);
    cairo_fill(cr);
    return TakeSurface(&canvas);
}

cairo_surface_t* MakeDroppingSplat()
{
    return Splat(pal::cream, Hex(0x4E5A46), Hex(0x7A8458), 61);
}

cairo_surface_t* MakeBlood()
{
    return Splat(pal::blood, Hex(0x5A0810), Hex(0xE0303A), 62);
}
