// The program icon: a small sailing boat riding a wave in front of the setting sun, on a
// rounded tile. Drawn in a 256-unit square and scaled to each size; the small sizes (16, 24)
// drop the fine detail and thicken the outlines so they still read in a title bar.
#include "tools/assetgen/art.h"
#include "tools/assetgen/images.h"

#include <cmath>

// Paints the tile's background inside the rounded clip: sky down to the horizon at y 160, the
// sun's upper half sitting on it, and the sea below. The clip is dropped again by cairo_restore,
// so callers must clip again before drawing anything they want kept inside the tile.
static void Tile(cairo_t* cr, bool detail)
{
    RoundedRect(cr, 6, 6, 244, 244, 52);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 6, 0, 160);
    cairo_pattern_add_color_stop_rgb(sky, 0, pal::skyHigh.r, pal::skyHigh.g, pal::skyHigh.b);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, pal::skyLow.r, pal::skyLow.g, pal::skyLow.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, pal::horizon.r, pal::horizon.g, pal::horizon.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    if (detail)
        SoftSpot(cr, 170, 160, 110, pal::horizon, 0.6);
    cairo_arc(cr, 170, 160, 50, kPi, 2 * kPi);
    SetColour(cr, pal::sunCore);
    cairo_fill(cr);
    // Reaches y 260, past the tile's bottom edge at 250; the clip trims the excess.
    cairo_rectangle(cr, 0, 160, 256, 100);
    SetVerticalGradient(cr, 160, pal::seaMid, 250, pal::seaNear);
    cairo_fill(cr);
    if (detail) {
        for (int i = 0; i < 5; i++) {
            // Five glint bars, 9 units apart, that shorten by 6 and fade by 0.1 each. For example,
            // bar 0 is 60 wide at alpha 0.7, and bar 4 is 36 wide at alpha 0.3.
            cairo_rectangle(cr, 140 + (i % 2) * 14, 168 + i * 9, 60 - i * 6, 3);
            SetColour(cr, pal::seaGlint, 0.7 - i * 0.1);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

// The crest curve is built twice because cairo_fill consumes the path. The second copy is stroked
// as foam at 1.6 times the outline, which is 8 units when the outline is 5.
static void Wave(cairo_t* cr, double outline)
{
    cairo_move_to(cr, 6, 214);
    cairo_curve_to(cr, 50, 190, 90, 186, 128, 198);
    cairo_curve_to(cr, 170, 210, 210, 206, 250, 186);
    cairo_line_to(cr, 250, 250);
    cairo_line_to(cr, 6, 250);
    cairo_close_path(cr);
    SetVerticalGradient(cr, 186, Hex(0x3E7FB0), 250, pal::navy);
    cairo_fill(cr);
    cairo_move_to(cr, 6, 214);
    cairo_curve_to(cr, 50, 190, 90, 186, 128, 198);
    cairo_curve_to(cr, 170, 210, 210, 206, 250, 186);
    cairo_set_line_width(cr, outline * 1.6);
    SetColour(cr, pal::foam);
    cairo_stroke(cr);
}

static void Boat(cairo_t* cr, double outline, bool detail)
{
    // Sail and mast.
    cairo_move_to(cr, 124, 40);
    cairo_curve_to(cr, 160, 80, 180, 130, 182, 164);
    cairo_line_to(cr, 124, 164);
    cairo_close_path(cr);
    SetVerticalGradient(cr, 40, pal::white, 164, pal::cream);
    cairo_fill_preserve(cr);
    // The width and round join set here carry on to the jib and hull strokes below, which do not
    // set their own.
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, pal::ink);
    cairo_stroke(cr);
    cairo_move_to(cr, 114, 60);
    cairo_line_to(cr, 114, 164);
    cairo_line_to(cr, 70, 164);
    cairo_close_path(cr);
    SetColour(cr, pal::coral);
    cairo_fill_preserve(cr);
    SetColour(cr, pal::ink);
    cairo_stroke(cr);
    // The mast is drawn after both sails so it covers their inner edges.
    cairo_rectangle(cr, 115, 34, 8, 134);
    SetColour(cr, pal::woodDark);
    cairo_fill(cr);

    // Hull, sitting in the wave.
    cairo_move_to(cr, 46, 168);
    cairo_line_to(cr, 214, 168);
    cairo_curve_to(cr, 204, 196, 186, 208, 164, 208);
    cairo_line_to(cr, 92, 208);
    cairo_curve_to(cr, 70, 208, 54, 192, 46, 168);
    cairo_close_path(cr);
    SetVerticalGradient(cr, 168, pal::hullPaint, 208, pal::hullDark);
    cairo_fill_preserve(cr);
    SetColour(cr, pal::ink);
    cairo_stroke(cr);
    // Without detail the topside band grows from 9 to 12 units, and the stripe is left out.
    cairo_rectangle(cr, 50, 172, 160, detail ? 9 : 12);
    SetColour(cr, pal::topside);
    cairo_fill(cr);
    if (detail) {
        cairo_rectangle(cr, 56, 182, 148, 5);
        SetColour(cr, pal::stripe);
        cairo_fill(cr);
    }
}

cairo_surface_t* MakeIcon(int size)
{
    Canvas canvas = NewCanvas(size, size);
    cairo_t* cr = canvas.cr;
    // The outline widths are in 256-unit space. For example, at size 16 the scale is 0.0625, so an
    // outline of 9 is about 0.56 pixels, while at size 32 an outline of 5 comes to about 0.63
    // pixels.
    bool detail = size >= 32;
    double outline = detail ? 5 : 9;
    cairo_scale(cr, size / 256.0, size / 256.0);
    Tile(cr, detail);
    cairo_save(cr);
    RoundedRect(cr, 6, 6, 244, 244, 52);
    cairo_clip(cr);
    Boat(cr, outline, detail);
    // The small sizes keep the hull clear of the wave: a low band of sea under it instead.
    if (detail) {
        // Drawn after the boat so the wave covers the hull's lower edge, which sits at y 208.
        Wave(cr, outline);
    } else {
        // This band starts at y 212, just under the hull's bottom at 208.
        cairo_rectangle(cr, 0, 212, 256, 44);
        SetColour(cr, Hex(0x3E7FB0));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // Stroked after the restore, so the outer half of the line is not clipped away.
    RoundedRect(cr, 6, 6, 244, 244, 52);
    cairo_set_line_width(cr, detail ? 6 : 14);
    SetColour(cr, pal::ink);
    cairo_stroke(cr);
    return TakeSurface(&canvas);
}
