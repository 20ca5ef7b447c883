// The options screen, from the menu and from pause (options_screen.cpp), and the look it shares
// with the help page: the darkened backdrop, the title, the water and the game's pointer.
#pragma once

#include <string>

void OptionsScreen();         // from the menu; returns when the player leaves it; every change is written at once
void OptionsScreenInGame();   // from pause: the keys are shown, not rebound (the game keeps its own)

// What a screen opened over the menu or a paused game changes of the game's drawing state, kept
// on the way in and put back on the way out: the water's frame and the frame phase are part of a
// game's recorded state, and the caller's font and pen colour are its own.
struct ScreenScene {
    int waterFrame, framePhase;
    int red, green, blue;
};
ScreenScene EnterScreenScene();
void LeaveScreenScene(const ScreenScene& kept);
void DrawScreenBackdrop(const char* title);   // the backdrop darkened, the title in the table's font
void DrawScreenWater();                        // the water, moving, with the pointer over it
// A small text button in the game's font, its right edge at right: a soft frame behind it when
// lit. TextButtonUnder: whether a point is on it.
void DrawTextButton(float right, float y, const std::string& text, bool lit);
bool TextButtonUnder(float right, float y, const std::string& text, float px, float py);
