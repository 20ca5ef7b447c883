// The one window: its creation, the window procedure that turns messages into key, pointer and
// activation state, the message pump, title, icon and pointer.
#include "engine/internal.h"
#include "engine/platform/codecs.h"
#include "engine/platform/platform.h"
#include "engine/vantrex.h"

#include <cstring>
#include <utility>
#include <vector>

namespace vx {

static bool windowOpen;
static char titleBuffer[80] = "Vantrex";
static bool pointerVisible = true;      // the pointer handle: the arrow, or none when hidden
static bool timerRunning;
static uint32_t lastTick;
static uint8_t activeFlag = 1;
static uint8_t restoreFlag;
// Set when the quit message is taken and kept for the rest of the window's life: the player who
// closed the window wants the program to stop, not just the screen that happened to be running.
static bool closeRequested;
static uint8_t focusLostLatch;
static bool captureWanted = true;
static void (*windowModeHandler)(bool fullScreen);

struct IconResource {
    int number;
    int width, height;
    std::vector<uint32_t> argb;
};
static std::vector<IconResource> icons;

uint8_t& ActiveFlag() { return activeFlag; }
uint8_t& RestoreFlag() { return restoreFlag; }
bool WindowExists() { return windowOpen; }
bool WindowCloseRequested() { return closeRequested; }
// While a journal plays, the game hears the recorded player's wish to stop, not the viewer's.
bool CloseRequested() { return JournalPlaying() ? JournalCloseRequested() : closeRequested; }

// While a journal plays, the mouse is the viewer's, who steers nothing: it is never held.
static void ApplyCapture()
{
    const plat::Backend& backend = plat::Current();
    if (windowOpen && backend.CapturePointer)
        backend.CapturePointer(captureWanted && !JournalPlaying());
}

void DestroyDXWindow()
{
    timerRunning = false;
    if (windowOpen) {
        plat::Current().CloseWindow();
        windowOpen = false;
    }
}

void CreateDXWindow(int width, int height, int displayMode, uint8_t boxes)
{
    (void)boxes;   // the desktop's window manager decides the frame of a windowed window
    DestroyDXWindow();
    pointerVisible = true;
    closeRequested = false;
    if (!plat::Current().OpenWindow(width, height, displayMode == FullScreenMode, titleBuffer))
        RuntimeError("CreateDXWindow : Cannot create window");
    windowOpen = true;
    plat::Current().ShowPointer(pointerVisible);
    ApplyCapture();
    timerRunning = true;
    lastTick = plat::Current().Milliseconds();
}

static void ReleaseLostObjects()
{
    ReleaseTargetImages();
    ReleaseFonts();
}

int WindowProc(const plat::Message& msg)
{
    switch (msg.message) {
    case plat::WM_ACTIVATE: {
        uint32_t state = msg.wParam & 0xFFFF;
        bool minimised = (msg.wParam >> 16) != 0;
        // The game's focus is the recorded player's while a journal plays, not the viewer's.
        if (state == 0 && !JournalPlaying()) {
            focusLostLatch = 1;
            JournalFocusLost();
        }
        if (state == 1 || state == 2)
            activeFlag = 1;
        else if (state == 0 && minimised) {
            ReleaseLostObjects();
            activeFlag = 0;
            restoreFlag = 1;
        }
        return 0;
    }
    case plat::WM_PAINT:
        return 0;
    case plat::WM_CLOSE:
        plat::PostMessage({plat::WM_QUIT, 0, 0});
        return 0;
    case plat::WM_SETCURSOR:
        plat::Current().ShowPointer(pointerVisible);
        return 1;
    case plat::WM_KEYDOWN:
        KeyMessage(true, int(msg.wParam));
        return 0;
    case plat::WM_KEYUP:
        KeyMessage(false, int(msg.wParam));
        return 0;
    case plat::WM_MOUSEMOVE:
        PointerMessage(int(msg.lParam & 0xFFFF), int(msg.lParam >> 16));
        return 0;
    case plat::WM_TIMER:
        SecondTick();
        return 0;
    case plat::WM_FULLSCREEN:
        // Presentation only: no journal hears of it, as it changes nothing in play.
        if (windowModeHandler)
            windowModeHandler(msg.wParam != 0);
        return 0;
    default:
        return 0;
    }
}

int PumpMessages()
{
    const plat::Backend& backend = plat::Current();
    backend.PollEvents(FrameStepCount());
    if (plat::TakeStopSignal())
        plat::PostMessage({plat::WM_CLOSE, 0, 0});
    if (timerRunning && backend.Milliseconds() - lastTick >= 1000) {
        lastTick += 1000;
        plat::PostMessage({plat::WM_TIMER, 0, 0});
    }
    plat::Message msg;
    if (!plat::PeekMessage(&msg))
        return NoMessageWaiting;
    plat::TakeMessage(&msg);
    if (msg.message == plat::WM_QUIT) {
        closeRequested = true;
        return QuitRequested;
    }
    WindowProc(msg);
    return MessageHandled;
}

void SetWindowTitle(const VString& title)
{
    strncpy(titleBuffer, title.c_str(), sizeof titleBuffer - 1);
    titleBuffer[sizeof titleBuffer - 1] = 0;
    if (windowOpen)
        plat::Current().SetTitle(titleBuffer);
}

const char* WindowTitle()
{
    return titleBuffer;
}

void AddIconResource(int number, const void* pictureFile, int size)
{
    plat::Picture picture;
    if (!pictureFile || size <= 0 || !plat::DecodePicture(pictureFile, size_t(size), &picture))
        return;
    icons.push_back({number, picture.width, picture.height, std::move(picture.argb)});
}

void SetWindowIcon(int resource)
{
    // The desktop scales the icon to wherever it shows it, so the largest size serves best.
    const IconResource* best = nullptr;
    for (const IconResource& icon : icons)
        if (icon.number == resource && (!best || icon.width > best->width))
            best = &icon;
    if (best && windowOpen)
        plat::Current().SetIcon(best->argb.data(), best->width, best->height);
}

void SetWindowIconFile(const VString& path)
{
    std::vector<uint8_t> bytes;
    plat::Picture picture;
    if (!plat::ReadWholeFile(plat::ResolvePath(path.c_str()), &bytes, 16u << 20) ||
        !plat::DecodePicture(bytes.data(), bytes.size(), &picture))
        return;
    // The icon is taken at 32 x 32, whatever the picture's size: nearest texel, no smoothing.
    const int size = 32;
    uint32_t icon[size * size];
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            icon[y * size + x] =
                picture.argb[size_t(y * picture.height / size) * picture.width + x * picture.width / size];
    if (windowOpen)
        plat::Current().SetIcon(icon, size, size);
}

int FocusLost()
{
    if (JournalPlaying())
        return JournalTakeFocusLost();
    int lost = focusLostLatch;
    focusLostLatch = 0;
    return lost;
}

void HidePointer()
{
    pointerVisible = false;
    WindowProc({plat::WM_SETCURSOR, 0, 0});
}

void ShowPointer()
{
    pointerVisible = true;
    WindowProc({plat::WM_SETCURSOR, 0, 0});
}

void CapturePointer(bool on)
{
    captureWanted = on;
    ApplyCapture();
}

void SetFullScreen(int on)
{
    const plat::Backend& backend = plat::Current();
    if (windowOpen && backend.SetFullScreen)
        backend.SetFullScreen(on != 0);
}

bool WindowPlace(int* x, int* y, int* width, int* height)
{
    const plat::Backend& backend = plat::Current();
    plat::WindowRect place{};
    if (!windowOpen || !backend.WindowPlace || !backend.WindowPlace(&place))
        return false;
    if (x) *x = place.x;
    if (y) *y = place.y;
    if (width) *width = place.width;
    if (height) *height = place.height;
    return true;
}

void SetWindowPlace(int x, int y, int width, int height)
{
    const plat::Backend& backend = plat::Current();
    if (windowOpen && backend.SetWindowPlace && width > 0 && height > 0)
        backend.SetWindowPlace({x, y, width, height});
}

void OnWindowModeChange(void (*handler)(bool fullScreen))
{
    windowModeHandler = handler;
}

void OnSuddenEnd(void (*handler)())
{
    plat::SetSuddenEndHandler(handler);
}

}  // namespace vx
