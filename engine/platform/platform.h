// The platform seam: everything the engine asks of the operating system.
//
// Code outside platform/ (the engine's modules, the game, the tools) includes the seam's faces and
// nothing else from platform/; only the tests and benchmarks of platform's own parts (the device,
// the key maps, frame fitting) reach in for what they test. The faces:
//   platform.h  this header: the backend table (clock, window, input, audio output, message box),
//               whose entries differ between the SDL, web and headless backends, the window's
//               message queue, and the file system face, POSIX on every backend;
//   audio.h     the software mixer and its sound buffers, behind every backend's audio output;
//   codecs.h    pictures, GIF and AVI animations, sound decoding, gzip streams and MD5;
//   fonts.h     fonts matched to Windows face names and rasterised into coverage glyphs;
//   headless_control.h  the choice of backend, and the headless backend's script and controls
//               that tests, benchmarks and the replay tools drive.
// What lies in the subfolders (codecs/, audio/, sdl/, web/, posix/...) implements these faces
// and is included only by other files of platform/.
#pragma once

#include "engine/platform/device/device.h"
#include "engine/platform/handle_slots.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace plat {

//------------------------------------------------------------------------------------------------
// Backend table
//------------------------------------------------------------------------------------------------

// A window message as the window procedure receives it, with the Windows message numbers and
// parameter layouts (virtual-key code in wParam for keys; client x in the low and y in the high
// 16 bits of lParam for mouse moves; for WM_ACTIVATE the low word of wParam is 0 deactivated,
// 1 activated, and the high word is non-zero when minimised).
struct Message {
    uint32_t message;
    uint32_t wParam;
    uint32_t lParam;
};

enum : uint32_t {
    WM_ACTIVATE = 0x0006,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_SETCURSOR = 0x0020,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_TIMER = 0x0113,
    WM_MOUSEMOVE = 0x0200,
    // A message of our own (in the WM_APP range): the player switched the window to full screen
    // (wParam 1) or to a window (wParam 0).
    WM_FULLSCREEN = 0x8000,
};

// What the mouse did since the previous reading: relative movement, wheel, and eight button
// bytes with the high bit set while a button is held (0 left, 1 right, 2 middle).
struct MouseReading {
    int32_t x, y, wheel;
    uint8_t buttons[8];
};

// One game controller as listed at start-up.
struct ControllerInfo {
    char name[260];
    uint8_t deviceType;       // 0x15 gamepad, 0x14 joystick, 0x16 driving, 0x17 flight
};

// A controller reading: axes 0..65535 (centre 32767), point-of-view hats in hundredths of a
// degree clockwise from north or 0xFFFFFFFF when centred, button bytes with the high bit set.
struct ControllerState {
    int32_t x, y, z, rx, ry, rz;
    int32_t slider[2];
    uint32_t pov[4];
    uint8_t buttons[128];
};

// One display mode the monitor offers; format in Direct3D 9 numbering (21 A8R8G8B8,
// 22 X8R8G8B8, 23 R5G6B5, 24 X1R5G5B5, 25 A1R5G5B5).
struct DisplayMode {
    uint32_t width, height, refreshRate, format;
};

// A rectangle on the desktop, in desktop pixels.
struct WindowRect {
    int x, y, width, height;
};

struct Backend {
    const char* name;

    // Ticks per second of the high-resolution counter; fixed for the life of the process.
    uint64_t (*CounterFrequency)();
    // The high-resolution counter now. Never goes backwards.
    uint64_t (*CounterNow)();
    // Milliseconds since some fixed point, wrapping at 2^32.
    uint32_t (*Milliseconds)();
    // Sleeps the calling thread (the headless backend only moves its virtual clock).
    void (*Sleep)(uint32_t milliseconds);
    // Seconds since 1970-01-01 UTC. Headless runs answer a fixed time so a run is reproducible.
    int64_t (*CalendarTime)();
    // Shows a modal box with a caption, a text and one OK button; returns when it is closed.
    // Without a display the text goes to stderr.
    void (*ShowFatalBox)(const char* caption, const char* text);

