// The headless backend's input script: one event per line, keyed by frame step (the README's
// testing section has the format), parsed whole before the run starts.
#include "engine/platform/headless/headless_state.h"

#include <sstream>

namespace plat {

// A name's position here is the index FindName returns, which is stored in event.b and then
// indexes a pad's buttons, so this order has to follow the PAD_ button numbering.
static const char* const padButtonNames[PAD_BUTTON_COUNT] = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
    "rightshoulder", "dpup", "dpdown", "dpleft", "dpright",
};
static const char* const padAxisNames[PAD_AXIS_COUNT] = {
    "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger",
};

// The match is exact and case-sensitive. It returns -1 for an unknown word, which the callers' "<
// 0" checks turn into a bad line.
static int FindName(const char* const* names, int count, const std::string& word)
{
    for (int i = 0; i < count; i++)
        if (word == names[i])
            return i;
    return -1;
}

// Reads the frame and the command by stream extraction, then each command's own arguments. On any
// failure it writes the reason and returns false, and the event may be left half filled.
static bool ParseLine(const std::string& line, ScriptEvent* event, std::string* error)
{
    std::istringstream in(line);
    long frame;
    std::string command, word;
    if (!(in >> frame) || frame < 0 || !(in >> command)) {
        *error = "expected: FRAME COMMAND [ARGUMENTS]";
        return false;
    }
    event->frame = uint32_t(frame);
    // Zeroed first, so commands without arguments carry 0s, and a mouse line without a wheel value
    // gives a wheel of 0.
    event->a = event->b = event->c = 0;
    if (command == "key") {
        // Codes are limited to 0..255 because Deliver passes them on as a uint8_t.
        if (!(in >> word >> event->a) || event->a < 0 || event->a > 255) {
            *error = "expected: key down|up|press CODE (0..255)";
            return false;
        }
        if (word == "down")
            event->kind = ScriptEvent::KEY_DOWN;
        else if (word == "up")
            event->kind = ScriptEvent::KEY_UP;
        else if (word == "press")
            event->kind = ScriptEvent::KEY_PRESS;
        else {
            *error = "expected: key down|up|press CODE";
            return false;
        }
    } else if (command == "mouse") {
        if (!(in >> event->a >> event->b)) {
            *error = "expected: mouse DX DY [WHEEL]";
            return false;
        }
        in >> event->c;
        event->kind = ScriptEvent::MOUSE;
    } else if (command == "pointer") {
        // X and Y are limited to 0..65535 because Deliver packs them into one 32-bit value, x in
        // the low half and y in the high half: "pointer 100 200" gives 100 | 200 << 16 = 13107300.
        if (!(in >> event->a >> event->b) || event->a < 0 || event->b < 0 || event->a > 65535 ||
            event->b > 65535) {
            *error = "expected: pointer X Y";
            return false;
        }
        event->kind = ScriptEvent::POINTER;
    } else if (command == "button") {
        // Up to eight mouse buttons are allowed, matching the eight bits HeadlessMouseInput reads
        // from its button mask.
        if (!(in >> event->a >> word) || event->a < 0 || event->a > 7 ||
            (word != "down" && word != "up")) {
            *error = "expected: button 0..7 down|up";
            return false;
        }
        event->kind = word == "down" ? ScriptEvent::BUTTON_DOWN : ScriptEvent::BUTTON_UP;
    } else if (command == "pad") {
        if (!(in >> event->a >> word) || event->a < 0 || event->a > 15) {
            *error = "expected: pad 0..15 connect|disconnect|button|axis ...";
            return false;
        }
        if (word == "connect") {
            event->kind = ScriptEvent::PAD_CONNECT;
        } else if (word == "disconnect") {
            event->kind = ScriptEvent::PAD_DISCONNECT;
        } else if (word == "button") {
            std::string name, state;
            // The name is read before the lookup runs, because of short-circuit order, and
            // event->b is assigned inside the condition.
            if (!(in >> name >> state) ||
                (event->b = FindName(padButtonNames, PAD_BUTTON_COUNT, name)) < 0 ||
                (state != "down" && state != "up")) {
                *error = "expected: pad N button a|b|x|y|back|guide|start|leftstick|rightstick|"
                         "leftshoulder|rightshoulder|dpup|dpdown|dpleft|dpright down|up";
                return false;
            }
            event->kind = state == "down" ? ScriptEvent::PAD_BUTTON_DOWN : ScriptEvent::PAD_BUTTON_UP;
        } else if (word == "axis") {
            std::string name;
            // Values are signed 16-bit. HeadlessReadController adds 32768, so -32768 reads back as
            // 0 and 32767 as 65535.
            if (!(in >> name >> event->c) ||
                (event->b = FindName(padAxisNames, PAD_AXIS_COUNT, name)) < 0 ||
                event->c < -32768 || event->c > 32767) {
                *error = "expected: pad N axis leftx|lefty|rightx|righty|lefttrigger|righttrigger "
                         "-32768..32767";
                return false;
            }
            event->kind = ScriptEvent::PAD_AXIS;
        } else {
            *error = "expected: pad N connect|disconnect|button|axis";
            return false;
        }
    } else if (command == "focus") {
        if (!(in >> word) || (word != "lost" && word != "gained")) {
            *error = "expected: focus lost|gained";
            return false;
        }
        event->kind = word == "lost" ? ScriptEvent::FOCUS_LOST : ScriptEvent::FOCUS_GAINED;
    } else if (command == "text") {
        // The rest of the line after one space, as typed: spaces in it are text too.
        std::string rest;
        // What remains after "text" still holds its separating space, for example " hi there". The
        // line needs that space plus at least one character.
        std::getline(in, rest);
        if (rest.size() < 2 || rest[0] != ' ') {
            *error = "expected: text CHARACTERS";
            return false;
        }
        event->text = rest.substr(1);
        event->kind = ScriptEvent::TEXT;
        // Returns early so the trailing-word check below does not reject the spaces inside the
        // text.
        return true;
    } else if (command == "close") {
        event->kind = ScriptEvent::CLOSE;
    } else if (command == "minimise") {
        event->kind = ScriptEvent::MINIMISE;
    } else if (command == "restore") {
        event->kind = ScriptEvent::RESTORE;
    } else if (command == "fullscreen") {
        event->kind = ScriptEvent::FULL_SCREEN;
    } else if (command == "hidden") {
        event->kind = ScriptEvent::HIDDEN;
    } else if (command == "end") {
        event->kind = ScriptEvent::END;
    } else {
        *error = "unknown command '" + command + "'";
        return false;
    }
    // Any word left over after a complete command makes the line bad.
    if (in >> word) {
        *error = "unexpected '" + word + "'";
        return false;
    }
    return true;
}

