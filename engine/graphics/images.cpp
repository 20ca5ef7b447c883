// The image registry: images made from picture files (whole or cut into frames), blank images
// and copies; their draw size, hotspot, tint and active frame.
#include "engine/graphics/image.h"
#include "engine/platform/codecs.h"

#include <cstring>

namespace vx {

// The one registry behind every handle; FreeImage only nulls slots, and DestroyImageRegistry alone
// empties it.
ImageRegistry images;

// The record alone, for what needs only an image's sizes, hotspot and tint: a picture that waits
// goes on waiting.
static Image* RecordOf(int handle)
{
    // Handle 0, negative values and the screen-target values fail here, so the index below is
    // always within items; a freed slot passes and yields its null.
    if (!IsImageHandle(handle))
        return nullptr;
    return images.items[size_t(handle) - 1];
}

Image* ImageOf(int handle)
{
    Image* image = RecordOf(handle);
    // Any caller that goes through ImageOf may touch frames afterwards, so a waiting picture is
    // given its frames first; the image is returned either way.
    if (image && image->pending)
        MaterialiseImage(image);
    return image;
}

bool IsImageHandle(int target)
{
    // Compared unsigned, so BACK_BUFFER and FRONT_BUFFER lie above every image handle.
    return uint32_t(target) >= 1 && uint32_t(target) <= images.items.size();
}

int AddImage(Image* image)
{
    // The handle is the slot index plus one, so a reused slot gives out the handle its freed image
    // had.
    return plat::TakeFreeSlot(images.items, image);
}

void DestroyImage(Image* image)
{
    if (!image)
        return;
    // Done first, so the shared waiting picture no longer counts this image before the record
    // goes.
    ForgetWaitingImage(image);
    // Target images own a backup surface, a render-to-surface object and an optional source
    // texture besides their frames.
    if (image->target) {
        plat::ReleaseTexture(image->target->source);
        plat::ReleaseSurface(image->target->backup);
        plat::ReleaseRenderToSurface(image->target->renderToSurface);
        delete image->target;
    }
    // Larger sources are attached to the frames, so they are released before the frames
    // themselves.
    ReleaseLargerSources(image);
    for (plat::Texture* texture : image->frames)
        plat::ReleaseTexture(texture);
    delete image;
}

void DestroyImageRegistry()
{
    // Taken by reference so each slot is nulled right after its image is destroyed.
    for (Image*& image : images.items) {
        DestroyImage(image);
        image = nullptr;
    }
    images.items.clear();
    images.centreOnLoad = false;
    EndPictureDecoding();
}

// Needs at least one frame. Example: a 100x60 picture in a 128x64 texture gives frame size 128x64,
// uExtent 0.78125 and vExtent 0.9375.
void FitImageToTexture(Image* image, int width, int height)
{
    plat::SurfaceDesc desc;
    plat::GetTextureLevelDesc(image->frames[0], 0, &desc);
    image->width = float(width);
    image->height = float(height);
    image->frameWidth = float(desc.width);
    image->frameHeight = float(desc.height);
    image->uExtent = float(width) / float(desc.width);
    image->vExtent = float(height) / float(desc.height);
}

plat::Texture* CreateImageTexture(int width, int height)
{
    plat::Device* device = TheDevice();
    plat::Texture* texture = nullptr;
    // Null for no device or a non-positive size; callers treat null as a failed load.
    if (!device || width <= 0 || height <= 0)
        return nullptr;
    if (plat::CreateTexture(device, uint32_t(width), uint32_t(height), 0, TextureFormat(),
                            plat::POOL_MANAGED, &texture) != plat::DEV_OK)
        return nullptr;
    return texture;
}

// Copies 4 bytes per pixel; texture row y takes picture row top + y. Example: left -2, width 5,
// picture 10 wide gives x0 2 and x1 5, so picture columns 0 to 2 land in texture columns 2 to 4.
void FillTexture(plat::Texture* texture, const plat::Picture& picture, int left, int top,
                        int width, int height)
{
    plat::LockedRect locked;
    // When the lock fails the texture keeps its transparent contents.
    if (plat::LockTextureRect(texture, 0, nullptr, &locked) != plat::DEV_OK)
        return;
    for (int y = 0; y < height; y++) {
        int sy = top + y;
        if (sy < 0 || sy >= picture.height)
            continue;
        int x0 = left < 0 ? -left : 0;
        int x1 = width < picture.width - left ? width : picture.width - left;
        if (x1 <= x0)
            continue;
        // Rows step by the lock's pitch, which need not equal width times 4.
        uint8_t* row = static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch;
        memcpy(row + size_t(x0) * 4, &picture.argb[size_t(sy) * picture.width + left + x0],
               size_t(x1 - x0) * 4);
    }
    plat::UnlockTextureRect(texture, 0);
}

// The common end of every loader: the hotspot at the centre when images start centred.
void PlaceHotspot(Image* image)
{
    if (images.centreOnLoad) {
        image->hotspotX = image->width / 2;
        image->hotspotY = image->height / 2;
    }
}

static bool ReadPictureFile(const VString& path, std::vector<uint8_t>* bytes)
{
    // No picture file the engine can show comes near this; it only keeps a hostile one from
    // filling memory.
    const size_t maxBytes = 512u << 20;
    // False, and so a failed load, when the file cannot be read or passes the cap.
    return plat::ReadWholeFile(plat::ResolvePath(path.c_str()), bytes, maxBytes);
}

int ImageFromPicture(const plat::Picture& picture)
{
    // The whole picture becomes one frame of its own size, first frame 0.
    return FramedImageFromPicture(picture, picture.width, picture.height, 0, 1);
}

int LoadImageMemory(const void* bytes, int size)
{
    // Scoped: times the decoding below under START_PICTURES.
    StartTimer timer(START_PICTURES);
    plat::Picture picture;
    // Null bytes, a non-positive size or undecodable data give 0, which no image holds.
    if (!bytes || size <= 0 || !plat::DecodePicture(bytes, size_t(size), &picture))
        return 0;
    return ImageFromPicture(picture);
}

int LoadImageFile(const VString& path)
{
    std::vector<uint8_t> bytes;
    if (!ReadPictureFile(path, &bytes))
        return 0;
    // The size cap keeps the byte count within int.
    return LoadImageMemory(bytes.data(), int(bytes.size()));
}

bool MakeFrames(Image* image, const plat::Picture& sheet)
{
    // Frame sizes truncate from float. Example: a sheet 100 wide with 32-wide frames gives 3 per
    // row, so frame 4 is cut at left 32, top one frame height down.
    const int frameWidth = int(image->frameWidth), frameHeight = int(image->frameHeight);
    // Cells run left to right, then row by row. A sheet narrower than one frame still holds
    // one cell per row; cells the sheet does not reach stay transparent.
    int perRow = sheet.width / frameWidth;
    if (perRow < 1)
        perRow = 1;
    for (uint32_t i = 0; i < image->frameCount; i++) {
        plat::Texture* texture = CreateImageTexture(frameWidth, frameHeight);
        // Frames made so far are released, leaving the image with none, as the header promises.
        if (!texture) {
            for (plat::Texture* made : image->frames)
                plat::ReleaseTexture(made);
            image->frames.clear();
            return false;
        }
        image->frames.push_back(texture);
        FillTexture(texture, sheet, (int(i) % perRow) * frameWidth, (int(i) / perRow) * frameHeight,
                    frameWidth, frameHeight);
    }
    return true;
}

Image* NewFramedImage(int frameWidth, int frameHeight, int firstFrame, int frameCount)
{
    // Only the record: its frames come from MakeFrames or, for a waiting picture, later.
    if (frameWidth <= 0 || frameHeight <= 0 || frameCount <= 0)
        return nullptr;
    Image* image = new Image;
    image->frameCount = uint32_t(frameCount);
    image->firstFrame = firstFrame;
    // Draw size starts at the frame size, so scaleX and scaleY stay 1.
    image->width = image->frameWidth = float(frameWidth);
    image->height = image->frameHeight = float(frameHeight);
    PlaceHotspot(image);
    return image;
}

int FramedImageFromPicture(const plat::Picture& sheet, int frameWidth, int frameHeight,
                           int firstFrame, int frameCount)
{
    Image* image = NewFramedImage(frameWidth, frameHeight, firstFrame, frameCount);
    if (!image)
        return 0;
    if (!MakeFrames(image, sheet)) {
        // The image is not in the registry yet, so no slot needs clearing.
        DestroyImage(image);
        return 0;
    }
    return AddImage(image);
}

int LoadFramedImageMemory(const void* bytes, int size, int frameWidth, int frameHeight,
                          int firstFrame, int frameCount)
{
    StartTimer timer(START_PICTURES);
    plat::Picture sheet;
    // Frame arguments are checked before decoding, so bad ones cost no decode.
    if (!bytes || size <= 0 || frameWidth <= 0 || frameHeight <= 0 || frameCount <= 0 ||
        !plat::DecodePicture(bytes, size_t(size), &sheet))
        return 0;
    return FramedImageFromPicture(sheet, frameWidth, frameHeight, firstFrame, frameCount);
}

int LoadFramedImageFile(const VString& path, int frameWidth, int frameHeight, int firstFrame,
                        int frameCount)
{
    std::vector<uint8_t> bytes;
    if (!ReadPictureFile(path, &bytes))
        return 0;
    return LoadFramedImageMemory(bytes.data(), int(bytes.size()), frameWidth, frameHeight,
                                 firstFrame, frameCount);
}

int CreateBlankImage(int width, int height, int frameCount)
{
    if (width <= 0 || height <= 0 || frameCount <= 0)
        return 0;
    Image* image = new Image;
    for (int i = 0; i < frameCount; i++) {
        plat::Texture* texture = CreateImageTexture(width, height);
        if (!texture) {
            // Releases the textures made so far along with the record.
            DestroyImage(image);
            return 0;
        }
        image->frames.push_back(texture);
    }
    image->frameCount = uint32_t(frameCount);
    // Extents come from the texture's real size, which may exceed the one asked for.
    FitImageToTexture(image, width, height);
    PlaceHotspot(image);
    return AddImage(image);
}

int CopyImage(int handle)
{
    Image* source = ImageOf(handle);
    if (!source)
        return 0;
    // A target image is copied into a new target through CopyRectangle; both images have frame 0
    // selected afterwards, the source included.
    if (source->target) {
        int copy = CreateTargetImage(int(source->width), int(source->height));
        Image* image = ImageOf(copy);
        if (!image)
            return 0;
        image->firstFrame = source->firstFrame;
        image->tint = source->tint;
        image->hotspotX = source->hotspotX;
        image->hotspotY = source->hotspotY;
        image->scaleX = source->scaleX;
        image->scaleY = source->scaleY;
        CopyRectangle(0u, 0u, uint32_t(source->width), uint32_t(source->height), 0u, 0u,
                      SelectImageFrame(handle, 0), SelectImageFrame(copy, 0));
        return copy;
    }
    // Copies every field, shared larger picture included; pending is null because ImageOf
    // materialised the source, and the fields reset below are tied to the source's own textures or
    // lock.
    Image* image = new Image(*source);
    image->activeFrame = 0;
    image->lockedPitch = 0;
    image->lockedBits = nullptr;
    image->frames.clear();
    image->largerFrames.clear();
    image->largerScale = 0;
    for (plat::Texture* frame : source->frames) {
        // Each copy is as large as the texture it copies, so a resized image's copy draws the
        // same picture rather than its frame squeezed into one corner.
        plat::SurfaceDesc desc = {};
        plat::GetTextureLevelDesc(frame, 0, &desc);
        plat::Texture* texture = CreateImageTexture(int(desc.width), int(desc.height));
        if (!texture) {
            DestroyImage(image);
            return 0;
        }
        image->frames.push_back(texture);
        plat::CopySurfaceRect(plat::TextureSurface(texture, 0), nullptr,
                              plat::TextureSurface(frame, 0), nullptr);
    }
    // largerScale was reset to 0, so this fits fresh sources onto the copy's frames instead of
    // returning early.
    FitLargerSources(image);
    return AddImage(image);
}

void FreeImage(int handle)
{
    // RecordOf, so freeing a waiting image never decodes it.
    Image* image = RecordOf(handle);
    if (!image)
        return;
    DestroyImage(image);
    // Nulled, not erased, so every other handle keeps its slot and the next AddImage reuses this
    // one.
    images.items[size_t(handle) - 1] = nullptr;
}

int ImageWidth(int handle)
{
    Image* image = RecordOf(handle);
    // Truncates toward zero: a width of 12.9 reads as 12.
    return image ? int(image->width) : 0;
}

int ImageHeight(int handle)
{
    Image* image = RecordOf(handle);
    return image ? int(image->height) : 0;
}

void ResizeImage(int handle, int width, int height)
{
    Image* image = RecordOf(handle);
    if (!image)
        return;
    // Sizes are unsigned to the image: a negative size is a very large one, as it always was.
    float w = float(uint32_t(width));
    float h = float(uint32_t(height));
    // Example: a 32-wide frame resized to 64 gives scaleX 2 for the overlap test.
    image->scaleX = w / image->frameWidth;
    image->scaleY = h / image->frameHeight;
    image->width = w;
    image->height = h;
}

void ResizeImage(int handle, float width, float height)
{
    ResizeImage(handle, TruncFloat(width), TruncFloat(height));
}

void SetImageHotspot(int handle, int x, int y)
{
    if (Image* image = RecordOf(handle)) {
        image->hotspotX = float(x);
        image->hotspotY = float(y);
    }
}

void CentreImageHotspot(int handle)
{
    if (Image* image = RecordOf(handle)) {
        // Centre of the draw size, so a resized image is centred at its new size.
        image->hotspotX = image->width / 2;
        image->hotspotY = image->height / 2;
    }
}

int ImageHotspotX(int handle)
{
    Image* image = RecordOf(handle);
    return image ? int(image->hotspotX) : 0;
}

int ImageHotspotY(int handle)
{
    Image* image = RecordOf(handle);
    return image ? int(image->hotspotY) : 0;
}

void SetCentreOnLoad(int flag)
{
    // Only images made afterwards are centred; existing hotspots stay.
    images.centreOnLoad = flag != 0;
}

void SetImageTint(int handle, int red, int green, int blue)
{
    // Alpha is kept and each channel masked to 8 bits: red 300 becomes 44.
    if (Image* image = RecordOf(handle))
        image->tint = (image->tint & 0xFF000000u) | uint32_t(red & 255) << 16 |
                      uint32_t(green & 255) << 8 | uint32_t(blue & 255);
}

void SetImageTint(int handle, float red, float green, float blue)
{
    SetImageTint(handle, TruncFloat(red), TruncFloat(green), TruncFloat(blue));
}

void SetImageAlpha(int handle, int alpha)
{
    if (Image* image = RecordOf(handle))
        image->tint = (image->tint & 0x00FFFFFFu) | uint32_t(alpha & 255) << 24;
}

int SelectImageFrame(int handle, int frame)
{
    // The frame is stored as given; the handle comes back unchanged so the call can stand as a
    // target argument, as CopyImage uses it.
    if (Image* image = RecordOf(handle))
        image->activeFrame = frame;
    return handle;
}

}  // namespace vx