    // Opens the one window: full screen (scaled, letterboxed) or windowed with a client area of
    // width x height. False when no window can be made.
    bool (*OpenWindow)(int width, int height, bool fullScreen, const char* title);
    // Closes the window if there is one.
    void (*CloseWindow)();
    // Changes the title and the icon (ARGB pixels, rows top down) of the window.
    void (*SetTitle)(const char* title);
    void (*SetIcon)(const uint32_t* argb, int width, int height);
    // Shows or hides the system pointer over the window at once.
    void (*ShowPointer)(bool visible);
    // Moves the system pointer to a client position (no mouse-move message results).
    void (*WarpPointer)(int x, int y);
    // Turns the system's pending events into window messages (PostMessage). frame counts the
    // frame steps so far; the headless backend plays its script by it.
    void (*PollEvents)(uint32_t frame);
    // Reads the mouse since the previous reading. False when the mouse cannot be read.
    bool (*ReadMouse)(MouseReading* reading);
    // Lists attached controllers (at most max); returns the count.
    int (*ListControllers)(ControllerInfo* list, int max);
    // Reads controller i. False when it cannot be read.
    bool (*ReadController)(int i, ControllerState* state);
    // Puts a finished frame (ARGB, pitch in bytes) on the screen.
    void (*Present)(const uint32_t* pixels, int width, int height, int pitch);
    // Lists the display modes of the monitor (at most max); returns the count.
    int (*ListDisplayModes)(DisplayMode* modes, int max);
    // The name of the graphics adapter.
    const char* (*AdapterName)();

    // Starts the audio output on the default device: 44100 Hz, 2 channels, 16 bits, its frames
    // pulled from plat::MixAudio (audio.h). False when there is no usable output
    // device. Called through plat::OpenAudioDevice, never twice without CloseAudio between.
    bool (*OpenAudio)();
    // Stops the output; MixAudio is not called again once it returns.
    void (*CloseAudio)();
    // Names of the output devices (at most max, each cut to 127 bytes and zero-terminated);
    // returns the count.
    int (*ListAudioDevices)(char names[][128], int max);

    // Sleeps for most of the given time on a real clock, to spare the processor while a frame
    // waits out its time: it wakes early by about as much as its sleeps have lately overslept,
    // so a caller that spins on the counter for the rest still ends the wait on time. A virtual
    // clock does not move: its waits cost nothing, and its runs must come out the same however
    // they are paced.
    void (*Rest)(uint64_t nanoseconds);
    // Turns the desktop's text input on or off (its input methods and on-screen keyboard with
    // it). Returns true when, while on, what the player's keyboard layout types will come
    // through PostTypedText; false when text entry has only key codes to go on.
    bool (*TextInput)(bool on);
    // Whether the window may hold the mouse (relative movement that never stops at an edge)
    // while it has the focus and the pointer is hidden; on until told otherwise. Off, the pointer
    // moves freely over and out of the window. A backend without a desktop only keeps the wish.
    void (*CapturePointer)(bool on);
    // Switches the window to full screen or back at once, as the player's Alt+Enter does, with
    // the same WM_FULLSCREEN message; nothing when it already is so. Null where the host, not the
    // game, sizes the picture (a browser page).
    void (*SetFullScreen)(bool on);
    // The size in pixels of what the window shows (its drawable, at the display's own pixel
    // density): frames of this size are presented 1:1. 0 x 0 while there is no window.
    void (*OutputSize)(int* width, int* height);
    // Where the window is on the desktop and the size of its client area, in desktop pixels.
    // False in full screen, with no window, or where the host places it (a browser page).
    bool (*WindowPlace)(WindowRect* place);
    // Moves and sizes the window (not in full screen), kept on a display that exists: a place
    // off every display comes back centred on the first one (PlaceOnDisplays).
    void (*SetWindowPlace)(const WindowRect& place);
};

// Where a window asked for at want goes, given the displays' rectangles (the first is the
// primary): onto the display that holds most of it (shrunk to that display and moved wholly
// inside it), or centred on the first display when it lies on none. want itself when there is
// no display.
WindowRect PlaceOnDisplays(const WindowRect& want, const WindowRect* displays, int count);

// The backend of this process: headless when VANTREX_HEADLESS is set, else the SDL one.
const Backend& Current();

// Moves on whenever a controller is plugged in or pulled out, so the engine lists them again.
uint32_t ControllerListVersion();

//------------------------------------------------------------------------------------------------
// The message queue of the window (shared by every backend)
//------------------------------------------------------------------------------------------------

// Appends a message; backends call it from PollEvents, the engine for WM_QUIT.
void PostMessage(const Message& message);
// Looks at the next message without taking it. False when the queue is empty.
bool PeekMessage(Message* message);
// Takes the next message. False when the queue is empty.
bool TakeMessage(Message* message);
// Empties the queue.
void ClearMessages();
// Whether the key messages posted so far leave a key down: the player's hand, which the engine's
// KeyHit and FlushKeys do not clear (taps.cpp).
bool KeyLevel(uint8_t code);

