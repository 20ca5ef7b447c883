// The clarity options: drawing that helps a player read the game, each off by default and each
// changing only what is drawn, never what happens (clarity.cpp). Play's drawing calls in here
// when an option is on; nothing here draws a random number or changes the game's record.
#pragma once

#include <string>
#include <vector>

enum ClarityOption {
    ClarityBonusGlyphs, ClarityCloudsBehindBricks, ClarityBallOutline, ClarityReducedFlashing,
    ClarityEffectTimers, ClarityOptionCount
};

// A small picture of the option at work, inside the box (x, y, w, h): the options screen shows it
// beside the option, drawn as play would draw it with the option on.
void DrawClarityPreview(int option, float x, float y, float w, float h);

// Bonus glyphs: over a falling bonus whose hotspot is at (x, y), its kind's symbol in a shape
// that tells good from bad: a circle for a good bonus, a triangle for a bad one, a diamond for
// the mystery.
void DrawBonusGlyph(int kind, float x, float y);

// Ball outline: a dark ring and a light one around a ball centred at (x, y).
void DrawBallOutline(float x, float y);

// Reduced flashing: a cannon shot's bright flame is shown at most three times a second; the
// shots between show only their smoke. StartFlashFrame is called once a frame before the muzzle
// flashes are drawn; FlashFrameShown tells whether flash slot `slot` at animation frame `frame`
// is drawn.
void StartFlashFrame();
bool FlashFrameShown(int slot, int frame);
// Frames and milliseconds from one bright flame to the next, at the least: a little over a third
// of a second, so no second, however it is counted, holds four.
constexpr int BrightFlashGap = 21;
constexpr unsigned BrightFlashGapMs = 350;

// Effect timers: what the active effects are and how long they last.
struct EffectState {
    bool fogOn = false;
    float fogFrames = 0;        // frames of fog left
    bool cannonOn = false;
    int cannonReload = 0;       // frames between shots
    int boatWidth = 128;        // pixels; 128 is the boat's own length
    float slowestBall = 7, fastestBall = 7;   // the balls in play, pixels a frame; 7 at the serve
    float slowdown = 1;         // the deck's droppings divide the steering by this
    int gameSpeed = 100;        // per cent of 60 frames a second
};
EffectState CurrentEffects();
// One short text an effect, in the order fog, cannon, boat, balls, steering: "Fog 9 s",
// "Cannon, reload 0.5 s", "Boat 125%", "Balls 121%", "Steering 83%". Effects at their usual
// value say nothing.
std::vector<std::string> EffectTexts(const EffectState& effects);
// The texts along the top edge, right of the score, over the row the levels keep free of bricks.
void DrawEffectTimers();
