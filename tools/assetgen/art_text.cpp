// Words and marks: the title, the engine's logo, the two makers' logos, the level-end banners
// and the menu items.
//
// The faces are DejaVu and Liberation (fonts-dejavu-core, fonts-liberation). Lettering gets the
// same treatment everywhere: a soft shadow, a dark navy outline, a warm gradient fill and a
// light sheen on its upper half, so it reads over the bright horizon and the dark sky alike.
#include "tools/assetgen/art.h"
#include "tools/assetgen/images.h"

#include <cmath>

// Fills the current path as lettering. The path is kept for the caller's own additions.
static void Lettering(cairo_t* cr, double top, double bottom, Rgb fillTop, Rgb fillBottom,
                      Rgb outline, double outlineWidth)
{
    // The shadow: the same path moved down and right (a path is kept in device space, so it
    // is copied out and appended again under the moved coordinates).
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 3, 4);
    cairo_append_path(cr, path);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, outlineWidth + 4);
    SetColour(cr, pal::ink, 0.35);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);

    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, outlineWidth);
    SetColour(cr, outline);
    cairo_stroke_preserve(cr);
    SetVerticalGradient(cr, top, fillTop, bottom, fillBottom);
    cairo_fill_preserve(cr);

    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_rectangle(cr, 0, top, 4000, (bottom - top) * 0.42);
    SetColour(cr, pal::white, 0.28);
    cairo_fill(cr);
    cairo_restore(cr);
}

//------------------------------------------------------------------------------------------------
// Title: 512 × 128
//------------------------------------------------------------------------------------------------

cairo_surface_t* MakeTitle()
{
    Canvas canvas = NewCanvas(512, 128);
    cairo_t* cr = canvas.cr;
    SelectFace(cr, "DejaVu Serif", true, false, 88);
    FittedTextPath(cr, "Marivole", 256, 56, 440);
    Lettering(cr, 18, 94, pal::gold, pal::coral, pal::navy, 8);
    cairo_new_path(cr);

    // A wave flourish underneath, with a gull over it.
    cairo_move_to(cr, 70, 112);
    for (int x = 70; x <= 442; x += 2)
        cairo_line_to(cr, x, 112 + 4 * std::sin((x - 70) * 2 * kPi / 62.0));
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, pal::navy);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetColour(cr, Hex(0x7FD3E0));
    cairo_stroke(cr);

    cairo_move_to(cr, 452, 22);
    cairo_curve_to(cr, 458, 14, 464, 14, 468, 22);
    cairo_curve_to(cr, 472, 14, 478, 14, 484, 22);
    cairo_set_line_width(cr, 6);
    SetColour(cr, pal::navy);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetColour(cr, pal::cream);
    cairo_stroke(cr);
    return TakeSurface(&canvas);
}

//------------------------------------------------------------------------------------------------
// Engine logo: 512 × 128, beating on black between half and full size
//------------------------------------------------------------------------------------------------

cairo_surface_t* MakeEngineLogo()
{
    Canvas canvas = NewCanvas(512, 128);
    cairo_t* cr = canvas.cr;
    const Rgb steel = Hex(0x6F8FC8), ice = Hex(0xDDF2FF), cyan = Hex(0x46D2F0);

    // The mark: a V cut into a hexagon. Strokes are thick so the half-size beat keeps them.
    const double hx = 64, hy = 62, hr = 50;
    for (int i = 0; i < 6; i++) {
        double a = kPi / 6 + i * kPi / 3;
        if (i == 0)
            cairo_move_to(cr, hx + hr * std::cos(a), hy + hr * std::sin(a));
        else
            cairo_line_to(cr, hx + hr * std::cos(a), hy + hr * std::sin(a));
    }
    cairo_close_path(cr);
    SetVerticalGradient(cr, hy - hr, Hex(0x243A6E), hy + hr, Hex(0x0E1630));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    SetColour(cr, steel);
    cairo_stroke(cr);
    cairo_move_to(cr, hx - 30, hy - 28);
    cairo_line_to(cr, hx - 12, hy - 28);
    cairo_line_to(cr, hx, hy + 8);
    cairo_line_to(cr, hx + 12, hy - 28);
    cairo_line_to(cr, hx + 30, hy - 28);
    cairo_line_to(cr, hx + 8, hy + 32);
    cairo_line_to(cr, hx - 8, hy + 32);
    cairo_close_path(cr);
    SetVerticalGradient(cr, hy - 28, ice, hy + 32, cyan);
    cairo_fill(cr);

    SelectFace(cr, "DejaVu Sans", true, false, 64);
    FittedTextPath(cr, "VANTREX", 320, 56, 360);
    Lettering(cr, 30, 82, ice, steel, Hex(0x0A1230), 4);
    cairo_new_path(cr);

    cairo_pattern_t* bar = cairo_pattern_create_linear(140, 0, 500, 0);
    cairo_pattern_add_color_stop_rgba(bar, 0, cyan.r, cyan.g, cyan.b, 0);
    cairo_pattern_add_color_stop_rgba(bar, 0.3, cyan.r, cyan.g, cyan.b, 1);
    cairo_pattern_add_color_stop_rgba(bar, 1, cyan.r, cyan.g, cyan.b, 0);
    cairo_set_source(cr, bar);
    cairo_rectangle(cr, 140, 98, 360, 6);
    cairo_fill(cr);
    cairo_pattern_destroy(bar);
    return TakeSurface(&canvas);
}

