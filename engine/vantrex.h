// Vantrex: a small 2D game engine.
//
// The one header a game includes. Every operation is a plain function in namespace vx, over
// integer handles into engine-wide registries (0 means "nothing was made"). Failures come back
// as a 0 handle, 0, -1 or an empty text; nothing throws across this interface.
#pragma once

#include <cstdint>

namespace vx {

//------------------------------------------------------------------------------------------------
// Text: the engine's string (one exact-size, zero-terminated heap block, value semantics)
//------------------------------------------------------------------------------------------------

class VString {
public:
    VString();                              // Make the empty text ""
    VString(const char* text);              // Copy zero-terminated bytes (null gives "")
    VString(const VString& other);          // Copy into a new block
    VString& operator=(const VString& other);  // Copy, then free the old block
    ~VString();                             // Free the block

    const char* c_str() const { return text ? text : ""; }  // Address of the bytes

    char* text;                             // The block: length + 1 bytes, last one 0
};

VString FilledString(int n, uint8_t byte);      // Make max(n, 1) copies of a byte
char* CharAt(const VString& s, int i);          // Address of byte i (unchecked)
void SetCharAt(VString& s, int i, uint8_t byte); // Write byte i (unchecked)

VString Concat(const VString& a, const VString& b);  // Join two texts (at most 255 bytes)
void Append(VString& s, const VString& b);      // Append a text in place, no limit
void Append(VString& s, char ch);               // Append one byte in place
int Len(const VString& s);                      // Count the bytes before the zero byte
VString Left(const VString& s, int n);          // First n bytes, n clamped to 0..Len
VString Right(const VString& s, int n);         // Last n bytes, n clamped to 0..Len
VString Mid(const VString& s, int start, int count);  // Up to count bytes from start
int Instr(const VString& s, const VString& sub, int start);  // Distance of sub from start, or -1
VString Replace(const VString& s, const VString& find, const VString& with);  // Replace every occurrence
VString Upper(VString& s);                      // Upper-case s in place and return a copy
VString Upper(const VString& s);                // Upper-cased copy of a constant text
VString Lower(VString& s);                      // Lower-case s in place and return a copy
VString Lower(const VString& s);                // Lower-cased copy of a constant text
VString Trim(const VString& s);                 // Drop leading and trailing spaces (at most 100 bytes)
VString LSet(const VString& s, int n);          // Cut or pad on the right to n bytes (at most 100)
VString RSet(const VString& s, int n);          // Last n bytes, padded on the left (at most 100)
VString StringOf(const VString& s, int count);  // Repeat s count times
VString Chr(uint8_t byte);                      // One-byte text
int Asc(const VString& s);                      // First byte as a signed value, 0 for ""
int Val(const VString& s);                      // Leading decimal integer, 0 when none
VString Str(int32_t value);                     // Decimal text
VString StrU(uint32_t value);                   // Unsigned decimal text
VString StrF(float value);                      // "%f" text
VString Hex(uint32_t value);                    // "0x%X" text
VString Bin(uint32_t value);                    // Base-2 digits, "0" for 0
int TextEquals(const VString& a, const VString& b);  // 1 when the bytes are equal

inline VString operator+(const VString& a, const VString& b) { return Concat(a, b); }
inline bool operator==(const VString& a, const VString& b) { return TextEquals(a, b) != 0; }

//------------------------------------------------------------------------------------------------
// Random numbers (MT19937) and angle helpers in degrees
//------------------------------------------------------------------------------------------------

void SeedRnd(uint32_t seed);                    // Seed the generator
int Rand(int low, int high);                    // Integer in [low, high); low when equal (no draw)
double Rnd(float low, float high);              // Float in [low, high)
double RndScale(float x);                       // Float in [0, x); 0 when x is 0
double SinDegInt(int angle);                    // Sine of whole degrees
double SinDeg(float angle);                     // Sine of degrees
double CosDeg(float angle);                     // Cosine of degrees
double SinRad(float angle);                     // Sine of radians
double CosRad(float angle);                     // Cosine of radians
float AbsF(float x);                            // Absolute value
void RndPosition(uint32_t* seed, uint64_t* draws);  // The last seed and the words drawn since it
void SetRndPosition(uint32_t seed, uint64_t draws); // Seed, then draw that many words: the same position again

//------------------------------------------------------------------------------------------------
// Files, folders and special paths (handles 1..256). Paths may use '\' and any letter case.
//------------------------------------------------------------------------------------------------

int FileOpenRead(const VString& path);          // Open for reading ("rb")
int FileOpenUpdate(const VString& path);        // Open an existing file for reading and writing
int FileCreate(const VString& path);            // Create or truncate for writing and reading
int FileCreateTemp(const VString& name);        // Create a file in the temporary folder, deleted at shutdown
int FileCreateTempUnique();                     // Create a uniquely named "VTX" file in the temporary folder
void FileClose(int handle);                     // Close (a temporary file keeps its slot and name)
int FolderOpen(const VString& path);            // Start listing a folder
VString FolderNext(int handle);                 // Next name in the folder, "" at the end
void FolderClose(int handle);                   // End the listing and free the slot

int FileReadByte(int handle);                   // Read an unsigned byte
int FileReadShort(int handle);                  // Read an unsigned 16-bit value
int FileReadInt(int handle);                    // Read a signed 32-bit value
float FileReadFloat(int handle);                // Read a 32-bit float
void FileWriteByte(int handle, int value);      // Write one byte
void FileWriteShort(int handle, int value);     // Write 16 bits, little-endian
void FileWriteInt(int handle, int value);       // Write 32 bits, little-endian
void FileWriteFloat(int handle, float value);   // Write a 32-bit float
VString FileReadString(int handle);             // Read up to a zero byte
void FileWriteString(int handle, const VString& s);  // Write the bytes and a zero byte
VString FileReadLine(int handle);               // Read up to CR, LF or CR LF
void FileWriteLine(int handle, const VString& s);    // Write the bytes and CR LF
int FileReadBytes(void* destination, int handle, int offset, int count);  // Read into memory + offset
void FileWriteBytes(const void* source, int handle, int offset, int count);  // Write from memory + offset
int FileReadBuffer(int buffer, int handle, int offset, int count);  // Read into a memory buffer
void FileWriteBuffer(int buffer, int handle, int offset, int count);  // Write from a memory buffer
void FileSeek(int handle, int offset);          // Move to an offset from the start
int FilePos(int handle);                        // The engine's byte position
int FileEof(int handle);                        // 1 when the position has reached the size at open
int FileAvail(int handle);                      // Bytes left before the size at open
int FileSizeOpen(int handle);                   // Size of the file when it was opened
VString FileName(int handle);                   // Path the handle was opened with

int FileType(const VString& path);              // 0 missing, 1 file, 2 folder
int FileSize(const VString& path);              // Length of a file, 0 when it cannot be opened
int FileReplace(const VString& path, const void* bytes, int count);  // Write a whole file in one step (new file beside it, renamed over it); 1 on success
void RemoveStaleTemporaries(const VString& path);  // Remove the new files that FileReplace of path left when its program died
int FileIsRegular(const VString& path);         // 1 when the path itself names a regular file (not a link to one, a folder, a FIFO or a device)
int FileLock(const VString& path, int wait);    // Hold an advisory lock on the file (made when missing) against other programs; wait 1 waits for it, 0 does not. A lock handle, 0 while another holds it, -1 when the file cannot be made or opened
void FileUnlock(int lock);                      // Let a lock go
void FileCopy(const VString& source, const VString& destination);  // Copy, replacing the destination
void FileDelete(const VString& path);           // Delete a file
void CreateFolder(const VString& path);         // Create one folder
void CreatePrivateFolder(const VString& path);  // Create a folder and its missing parents, for the owner only (0700)
int FolderCreateError(const VString& path);     // Create one folder for the owner only (0700): 0 when made, else the system's error number (errno) for why not
int FolderWriteError(const VString& path);      // 0 when files can be made in the folder, else the system's error number (errno) for why not
void DeleteFolder(const VString& path);         // Remove one empty folder
VString CurrentFolder();                        // The process's current folder
int ChangeFolder(const VString& path);          // Change the current folder; 1 when changed
VString FullPath(const VString& path);          // The path from the root, links, "." and ".." followed; "" when it leads nowhere
VString ProgramFolder();                        // The folder of the running program's executable, ending with '/'; "" when unknown
void ExecFile(const VString& path);             // Replace this process with the program at path
VString SpecialFolder(const VString& name);     // "tempdir", "appdir", "systemdir", "windowsdir"
VString ScratchFolder();                        // A private folder kept until the program ends, then removed with all in it; ends with '/', "" when none

//------------------------------------------------------------------------------------------------
// Memory buffers (handles 1..n, zero-filled byte blocks)
//------------------------------------------------------------------------------------------------

int BufferCreate(int size);                     // Make a zero-filled block
void BufferFree(int handle);                    // Free a block; its slot is reused
int BufferSize(int handle);                     // Size in bytes
uint8_t* BufferData(int handle);                // Address of the first byte
void BufferResize(int handle, int newSize);     // Resize, keeping the common bytes, zero-filling the rest
void BufferCopy(int source, int sourceOffset, int destination, int destinationOffset, int count);  // Copy, overlap-safe
void BufferWriteBytes(int handle, int offset, const void* source, int count);  // Copy memory in, cut to fit
void BufferReadBytes(int handle, int offset, void* destination, int count);    // Copy out, cut to what is there
int BufferReadByte(int handle, int offset);     // Read an unsigned byte
int BufferReadWord(int handle, int offset);     // Read an unsigned 16-bit value
int BufferReadInt(int handle, int offset);      // Read a signed 32-bit value
float BufferReadFloat(int handle, int offset);  // Read a 32-bit float
void BufferWriteByte(int handle, int offset, int value);    // Write one byte
void BufferWriteWord(int handle, int offset, int value);    // Write 16 bits
void BufferWriteInt(int handle, int offset, int value);     // Write 32 bits
void BufferWriteFloat(int handle, int offset, float value); // Write a 32-bit float

//------------------------------------------------------------------------------------------------
// Sounds (handles 1..n; WAV, Ogg Vorbis and MP3 files)
//------------------------------------------------------------------------------------------------

int SoundLoad(const VString& path);             // A sound from a file, its kind by the path; the handle even when loading failed
void SoundFree(int handle);                     // Release a sound; its handle is reused
int SoundLoaded(int handle);                    // 1 when the sound's file was decoded (a device to play it on or not)
int SoundPlay(int handle);                      // Start (or restart) the sound; the handle, 0 when invalid
int32_t SoundPlayResult(int handle);            // Start it; the platform's result
void SoundStop(int handle);                     // Stop it (a WAV goes back to its start, an MP3 keeps its place)
int32_t SoundPause(int handle);                 // Pause it where it is
void SoundSetLooping(int handle);               // Loop from now on
int32_t SoundSetVolume(int handle, float volume);   // 0.0 .. 1.0
int32_t SoundSetFrequency(int handle, int hertz);   // Playback rate
int32_t SoundSetPan(int handle, float pan);     // -1.0 right .. 1.0 left
bool SoundIsPlaying(int handle);                // The sound is playing
void SoundSetGroup(int handle, int group);      // Put it in a volume group: 0 effects (every sound's start), 1 ambience
void SetGroupVolume(int group, int percent);    // Level of a group, 0 .. 100 (the player's setting)

// Music: one Ogg Vorbis track at a time, streamed from a pack entry (never decoded whole). A
// looping track is joined at its LOOPSTART/LOOPLENGTH comments; a new track crossfades with the
// one playing over fadeMs. Music is in no group and draws no random numbers.
bool PlayMusicFromPack(const VString& name, bool loop, int fadeMs);  // False (the old one plays on) when missing, not a track or no device
void StopMusic(int fadeMs);                     // Fade the track out and forget it
void SetMusicVolume(int percent);               // Level of the music, 0 .. 100, heard as SetGroupVolume's
void PauseMusic(bool paused);                   // A paused track keeps its place
bool MusicPlaying();                            // A track plays (or is paused); false once a phrase ends

//------------------------------------------------------------------------------------------------
// The pack file (one open at a time) and what loads from it
//------------------------------------------------------------------------------------------------

void OpenPack(const VString& path);             // Open a pack (nothing when one is open)
void ClosePack();                               // Close it
int LoadBufferFromPack(const VString& name);    // A memory buffer holding an entry's bytes; 0 when missing
int LoadBufferFromPackIndex(int index);
int LoadImageFromPack(const VString& name);     // An image from an entry
int LoadImageFromPackIndex(int index);
int LoadFramedImageFromPack(const VString& name, int frameWidth, int frameHeight, int firstFrame, int frameCount);
int LoadFramedImageFromPackIndex(int index, int frameWidth, int frameHeight, int firstFrame, int frameCount);
int LoadSoundFromPack(const VString& name);     // A sound from an entry (decoded from memory)
int LoadSoundFromPackIndex(int index);
int LoadFontFromPack(const VString& name);      // A font named by an entry's text (face and size)
int LoadFontFromPackIndex(int index);
int LoadAnimationFromPack(const VString& name); // An animation from an entry (through a temporary file, deleted with it)
int LoadAnimationFromPackIndex(int index);      // The same by flat index (the file stays until shutdown)
// With flag set, a PNG entry's image is made from the file's header (0 when that does not read)
// and decoded at its first use, or at a Flip; ImageLoaded tells whether its pixels decoded.
void DeferPictureDecoding(int flag);

//------------------------------------------------------------------------------------------------
// The data-file transform (enciphering with a key string) and gzip helpers
//------------------------------------------------------------------------------------------------

int EncryptData(const void* bytes, int length, const VString& key);   // New buffer of length + 17 bytes
int DecryptData(const void* bytes, int length, const VString& key);   // New buffer of length - 17 bytes
void EncryptBuffer(int buffer, const VString& key);                   // Encipher a buffer in place
void DecryptBuffer(int buffer, const VString& key);                   // Decipher a buffer in place
int LoadFileEncrypted(const VString& path, const VString& key);       // New buffer: a file's bytes enciphered
int LoadFileDecrypted(const VString& path, const VString& key);       // New buffer: a file's bytes deciphered
void SaveBufferEncrypted(int buffer, const VString& path, const VString& key);  // Write a buffer enciphered
void SaveBufferDecrypted(int buffer, const VString& path, const VString& key);  // Write a buffer deciphered

int GzipFile(const VString& path, const VString& mode);   // path to path.gz; 1 on success
int GunzipFile(const VString& path);                      // path.gz back to path; 1 on success
uint8_t* GzipMemory(const void* bytes, int length, int* outLength);    // New block (release with free) or null
uint8_t* GunzipMemory(const void* bytes, int length, int* outLength);  // New block (release with free) or null
uint8_t* GzipBytes(const void* bytes, int length, int* outLength);     // The same without temporary files
uint8_t* GunzipBytes(const void* bytes, int length, int limit, int* outLength);  // One whole stream of at most limit bytes, without temporary files; null otherwise

//------------------------------------------------------------------------------------------------
// Log and fatal errors
//------------------------------------------------------------------------------------------------

void DebugLog(const VString& line);             // Append a line to "debug.log" (emptied on the first line of a run)
void SetDebugLogSkipped(int skipped);           // 1: DebugLog writes nothing, for a run that must leave no file behind
[[noreturn]] void RuntimeError(const VString& message);  // Shut down, show the "Runtime Error" box, exit 1

//------------------------------------------------------------------------------------------------
// Window
//------------------------------------------------------------------------------------------------

constexpr int NoMessageWaiting = 0;             // PumpMessages: the queue was empty
constexpr int MessageHandled = 1;               // PumpMessages: one message taken and acted on
constexpr int QuitRequested = 2;                // PumpMessages: the quit message was taken

int PumpMessages();                             // Handle one message: NoMessageWaiting, MessageHandled or QuitRequested
bool CloseRequested();                          // The player asked to stop (close, SIGTERM...): FrameStep answers 0 from then on
void SetWindowTitle(const VString& title);      // Title of the window (79 characters kept)
void SetWindowIcon(int resource);               // Icon from the executable's embedded icon table
void AddIconResource(int number, const void* pictureFile, int size);  // Embed one size of an icon (a PNG file's bytes)
void SetWindowIconFile(const VString& path);    // Icon from a picture file, at 32 x 32
void HidePointer();                             // Hide the system pointer over the window
void ShowPointer();                             // Show the system pointer again
void SetFullScreen(int on);                     // Switch between full screen and a window now, as Alt+Enter does (where the platform can)
bool WindowPlace(int* x, int* y, int* width, int* height);  // The window's place and client size on the desktop; false in full screen or where the host places it
void SetWindowPlace(int x, int y, int width, int height);    // Move and size the window, kept on a display that exists (not in full screen)
void CapturePointer(bool on);                   // Let the window hold the mouse while focused with the pointer hidden (on at start)
void OnWindowModeChange(void (*handler)(bool fullScreen));  // Call handler when the player switches window and full screen (Alt+Enter)
void OnSuddenEnd(void (*handler)());            // Call handler at once, between frame steps, when the program may be ended before the next one (a browser tab hidden or closed); it must not wait or draw

//------------------------------------------------------------------------------------------------
// Graphic mode, device and scene
//------------------------------------------------------------------------------------------------

constexpr int FullScreenMode = 1;               // Display mode: the whole screen
constexpr int WindowedMode = 2;                 // Display mode: a window on the desktop
constexpr uint8_t NoWindowBoxes = 0;            // A windowed window without minimise and maximise boxes
constexpr uint8_t WindowBoxes = 1;              // With them (the desktop's window manager has the last word)

uint8_t SetGraphicMode(int width, int height, int depth, int displayMode, uint8_t boxes);  // Window + device + 2D state (FullScreenMode or WindowedMode)
uint8_t SetGraphicMode3D(int width, int height, int depth, int displayMode, uint8_t boxes); // The same, for a 3D camera
void OpenScene();                               // Begin the frame's scene unless one is open
void ClearScreen();                             // Clear the target with the clear colour
int Flip();                                     // End the scene and present; 0 when no scene was open
void SetClearColor(uint32_t argb);              // Clear colour as packed ARGB
void SetClearRGB(uint8_t red, uint8_t green, uint8_t blue);  // Opaque clear colour
void SetTextureFilter(int type);                // 0 point, 1 bilinear, 2 trilinear
void SetZWrite(int flag);                       // Depth writes on or off
void SetBlend(int source, int destination);     // Blend factors (Direct3D 9 numbering)
void SetDrawViewport(int x, int y, int width, int height);  // Drawing viewport
void SetRenderState(uint32_t state, uint32_t value);         // Set a render state and cache it
void SetRenderStateCached(uint32_t state, uint32_t value);   // Set it only if it differs from the cache
void SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);        // Set and cache
void SetTextureStageStateCached(uint32_t stage, uint32_t type, uint32_t value);  // Only if it differs
void SetSamplerState(uint32_t type, uint32_t value);         // Set on samplers 0 and 1 and cache
void SetSamplerStateCached(uint32_t type, uint32_t value);   // Only if it differs
void VisibleArea(float* left, float* top, float* right, float* bottom);  // The output in logical pixels: past 0 .. width where there are bars
void SetWideViewport(bool on);                  // While on, draws may reach the bars around the frame (off: the viewport only)
int ScreenWidth();                              // Viewport width
int ScreenHeight();                             // Viewport height
int ScreenDepth();                              // 16 or 32
int GraphicModeCount();                         // Number of listed display modes
int GraphicModeWidth(int i);                    // Width of mode i, 0 past the end
int GraphicModeHeight(int i);                   // Height of mode i
int GraphicModeRefresh(int i);                  // Refresh rate of mode i
int GraphicModeExists(int width, int height, int depth);  // 1 when such a mode is listed
VString VideoCardName();                        // The adapter's description
uint32_t TextureMemory();                       // Available texture memory in bytes

