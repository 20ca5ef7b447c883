// The world past the playfield's edges: on an output wider than 4:3 the bars left and right,
// on a taller one the bars above and below, show the sky, the sea and the shore going on, and
// nothing of play. The playfield's own pixels are never touched: every draw here lies wholly
// outside 0 .. W x 0 .. H.
//
// The backdrop is one picture that does not tile, so it goes on as its mirror image: the copy
// turned over at the edge meets the picture column for column (the pixel left of x = 0 shows
// the picture's column 0 again), so the horizon, the sea's line and the shore run on without a
// step; a tiled copy would put the picture's far edge against its near one. The water tiles
// already repeat, so they simply go on with the frame each tile would have had.
#include "game/game_state.h"
#include "game/player_settings.h"

#include <cmath>

using namespace vx;

struct Area {
    float left, top, right, bottom;
};

// The output's area in playfield pixels, when it has bars the player wants filled.
static bool SideArea(Area* a)
{
    if (!playerSettings.seaInSideBars)
        return false;
    VisibleArea(&a->left, &a->top, &a->right, &a->bottom);
    return a->left < 0 || a->top < 0 || a->right > game.W || a->bottom > game.H;
}

void DrawBackdrop()
{
    DrawImage(game.backdropImage, 0, 0, 0);
    Area a;
    if (!SideArea(&a))
        return;
    const int w = int(game.W), h = int(game.H);
    SetWideViewport(true);
    for (int j = -1; j <= 1; j++) {
        for (int i = -1; i <= 1; i++) {
            if (i == 0 && j == 0)
                continue;
            const float x = float(i * w), y = float(j * h);
            if (x >= a.right || x + float(w) <= a.left || y >= a.bottom || y + float(h) <= a.top)
                continue;
            DrawImageMirrored(game.backdropImage, i * w, j * h, 0, i != 0, j != 0);
        }
    }
    SetWideViewport(false);
}

// One layer of the water's tiles past the playfield: tile i at x = i * tileWidth shows frame
// (i + frame) % 16 as the tiles inside do. The last tile inside runs past the right edge, so
// the right bar starts with the rest of it.
static void SideWaterRow(const Area& a, int y, int frame, bool underPlayfield)
{
    const int tileWidth = int(game.W) / 12;
    const int w = int(game.W);
    auto frameOf = [frame](int i) { return ((i + frame) % 16 + 16) % 16; };
    const int first = int(std::floor(a.left / float(tileWidth)));
    const int last = int(std::ceil(a.right / float(tileWidth)));
    for (int i = first; i <= last; i++) {
        const int x = tileWidth * i;
        if (x + tileWidth <= int(std::floor(a.left)) || float(x) >= a.right)
            continue;
        if (underPlayfield || x + tileWidth <= 0 || x >= w) {
            DrawImage(game.waterImage, x, y, frameOf(i));
        } else if (x < w && x + tileWidth > w) {
            const int inside = w - x;
            DrawImagePart(game.waterImage, w, y, uint32_t(inside), 0,
                          uint32_t(tileWidth - inside), uint32_t(ImageHeight(game.waterImage)),
                          frameOf(i));
        }
    }
}

void DrawSideWater(int frame, int layerShift)
{
    Area a;
    if (!SideArea(&a))
        return;
    SetWideViewport(true);
    const int y = int(game.waterY);
    // Beside the playfield, the water's row goes on; under it, one more row carries the sea
    // into the bottom bar.
    if (a.left < 0 || a.right > game.W)
        SideWaterRow(a, y, frame + layerShift, false);
    if (a.bottom > game.H)
        SideWaterRow(a, int(game.H), frame + layerShift, true);
    SetWideViewport(false);
}

void DrawSideVeil(int alpha)
{
    Area a;
    if (!SideArea(&a))
        return;
    const int l = int(std::floor(a.left)), t = int(std::floor(a.top));
    const int r = int(std::ceil(a.right)), b = int(std::ceil(a.bottom));
    const int w = int(game.W), h = int(game.H);
    SetWideViewport(true);
    SetDrawColour(0, 0, 0, alpha);
    // A filled rectangle reaches x + width - 1: one more so the bar's last column next to the
    // playfield is veiled too.
    if (t < 0) DrawRectangle(l, t, r - l + 1, -t + 1, 1);
    if (b > h) DrawRectangle(l, h, r - l + 1, b - h + 1, 1);
    if (l < 0) DrawRectangle(l, 0, -l + 1, h, 1);
    if (r > w) DrawRectangle(w, 0, r - w + 1, h, 1);
    SetWideViewport(false);
}
