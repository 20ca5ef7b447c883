// The help page: on the left the controls as the player has bound them, on the right each bonus
// as it falls, its name and what catching it does.
#include "game/help_screen.h"
#include "game/clarity.h"
#include "game/game_state.h"
#include "game/options_screen.h"
#include "game/player_settings.h"

using namespace vx;

static std::string Keys(const KeyBindings& keys, int action)
{
    return KeyName(keys.key[action]);
}

static std::string Pad(int action, const std::string& before)
{
    const std::string button = ActionPadButton(action);
    return button.empty() ? "" : before + "pad " + button;
}

// The pad buttons of two actions that go together, as "pad left shoulder / right shoulder".
static std::string PadPair(int first, int second)
{
    const std::string a = ActionPadButton(first), b = ActionPadButton(second);
    return a.empty() || b.empty() ? Pad(first, ", ") : ", pad " + a + " / " + b;
}

std::vector<HelpLine> HelpControlLines(const KeyBindings& keys)
{
    return {
        {"Steer", Keys(keys, ActionLeft) + " / " + Keys(keys, ActionRight) +
                      ", the mouse, pad stick or d-pad"},
        {"Serve", Keys(keys, ActionFire) + ", a mouse button" + Pad(ActionFire, ", ")},
        {"Fire the cannon", Keys(keys, ActionFire) + ", left button" + Pad(ActionFire, ", ")},
        {"Nudge the ball", Keys(keys, ActionNudgeLeft) + " / " + Keys(keys, ActionNudgeRight) +
                               PadPair(ActionNudgeLeft, ActionNudgeRight)},
        {"Pause", Keys(keys, ActionPause) + " or F1" + Pad(ActionPause, ", ")},
        {"Screenshot", Keys(keys, ActionScreenshot)},
        {"Leave the game", "Escape, pad B (the game is saved)"},
        {"Sound", "M mutes, + and - change the volume"},
        {"Full screen", "Alt+Enter"},
        {"Menus", "the mouse, or the arrows and Enter;"},
        {"", "pad: d-pad and A, B goes back"},
        {"Options, help", "O, F1 in the menu; O, H in pause"},
    };
}

static const char* const bonusLines[9] = {
    "Turns into one of the others when caught",
    "The boat grows wider",
    "Every ball goes faster",
    "Every ball goes slower",
    "The boat gets narrower",
    "Fog over the sea for about 12 seconds",
    "A cannon on the boat; more fire faster",
    "Washes the gulls' droppings off the deck",
    "Another ball comes into play",
};

static void DrawHelp()
{
    DrawScreenBackdrop("HELP");
    const float top = game.H * 0.13f;
    const float left = game.halfW - 370, howX = left + 130;
    SetDrawColour(255, 230, 150, 255);
    DrawShadowText(left, top, "Controls", false, false);
    float y = top + 30;
    for (const HelpLine& line : HelpControlLines(activeKeys)) {
        SetDrawColour(190, 210, 230, 255);
        DrawShadowText(left, y, line.what.c_str(), false, false);
        SetDrawColour(255, 255, 255, 255);
        DrawShadowText(howX, y, line.how.c_str(), false, false);
        y += 26;
    }

    const float bonusX = game.halfW + 50;
    SetDrawColour(255, 230, 150, 255);
    DrawShadowText(bonusX, top, "Bonuses", false, false);
    const float step = (game.H - 110 - (top + 30)) / 9;
    for (int kind = Mystery; kind <= ExtraBall; kind++) {
        const float rowY = top + 30 + step * float(kind - Mystery);
        // As it falls: the parachute, and the kind's symbol under it.
        DrawImage(game.parachuteImage, bonusX + 22, rowY + 21, 0);
        DrawImage(game.bonusImages[kind - 1], bonusX + 22, rowY + 21, 0);
        // As play shows it to this player: with the symbols when they are on.
        if (playerSettings.bonusGlyphs)
            DrawBonusGlyph(kind, bonusX + 22, rowY + 21);
        SetDrawColour(255, 225, 130, 255);
        DrawShadowText(bonusX + 56, rowY, BonusName(kind), false, false);
        SetDrawColour(255, 255, 255, 255);
        DrawShadowText(bonusX + 56, rowY + 19, bonusLines[kind - 1], false, false);
    }
    SetDrawColour(170, 190, 210, 255);
    DrawShadowText(24, game.H - 70, "Escape, Enter, Space, F1 or a click goes back", false, false);
    SetDrawColour(255, 255, 255, 255);
    DrawScreenWater();
}

void HelpScreen()
{
    const ScreenScene kept = EnterScreenScene();
    while (FrameStep()) {
        // A pad's A is the left button and its B is Escape.
        if (KeyHit(KeyEscape) || KeyHit(KeyEnter) || KeyHit(KeySpace) || KeyHit(KeyF1) ||
            MouseReleased(1))
            break;
        DrawHelp();
        Flip();
        WaitFrame();
        game.framePhase = (game.framePhase + 1) % 720;
    }
    LeaveScreenScene(kept);
}