//------------------------------------------------------------------------------------------------
// Images (handles 1..n) and drawing them
//------------------------------------------------------------------------------------------------

constexpr int BACK_BUFFER = -1;                 // The back buffer, as a draw target or capture source
constexpr int FRONT_BUFFER = int(0xEFFFFFFF);   // The picture on screen, as a capture source

int LoadImageFile(const VString& path);         // One-frame image from a PNG, JPEG, BMP or DDS file
int LoadImageMemory(const void* bytes, int size);  // The same from a file's bytes in memory
int LoadFramedImageFile(const VString& path, int frameWidth, int frameHeight, int firstFrame, int frameCount);  // Frames cut row by row from a sheet
int LoadFramedImageMemory(const void* bytes, int size, int frameWidth, int frameHeight, int firstFrame, int frameCount);
int CreateBlankImage(int width, int height, int frameCount);  // Image of empty frames
int CopyImage(int handle);                      // Duplicate an image with its own textures
void FreeImage(int handle);                     // Release an image; its handle is reused
int ImageLoaded(int handle);                    // 1 when an image with its pixels (a deferred one is decoded now), else 0
int ImageWidth(int handle);                     // Draw width, truncated
int ImageHeight(int handle);                    // Draw height, truncated
void ResizeImage(int handle, int width, int height);      // Draw size (the overlap test follows it)
void ResizeImage(int handle, float width, float height);  // The same, sizes truncated first
void SetImageHotspot(int handle, int x, int y); // Point of the image placed at the draw position
void CentreImageHotspot(int handle);            // Hotspot at the centre of the draw size
int ImageHotspotX(int handle);                  // Hotspot, truncated
int ImageHotspotY(int handle);
void SetCentreOnLoad(int flag);                 // Images made from now on start centred
void SetImageTint(int handle, int red, int green, int blue);        // Tint colour, alpha kept (low 8 bits each)
void SetImageTint(int handle, float red, float green, float blue);  // The same, truncated first
void SetImageAlpha(int handle, int alpha);      // Tint alpha, colour kept
int SelectImageFrame(int handle, int frame);    // Frame for whole-image operations; returns the handle
void SetImagePixelArt(int handle);              // Drawn in whole texels at a window's scale, never smoothed

