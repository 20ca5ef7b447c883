// The image record and registry shared by the graphics modules (registry, drawing, overlap
// test, primitives, render targets, screenshots, fonts). Not part of the game's interface.
#pragma once

#include "engine/internal.h"
#include "engine/platform/codecs.h"
#include "engine/vantrex.h"

#include <memory>
#include <string>
#include <vector>

namespace vx {

// What makes an image drawable into: the surface drawn into, its system-memory backup of the
// last finished drawing, and the render-to-surface object that brackets the drawing.
struct TargetSurfaces {
    plat::Surface* surface;
    plat::Surface* backup;
    plat::RenderToSurface* renderToSurface;
    bool shown;                  // made by CreateShownTargetImage
    plat::Texture* source;       // its picture at the output scale, drawn along with it; or null
};

// A picture whose decoding waits for the first use of an image made from it (images from a
// pack's PNG entries, while decoding is deferred), shared by every image made from the same bytes.
struct PendingPicture {
    std::vector<uint8_t> bytes;     // the file, until it is decoded
    bool tried = false;
    bool decoded = false;
    plat::Picture picture;          // freed with the last image made from it

    const plat::Picture* Decode();  // Decodes once; null when that failed
};

struct LargerPicture;

struct Image {
    int32_t firstFrame = 0;         // added to every frame index when drawing
    uint32_t frameCount = 0;
    int32_t activeFrame = 0;        // frame of whole-image operations (save, lock, copy, target)
    uint32_t tint = 0xFFFFFFFF;     // diffuse colour of every quad drawn from the image
    float width = 0, height = 0;    // draw size
    float frameWidth = 0, frameHeight = 0;  // pixel size of one frame as loaded
    float hotspotX = 0, hotspotY = 0;       // image point placed at the draw position
    float uExtent = 1, vExtent = 1;         // share of the frame texture the picture covers
    float uOrigin = 0, vOrigin = 0;
    float scaleX = 1, scaleY = 1;   // draw size over frame size, for the overlap test
    std::vector<plat::Texture*> frames;
    int32_t lockedPitch = 0;
    uint8_t* lockedBits = nullptr;
    TargetSurfaces* target = nullptr;
    // Set while the frames wait for their picture: the sizes above are known, frames is empty.
    std::shared_ptr<PendingPicture> pending;
    bool noPixels = false;          // its picture did not decode: it has no frames
    // Its picture at 2x and 3x from the pack's larger packs (null: none), the sources made from
    // it and attached to the frames now, and their scale (0: none).
    std::shared_ptr<LargerPicture> larger;
    std::vector<plat::Texture*> largerFrames;
    int largerScale = 0;
    bool largerStale = false;       // the output scale changed since: fitted again at its next draw
    bool pixelArt = false;          // drawn at an output scale in whole texels
};

// The registry: slot i holds handle i + 1; a freed slot is null and the next image takes it.
struct ImageRegistry {
    std::vector<Image*> items;
    bool centreOnLoad = false;
};
extern ImageRegistry images;

// The image of a handle, or null when the handle names no image (free slot, 0, screen targets).
// An image whose picture waits is given its frames first.
Image* ImageOf(int handle);
// Gives an image whose picture waits its frames (decoding the picture if no other image did).
void MaterialiseImage(Image* image);
// Whether a target value names a slot of the registry (1 .. count, compared unsigned).
bool IsImageHandle(int target);
// Puts a new image into the first free slot (or a new one) and returns its handle.
int AddImage(Image* image);
// Releases everything an image owns and deletes it (not its slot).
void DestroyImage(Image* image);
// Frees every image (engine shutdown).
void DestroyImageRegistry();

// Makes a managed-pool texture of the engine's texture format, cleared to transparent black.
plat::Texture* CreateImageTexture(int width, int height);
// Sizes an image of width x height drawn from the top-left corner of its first frame's texture,
// which may be larger: the frame size is the texture's, the extents the share the picture covers.
void FitImageToTexture(Image* image, int width, int height);
// Centres the hotspot of a new image when SetCentreOnLoad asks for it.
void PlaceHotspot(Image* image);

// A new image of frameCount frames of that size and no textures yet (not in the registry); null
// when a size or the count is not positive.
Image* NewFramedImage(int frameWidth, int frameHeight, int firstFrame, int frameCount);
// Makes the image's frames from a picture: frameCount textures of its frame size, cut from the
// picture as cells left to right and row by row (a whole picture is one cell of its own size).
// False, and no frames, when a texture cannot be made.
bool MakeFrames(Image* image, const plat::Picture& sheet);
// The image no longer waits for its picture (it is being destroyed).
void ForgetWaitingImage(Image* image);

// Copies a rectangle of a picture into the top-left corner of a texture; parts of the
// rectangle outside the picture stay transparent.
void FillTexture(plat::Texture* texture, const plat::Picture& picture, int left, int top,
                 int width, int height);

// The larger pictures (larger_pictures.cpp). OpenLargerPacks opens NAME@2x.VPF and NAME@3x.VPF
// beside the pack NAME.VPF (missing ones are no error); LargerPictureOf hands out the larger
// versions of an entry for an image made from it (null when there are no larger packs).
void OpenLargerPacks(const std::string& path);
void CloseLargerPacks();
std::shared_ptr<LargerPicture> LargerPictureOf(const char* name, int sheetWidth, int sheetHeight);
// Attaches to an image's frames the larger source that suits the output scale now (none at 1),
// decoding it if needed. RefitLargerSources marks every image with larger pictures to be fitted
// so at its next draw, so a change of scale decodes nothing until a picture is drawn.
void FitLargerSources(Image* image);
void ReleaseLargerSources(Image* image);

// The current draw target: an image handle or BACK_BUFFER.
int CurrentTarget();
// A system-memory or image surface holding the target's picture (see the render targets). A
// surface that is not an image's own must be released with plat::ReleaseSurface.
plat::Surface* CaptureSurface(int target);
// The drawing colour (also the text colour).
uint32_t DrawColour();

// Sends one quad (a four-vertex strip) with a texture, or none, to the device.
void DrawQuad(plat::Texture* texture, int left, int top, int right, int bottom, float uLeft,
              float vTop, float uRight, float vBottom, uint32_t colour);

}  // namespace vx