//------------------------------------------------------------------------------------------------
// Makers' logos: Tarsk (256 × 64, circling) and Vell (128 × 128, pulsing, tinted)
//------------------------------------------------------------------------------------------------

cairo_surface_t* MakeTarskLogo()
{
    Canvas canvas = NewCanvas(256, 64);
    cairo_t* cr = canvas.cr;
    RoundedRect(cr, 2, 2, 252, 60, 12);
    SetVerticalGradient(cr, 2, Hex(0x2E3450), 62, Hex(0x171B2C), 0.94);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetColour(cr, pal::amber);
    cairo_stroke(cr);

    // The mark: a walrus tusk curling inside a ring.
    cairo_arc(cr, 34, 32, 21, 0, 2 * kPi);
    SetColour(cr, Hex(0x3C2E24));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    SetColour(cr, pal::amber);
    cairo_stroke(cr);
    cairo_move_to(cr, 24, 16);
    cairo_curve_to(cr, 46, 16, 52, 40, 30, 50);
    cairo_curve_to(cr, 40, 40, 38, 24, 24, 22);
    cairo_close_path(cr);
    SetVerticalGradient(cr, 16, pal::cream, 50, Hex(0xE8C890));
    cairo_fill(cr);

    SelectFace(cr, "Liberation Sans", true, false, 36);
    FittedTextPath(cr, "TARSK", 144, 26, 150);
    SetColour(cr, pal::cream);
    cairo_fill(cr);
    SelectFace(cr, "Liberation Sans", true, true, 13);
    FittedTextPath(cr, "games from the north", 144, 50, 150);
    SetColour(cr, pal::amber);
    cairo_fill(cr);
    return TakeSurface(&canvas);
}

cairo_surface_t* MakeVellLogo()
{
    Canvas canvas = NewCanvas(128, 128);
    cairo_t* cr = canvas.cr;
    const double c = 64;
    cairo_arc(cr, c, c, 60, 0, 2 * kPi);
    SetVerticalGradient(cr, 4, Hex(0x2AA6A6), 124, Hex(0x0F4A5C));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    SetColour(cr, pal::gold);
    cairo_stroke(cr);

    // A sail and its jib over two waves.
    cairo_move_to(cr, 66, 18);
    cairo_curve_to(cr, 84, 36, 92, 56, 94, 74);
    cairo_line_to(cr, 66, 74);
    cairo_close_path(cr);
    SetColour(cr, pal::cream);
    cairo_fill(cr);
    cairo_move_to(cr, 61, 26);
    cairo_line_to(cr, 61, 74);
    cairo_line_to(cr, 38, 74);
    cairo_close_path(cr);
    SetColour(cr, pal::coral);
    cairo_fill(cr);
    cairo_rectangle(cr, 62, 16, 3, 60);
    SetColour(cr, pal::navy);
    cairo_fill(cr);
    cairo_move_to(cr, 34, 78);
    cairo_line_to(cr, 98, 78);
    cairo_line_to(cr, 90, 86);
    cairo_line_to(cr, 42, 86);
    cairo_close_path(cr);
    SetColour(cr, pal::navy);
    cairo_fill(cr);
    for (int row = 0; row < 2; row++) {
        double y = 90 + row * 7;
        cairo_move_to(cr, 22, y);
        for (int x = 22; x <= 106; x += 2)
            cairo_line_to(cr, x, y + 2.2 * std::sin((x + row * 8) * 2 * kPi / 16.0));
        cairo_set_line_width(cr, 2.6);
        SetColour(cr, pal::cream, 0.9 - row * 0.3);
        cairo_stroke(cr);
    }

    SelectFace(cr, "Liberation Serif", true, false, 22);
    FittedTextPath(cr, "VELL", c, 111, 48);
    SetColour(cr, pal::gold);
    cairo_fill(cr);
    return TakeSurface(&canvas);
}

//------------------------------------------------------------------------------------------------
// Level-end banners: 512 × 128, a ribbon with its ends folded back
//------------------------------------------------------------------------------------------------

