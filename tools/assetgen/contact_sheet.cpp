// The contact sheet: every picture and every frame of every strip on one labelled PNG, after a
// few mock-ups of the game's screens put together the way the engine draws (point sampling,
// tints multiplying texels, the water's two translucent layers), so the art can be judged
// together and in place.
#include "tools/assetgen/art.h"
#include "tools/assetgen/images.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

struct Loaded {
    const ImageSpec* table = nullptr;
    cairo_surface_t* sheet = nullptr;
};

std::map<std::string, Loaded> gImages;

const Loaded& Image(const char* file)
{
    // `std::map::at` throws `std::out_of_range` for a name that no `ImageTable()` entry
    // registered, so every file passed to `Blit` must be one of the table's files.
    return gImages.at(file);
}

// Draws one frame like the engine's DrawImage: drawn w × h, hotspot at the centre or top-left,
// nearest texel sampling, tint and alpha multiplying every texel.
void Blit(cairo_t* cr, const char* file, int frame, double x, double y, double w, double h,
          bool centred, int red = 255, int green = 255, int blue = 255, int alpha = 255)
{
    // Relies on `MakeContactSheet` having filled `gImages` before any scene is drawn.
    const Loaded& image = Image(file);
    const ImageSpec& table = *image.table;
    cairo_surface_t* source = image.sheet;
    // A tinted copy is made only when some channel is below 255. It is owned here and destroyed
    // after the fill, so untinted draws use the shared sheet directly.
    bool tinted = red != 255 || green != 255 || blue != 255 || alpha != 255;
    if (tinted)
        source = TintedCopy(image.sheet, red, green, blue, alpha);
    // Frames run row-major across the sheet. With `perRow` 4 and 32 × 32 frames, frame 6 sits at
    // `cellX` 64, `cellY` 32.
    int cellX = (frame % table.perRow) * table.frameW, cellY = (frame / table.perRow) * table.frameH;
    // Truncation rather than rounding places the hotspot on whole pixels. With `w` 25 and `x`
    // 100.7, the half-width is `trunc(12.5)` = 12 and `left` is `trunc(88.7)` = 88.
    double left = std::trunc(x - (centred ? std::trunc(w / 2) : 0));
    double top = std::trunc(y - (centred ? std::trunc(h / 2) : 0));
    cairo_save(cr);
    cairo_translate(cr, left, top);
    // Scaling before the source offset maps the frame's cell onto 0..frameW × 0..frameH in user
    // space. The rectangle below then clips away the neighbouring frames.
    cairo_scale(cr, w / table.frameW, h / table.frameH);
    cairo_set_source_surface(cr, source, -cellX, -cellY);
    // The filter is set on the pattern just created by `cairo_set_source_surface`, so it has to be
    // set again on every call.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, table.frameW, table.frameH);
    cairo_fill(cr);
    cairo_restore(cr);
    if (tinted)
        cairo_surface_destroy(source);
}

// `y` is the text baseline, not its top.
void Label(cairo_t* cr, double x, double y, const std::string& text, double size, Rgb c)
{
    SelectFace(cr, "DejaVu Sans", false, false, size);
    cairo_move_to(cr, x, y);
    SetColour(cr, c);
    cairo_show_text(cr, text.c_str());
}

// `y` is the top of the line, and 16 is added to reach the baseline for this 18-point face. The
// half-black copy is drawn 3 px down and right first so the white text lands over it. Centring
// uses the advance width.
void ShadowText(cairo_t* cr, double x, double y, const std::string& text, bool centre)
{
    SelectFace(cr, "Liberation Sans Narrow", true, false, 18);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    double left = centre ? x - e.x_advance / 2 : x;
    cairo_move_to(cr, left + 3, y + 3 + 16);
    SetColour(cr, {0, 0, 0}, 0.5);
    cairo_show_text(cr, text.c_str());
    cairo_move_to(cr, left, y + 16);
    SetColour(cr, pal::white);
    cairo_show_text(cr, text.c_str());
}

// `tw` is 66 and `n` is 12, so 13 tiles are drawn covering 858 px, more than the 800 px width. The
// second layer runs 5 frames ahead, and frames wrap modulo 16.
void Water(cairo_t* cr, int phase)
{
    const int tw = 800 / 12, n = 800 / tw;
    for (int layer = 0; layer < 2; layer++)
        for (int i = 0; i <= n; i++)
            Blit(cr, "liquid.png", (i + phase + layer * 5) % 16, tw * i, 568, tw, 32, false, 100,
                 100, 255, 128);
}

