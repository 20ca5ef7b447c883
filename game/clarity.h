// The clarity options: drawing that helps a player read the game, each off by default and each
// changing only what is drawn, never what happens (clarity.cpp).
#pragma once

enum ClarityOption {
    ClarityBonusGlyphs, ClarityCloudsBehindBricks, ClarityBallOutline, ClarityReducedFlashing,
    ClarityEffectTimers, ClarityOptionCount
};

// A small picture of the option at work, inside the box (x, y, w, h): the options screen shows it
// beside the option, drawn as play would draw it with the option on.
void DrawClarityPreview(int option, float x, float y, float w, float h);