// Text the player's keyboard layout typed, kept apart from the key messages: it is for text
// entry, never input to play, so no journal sees it. Backends post it as UTF-8; it is kept as
// Windows-1252 bytes, and characters Windows-1252 cannot show (and control characters) are left
// out.
void PostTypedText(const char* utf8);
// Takes the next typed character. False when none is waiting.
bool TakeTypedChar(uint8_t* character);
// Drops every typed character not yet taken.
void ClearTypedText();

// Backends call this when the window is minimised (true) or shown again (false): a minimised
// full-screen window loses the graphics device until the engine resets it.
void WindowMinimised(bool minimised);
// The device that a minimised window loses (null when there is none).
void AttachWindowDevice(Device* device);

// Makes SIGINT and SIGTERM ask the program to stop instead of killing it (a second one still
// kills it). The handler only raises a flag; TakeStopSignal reports it once, and the message pump
// turns it into the window's close message.
void WatchStopSignals();
bool TakeStopSignal();

// The process's own clocks, real whatever the backend (the headless clock is virtual), for the
// start-up timing log: processor time used since exec, all threads together, and a monotonic
// wall clock, both in milliseconds.
double ProcessCpuMilliseconds();
double MonotonicMilliseconds();
// The file VANTREX_START_LOG names, or "" when the start-up timing log is off.
std::string StartLogPath();
// The calendar date and time of a moment (seconds since 1970 UTC) in the local time zone, safe
// from any thread. False when the moment cannot be converted.
bool LocalCalendar(int64_t seconds, std::tm* out);

// The path of the running program's executable, from the root; empty when the system does not
// tell (a browser).
std::string ProgramPath();
// Replaces the process with the program at a system path, its argument list only name; buffered
// stdio output is written out first, since the new program image would drop it. Returns only
// when the program could not be started.
void ExecProgram(const std::string& systemPath, const char* name);
// Bytes of memory the machine has free at this moment; 0 when the system does not tell.
uint64_t FreeMemory();

// The program may be ended before its next frame step with no close its loop could see (a
// browser tab hidden or being closed): the backend calls SuddenEndMayCome at once, from inside
// the event, and it runs the handler the program gave (none: nothing).
void SetSuddenEndHandler(void (*handler)());
void SuddenEndMayCome();

//------------------------------------------------------------------------------------------------
// The player's choices for input and display (every backend honours them)
//------------------------------------------------------------------------------------------------

// Factor on relative mouse movement, for the reading and for a pointer that a relative-mode
// window moves itself; 1 leaves movement as it is. Values outside 0 < factor <= 100 are ignored.
void SetMouseSensitivity(float factor);
float MouseSensitivity();
// Whether windows opened from now on wait for the display's refresh when they present.
void SetVsync(bool on);
bool VsyncWanted();
// The key a gamepad button (PadButton, input_shaping.h) sends from now on, 0 for none; a key
// the button held is let go of, and the new one pressed while it stays held.
void SetPadButtonKey(int button, int code);

//------------------------------------------------------------------------------------------------
// Files and folders (POSIX underneath)
//------------------------------------------------------------------------------------------------

// Turns a path as the engine receives it ("Data\mv.sav") into the path to hand to the system:
// '\' becomes '/', and each component that does not exist as written is replaced by an existing
// entry of the same folder that matches it without regard to letter case. Components that match
// nothing are kept as written, so a file about to be created keeps its given name.
std::string ResolvePath(const char* path);

// Replaces the file at a system path with the given bytes as one step: they are written to a new
// file beside it, flushed to the disk and renamed over it, so a crash or a full disk leaves either
// the old file or the new one, never a mixture. False (and the old file untouched) on failure.
bool ReplaceFile(const std::string& systemPath, const void* bytes, size_t count);
// Copies the regular file source over target as ReplaceFile writes a file, the copy taking the
// permission bits of the source. False (and target untouched) when the source cannot be read
// or the copy cannot be written.
bool CopyFile(const std::string& source, const std::string& target);

// The process's private temporary folder (made on first use with mode 0700 under $TMPDIR or
// /tmp), its path ending with '/'. Empty when it cannot be made.
const std::string& TempFolder();
// Removes the private temporary folder with everything in it; the next TempFolder makes a new one.
void RemoveTempFolder();
// Removes the temporary folders of this user's engine processes that are gone (a killed process
// cannot remove its own), as making the folder does, without making one.
void RemoveStaleTempFolders();

