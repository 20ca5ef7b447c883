// The keys play reads, as the player has bound them. Play asks this table for an action, never a
// key code of its own (key_bindings.cpp). Escape stays Escape, F1 still pauses, and the menus
// keep their keys.
#pragma once

#include <string>

enum GameAction {
    ActionLeft, ActionRight, ActionFire, ActionNudgeLeft, ActionNudgeRight, ActionPause,
    ActionScreenshot, ActionCount
};

struct KeyBindings {
    // Windows virtual-key codes: Left, Right, Space, Z, X, P, F11.
    int key[ActionCount] = {37, 39, 32, 0x5A, 0x58, 0x50, 0x7A};
};

inline bool operator==(const KeyBindings& a, const KeyBindings& b)
{
    for (int i = 0; i < ActionCount; i++)
        if (a.key[i] != b.key[i])
            return false;
    return true;
}
inline bool operator!=(const KeyBindings& a, const KeyBindings& b) { return !(a == b); }

// What play reads: the player's bindings, or a watched replay's while it plays.
extern KeyBindings activeKeys;

const char* ActionSettingName(int action);     // its key under [keys]: "left", "nudge_left", ...
const char* ActionTitle(int action);           // as the screens show it: "Left", "Nudge left", ...
const char* ActionPadButton(int action);       // the pad button that does it ("d-pad left"), "" for none
std::string KeyName(int code);                 // "Left", "Space", "P", "F11"; "" when it cannot be bound
int KeyCodeOfName(const std::string& name);    // any case; 0 when no key that can be bound has the name
bool KeyReserved(int code);                    // Escape and the keys the menus and the sound keys keep
// The other action already on code, -1 when none: a binding that would share a key is refused.
int BindingConflict(const KeyBindings& keys, int action, int code);

bool ActionDown(int action);                   // KeyDown of the bound key
bool ActionHit(int action);                    // KeyHit of the bound key
void ApplyPadKeys(const KeyBindings& keys);    // the pad's buttons send the bound keys