// Replaces the events and rewinds the delivery cursor. lastClosedFrame starts at UINT32_MAX so
// that the first closing step never equals it and always posts its WM_CLOSE.
bool LoadHeadlessScript(const std::string& script, std::string* error)
{
    headless.events.clear();
    headless.next = 0;
    headless.lastClosedFrame = UINT32_MAX;
    bool explicitEnd = false;
    // Tracks the latest frame read. For example, lines at frames 5 and 10 with no end line give an
    // end frame of 11.
    uint32_t lastFrame = 0;
    std::istringstream lines(script);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        number++;
        // Everything from '#' on is dropped, even inside a text line, so typed text cannot contain
        // '#'.
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        // Blank and whitespace-only lines are skipped but still counted, so error line numbers
        // match the script as written.
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        ScriptEvent event;
        std::string reason;
        if (!ParseLine(line, &event, &reason)) {
            if (error)
                *error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
        // Equal frames are allowed and keep their written order. HeadlessPollEvents depends on
        // this sorting, because it stops at the first event later than the current frame.
        if (event.frame < lastFrame) {
            if (error)
                *error = "line " + std::to_string(number) + ": frames must not go backwards";
            return false;
        }
        lastFrame = event.frame;
        // End lines are not stored as events. Only the first one sets the end frame, but later
        // ones must still not go backwards.
        if (event.kind == ScriptEvent::END) {
            if (!explicitEnd)
                headless.endFrame = event.frame;
            explicitEnd = true;
            continue;
        }
        headless.events.push_back(event);
    }
    // Without an explicit end, the run ends right after the last scripted frame.
    if (!explicitEnd)
        headless.endFrame = headless.events.empty() ? 0 : lastFrame + 1;
    // An empty script gets an end frame of 0, so the first poll already closes the window.
    return true;
}

}  // namespace plat
