// Engine-internal hooks between modules: what one module must ask of another that the game
// never calls. Not part of the game's interface.
#pragma once

#include "engine/platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <climits>
#include <memory>

namespace plat {
struct Picture;
}

namespace vx {

struct PendingPicture;

// Every float entry point truncates toward zero. Values no int32 holds (and NaN) give INT32_MIN,
// what the x86 conversion gives, instead of undefined behaviour.
inline int32_t TruncFloat(float value)
{
    if (!(value > -2147483904.0f && value < 2147483648.0f))
        return INT32_MIN;
    return int32_t(value);
}

// Lifetime of the registries. Buffers, files and images are made on first use, fonts and sounds
// by CreateRegistries; DestroyRegistries releases them all, and ShutdownEngine closes the log.
void DestroyBufferRegistry();   // Free every memory buffer; handles start again at 1
void DestroyFileRegistry();     // Delete temporary files, close every stream and folder listing
void CloseDebugLog();           // Close the log; the next line starts a new, empty log
void CreateFontRegistry();      // Font 1 ("Courier", 12, bold) made and selected
void DestroyFontRegistry();     // Free every font
void DestroyImageRegistry();    // Free every image
void SoundInit();               // The sound registry, and the audio device when there is one
void SoundShutdown();           // Free every sound and close the audio device
void SoundUpdate();             // Once a frame: restart looping sounds that ran out
bool SoundRegistryExists();
// SoundLoad for a file whose bytes are in memory (a pack entry): the kind is chosen by name as
// SoundLoad chooses it by the path.
int SoundLoadBytes(const uint8_t* bytes, size_t size, const char* name);

// Engine lifetime (app_entry.cpp)
void CreateRegistries();        // Fonts, then sounds, as the device start-up makes them
void DestroyRegistries();       // Fonts, buffers, files, images and sounds released in that order; the pack closed

// Device (graphic_mode.cpp, device_states.cpp, scene.cpp)
plat::Device* TheDevice();      // Null before the graphic mode is set
uint32_t TextureFormat();       // The format textures from files are made in
bool Windowed();
void ResetStateCache();         // Every cached state back to the device's defaults
void ReplayStateCache();        // Write the whole cache to the device again (after a reset)
bool& SceneOpen();              // A device scene is open
bool& DrawingToImage();         // Drawing goes to an image, so OpenScene leaves the scene alone
void ResetDrawTarget();         // Forget the draw target: the back buffer, no image
int TextureFilterType();        // 0 point, 1 bilinear, 2 trilinear

// Window (window.cpp)
void CreateDXWindow(int width, int height, int displayMode, uint8_t boxes);  // Open the window or fail fatally
void DestroyDXWindow();         // Close the window and stop its one-second timer
bool WindowExists();
int WindowProc(const plat::Message& message);  // Act on one message
bool WindowCloseRequested();    // The quit message of this window has come
uint8_t& ActiveFlag();          // 1 while the window is usable
uint8_t& RestoreFlag();         // 1 once the device must be restored
const char* WindowTitle();

// Input (input.cpp), fed by the window procedure and the frame step
void KeyMessage(bool down, int code);
void PointerMessage(int x, int y);
void ReadMouseDevice();         // Take this frame's mouse reading and button mask
void ApplyKey(bool down, int code);      // What a key message does to the key table and queue
void ApplyPointer(int x, int y);
void ApplyMouseReading(int x, int y, int wheel, int buttons);  // A frame's reading, buttons as a mask

// The input state a game's frames start from (what a journal carries besides its frames).
struct InputState {
    uint8_t keys[256];
    int32_t pointerX, pointerY;
    int32_t mouseX, mouseY, wheel, wheelTotal;
    int32_t buttons;
    uint8_t mouseLatch;
};
void SaveInputState(InputState* state);
void RestoreInputState(const InputState& state);   // The key queue is emptied

// Input journal (input_journal.cpp): the recorder's ears
void JournalKeyMessage(bool down, int code);
void JournalPointerMessage(int x, int y);
void JournalMouseReading(int x, int y, int wheel, int buttons);
int JournalFrameEnd(int result);  // After a frame step's live work: records it, or plays the next recorded frame; the step's answer
bool JournalCloseRequested();     // While playing: the recorded player had asked to stop by this frame
void JournalFocusLost();          // Recording: the window lost the focus in this frame
int JournalTakeFocusLost();       // Playing: 1 once after the recorded window lost the focus
// The player's own input during playback (live_input.cpp)
void LiveKeyMessage(bool down, int code);
void LiveMouseReading(int x, int y, int wheel, int buttons);
void ResetLiveInput();            // Nothing held, hit or seen: a playback starts
// The program's frame and flip hooks (frame_hooks.cpp)
void RunFrameHook();
void RunFlipHook();
void OpenControllers();         // List the attached controllers
void CloseControllers();

// Frame step and timer
void CountFrame();              // One more frame for the frames-per-second count
void SecondTick();              // The one-second tick: frames per second = frames counted
uint32_t FrameStepCount();      // Frame steps since the program started
bool ProgramEnding();           // The last frame step ended on a quit message

// Start-up timing (start_timing.cpp): with VANTREX_START_LOG naming a file, where the processor
// and wall time from exec to the program's first frame went, added to that file once.
enum StartWork { START_WINDOW, START_PACK, START_PICTURES, START_SOUNDS, START_FONTS, START_WORKS };
// Counts its lifetime toward one kind of work; a timer inside another counts toward the outer one.
class StartTimer {
public:
    explicit StartTimer(StartWork work);
    ~StartTimer();
    StartTimer(const StartTimer&) = delete;
    StartTimer& operator=(const StartTimer&) = delete;

private:
    int work = -1;              // -1: not counting
    double cpu = 0, wall = 0;
};
void NoteEngineEntry(const char* program);
void NoteFirstFrame();          // At every Flip; only the first one after the entry writes the log
void NoteProgramEnd();          // Writes the log of a program that ended before showing a frame

// Images made from a picture already decoded, as LoadImageMemory and LoadFramedImageMemory make
// them from a file's bytes (images.cpp).
int ImageFromPicture(const plat::Picture& picture);
int FramedImageFromPicture(const plat::Picture& sheet, int frameWidth, int frameHeight,
                           int firstFrame, int frameCount);
// An image whose frames wait for a picture that is not decoded yet (pending_pictures.cpp; see
// DeferPictureDecoding). Its frames come when it is first used, or at a Flip.
int WaitingImage(const std::shared_ptr<PendingPicture>& picture, int frameWidth, int frameHeight,
                 int firstFrame, int frameCount);
bool PictureDecodingDeferred();
void DecodeOneWaitingImage();   // The image waiting longest gets its frames
void EndPictureDecoding();      // The registry is gone: nothing waits, decoding is no longer deferred

// The device fitted to the window's output size when it changes (graphic_mode.cpp): the back
// buffer at the output's pixels, the logical frame mapped into it. Called between frames;
// refit sets the mapping again after a reset that kept the size.
void FollowOutputSize(bool refit);
// Whether the back buffer is the output's and the logical frame is mapped into it.
bool OutputMapped();
// A screenshot asked for while the frame is mapped is written at the next Flip that has the
// whole logical frame (screenshots.cpp); at the end, whatever is pending is written as it is.
void WritePendingScreenshot(bool now);

// Device objects that a lost device takes with it (render targets, fonts)
void ReleaseTargetImages();
void RefitShownTargets();       // Shown targets given sources at the output scale (or none at 1)
void RefitLargerSources();     // Pack images take the larger source that suits the new output scale at their next draw
bool RestoreTargetImages();     // False when a target cannot be rebuilt
void ReleaseFonts();
void RecreateFonts();

}  // namespace vx