void DrawImage(int handle, int x, int y, int frame);      // Frame with its hotspot at (x, y), blended
void DrawImage(int handle, float x, float y, int frame);  // The same, position truncated
void DrawImageOpaque(int handle, int x, int y, int frame);  // Without blending
void DrawImageMirrored(int handle, int x, int y, int frame, bool leftRight, bool upDown);  // Blended, its picture turned over left to right and/or top to bottom
void DrawImagePart(int handle, int x, int y, uint32_t sourceX, uint32_t sourceY, uint32_t sourceWidth, uint32_t sourceHeight, int frame);  // A part, in draw-size pixels
void DrawImagePartOpaque(int handle, int x, int y, uint32_t sourceX, uint32_t sourceY, uint32_t sourceWidth, uint32_t sourceHeight, int frame);
void TileImageOverScreen(int handle, int offsetX, int offsetY, int frame);        // Cover the viewport
void TileImageOverScreenOpaque(int handle, int offsetX, int offsetY, int frame);

bool ImagesOverlap(int a, int ax, int ay, int frameA, int b, int bx, int by, int frameB);  // Pixel-exact overlap of two drawn frames
bool ImagesOverlap(int a, float ax, float ay, int frameA, int b, float bx, float by, int frameB);
bool RectsOverlap(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh);  // Closed rectangles share a point