// A second private folder made the same way, for a program that needs one for its whole run: the
// engine's shutdowns leave it alone, and it is removed with everything in it when the process
// exits. Its path ends with '/'; empty when it cannot be made.
const std::string& ScratchFolder();

// Whether anything has this name: a file, a folder, a link (dangling or not), a FIFO...
bool NameTaken(const std::string& systemPath);
// What the path leads to, links followed: 0 nothing (a dangling link included), 1 anything but a
// folder, 2 a folder.
int PathKind(const std::string& systemPath);
// The path from the root that names the same thing, with every link, "." and ".." followed (as
// realpath(3) makes it). Empty when the path leads nowhere or cannot be followed.
std::string FullPath(const std::string& systemPath);

// Removes a name that is not a folder: a file, a link (not what it leads to), a FIFO. False
// when it cannot.
bool RemoveFile(const std::string& systemPath);
// Makes one folder with the permission bits of mode less the umask (0777 for a folder as any
// other, 0700 for the owner only); its parent must exist. 0 when made, else the system's error
// number (errno) for why not, EEXIST when the name is taken.
int MakeFolder(const std::string& systemPath, int mode);
// Removes one empty folder. False when it cannot.
bool RemoveFolder(const std::string& systemPath);
// The process's current folder from the root; empty when it cannot be read.
std::string CurrentFolder();
// Makes the path the process's current folder. False (and the current folder as it was) when it
// cannot.
bool ChangeFolder(const std::string& systemPath);
// 0 when the process may write to the path (for a folder: make and remove names in it), else the
// system's error number (errno) for why not.
int WriteAccess(const std::string& systemPath);

// A folder's names one at a time, "." and ".." among them, in the folder's own order.
struct FolderListing;
// Null when the folder cannot be read.
FolderListing* OpenFolderListing(const std::string& systemPath);
// The next name; false at the end of the folder or when reading it fails.
bool NextFolderName(FolderListing* listing, std::string* name);
void CloseFolderListing(FolderListing* listing);

// Opens a file only when it is a regular file: the open never blocks (a FIFO, a device), and
// anything else counts as missing. flags are open(2)'s; O_TRUNC is applied only to a regular
// file, and a created file gets mode 0666 less the umask. The descriptor, or -1.
int OpenRegularFile(const std::string& systemPath, int flags);
// The same as a C stream, with fopen's modes "rb", "rb+", "wb", "wb+" and "ab"; null when the
// path is not a regular file or cannot be opened so.
FILE* OpenRegularStream(const std::string& systemPath, const char* mode);
// Whether the path itself names a regular file: a symbolic link (whatever it points to), a
// folder, a FIFO or a device does not.
bool IsRegularFile(const std::string& systemPath);
// Makes a new file under a name no other file has: the last six characters of *path, "XXXXXX",
// are replaced to make the name (mkstemp(3): mode 0600), and the file is opened as by "wb+".
// Null, with no file left behind, when it cannot be made.
FILE* CreateUniqueStream(std::string* path);
// The length of the regular file a stream reads, as the file system has it now (not the stream's
// position). False when the stream's file is not a regular file.
bool StreamFileSize(FILE* stream, uint64_t* size);
// Moves a stream to an offset from the file's start, offsets past 2 GiB included. False when it
// cannot.
bool SeekStream(FILE* stream, uint64_t offset);

// Advisory locks between programs: an exclusive lock on a lock file, made when missing.
// Every program that shares a file agrees to hold its lock file's lock around what must not
// interleave; the lock goes with the token or with the program. A token >= 0; LockBusy while
// another holder has it (only without wait); -1 when the lock file cannot be made or opened.
// A second lock of the same file in one program waits for the first like any other holder.
constexpr int LockBusy = -2;
int LockFile(const std::string& systemPath, bool wait);
void UnlockFile(int token);

// Makes the new file a whole-file replacement of target is written to ("<target>.XXXXXX"),
// locked for as long as it is open so that RemoveStaleReplaceTemporaries passes it by. The
// descriptor, or -1.
int MakeReplaceTemporary(const std::string& target, std::string* temporary);
// Removes every "<target>.XXXXXX" that a whole-file replacement of target left behind when its
// process died: regular files of this user with exactly that name pattern and no lock held.
void RemoveStaleReplaceTemporaries(const std::string& target);

}  // namespace plat