// The layers are stacked in this order, each at the same centre and size.
void Boat(cairo_t* cr, double x, double y, int width, bool cannon)
{
    Blit(cr, "sotto.png", 0, x, y, width, 45, true);
    Blit(cr, "sopra.png", 0, x, y, width, 45, true);
    if (cannon)
        Blit(cr, "cannon.png", 0, x, y, width, 45, true);
}

// `angle` is in degrees. The trail is 28 dots stepping 0.5 px back along (-sin, -cos), drawn
// farthest first so nearer dots cover them. The rotation frame is `int(angle / 360 * 255)`, so 160
// gives frame 113.
void Ball(cairo_t* cr, double x, double y, double angle)
{
    double s = std::sin(angle * kPi / 180), c = std::cos(angle * kPi / 180);
    for (int k = 28; k >= 1; k--)
        Blit(cr, "trail.png", 0, x - s * k * 0.5, y - c * k * 0.5, 8, 8, true);
    Blit(cr, "modulo.png", int(angle / 360 * 255), x, y, 16, 16, true);
}

// Rows 2 to 13 of 16 px each (480 / 30), 17 columns at `800 * col / 17` with integer division. So
// column 2 starts at x 94 and each brick is 47 wide.
void Bricks(cairo_t* cr)
{
    for (int row = 2; row < 14; row++)
        for (int col = 0; col < 17; col++) {
            int frame;
            // Row 2 alternates frames 28 and 27, and row 3 cycles 31, 30, 29. Rows 4 to 8 use
            // frames 0 to 11, rows 9 to 11 use 12 to 23, and the rest use 24 to 26.
            if (row == 2)
                frame = (col % 2) ? 27 : 28;
            else if (row == 3)
                frame = 31 - col % 3;
            else if (row < 9)
                frame = (col + row * 3) % 12;
            else if (row < 12)
                frame = 12 + (col + row) % 12;
            else
                frame = 24 + col % 3;
            if ((row == 7 || row == 10) && col % 5 == 2)
                continue;
            Blit(cr, "brick.png", frame, 800 * col / 17, row * 480 / 30, 800 / 17, 480 / 30, false);
        }
}

// Play: bricks, the boat, balls with their trails, gulls in every state, a falling bonus,
// clouds, effects, the water and the score.
void PlayScene(cairo_t* cr, bool fog)
{
    Blit(cr, "backdrop.jpg", 0, 0, 0, 800, 600, false, 255, 215, 205);
    Bricks(cr);
    Boat(cr, 400, 568 + 2, 128, true);
    Blit(cr, "cacca.png", 0, 380, 578, 16, 8, true);
    Ball(cr, 250, 420, 160);
    Ball(cr, 520, 330, 215);
    Ball(cr, 640, 480, 40);
    Ball(cr, 420, 530, 350);
    // Each falling bonus is the parachute frame with the tinted bonus frame over it at the same
    // centre and size.
    Blit(cr, "para.png", 10, 160, 300, 48, 48, true, 255, 215, 215);
    Blit(cr, "bonus.png", 10, 160, 300, 48, 48, true, 225, 193, 63);
    Blit(cr, "para.png", 40, 700, 380, 48, 48, true, 255, 215, 215);
    Blit(cr, "bonus.png", 40, 700, 380, 48, 48, true, 107, 100, 159);
    Blit(cr, "seagull.png", 5, 90, 260, 24, 24, true);
    Blit(cr, "seagull.png", 17, 330, 250, 24, 24, true);
    Blit(cr, "seagull.png", 36, 600, 270, 24, 24, true);
    Blit(cr, "seagull.png", 1, 720, 200, 24, 24, true, 255, 150, 150);
    Blit(cr, "seagull.png", 39, 460, 420, 24, 24, true, 255, 100, 100);
    Blit(cr, "seagull.png", 46, 300, 592, 24, 24, true);
    Blit(cr, "poo.png", 0, 330, 290, 10, 16, true);
    Blit(cr, "cloud.png", 0, 60, 40, 220, 110, false, 255, 215, 205, 80);
    Blit(cr, "cloud.png", 0, 520, 150, 150, 120, false, 255, 215, 205, 65);
    Blit(cr, "splash.png", 12, 560, 576, 64, 64, true);
    Blit(cr, "explosion.png", 8, 520, 200, 32, 32, true);
    Blit(cr, "brickexplode.png", 6, 94 + 23, 7 * 16 + 8, 64, 64, true);
    // These two sit 33.6 px either side of the boat's centre at x 400.
    Blit(cr, "redled.png", 0, 400 - 33.6, 250, 4, 8, true);
    Blit(cr, "shot.png", 2, 400 + 33.6, 568 + 2 - 8, 32, 32, true);
    Water(cr, 3);
    // The red dots are drawn after the fog so they show through it.
    if (fog) {
        Blit(cr, "fog.png", 0, 0, 200, 800, 400, false, 255, 255, 255, 210);
        Blit(cr, "redled.png", 0, 400 + 64, 578, 5, 5, true);
        Blit(cr, "redled.png", 0, 400, 582, 5, 5, true);
        Blit(cr, "redled.png", 0, 400 - 64, 578, 5, 5, true);
        Blit(cr, "redled.png", 0, 640, 480, 5, 5, true);
    }
    Blit(cr, "modulo.png", 128, 32, 16, 16, 16, true);
    Blit(cr, "modulo.png", 128, 64, 16, 16, 16, true);
    ShadowText(cr, 400, 0, "Level 1", true);
    ShadowText(cr, 400, 20, "12450", true);
    ShadowText(cr, 680, 20, "Combo 5 !", false);
    // The banner is drawn last so it covers everything, fog included.
    if (fog)
        Blit(cr, "welldone.png", 0, 400, 210, 512, 128, true);
}