//------------------------------------------------------------------------------------------------
// Animated images (GIF and AVI): an image whose picture follows the frames as time passes
//------------------------------------------------------------------------------------------------

int LoadAnimation(const VString& path, bool deleteWhenFreed);  // Image playing a GIF or AVI file; 0 when unusable
bool UpdateAnimation(int handle);               // Advance by the time passed; false when it just looped (or is no animation)
int32_t AnimationFrame(int handle);             // Frame index reached, 0 for no animation
void FreeAnimation(int handle);                 // Release an animation and its image (and its file, when asked)
void FreeAllAnimations();                       // Release every animation (engine shutdown)
void DrawAnimation(int handle, int x, int y);   // Draw its picture unblended, hotspot at (x, y)
void SetImagePixels(int handle, const uint32_t* pixels, int frame);  // Replace a frame's texels (ARGB, rows top down, texture size)

//------------------------------------------------------------------------------------------------
// Primitives and pixels (in the drawing colour, into the current draw target)
//------------------------------------------------------------------------------------------------

void SetDrawColour(int red, int green, int blue, int alpha);        // Drawing and text colour (low 8 bits each)
void SetDrawColour(float red, float green, float blue, float alpha);  // The same, truncated first
void SetDrawColourARGB(uint32_t argb);          // Drawing colour as packed ARGB
int DrawColourRed();                            // Bytes of the drawing colour
int DrawColourGreen();
int DrawColourBlue();
void PlotPoint(int x, int y);                   // One point
void DrawLine(int x1, int y1, int x2, int y2);  // One line
void DrawRectangle(int x, int y, int width, int height, uint8_t filled);      // Corners (x, y), (x + w - 1, y + h - 1)
void DrawRectangle(float x, float y, int width, int height, uint8_t filled);  // The same, position truncated
void DrawEllipse(int x, int y, uint32_t width, uint32_t height, uint8_t filled);  // Ellipse in a box
void CopyRectangle(uint32_t sourceX, uint32_t sourceY, uint32_t width, uint32_t height, uint32_t destinationX, uint32_t destinationY, int source, int destination);  // Copy pixels between images and the screen
void CopyRectangle(float sourceX, float sourceY, float width, float height, float destinationX, float destinationY, int source, int destination);
void LockPixels(int target);                    // Make a target's pixels addressable
void UnlockPixels(int target);                  // Put them back
uint32_t ReadLockedPixel(int x, int y, int target);            // ARGB of a locked pixel
void WriteLockedPixel(int x, int y, uint32_t argb, int target);  // Write a locked pixel
uint32_t ReadPixel(int x, int y, int target);   // ARGB of one pixel
void PlotPixel(int x, int y, uint32_t argb, int target);  // One point of a colour into a target
void CopyPixel(int sourceX, int sourceY, int source, int destinationX, int destinationY, int destination);
void CopyLockedPixel(int sourceX, int sourceY, int source, int destinationX, int destinationY, int destination);
uint32_t PickDrawColour(int x, int y);          // Drawing colour from a back-buffer pixel

