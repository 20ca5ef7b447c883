// The input journal: everything a program's frame steps read from the player, kept as a compact
// byte stream, and played back into the same frame steps later. With the random generator's
// position and the program's own state, that is all an exact replay needs, because the engine
// is stepped by frames and reads its input nowhere else.
//
// While a journal plays, the live window keeps running (its messages, its device, its sound),
// but the player's keys and mouse go to a table of their own that the replay's viewer reads
// (live_input.cpp).
//
// The stream: one opcode byte, then its operands; numbers are LEB128 varints, signed ones
// zigzag-coded. The first entry is the input state the frames start from.
#include "engine/internal.h"
#include "engine/vantrex.h"

#include <cstring>
#include <vector>

namespace vx {

namespace {

enum Op : uint8_t {
    OpFrameOn = 1,      // a frame step ended, answering 1
    OpFrameOff = 2,     // a frame step ended, answering 0
    OpKeyDown = 3,      // code
    OpKeyUp = 4,        // code
    OpPointer = 5,      // x, y
    OpMouse = 6,        // x, y, wheel, buttons (one byte)
    OpMouseSame = 7,    // the mouse read the same as in the last OpMouse
    OpStart = 8,        // 32 bytes of held keys, pointer x, y, mouse x, y, wheel, wheel total, buttons, latch
    OpQuietFrames = 9,  // count (2..255): frames of OpMouseSame then OpFrameOn
    OpClose = 10,       // the player asked to stop (the window's close, a signal)
    OpFocusLost = 11,   // the window lost the focus
};

struct Reading {
    int32_t x, y, wheel, buttons;
    bool operator==(const Reading& o) const
    {
        return x == o.x && y == o.y && wheel == o.wheel && buttons == o.buttons;
    }
};

enum Mode { Off, Recording, Playing };

Mode mode = Off;
std::vector<uint8_t> recorded;      // the journal being recorded (kept after it stops)
std::vector<uint8_t> frameBytes;    // this frame's entries, until the frame ends
bool frameQuiet;                    // this frame so far is only the same mouse reading
int quietRun;                       // quiet frames not yet written
Reading lastReading;
int frames;

std::vector<uint8_t> played;        // the journal being played
size_t readAt;
int quietLeft;                      // quiet frames of the current run still to play
bool ended;
bool focusLost;                     // playing: the recorded window lost the focus, not yet asked
bool closeSeen;                     // recording: the close is in the journal; playing: it was read
InputState liveBefore;              // the input state playback took over, given back at the stop

//------------------------------------------------------------------------------------------------
// Encoding
//------------------------------------------------------------------------------------------------

void PutVarint(std::vector<uint8_t>& out, uint32_t value)
{
    while (value >= 0x80) {
        out.push_back(uint8_t(value | 0x80));
        value >>= 7;
    }
    out.push_back(uint8_t(value));
}

void PutSigned(std::vector<uint8_t>& out, int32_t value)
{
    PutVarint(out, (uint32_t(value) << 1) ^ uint32_t(value >> 31));
}

// A reader that never reads past its end: once it fails, every read answers 0 and ok stays false.
struct Reader {
    const uint8_t* bytes;
    size_t size;
    size_t at;
    bool ok;

