// The boat the player steers: its hull (also the paddle's collision shape), the topsides and
// rail drawn over it, and the two guns of the Cannon bonus.
//
// All three pictures share one 128 × 45 box; the game stretches it to the paddle width (32 up
// to 300 pixels and more) and draws it centred on the paddle, whose centre rides on the water
// line. The box is therefore drawn to stretch well: long horizontal bands and curves, no
// upright detail narrower than a few texels, and ends whose curves scale with the length.
//
// The hull is solid only from row 22 (the paddle's centre line) downward. When a ball meets
// the hull, the game puts the ball back with its lowest row just above the paddle's centre; if
// the hull had solid texels higher up, the ball would still touch it there, be put back again
// on the next step, and stick. So the rail, the raised bow and stern and the guns, which stand
// above row 22, live in the deck and cannon pictures, which nothing tests.
#include "tools/assetgen/art.h"
#include "tools/assetgen/images.h"

#include <cmath>

static const double kW = 128, kTop = 22;

// The hull's outline: flat along row 22, stems at both ends, a long curved bottom.
static void HullPath(cairo_t* cr)
{
    cairo_move_to(cr, 0, kTop);
    cairo_line_to(cr, kW, kTop);
    cairo_curve_to(cr, kW, 30, kW - 10, 40, kW - 34, 40);
    cairo_line_to(cr, 34, 40);
    cairo_curve_to(cr, 10, 40, 0, 30, 0, kTop);
    cairo_close_path(cr);
}

cairo_surface_t* MakeHull()
{
    Canvas canvas = NewCanvas(128, 45);
    cairo_t* cr = canvas.cr;
    HullPath(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    SetVerticalGradient(cr, kTop, pal::hullPaint, 41, pal::hullDark);
    cairo_fill(cr);
    // White topsides above the waterline, a red boot-top stripe, and faint plank seams below.
    cairo_rectangle(cr, 0, kTop, kW, 6);
    SetColour(cr, pal::topside);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, kTop + 6, kW, 3);
    SetColour(cr, pal::stripe);
    cairo_fill(cr);
    for (double y : {33.0, 37.0}) {
        cairo_rectangle(cr, 0, y, kW, 1);
        SetColour(cr, pal::ink, 0.22);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The outline must not spill above row 22 either.
    cairo_rectangle(cr, 0, kTop, kW, 45 - kTop);
    cairo_clip(cr);
    HullPath(cr);
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, pal::ink, 0.85);
    cairo_stroke(cr);
    return TakeSurface(&canvas);
}

// The sheer: the rail's top edge, low amidships where the balls land and sweeping up into a
// raised bow and stern.
static double Sheer(double x)
{
    double t = std::fabs(x - kW / 2) / (kW / 2);
    return 19.5 - 7.0 * std::pow(t, 3.0);
}

cairo_surface_t* MakeDeck()
{
    Canvas canvas = NewCanvas(128, 45);
    cairo_t* cr = canvas.cr;
    // Bow and stern rise from the hull's top to the sheer line.
    cairo_move_to(cr, 0.5, kTop + 1);
    for (double x = 0.5; x <= kW - 0.5; x += 1)
        cairo_line_to(cr, x, Sheer(x));
    cairo_line_to(cr, kW - 0.5, kTop + 1);
    cairo_close_path(cr);
    SetColour(cr, pal::topside);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.0);
    SetColour(cr, pal::ink, 0.85);
    cairo_stroke(cr);

    // The wooden rail cap along the sheer, and a lighter top edge on it.
    cairo_move_to(cr, 0.5, Sheer(0.5));
    for (double x = 0.5; x <= kW - 0.5; x += 1)
        cairo_line_to(cr, x, Sheer(x) + 1.2);
    cairo_set_line_width(cr, 2.4);
    SetColour(cr, pal::wood);
    cairo_stroke(cr);
    cairo_move_to(cr, 0.5, Sheer(0.5));
    for (double x = 0.5; x <= kW - 0.5; x += 1)
        cairo_line_to(cr, x, Sheer(x) + 0.4);
    cairo_set_line_width(cr, 0.8);
    SetColour(cr, Lighten(pal::wood, 0.45));
    cairo_stroke(cr);

    // A dark rubbing strake where the topsides meet the hull.
    cairo_rectangle(cr, 1, kTop, kW - 2, 1);
    SetColour(cr, pal::woodDark, 0.9);
    cairo_fill(cr);

    // A small pennant on the stern post.
    cairo_move_to(cr, 4, Sheer(4));
    cairo_line_to(cr, 4, 2);
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, pal::woodDark);
    cairo_stroke(cr);
    cairo_move_to(cr, 4.5, 2);
    cairo_line_to(cr, 14, 4.5);
    cairo_line_to(cr, 4.5, 7);
    cairo_close_path(cr);
    SetColour(cr, pal::coral);
    cairo_fill(cr);
    return TakeSurface(&canvas);
}

// The guns sit at 0.2625 of the boat's length either side of its middle, where the game starts
// their bullets and muzzle flashes, with their mouths 8 pixels above the paddle's centre.
cairo_surface_t* MakeCannon()
{
    Canvas canvas = NewCanvas(128, 45);
    cairo_t* cr = canvas.cr;
    for (double x : {kW / 2 - 0.2625 * kW, kW / 2 + 0.2625 * kW}) {
        // Carriage on the rail, with its two wheels.
        RoundedRect(cr, x - 7, 17, 14, 5, 1.5);
        SetColour(cr, pal::iron);
        cairo_fill(cr);
        for (double wx : {x - 4.5, x + 4.5}) {
            cairo_arc(cr, wx, 21.5, 2.4, 0, 2 * kPi);
            SetColour(cr, pal::woodDark);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 0.8);
            SetColour(cr, pal::ink);
            cairo_stroke(cr);
        }
        // The barrel, pointing up, its mouth at row 13..14.
        cairo_move_to(cr, x - 4.2, 20);
        cairo_line_to(cr, x - 3.0, 14);
        cairo_line_to(cr, x + 3.0, 14);
        cairo_line_to(cr, x + 4.2, 20);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(x - 4, 0, x + 4, 0);
        Rgb shine = Lighten(pal::brass, 0.55), dark = Scale(pal::brass, 0.55);
        cairo_pattern_add_color_stop_rgb(p, 0, dark.r, dark.g, dark.b);
        cairo_pattern_add_color_stop_rgb(p, 0.35, shine.r, shine.g, shine.b);
        cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        cairo_set_line_width(cr, 0.9);
        SetColour(cr, pal::ink, 0.8);
        cairo_stroke(cr);
        RoundedRect(cr, x - 4, 12, 8, 2.6, 1);
        SetColour(cr, pal::brass);
        cairo_fill_preserve(cr);
        SetColour(cr, pal::ink, 0.8);
        cairo_stroke(cr);
        cairo_rectangle(cr, x - 2, 12, 4, 1.2);
        SetColour(cr, pal::ink);
        cairo_fill(cr);
    }
    return TakeSurface(&canvas);
}