//------------------------------------------------------------------------------------------------
// Text and fonts
//------------------------------------------------------------------------------------------------

int LoadFont(const VString& face, int size, uint8_t bold, uint8_t italic);  // A font by face name and pixel height
void SelectFont(int handle);                    // Font for every text operation
void FreeFont(int handle);                      // Release a font; its handle is reused
int FontLoaded(int handle);                     // 1 when the font's face was found and opened
void DrawText(int x, int y, const VString& text, uint8_t centreX, uint8_t centreY);      // Text in the drawing colour
void DrawText(float x, float y, const VString& text, uint8_t centreX, uint8_t centreY);  // The same, position truncated
int TextWidth(const VString& text);             // Width of the widest line
int TextHeight(const VString& text);            // Line height
int LineHeight();                               // Height of "|"
int CharWidth();                                // Width of "X"

//------------------------------------------------------------------------------------------------
// Render targets, image files and screenshots
//------------------------------------------------------------------------------------------------

int CreateTargetImage(int width, int height);   // Image that can be drawn into
int CreateShownTargetImage(int width, int height);  // The same, only ever shown: drawn sharp at the window's scale too
void SetDrawTarget(int target);                 // Draw into an image or back to the back buffer
int BackBufferTarget();                         // BACK_BUFFER
int FrontBufferTarget();                        // FRONT_BUFFER
void SaveImageFile(int target, const VString& path);     // Write an image or the screen; format by extension
void LoadFileIntoImage(int target, const VString& path); // Put a picture file into an image or onto the screen
void SaveScreenshot(const VString& path);       // Back buffer to the first free numbered file
void SaveScaledScreenshot(const VString& path, int width, int height);  // The same, scaled

