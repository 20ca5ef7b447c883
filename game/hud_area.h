// Where the heads-up display draws during play, in the 800 x 600 screen. The levels keep every
// brick out of these boxes (tools/levels/levels_check.py holds the same numbers), and the HUD's
// test draws its widest texts to prove that nothing it draws leaves them.
#pragma once

struct HudBox {
    int left, top, right, bottom;   // right and bottom exclusive
};

// The spare lives along the top left, the level and score in the middle, the combo on the right;
// each box takes in the text's shadow (3 pixels right and down).
constexpr HudBox HudArea[] = {
    {0, 0, 176, 32},
    {340, 0, 460, 46},
    {680, 16, 800, 46},
};

constexpr int MaxLifeIcons = 5;     // more spare lives than this show as one icon and a count
