// Stand-ins for the key table's names and checks and for ApplyPlayerSettings, so the options and
// help screens build and run before the key bindings' own bodies (key_bindings.cpp,
// player_settings.cpp) arrive. This file goes away with them.
#include "game/key_bindings.h"
#include "game/player_settings.h"
#include "game/game_state.h"

using namespace vx;

const char* ActionTitle(int action)
{
    // Titles are indexed by action number, so their order must follow the actions' numbering; an
    // action outside 0 to ActionCount-1 gets "" instead of a read past the table.
    static const char* const titles[ActionCount] = {"Left", "Right", "Fire", "Nudge left",
                                                    "Nudge right", "Pause", "Screenshot"};
    return action >= 0 && action < ActionCount ? titles[action] : "";
}

const char* ActionPadButton(int action)
{
    // An action with no pad button holds "", the same value an out-of-range action gets, so a
    // caller cannot tell the two apart.
    static const char* const buttons[ActionCount] = {"d-pad left", "d-pad right", "A", "", "",
                                                     "Start", ""};
    return action >= 0 && action < ActionCount ? buttons[action] : "";
}

std::string KeyName(int code)
{
    // Letters and digits name themselves; codes 0x70 to 0x7B read as F1 to F12 (0x7B - 0x70 + 1 =
    // 12), and 96 to 105 as "Pad 0" to "Pad 9". Any code not handled here gives "".
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return std::string(1, char(code));
    if (code >= 0x70 && code <= 0x7B)
        return "F" + std::to_string(code - 0x70 + 1);
    if (code >= 96 && code <= 105)
        return "Pad " + std::to_string(code - 96);
    switch (code) {
    case 8: return "Backspace";
    case 9: return "Tab";
    case 13: return "Enter";
    case 16: return "Shift";
    case 17: return "Ctrl";
    case 18: return "Alt";
    case 27: return "Escape";
    case 32: return "Space";
    case 33: return "Page Up";
    case 34: return "Page Down";
    case 35: return "End";
    case 36: return "Home";
    case 37: return "Left";
    case 38: return "Up";
    case 39: return "Right";
    case 40: return "Down";
    case 45: return "Insert";
    case 46: return "Delete";
    case 107: return "Pad +";
    case 109: return "Pad -";
    case 187: return "=";
    case 189: return "-";
    default: return "";
    }
}

bool KeyReserved(int code)
{
    // True only for the codes listed here, whatever action is being bound.
    return code == KeyEscape || code == KeyEnter || code == KeyUpArrow || code == KeyDownArrow ||
           code == KeyF1 || code == KeyM || code == KeyPlus || code == KeyMinus ||
           code == KeyPadPlus || code == KeyPadMinus;
}

int BindingConflict(const KeyBindings& keys, int action, int code)
{
    // Returns the first other action holding this code, in action order, or -1 when there is none;
    // the action's own slot is skipped, so giving an action its present key is no conflict.
    for (int other = 0; other < ActionCount; other++)
        if (other != action && keys.key[other] == code)
            return other;
    return -1;
}

void ApplyPlayerSettings()
{
    SetMouseSensitivity(playerSettings.mouseSensitivity);
    SetVsync(playerSettings.vsync ? 1 : 0);
    ApplySoundSettings();
    // Play reads these bindings from here on; a replay's showing swaps in its recorded keys and
    // puts the player's back afterwards.
    activeKeys = playerSettings.keys;
}
