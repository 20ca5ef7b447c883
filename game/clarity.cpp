// The clarity options' drawing: bonus glyphs, ball outlines, the muzzle flashes' limit, the
// effect timers, and the options screen's previews of each. The clouds' order is PlayFrame's and
// Serve's (play_level.cpp); everything else the options draw is here. Nothing here draws a random
// number or writes the game's record, so play goes the same whatever is on.
#include "game/clarity.h"

#include "game/game_state.h"
#include "game/player_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace vx;

namespace {

// The pen is the HUD's and the texts': whatever a drawing here sets, it gives back, opaque as
// every other drawing leaves it.
struct KeptPen {
    int red = DrawColourRed(), green = DrawColourGreen(), blue = DrawColourBlue();
    ~KeptPen() { SetDrawColour(red, green, blue, 255); }
};

struct Rgb {
    int r, g, b;
};
constexpr Rgb Outline = {16, 18, 26}, Inside = {28, 32, 46}, Symbol = {255, 255, 255};
constexpr Rgb GoodRim = {214, 255, 214}, BadRim = {255, 206, 96}, MysteryRim = {235, 235, 255};

void Pen(Rgb c)
{
    SetDrawColour(c.r, c.g, c.b, 255);
}

// A line two pixels thick.
void Stroke(int x1, int y1, int x2, int y2)
{
    DrawLine(x1, y1, x2, y2);
    DrawLine(x1 + 1, y1, x2 + 1, y2);
    DrawLine(x1, y1 + 1, x2, y2 + 1);
}

void Disc(int cx, int cy, int r)
{
    DrawEllipse(cx - r, cy - r, uint32_t(2 * r), uint32_t(2 * r), 1);
}

// A triangle pointing up: its apex `up` pixels above cy, its base `down` below, `half` wide
// either side at the base; filled row by row.
void Triangle(int cx, int cy, int up, int down, int half)
{
    const int height = up + down;
    for (int row = 0; row <= height; row++) {
        const int w = row * half / height;
        DrawLine(cx - w, cy - up + row, cx + w + 1, cy - up + row);
    }
}

// The points within `r` of (cx, cy) by |dx| + |dy|.
void Diamond(int cx, int cy, int r)
{
    for (int dy = -r; dy <= r; dy++) {
        const int w = r - std::abs(dy);
        DrawLine(cx - w, cy + dy, cx + w + 1, cy + dy);
    }
}

bool GoodBonus(int kind)
{
    return kind == Stretch || kind == SpeedDown || kind == Cannon || kind == Clean || kind == ExtraBall;
}

// The kind's symbol in white, centred on (x, y), within about 7 pixels of it.
void DrawSymbol(int kind, int x, int y)
{
    Pen(Symbol);
    switch (kind) {
    case Mystery:
        DrawText(x + 1, y, "?", true, true);
        break;
    case Stretch:   // arrows outward: a longer boat
        Stroke(x - 6, y, x + 6, y);
        Stroke(x - 6, y, x - 3, y - 3), Stroke(x - 6, y, x - 3, y + 3);
        Stroke(x + 6, y, x + 3, y - 3), Stroke(x + 6, y, x + 3, y + 3);
        break;
    case Shrink:    // arrows inward: a shorter boat
        Stroke(x - 7, y, x - 2, y), Stroke(x + 2, y, x + 7, y);
        Stroke(x - 2, y, x - 5, y - 3), Stroke(x - 2, y, x - 5, y + 3);
        Stroke(x + 2, y, x + 5, y - 3), Stroke(x + 2, y, x + 5, y + 3);
        break;
    case SpeedUp:   // two chevrons forward
        Stroke(x - 6, y - 4, x - 2, y), Stroke(x - 2, y, x - 6, y + 4);
        Stroke(x, y - 4, x + 4, y), Stroke(x + 4, y, x, y + 4);
        break;
    case SpeedDown: // two chevrons back
        Stroke(x + 4, y - 4, x, y), Stroke(x, y, x + 4, y + 4);
        Stroke(x - 2, y - 4, x - 6, y), Stroke(x - 6, y, x - 2, y + 4);
        break;
    case Fog:       // three drifting banks
        Stroke(x - 6, y - 4, x + 3, y - 4);
        Stroke(x - 3, y, x + 6, y);
        Stroke(x - 6, y + 4, x + 3, y + 4);
        break;
    case Cannon:    // a shot going up
        Stroke(x, y - 6, x, y + 5);
        Stroke(x, y - 6, x - 4, y - 2), Stroke(x, y - 6, x + 4, y - 2);
        Stroke(x - 4, y + 6, x + 4, y + 6);
        break;
    case Clean:     // a tick: the deck cleaned
        Stroke(x - 6, y, x - 2, y + 4), Stroke(x - 2, y + 4, x + 6, y - 5);
        break;
    case ExtraBall:
        DrawText(x, y, "+1", true, true);
        break;
    }
}

// At most one bright flame every BrightFlashGap frames and BrightFlashGapMs of the clock, so a
// fast-forwarded replay keeps the limit too. Each slot remembers whether the flash
// it holds was let through when it started.
struct FlashGate {
    int frame = 0, lastBright = 0;
    uint32_t lastBrightMs = 0;
    bool anyBright = false;
    bool bright[MaxFlashes] = {};