void MenuScene(cairo_t* cr)
{
    Blit(cr, "backdrop.jpg", 0, 0, 0, 800, 600, false);
    Blit(cr, "marivole.png", 0, 400, 64, 512, 128, true, 225, 205, 185);
    // Items are drawn at 256 × 64, twice their 128 × 32 frame, 96 px apart, in frame order 0, 4,
    // 2, 1.
    Blit(cr, "menuitems.png", 0, 400, 300 - 96, 256, 64, true);
    Blit(cr, "menuitems.png", 4, 400, 300, 256, 64, true);
    Blit(cr, "menuitems.png", 2, 400, 300 + 96, 256, 64, true);
    Blit(cr, "menuitems.png", 1, 400, 300 + 192, 256, 64, true);
    Blit(cr, "seagull.png", 9, 150, 220, 24, 24, true);
    Blit(cr, "seagull.png", 28, 660, 330, 24, 24, true);
    Boat(cr, 600, 566, 128, false);
    Ball(cr, 560, 420, 190);
    // Drawn from its top-left corner, not centred, so its top-left sits at the pointer position.
    Blit(cr, "Cursor.png", 0, 430, 310, 32, 32, false);
    Water(cr, 9);
    ShadowText(cr, 0, 600 - 18, "Version 1.7", false);
    Blit(cr, "cloud.png", 0, 580, 20, 190, 100, false, 255, 255, 255, 70);
}

// The top 300 rows are black with the engine logo at full and half size. The lower half shows the
// backdrop squeezed to 300 rows behind the makers' logos.
void EndScene(cairo_t* cr)
{
    SetColour(cr, {0, 0, 0});
    cairo_rectangle(cr, 0, 0, 800, 300);
    cairo_fill(cr);
    Blit(cr, "vantrex.png", 0, 300, 150, 512, 128, true);
    Blit(cr, "vantrex.png", 0, 680, 150, 256, 64, true);
    Blit(cr, "backdrop.jpg", 0, 0, 300, 800, 300, false, 230, 250, 250);
    Blit(cr, "vell.png", 0, 400, 450, 128, 128, true, 205, 185, 225);
    // The centre works out to (579.2, 449.6).
    Blit(cr, "tarsk.png", 0, 400 + 256 * 0.7, 450 + 128 * 0.7 - 90, 256, 64, true);
    Blit(cr, "modulo.png", 100, 200, 400, 64, 64, true);
    Blit(cr, "gameover.png", 0, 400, 560, 512, 128, true);
}

