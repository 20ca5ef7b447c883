// The ball, its trail dot and the four side probes that find which side of the ball a brick
// touches.
//
// The ball is a little two-tone buoy: a cream nose on the side it travels toward and a coral
// body behind, so its heading reads at a glance. Frame f of the 256 shows direction angle
// f / 255 × 360 degrees, where angle a moves by (sin a, cos a) on screen (0 down, 90 right, 180
// up), as the game picks frame = angle / 360 × 255. The game shows the ball at 16 × 16 from
// 32 × 32 frames with point sampling, so each frame is drawn at 16 × 16 and doubled texel for
// texel: the small ball then shows exactly what was drawn, whichever texel of a pair the
// sampler picks, and every frame has the same round silhouette (frame 0's is the collision
// shape for the paddle, bullets and seagulls).
#include "tools/assetgen/art.h"
#include "tools/assetgen/images.h"

#include <cmath>

static void DrawBallFrame(cairo_t* cr, int frame)
{
    const double c = 8, radius = 7.7;
    double a = frame * 360.0 / 255.0 * kPi / 180.0;
    double dx = std::sin(a), dy = std::cos(a);

    cairo_save(cr);
    cairo_arc(cr, c, c, radius, 0, 2 * kPi);
    cairo_clip(cr);

    SetColour(cr, pal::coral);
    cairo_paint(cr);

    // The nose: everything ahead of a line across the ball, a little in front of its centre.
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_rotate(cr, std::atan2(dy, dx));
    cairo_rectangle(cr, 1.2, -10, 10, 20);
    SetColour(cr, pal::cream);
    cairo_fill(cr);
    cairo_rectangle(cr, 0.2, -10, 1.0, 20);
    SetColour(cr, pal::navy, 0.85);
    cairo_fill(cr);
    cairo_restore(cr);

    // Round it with light from the upper left, where the low sun sits in the sky behind.
    cairo_pattern_t* shade = cairo_pattern_create_radial(5.5, 5.0, 1.0, 7.0, 7.0, 9.5);
    cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.25);
    cairo_pattern_add_color_stop_rgba(shade, 0.45, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(shade, 1, pal::ink.r, pal::ink.g, pal::ink.b, 0.55);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    cairo_restore(cr);

    SoftSpot(cr, 5.3, 5.0, 2.2, pal::white, 0.95);

    cairo_arc(cr, c, c, radius - 0.5, 0, 2 * kPi);
    cairo_set_line_width(cr, 1.0);
    SetColour(cr, pal::ink, 0.7);
    cairo_stroke(cr);
}

cairo_surface_t* MakeBall()
{
    return BuildBlockyStrip(32, 32, 256, 16, 2, DrawBallFrame);
}

cairo_surface_t* MakeTrail()
{
    Canvas canvas = NewCanvas(8, 8);
    SoftSpot(canvas.cr, 4, 4, 4, Lighten(pal::gold, 0.4), 0.55);
    return TakeSurface(&canvas);
}

//------------------------------------------------------------------------------------------------
// Side probes
//------------------------------------------------------------------------------------------------

// Each probe is a 16 × 16 mask centred on the ball, never drawn, tested pixel-exactly against
// the bricks. A contact counts when the two rectangles share at least 2 × 2 pixels and some
// shared pixel is solid in both; the ball moves at most about half a pixel per step, so a face
// coming at it gets 2 pixels deep into the ball's box before a probe can report, and only
// deeper where no probe has reported yet.
//
// The up probe is solid in a band along the top edge: rows 0..3 (4 deep, so a face 2 to 4
// pixels in reports), columns 4..11 only, trimmed to the ball's disc. The other probes are the
// same band turned to their own edge. Why these bounds:
// - A face from above that comes 2..4 rows into the box overlaps the up band and cannot reach
//   the left and right bands, which start at row 4: only "up" reports.
// - A face from the side that comes 2..4 columns in overlaps its own side band (rows 4..11 of
//   columns 12..15 for the right) and none of the up and down bands, which keep 4 columns clear
//   of each side: only that side reports, even when the brick covers the whole height of the
//   ball's box.
// - A brick corner inside the ball's 4 × 4 corner square reports nothing. Once it is more than
//   4 pixels in on one axis only, that side reports; more than 4 on both, both sides at once,
//   so a corner met head-on bounces the ball back on both axes, as it should.
// - Trimming to the disc keeps the masks inside the round ball that is drawn, so a contact is
//   reported when the brick touches what the player sees.
static bool UpBand(int x, int y)
{
    double dx = x + 0.5 - 8, dy = y + 0.5 - 8;
    return y <= 3 && x >= 4 && x <= 11 && dx * dx + dy * dy <= 64.0;
}

static cairo_surface_t* MakeProbe(int turn)
{
    Canvas canvas = NewCanvas(16, 16);
    cairo_surface_flush(canvas.surface);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Turn the up band: down mirrors rows, left swaps axes, right swaps and mirrors.
            int ux = x, uy = y;
            if (turn == 1)
                uy = 15 - y;
            else if (turn == 2)
                ux = y, uy = x;
            else if (turn == 3)
                ux = y, uy = 15 - x;
            if (UpBand(ux, uy))
                PutPixel(canvas.surface, x, y, pal::coral, 1.0);
        }
    cairo_surface_mark_dirty(canvas.surface);
    return TakeSurface(&canvas);
}

cairo_surface_t* MakeProbeUp()
{
    return MakeProbe(0);
}

cairo_surface_t* MakeProbeDown()
{
    return MakeProbe(1);
}

cairo_surface_t* MakeProbeLeft()
{
    return MakeProbe(2);
}

cairo_surface_t* MakeProbeRight()
{
    return MakeProbe(3);
}