    uint8_t Byte()
    {
        if (at >= size) {
            ok = false;
            return 0;
        }
        return bytes[at++];
    }
    uint32_t Varint()
    {
        uint32_t value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            uint8_t b = Byte();
            if (!ok)
                return 0;
            if (shift == 28 && b > 0x0F) {
                ok = false;
                return 0;
            }
            value |= uint32_t(b & 0x7F) << shift;
            if (!(b & 0x80))
                return value;
        }
        ok = false;
        return 0;
    }
    int32_t Signed()
    {
        uint32_t v = Varint();
        return int32_t((v >> 1) ^ (0u - (v & 1)));
    }
};

// No mouse moves this far in a frame and no pointer sits this far off the window: a journal that
// says so was not recorded, and its numbers would only overflow what adds them up.
constexpr int32_t MaxMouseStep = 1 << 16;
constexpr int32_t MaxPointer = 1 << 16;

bool Within(int32_t v, int32_t limit)
{
    return v >= -limit && v <= limit;
}

bool PossibleReading(const Reading& m)
{
    return Within(m.x, MaxMouseStep) && Within(m.y, MaxMouseStep) && Within(m.wheel, MaxMouseStep);
}

void FlushQuietRun()
{
    while (quietRun > 0) {
        if (quietRun == 1) {
            recorded.push_back(OpMouseSame);
            recorded.push_back(OpFrameOn);
            quietRun = 0;
        } else {
            int n = quietRun > 255 ? 255 : quietRun;
            recorded.push_back(OpQuietFrames);
            recorded.push_back(uint8_t(n));
            quietRun -= n;
        }
    }
}

void NoteEntry(std::vector<uint8_t>&& bytes)
{
    frameQuiet = false;
    frameBytes.insert(frameBytes.end(), bytes.begin(), bytes.end());
}

//------------------------------------------------------------------------------------------------
// Decoding: one recorded frame applied to the input state, or just walked over
//------------------------------------------------------------------------------------------------

enum StepResult { StepFrameOn, StepFrameOff, StepEnd, StepBad };

// Reads entries up to the end of the next frame; applies them when apply is set.
StepResult NextFrame(Reader& r, int* quiet, Reading* last, bool apply, bool* close)
{
    if (*quiet > 0) {
        (*quiet)--;
        if (apply)
            ApplyMouseReading(last->x, last->y, last->wheel, last->buttons);
        return StepFrameOn;
    }
    if (r.at >= r.size)
        return StepEnd;
    for (;;) {
        uint8_t op = r.Byte();
        if (!r.ok)
            return StepBad;
        switch (op) {
        case OpFrameOn:
            return StepFrameOn;
        case OpFrameOff:
            return StepFrameOff;
        case OpKeyDown:
        case OpKeyUp: {
            uint8_t code = r.Byte();
            if (apply)
                ApplyKey(op == OpKeyDown, code);
            break;
        }
        case OpPointer: {
            int32_t x = r.Signed(), y = r.Signed();
            if (!Within(x, MaxPointer) || !Within(y, MaxPointer))
                return StepBad;
            if (apply)
                ApplyPointer(x, y);
            break;
        }
        case OpMouse: {
            Reading m;
            m.x = r.Signed();
            m.y = r.Signed();
            m.wheel = r.Signed();
            m.buttons = r.Byte();
            if (!PossibleReading(m))
                return StepBad;
            *last = m;
            if (apply)
                ApplyMouseReading(m.x, m.y, m.wheel, m.buttons);
            break;
        }
        case OpClose:
            *close = true;
            break;
        case OpFocusLost:
            if (apply)
                focusLost = true;
            break;
        case OpMouseSame:
            if (apply)
                ApplyMouseReading(last->x, last->y, last->wheel, last->buttons);
            break;
        case OpQuietFrames: {
            uint8_t n = r.Byte();
            if (n < 2)
                return StepBad;
            *quiet = n - 1;
            if (apply)
                ApplyMouseReading(last->x, last->y, last->wheel, last->buttons);
            return r.ok ? StepFrameOn : StepBad;
        }
        default:
            return StepBad;
        }
        if (!r.ok)
            return StepBad;
    }
}

// The start entry: the input state the journal's frames begin from.
bool ReadStart(Reader& r, InputState* state)
{
    if (r.Byte() != OpStart)
        return false;
    memset(state, 0, sizeof *state);
    for (int i = 0; i < 32; i++) {
        uint8_t bits = r.Byte();
        for (int b = 0; b < 8; b++)
            state->keys[8 * i + b] = (bits >> b) & 1;
    }
    state->pointerX = r.Signed();
    state->pointerY = r.Signed();
    state->mouseX = r.Signed();
    state->mouseY = r.Signed();
    state->wheel = r.Signed();
    state->wheelTotal = r.Signed();
    state->buttons = r.Byte();
    state->mouseLatch = r.Byte() ? 1 : 0;
    Reading m{state->mouseX, state->mouseY, state->wheel, state->buttons};
    return r.ok && Within(state->pointerX, MaxPointer) && Within(state->pointerY, MaxPointer) &&
           PossibleReading(m);
}

void WriteStart(std::vector<uint8_t>& out, const InputState& state)
{
    out.push_back(OpStart);
    for (int i = 0; i < 32; i++) {
        uint8_t bits = 0;
        for (int b = 0; b < 8; b++)
            if (state.keys[8 * i + b])
                bits |= uint8_t(1 << b);
        out.push_back(bits);
    }
    PutSigned(out, state.pointerX);
    PutSigned(out, state.pointerY);
    PutSigned(out, state.mouseX);
    PutSigned(out, state.mouseY);
    PutSigned(out, state.wheel);
    PutSigned(out, state.wheelTotal);
    out.push_back(uint8_t(state.buttons));
    out.push_back(state.mouseLatch);
}

}  // namespace

//------------------------------------------------------------------------------------------------
// Recording
//------------------------------------------------------------------------------------------------

void JournalRecord()
{
    mode = Recording;
    recorded.clear();
    recorded.reserve(size_t(1) << 16);
    frameBytes.clear();
    frameQuiet = true;
    quietRun = 0;
    frames = 0;
    closeSeen = WindowCloseRequested();
    InputState state;
    SaveInputState(&state);
    WriteStart(recorded, state);
    lastReading = {state.mouseX, state.mouseY, state.wheel, state.buttons};
}