    bool Shown(int slot, int flashFrame)
    {
        constexpr int SmokeFrame = 9;   // "shot.png": the flame is gone from this frame on
        if (slot < 0 || slot >= MaxFlashes)
            return true;
        if (flashFrame == 0) {
            const uint32_t now = Millisecs();
            bright[slot] = !anyBright ||
                           (frame - lastBright >= BrightFlashGap && now - lastBrightMs >= BrightFlashGapMs);
            if (bright[slot]) {
                anyBright = true;
                lastBright = frame;
                lastBrightMs = now;
            }
        }
        return bright[slot] || flashFrame >= SmokeFrame;
    }
};

FlashGate playFlashes;

std::string Format(const char* format, double value)
{
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

int Percent(float value, float base)
{
    return int(std::lround(100.0 * value / base));
}

// Lays the texts out left to right from `left`, a few spaces apart, in the given bands (each a
// row of its own): a text that does not fit in a band's width goes to the next band; one that
// fits in none is left out. Each band: left, right, y.
struct Band {
    float left, right, y;
};
void LayOutTexts(const std::vector<std::string>& texts, const Band* bands, int bandCount)
{
    constexpr float Gap = 14;
    int band = 0;
    float x = bandCount > 0 ? bands[0].left : 0;
    for (const std::string& text : texts) {
        const float width = float(TextWidth(text.c_str())) + 3;   // its shadow too
        while (band < bandCount && x + width > bands[band].right) {
            band += 1;
            if (band < bandCount) x = bands[band].left;
        }
        if (band == bandCount)
            return;
        DrawShadowText(x, bands[band].y, text.c_str(), false, false);
        x += width + Gap;
    }
}

}  // namespace

void DrawBonusGlyph(int kind, float x, float y)
{
    if (kind < Mystery || kind > ExtraBall)
        return;
    KeptPen pen;
    // The symbol picture's disc hangs 10 pixels under the bonus's hotspot.
    const int cx = int(x), cy = int(y) + 10;
    if (kind == Mystery) {
        Pen(Outline), Diamond(cx, cy, 15);
        Pen(MysteryRim), Diamond(cx, cy, 13);
        Pen(Inside), Diamond(cx, cy, 11);
        DrawSymbol(kind, cx, cy);
    } else if (GoodBonus(kind)) {
        Pen(Outline), Disc(cx, cy, 13);
        Pen(GoodRim), Disc(cx, cy, 12);
        Pen(Inside), Disc(cx, cy, 10);
        DrawSymbol(kind, cx, cy);
    } else {
        Pen(Outline), Triangle(cx, cy, 19, 12, 20);
        Pen(BadRim), Triangle(cx, cy - 1, 17, 11, 18);
        Pen(Inside), Triangle(cx, cy - 1, 14, 9, 14);
        DrawSymbol(kind, cx, cy + 3);
    }
}

void DrawBallOutline(float x, float y)
{
    KeptPen pen;
    const int cx = int(x), cy = int(y);
    SetDrawColour(Outline.r, Outline.g, Outline.b, 230);
    for (int r : {9, 10}) DrawEllipse(cx - r, cy - r, uint32_t(2 * r), uint32_t(2 * r), 0);
    SetDrawColour(255, 255, 255, 230);
    DrawEllipse(cx - 11, cy - 11, 22u, 22u, 0);
}

void StartFlashFrame()
{
    playFlashes.frame += 1;
}

bool FlashFrameShown(int slot, int frame)
{
    return playFlashes.Shown(slot, frame);
}

EffectState CurrentEffects()
{
    EffectState e;
    e.fogOn = game.fogOn;
    e.fogFrames = game.fogTimer;
    e.cannonOn = game.cannonOn;
    e.cannonReload = game.cannonReload;
    e.boatWidth = PaddleWidth();
    bool any = false;
    for (const Ball& b : game.balls) {
        if (!b.active)
            continue;
        e.slowestBall = any ? std::min(e.slowestBall, b.speed) : b.speed;
        e.fastestBall = any ? std::max(e.fastestBall, b.speed) : b.speed;
        any = true;
    }
    e.slowdown = game.paddleSlowdown;
    e.gameSpeed = playerSettings.gameSpeed;
    return e;
}

std::vector<std::string> EffectTexts(const EffectState& e)
{
    // Frames last longer when the game plays slower.
    const double framesPerSecond = 60.0 * std::clamp(e.gameSpeed, 10, 100) / 100.0;
    std::vector<std::string> texts;
    if (e.fogOn)
        texts.push_back(Format("Fog %.0f s", std::ceil(std::max(0.0f, e.fogFrames) / framesPerSecond)));
    if (e.cannonOn)
        texts.push_back(Format("Cannon, reload %.2f s", std::max(1, e.cannonReload) / framesPerSecond));
    if (e.boatWidth != 128)
        texts.push_back(Format("Boat %.0f%%", Percent(float(e.boatWidth), 128)));
    const int slowest = Percent(e.slowestBall, 7), fastest = Percent(e.fastestBall, 7);
    if (slowest != fastest)
        texts.push_back("Balls " + std::to_string(slowest) + "-" + std::to_string(fastest) + "%");
    else if (slowest != 100)
        texts.push_back("Balls " + std::to_string(slowest) + "%");
    if (e.slowdown > 1 && Percent(1, e.slowdown) != 100)
        texts.push_back("Steering " + std::to_string(Percent(1, e.slowdown)) + "%");
    return texts;
}

// The top row of the screen is free of bricks in every level; the HUD's boxes take its left
// corner and its middle, so the effects go right of the score, and left of it when that is full.
void DrawEffectTimers()
{
    const Band bands[] = {{468, game.W, 0}, {180, 336, 0}};
    LayOutTexts(EffectTexts(CurrentEffects()), bands, 2);
}

//------------------------------------------------------------------------------------------------
// Previews for the options screen: each is drawn from the game's pictures but none of its state,
// with a clock of its own, so the screen can show them from the pause as well.
//------------------------------------------------------------------------------------------------

namespace {

int previewTicks[ClarityOptionCount];
FlashGate previewFlashes;
int previewCloud;   // a copy of a cloud, small and a little stronger than the sky's

int PreviewCloud()
{
    // A handle kept from an engine that has since been shut down (and started again) may be
    // gone, or be another picture by now.
    bool kept = previewCloud != 0 && ImageLoaded(previewCloud) && ImageWidth(previewCloud) == 96 &&
                ImageHeight(previewCloud) == 40;
    if (!kept && ImageLoaded(game.clouds[0].image)) {
        previewCloud = CopyImage(game.clouds[0].image);
        ResizeImage(previewCloud, 96, 40);
        SetImageHotspot(previewCloud, 0, 0);
        SetImageAlpha(previewCloud, 150);
    }
    return previewCloud;
}

void PreviewBonuses(int tick, float x, float y, float w, float h)
{
    const int frame = (tick / 3) % 64;
    const int kinds[] = {Stretch, Shrink, Stretch, Shrink};
    const float cy = y + h / 2 - 4;
    for (int i = 0; i < 4; i++) {
        const float cx = x + w * (0.14f + 0.24f * float(i)) + (i >= 2 ? 6 : -6);
        const float sway = float(SinDegInt(5 * tick + 90 * i));
        DrawImage(game.parachuteImage, cx + sway, cy, frame);
        DrawImage(game.bonusImages[kinds[i] - 1], cx + sway, cy, frame);
        if (i >= 2) DrawBonusGlyph(kinds[i], cx + sway, cy);
    }
}

void PreviewClouds(int tick, float x, float y, float w, float h)
{
    const int cloud = PreviewCloud();
    // Left as play draws it without the option, right with it: bricks then cloud, cloud then
    // bricks.
    for (int side = 0; side < 2; side++) {
        const float left = x + w / 2 * float(side) + 6, top = y + h / 2 - 8;
        const float drift = float(tick % 120) / 120.0f * 24.0f;
        if (side == 1 && cloud) DrawImage(cloud, left - 4 + drift, y + 6, 0);
        for (int i = 0; i < 2; i++)
            DrawImage(game.brickImage, left + float(i * (BrickWidth() + 2)), top, 3 + 5 * i + 8 * side);
        if (side == 0 && cloud) DrawImage(cloud, left - 4 + drift, y + 6, 0);
    }
}

void PreviewBalls(int tick, float x, float y, float w, float h)
{
    const int cloud = PreviewCloud();
    if (cloud) DrawImage(cloud, x + w / 2 - 48, y + 4, 0);
    const int tile = ImageWidth(game.waterImage);
    for (float tx = x; tile > 0 && tx + float(tile) <= x + w; tx += float(tile))
        DrawImage(game.waterImage, tx, y + h - 32, (int(tx) / tile + tick / 3) % 16);
    const float angle = float(tick * 4 % 360);
    for (int side = 0; side < 2; side++) {
        const float cx = x + w * (side == 0 ? 0.3f : 0.7f) + 14 * float(SinDegInt(tick * 2));
        const float cy = y + h / 2 + 10 * float(SinDegInt(tick * 3 + 90));
        DrawImage(game.ballImage, cx, cy, int(angle / 360 * 255));
        if (side == 1) DrawBallOutline(cx, cy);
    }
}

// A cannon firing six shots a second from its two mouths, drawn as play draws it with the
// option on: a bright flame at most three times a second, smoke for the others; and the boat's
// fog lights held on.
void PreviewFlashes(int tick, float x, float y, float w, float h)
{
    static int slotFrames[2] = {-1, -1};
    previewFlashes.frame += 1;
    const float deckY = y + h - 14;
    KeptPen pen;
    SetDrawColour(60, 44, 36, 255);
    DrawRectangle(int(x + w / 2) - 50, int(deckY), 100, 8, 1);
    for (int i = 0; i < 3; i++)
        DrawImage(game.fogLightImage, x + w / 2 - 40 + 40 * float(i), deckY + 4, 0);
    if (tick % 10 == 0) slotFrames[(tick / 10) % 2] = 0;
    for (int slot = 0; slot < 2; slot++) {
        int& frame = slotFrames[slot];
        if (frame < 0)
            continue;
        if (previewFlashes.Shown(slot, frame))
            DrawImage(game.flashImage, x + w / 2 + (slot == 0 ? -26 : 26), deckY - 8, frame);
        frame = frame + 1 < 16 ? frame + 1 : -1;
    }
}

void PreviewEffects(int tick, float x, float y, float w, float h)
{
    EffectState e;
    e.fogOn = true;
    e.fogFrames = float(720 - tick % 720);
    e.cannonOn = true;
    e.cannonReload = 30;
    e.boatWidth = 160;
    e.slowestBall = e.fastestBall = 8.5f;
    const float lineStep = float(LineHeight()) + 4;
    const Band bands[] = {{x + 6, x + w - 4, y + 4}, {x + 6, x + w - 4, y + 4 + lineStep},
                          {x + 6, x + w - 4, y + 4 + 2 * lineStep}};
    const int lines = std::clamp(int((h - 4) / lineStep), 0, 3);
    LayOutTexts(EffectTexts(e), bands, lines);
}

}  // namespace

void DrawClarityPreview(int option, float x, float y, float w, float h)
{
    if (option < 0 || option >= ClarityOptionCount)
        return;
    const int tick = previewTicks[option]++;
    switch (option) {
    case ClarityBonusGlyphs: PreviewBonuses(tick, x, y, w, h); break;
    case ClarityCloudsBehindBricks: PreviewClouds(tick, x, y, w, h); break;
    case ClarityBallOutline: PreviewBalls(tick, x, y, w, h); break;
    case ClarityReducedFlashing: PreviewFlashes(tick, x, y, w, h); break;
    case ClarityEffectTimers: PreviewEffects(tick, x, y, w, h); break;
    }
}