// The boat at the widths play gives it, over the water as the game shows it.
void BoatScene(cairo_t* cr)
{
    // Shifted up 400 so the backdrop's lowest 200 rows fill this 200-row strip.
    Blit(cr, "backdrop.jpg", 0, 0, -400, 800, 600, false);
    const int widths[] = {32, 96, 128, 224, 300};
    double x = 30;
    for (int w : widths) {
        // Boats start at x 30, 102, 238, 406 and 670 (each width plus a 40 px gap). Only widths
        // 128 and up get the cannon, and the hint sits on each boat's right edge.
        Boat(cr, x + w / 2.0, 168, w, w >= 128);
        Blit(cr, "mouseright.png", 0, x + w, 168, 32, 32, true);
        x += w + 40;
    }
    // The same layering as `Water` at phase 0, but at y 168.
    const int tw = 800 / 12;
    for (int layer = 0; layer < 2; layer++)
        for (int i = 0; i <= 12; i++)
            Blit(cr, "liquid.png", (i + layer * 5) % 16, tw * i, 168, tw, 32, false, 100, 100, 255,
                 128);
}

// 8 px squares drawn under a clip, so squares crossing the right or bottom edge are cut to the
// area.
void Checker(cairo_t* cr, double x, double y, double w, double h)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int j = 0; j * 8 < h; j++)
        for (int i = 0; i * 8 < w; i++) {
            cairo_rectangle(cr, x + i * 8, y + j * 8, 8, 8);
            double v = (i + j) % 2 ? 0.30 : 0.36;
            cairo_set_source_rgb(cr, v, v, v + 0.03);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

}  // namespace