int JournalRecording()
{
    return mode == Recording ? 1 : 0;
}

void JournalKeyMessage(bool down, int code)
{
    if (mode != Recording)
        return;
    NoteEntry({uint8_t(down ? OpKeyDown : OpKeyUp), uint8_t(code)});
}

void JournalPointerMessage(int x, int y)
{
    if (mode != Recording)
        return;
    std::vector<uint8_t> bytes{OpPointer};
    PutSigned(bytes, x);
    PutSigned(bytes, y);
    NoteEntry(std::move(bytes));
}

void JournalMouseReading(int x, int y, int wheel, int buttons)
{
    if (mode != Recording)
        return;
    Reading reading{x, y, wheel, buttons};
    if (reading == lastReading) {
        frameBytes.push_back(OpMouseSame);
        return;
    }
    lastReading = reading;
    std::vector<uint8_t> bytes{OpMouse};
    PutSigned(bytes, x);
    PutSigned(bytes, y);
    PutSigned(bytes, wheel);
    bytes.push_back(uint8_t(buttons));
    NoteEntry(std::move(bytes));
}

int JournalSize()
{
    if (mode == Recording)
        FlushQuietRun();
    return int(recorded.size());
}

const uint8_t* JournalData()
{
    if (mode == Recording)
        FlushQuietRun();
    return recorded.data();
}

//------------------------------------------------------------------------------------------------
// Playback
//------------------------------------------------------------------------------------------------

int JournalLength(const void* bytes, int size)
{
    if (!bytes || size <= 0)
        return -1;
    Reader r{static_cast<const uint8_t*>(bytes), size_t(size), 0, true};
    InputState state;
    if (!ReadStart(r, &state))
        return -1;
    int quiet = 0;
    Reading last{state.mouseX, state.mouseY, state.wheel, state.buttons};
    int count = 0;
    bool close = false;
    for (;;) {
        StepResult step = NextFrame(r, &quiet, &last, false, &close);
        if (step == StepBad)
            return -1;
        if (step == StepEnd)
            return count;
        if (count == INT32_MAX)
            return -1;
        count++;
    }
}

int JournalPlay(const void* bytes, int size)
{
    if (JournalLength(bytes, size) < 0)
        return 0;
    played.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    if (mode != Playing)
        SaveInputState(&liveBefore);
    Reader r{played.data(), played.size(), 0, true};
    InputState state;
    ReadStart(r, &state);
    RestoreInputState(state);
    lastReading = {state.mouseX, state.mouseY, state.wheel, state.buttons};
    readAt = r.at;
    quietLeft = 0;
    frames = 0;
    ended = false;
    closeSeen = false;
    focusLost = false;
    ResetLiveInput();
    mode = Playing;
    return 1;
}

int JournalPlaying()
{
    return mode == Playing ? 1 : 0;
}

int JournalEnded()
{
    return mode == Playing && ended ? 1 : 0;
}

void JournalCutShort()
{
    if (mode == Playing)
        ended = true;
}

void JournalStop()
{
    if (mode == Recording)
        FlushQuietRun();
    if (mode == Playing)
        RestoreInputState(liveBefore);
    mode = Off;
    played.clear();
    played.shrink_to_fit();
}

void JournalFocusLost()
{
    if (mode == Recording)
        NoteEntry({OpFocusLost});
}

int JournalTakeFocusLost()
{
    int lost = focusLost ? 1 : 0;
    focusLost = false;
    return lost;
}

bool JournalCloseRequested()
{
    return closeSeen;
}

int JournalFrames()
{
    return frames;
}

int JournalFrameEnd(int result)
{
    if (mode == Recording) {
        if (!closeSeen && WindowCloseRequested()) {
            closeSeen = true;
            NoteEntry({OpClose});
        }
        if (frameQuiet && result == 1 && !frameBytes.empty() && frameBytes.back() == OpMouseSame &&
            frameBytes.size() == 1) {
            quietRun++;
        } else {
            FlushQuietRun();
            recorded.insert(recorded.end(), frameBytes.begin(), frameBytes.end());
            recorded.push_back(result ? OpFrameOn : OpFrameOff);
        }
        frameBytes.clear();
        frameQuiet = true;
        frames++;
        return result;
    }
    if (mode != Playing)
        return result;
    // The player closed the window: the replay ends with the program.
    if (ended || (result == 0 && ProgramEnding())) {
        ended = true;
        return 0;
    }
    Reader r{played.data(), played.size(), readAt, true};
    StepResult step = NextFrame(r, &quietLeft, &lastReading, true, &closeSeen);
    readAt = r.at;
    if (step == StepEnd || step == StepBad) {
        ended = true;
        return 0;
    }
    frames++;
    return step == StepFrameOn ? 1 : 0;
}

}  // namespace vx
