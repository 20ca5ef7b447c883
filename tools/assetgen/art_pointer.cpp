// The menu's pointer, its hit-test shape, and the serve hint (a mouse with its right button
// lit) that blinks at the end of the boat before a ball is launched.
#include "tools/assetgen/art.h"
#include "tools/assetgen/images.h"

// The pointer is drawn with its hotspot at the top-left corner, so the arrow's tip is there.
static void ArrowPath(cairo_t* cr, double dx, double dy)
{
    const double pts[][2] = {{1, 1},       {1, 24},    {7, 19},     {11.5, 28.5},
                             {15.5, 26.5}, {11, 17.5}, {18.5, 17.5}};
    cairo_move_to(cr, pts[0][0] + dx, pts[0][1] + dy);
    for (int i = 1; i < 7; i++)
        cairo_line_to(cr, pts[i][0] + dx, pts[i][1] + dy);
    cairo_close_path(cr);
}

cairo_surface_t* MakeCursor()
{
    Canvas canvas = NewCanvas(32, 32);
    cairo_t* cr = canvas.cr;
    ArrowPath(cr, 2, 2);
    SetColour(cr, pal::ink, 0.4);
    cairo_fill(cr);
    ArrowPath(cr, 0, 0);
    SetVerticalGradient(cr, 1, pal::white, 28, pal::gold);
    cairo_fill_preserve(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_line_width(cr, 1.5);
    SetColour(cr, pal::navy);
    cairo_stroke(cr);
    return TakeSurface(&canvas);
}

// The pointer's hit-test shape is the 4 × 4 block at the arrow's tip, all solid. The overlap
// test wants at least two texels of overlap each way in both images; a menu item is shown at
// twice its frame size, so the tip has to cover four of its pixels to cover two of its texels.
cairo_surface_t* MakeCursorHotspot()
{
    Canvas canvas = NewCanvas(4, 4);
    cairo_rectangle(canvas.cr, 0, 0, 4, 4);
    SetColour(canvas.cr, pal::coral);
    cairo_fill(canvas.cr);
    return TakeSurface(&canvas);
}

cairo_surface_t* MakeMouseHint()
{
    Canvas canvas = NewCanvas(32, 32);
    cairo_t* cr = canvas.cr;
    // The lead, curling up out of the top.
    cairo_move_to(cr, 16, 6);
    cairo_curve_to(cr, 16, 2, 20, 3, 22, 1);
    cairo_set_line_width(cr, 1.6);
    SetColour(cr, pal::navy);
    cairo_stroke(cr);

    RoundedRect(cr, 8, 5.5, 16, 24, 7.5);
    SetVerticalGradient(cr, 6, pal::white, 30, Hex(0xC8CCD8));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    SetColour(cr, pal::navy);
    cairo_stroke(cr);

    // The right button, lit.
    SoftSpot(cr, 20, 10, 11, pal::flameYellow, 0.7);
    cairo_move_to(cr, 16.5, 6.3);
    cairo_arc(cr, 16.5, 13, 6.7, -1.5708, 0);
    cairo_line_to(cr, 23.2, 14.5);
    cairo_line_to(cr, 16.5, 14.5);
    cairo_close_path(cr);
    SetVerticalGradient(cr, 6, pal::flameYellow, 14.5, pal::coral);
    cairo_fill(cr);

    cairo_move_to(cr, 16, 6);
    cairo_line_to(cr, 16, 14.5);
    cairo_move_to(cr, 8.5, 14.5);
    cairo_line_to(cr, 23.5, 14.5);
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, pal::navy);
    cairo_stroke(cr);
    return TakeSurface(&canvas);
}