bool MakeContactSheet(const std::string& path)
{
    // Each `make` runs once here. Every later `Blit` reads these sheets until they are destroyed
    // at the end.
    for (const ImageSpec& table : ImageTable()) {
        Loaded& image = gImages[table.file];
        image.table = &table;
        image.sheet = table.make();
    }

    // Drawing happens on a tall scratch page, then only the used height is copied out at the end.
    const int width = 1640, maxHeight = 20000;
    Canvas page = NewCanvas(width, maxHeight);
    cairo_t* cr = page.cr;
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.19);
    cairo_paint(cr);

    // Mock-ups of the screens, two to a row.
    struct Scene {
        const char* title;
        int kind;
    };
    const Scene scenes[] = {{"play", 0},
                            {"play with fog and the level-end banner", 1},
                            {"front end", 2},
                            {"intro logo; closing screen; game over", 3}};
    for (int i = 0; i < 4; i++) {
        // Two 800 × 600 mock-ups per row, 820 px apart across and 640 px apart down, each clipped
        // to its frame.
        double x = 10 + (i % 2) * 820, y = 24 + (i / 2) * 640;
        Label(cr, x, y - 6, scenes[i].title, 14, pal::cream);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rectangle(cr, 0, 0, 800, 600);
        cairo_clip(cr);
        if (scenes[i].kind <= 1)
            PlayScene(cr, scenes[i].kind == 1);
        else if (scenes[i].kind == 2)
            MenuScene(cr);
        else
            EndScene(cr);
        cairo_restore(cr);
    }
    // After the two rows of scenes `y` is 1304.
    double y = 24 + 2 * 640;
    Label(cr, 10, y - 6, "the boat at widths 32, 96, 128, 224, 300 (cannon from 128), serve hint",
          14, pal::cream);
    cairo_save(cr);
    cairo_translate(cr, 10, y);
    cairo_rectangle(cr, 0, 0, 800, 200);
    cairo_clip(cr);
    BoatScene(cr);
    cairo_restore(cr);

    // Water check: four frames in a row as the game lays them, four times enlarged, untinted.
    Label(cr, 830, y - 6, "water: frames 14, 15, 0, 1 side by side (x4), then two phases as drawn",
          14, pal::cream);
    // Frames 14, 15, 0 and 1 show whether the loop from frame 15 back to frame 0 joins up.
    for (int i = 0; i < 4; i++)
        Blit(cr, "liquid.png", (14 + i) % 16, 830 + i * 64, y, 64, 64, false);
    for (int phase = 0; phase < 2; phase++) {
        cairo_save(cr);
        cairo_translate(cr, 830, y + 76 + phase * 60);
        cairo_rectangle(cr, 0, 0, 800, 40);
        cairo_clip(cr);
        // The backdrop's rows 560 to 600 fill the strip. The translate then moves `Water`'s row at
        // 568 to 8 inside the 40-row strip.
        Blit(cr, "backdrop.jpg", 0, 0, -560, 800, 600, false);
        cairo_translate(cr, 0, -560);
        Water(cr, phase);
        cairo_restore(cr);
    }
    y += 230;

    // Every picture, every frame.
    for (const ImageSpec& table : ImageTable()) {
        char title[160];
        std::snprintf(title, sizeof title, "%s  %d x %d, %d frame%s, %d per row", table.file,
                      table.frameW, table.frameH, table.frames, table.frames > 1 ? "s" : "",
                      table.perRow);
        Label(cr, 10, y + 14, title, 13, pal::gold);
        y += 22;
        // Frames up to 16 wide are shown ×4 and up to 48 wide ×2. Larger frames stay at their own
        // size.
        int zoom = table.frameW <= 16 ? 4 : (table.frameW <= 48 ? 2 : 1);
        if (table.frameW >= 512)
            zoom = 1;
        // Multi-frame cells keep 14 rows under the frame for its index label.
        double cellW = table.frameW * zoom + 6,
               cellH = table.frameH * zoom + (table.frames > 1 ? 14 : 4);
        // 1620 px divided by the cell width, with at least one per line. Frames 16 wide become 70
        // px cells, 23 to a line.
        int perLine = std::max(1, int((width - 20) / cellW));
        for (int f = 0; f < table.frames; f++) {
            double cx = 10 + (f % perLine) * cellW, cy = y + (f / perLine) * cellH;
            Checker(cr, cx, cy, table.frameW * zoom, table.frameH * zoom);
            Blit(cr, table.file, f, cx, cy, table.frameW * zoom, table.frameH * zoom, false);
            if (table.frames > 1)
                Label(cr, cx, cy + table.frameH * zoom + 10, std::to_string(f), 9, pal::cloudShade);
        }
        // Advances by the number of lines used, rounded up.
        y += ((table.frames + perLine - 1) / perLine) * cellH + 10;
        if (std::string(table.file) == "bonus.png") {
            Label(cr, 10, y + 12, "bonus.png as the nine kinds tint it (frame 0)", 13, pal::gold);
            y += 18;
            const int tints[9][3] = {{0, 255, 0},    {131, 224, 31},  {225, 193, 63},
                                     {254, 162, 95}, {211, 131, 127}, {107, 100, 159},
                                     {230, 69, 191}, {103, 38, 223},  {20, 7, 255}};
            for (int k = 0; k < 9; k++) {
                cairo_save(cr);
                cairo_rectangle(cr, 10 + k * 70, y, 64, 64);
                cairo_clip(cr);
                // Every window shows the same 64 × 64 patch of the backdrop, from (100, 150). The
                // nine tints are then compared over the same background.
                Blit(cr, "backdrop.jpg", 0, 10 + k * 70 - 100, y - 150, 800, 600, false);
                cairo_restore(cr);
                Blit(cr, "para.png", 0, 10 + k * 70 + 32, y + 32, 48, 48, true);
                Blit(cr, "bonus.png", 0, 10 + k * 70 + 32, y + 32, 48, 48, true, tints[k][0],
                     tints[k][1], tints[k][2]);
            }
            y += 74;
        }
    }
    // The icon at every size, then the small ones enlarged to see their pixels.
    Label(cr, 10, y + 14, "icon: 16, 24, 32, 48, 64, 256; then 16, 24, 32 at x4", 13, pal::gold);
    y += 22;
    double x = 10;
    // Pass 0 shows every size at ×1 and pass 1 only sizes up to 32 at ×4, all on one line with 12
    // px between them.
    for (int pass = 0; pass < 2; pass++)
        for (int size : kIconSizes) {
            int zoom = pass == 0 ? 1 : 4;
            if (pass == 1 && size > 32)
                continue;
            cairo_surface_t* icon = MakeIcon(size);
            Checker(cr, x, y, size * zoom, size * zoom);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, zoom, zoom);
            cairo_set_source_surface(cr, icon, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(icon);
            x += size * zoom + 12;
        }
    // 266 rows fit an icon up to 256 px tall plus a 10 px margin.
    y += 266;
    // Finishes pending drawing on the page before it is used as a source.
    cairo_surface_flush(page.surface);

    // The output keeps only the rows actually used, plus 10.
    int height = int(y) + 10;
    Canvas out = NewCanvas(width, height);
    cairo_set_source_surface(out.cr, page.surface, 0, 0);
    cairo_paint(out.cr);
    FreeCanvas(&page);
    cairo_surface_t* s = TakeSurface(&out);
    bool ok = WritePng(s, path);
    cairo_surface_destroy(s);
    // Releases every sheet and empties the map, so a later call loads the images afresh.
    for (auto& entry : gImages)
        cairo_surface_destroy(entry.second.sheet);
    gImages.clear();
    return ok;
}