//------------------------------------------------------------------------------------------------
// Frame step and timing
//------------------------------------------------------------------------------------------------

int FrameStep();                                // Messages, restore, input, sound; 0 ends the loop
double FrameTimer(int command);                 // 0 reset, 1 start, 2 stop, 3 advance, 4 absolute, 5 app, 6 elapsed
double ElapsedSeconds();                        // Seconds since the previous elapsed reading
void ResetTimer();                              // Restart the timer
int FramesPerSecond();                          // Frames counted in the last whole second
uint32_t Millisecs();                           // The system's millisecond count
void Delay(int milliseconds);                   // Sleep
uint32_t CalendarSeconds();                     // Seconds since 1 January 1970 UTC, as 32 bits
VString CurrentDate();                          // "07 MAR 2005"
VString CurrentTime();                          // "13:05:59"
void SleepMostOf(double seconds);               // Sleep all but the last moment of a wait; nothing on a virtual clock

//------------------------------------------------------------------------------------------------
// Keyboard, mouse and game controllers
//------------------------------------------------------------------------------------------------

int KeyDown(int code);                          // 1 while a key (virtual-key code) is held
int KeyHit(int code);                           // The key's flag, then cleared
void FlushKeys();                               // Clear the key table and the key queue
int KeyHeld(int code);                          // 1 while the player's hand holds a key, whatever KeyHit and FlushKeys cleared (never journaled: not for play)
int WaitKey();                                  // Wait for a key-down; its code
int GetChar();                                  // Next queued key as a character, 0 when none
int GetKeyCode();                               // Next queued key as its key code, 0 when none
int KeyChar(int code);                          // The character GetChar makes of a key code, with the modifiers held now
int BeginTextEntry();                           // Turn on typed text; 1 when the keyboard layout's text will come to GetTypedChar
void EndTextEntry();                            // Turn typed text off and drop what was not read
int GetTypedChar();                             // Next character the keyboard layout typed (Windows-1252), 0 when none
int MouseX();                                   // Pointer position
int MouseY();
int MouseXSpeed();                              // Relative movement of the last reading
int MouseYSpeed();
int MouseZSpeed();
int MouseZ();                                   // Wheel total
int MouseButtons();                             // Held buttons: bit 0 left, 1 right, 2 middle
int MouseDown(int mask);                        // 1 when every button of the mask is held
int MouseReleased(int mask);                    // 1 once when the mask stops being all held
void FlushMouse();                              // Forget the held buttons until the next reading
int WaitMouse();                                // Wait for a button; the mask
void MoveMouse(int x, int y);                   // Move the pointer
VString JoyName(int j);                         // Controller name
int JoyType(int j);                             // 1 gamepad, 2 joystick/driving/flight, 0 other
int JoyDown(int button, int j);                 // 1 while button (1-based) is held
int JoyHit(int button, int j);                  // 1 once when the button is released
int GetJoy(int j);                              // First held button (1..128) or 0
int WaitJoy(int j);                             // Wait while any button is held
float JoyX(int j);                              // Axes as -1 .. 1
float JoyY(int j);
float JoyZ(int j);
float JoyXDir(int j);                           // Axes as -1, 0 or 1
float JoyYDir(int j);
float JoyZDir(int j);
int JoyHat(int j);                              // First point-of-view value
void UpdateJoys();                              // Read every controller now
void SetMouseSensitivity(float factor);         // Factor on relative mouse movement (1 as it comes)
// Gamepad buttons in the common layout, for SetPadButtonKey.
constexpr int PadA = 0, PadB = 1, PadX = 2, PadY = 3, PadBack = 4, PadGuide = 5, PadStart = 6,
              PadLeftStick = 7, PadRightStick = 8, PadLeftShoulder = 9, PadRightShoulder = 10,
              PadDpadUp = 11, PadDpadDown = 12, PadDpadLeft = 13, PadDpadRight = 14;