static void Ribbon(cairo_t* cr, Rgb band, Rgb fold)
{
    // Tails behind the band, notched.
    for (int side = -1; side <= 1; side += 2) {
        double x0 = 256 + side * 200, x1 = 256 + side * 252, xn = 256 + side * 236;
        cairo_move_to(cr, x0, 44);
        cairo_line_to(cr, x1, 44);
        cairo_line_to(cr, xn, 70);
        cairo_line_to(cr, x1, 96);
        cairo_line_to(cr, x0, 96);
        cairo_close_path(cr);
        SetColour(cr, fold);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 3);
        SetColour(cr, pal::ink);
        cairo_stroke(cr);
        cairo_move_to(cr, 256 + side * 214, 36);
        cairo_line_to(cr, 256 + side * 214, 44);
        cairo_line_to(cr, 256 + side * 200, 44);
        cairo_close_path(cr);
        SetColour(cr, Scale(fold, 0.6));
        cairo_fill(cr);
    }
    cairo_move_to(cr, 42, 22);
    cairo_curve_to(cr, 180, 14, 332, 14, 470, 22);
    cairo_line_to(cr, 470, 88);
    cairo_curve_to(cr, 332, 80, 180, 80, 42, 88);
    cairo_close_path(cr);
    SetVerticalGradient(cr, 18, Lighten(band, 0.2), 88, Scale(band, 0.75));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetColour(cr, pal::ink);
    cairo_stroke(cr);
    cairo_move_to(cr, 50, 28);
    cairo_curve_to(cr, 180, 21, 332, 21, 462, 28);
    cairo_set_line_width(cr, 1.5);
    SetColour(cr, pal::white, 0.4);
    cairo_stroke(cr);
}

static cairo_surface_t* Banner(const char* text, Rgb band, Rgb fold, Rgb top, Rgb bottom)
{
    Canvas canvas = NewCanvas(512, 128);
    cairo_t* cr = canvas.cr;
    Ribbon(cr, band, fold);
    SelectFace(cr, "DejaVu Serif", true, false, 56);
    FittedTextPath(cr, text, 256, 52, 360);
    Lettering(cr, 26, 78, top, bottom, pal::ink, 6);
    return TakeSurface(&canvas);
}

cairo_surface_t* MakeWellDone()
{
    return Banner("Well done!", pal::teal, Hex(0x145E66), Lighten(pal::gold, 0.4), pal::amber);
}

cairo_surface_t* MakeGameOver()
{
    return Banner("Game over", Hex(0x4A2F6E), Hex(0x2C1C48), Lighten(pal::coral, 0.45), pal::rust);
}

//------------------------------------------------------------------------------------------------
// Menu items: 5 frames of 128 × 32, shown at 256 × 64
//------------------------------------------------------------------------------------------------

// Frame 0 "New game", 1 "Quit", 2 "Highscores", 4 "Continue"; frame 3 is never shown and stays
// empty. The plate is translucent but never clear inside its rounded outline, because the
// pointer's hit test looks for solid pixels of the item under the pointer's tip.
static void MenuGlyph(cairo_t* cr, int frame, double x, double y)
{
    switch (frame) {
    case 0:  // a ball
        cairo_arc(cr, x, y, 5, 0, 2 * kPi);
        SetColour(cr, pal::coral);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.2);
        SetColour(cr, pal::ink);
        cairo_stroke(cr);
        cairo_arc(cr, x - 1.5, y - 1.5, 1.6, 0, 2 * kPi);
        SetColour(cr, pal::white);
        cairo_fill(cr);
        break;
    case 1:  // a cross
        cairo_move_to(cr, x - 4, y - 4);
        cairo_line_to(cr, x + 4, y + 4);
        cairo_move_to(cr, x + 4, y - 4);
        cairo_line_to(cr, x - 4, y + 4);
        cairo_set_line_width(cr, 2.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColour(cr, pal::coral);
        cairo_stroke(cr);
        break;
    case 2:  // a star
        for (int i = 0; i < 10; i++) {
            double a = kPi * i / 5 - kPi / 2, r = i % 2 ? 2.4 : 6;
            if (i == 0)
                cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
            else
                cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
        }
        cairo_close_path(cr);
        SetColour(cr, pal::gold);
        cairo_fill(cr);
        break;
    case 4:  // a play arrow
        cairo_move_to(cr, x - 3.5, y - 5);
        cairo_line_to(cr, x + 5, y);
        cairo_line_to(cr, x - 3.5, y + 5);
        cairo_close_path(cr);
        SetColour(cr, Hex(0x7FD3E0));
        cairo_fill(cr);
        break;
    default:
        break;
    }
}

static void DrawMenuItemFrame(cairo_t* cr, int frame)
{
    static const char* const kLabels[5] = {"New game", "Quit", "Highscores", nullptr, "Continue"};
    if (!kLabels[frame])
        return;
    RoundedRect(cr, 1.5, 1.5, 125, 29, 9);
    SetVerticalGradient(cr, 1, Hex(0x2E3A72), 31, Hex(0x141A3A), 0.82);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.6);
    SetColour(cr, pal::gold);
    cairo_stroke(cr);
    MenuGlyph(cr, frame, 15, 16);
    SelectFace(cr, "Liberation Sans", true, false, 17);
    CentredTextPath(cr, kLabels[frame], 71, 17);
    SetColour(cr, pal::ink, 0.7);
    cairo_fill(cr);
    CentredTextPath(cr, kLabels[frame], 70, 16);
    SetVerticalGradient(cr, 8, pal::cream, 24, pal::gold);
    cairo_fill(cr);
}

cairo_surface_t* MakeMenuItems()
{
    return BuildStrip(128, 32, 5, 5, DrawMenuItemFrame);
}