void SetPadButtonKey(int button, int code);     // Key code (1..255, 0 none) a pad button sends from now on; A stays the left mouse button too
int FocusLost();                                // 1 once after the window lost the focus
void SetVsync(int on);                          // Present in step with the display (windows opened from now on)

//------------------------------------------------------------------------------------------------
// Input journal: the input every frame step read, recorded or played back (exact replays)
//------------------------------------------------------------------------------------------------

void JournalRecord();                           // Keep the input state now and each frame step's input from now on
void JournalStop();                             // Stop recording or playing back: live input again
int JournalRecording();                         // 1 while recording
int JournalSize();                              // Bytes of the recorded journal
const uint8_t* JournalData();                   // The recorded journal (valid until the next record or play)
int JournalPlay(const void* bytes, int size);   // Frame steps read a journal from now on; 0 (and nothing played) when it is damaged
int JournalPlaying();                           // 1 from JournalPlay until JournalStop
int JournalEnded();                             // 1 once the played journal ran out or was cut short: every frame step then answers 0
void JournalCutShort();                         // End the playback now
int JournalFrames();                            // Frame steps recorded, or played back so far
int JournalLength(const void* bytes, int size); // Frame steps a journal holds, -1 when it is damaged
int LiveKeyDown(int code);                      // While playing back: 1 while the player holds a key
int LiveKeyHit(int code);                       // While playing back: the player pressed a key, then cleared
int LiveInputSeen();                            // While playing back: 1 once any key, button or movement came from the player, then cleared
void SetFrameHook(void (*hook)());              // Called at the start of every frame step (0 for none)
void SetFlipHook(void (*hook)());               // Called by Flip before the frame is shown (0 for none)

//------------------------------------------------------------------------------------------------
// Process entry and engine lifetime
//------------------------------------------------------------------------------------------------

// Run a program on the engine: keep the command line, clear the key state, call gameMain, shut
// the engine down. Every program's main calls this; returns the process exit code.
int RunProgram(int argc, char** argv, void (*gameMain)());
VString AppCommandLine();                       // The command line the program was started with
void ShutdownEngine();                          // Release every registry and device; safe to call twice
void RunHeadless();                             // No window, sound or real time for this process (before the graphic mode)
void SetDrawingSkipped(int skipped);            // Drawing and presenting do nothing; sizes, states and the game go on
const char* EngineVersion();                    // The engine's release, "1.7"

}  // namespace vx
