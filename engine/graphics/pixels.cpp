// Pixel access: rectangles copied between images and the screen, the pixel lock of an image or
// of a screen or render-target picture (through a lockable copy, the lock image), and
// single-pixel reads and writes. Reads and writes never leave a surface or its locked area:
// a pixel outside reads 0 and is not written, and a rectangle reaching outside copies nothing.
#include "engine/graphics/image.h"
#include "engine/graphics/pixel_formats.h"

#include <cstring>

namespace vx {

// The lockable copy of the screen or of a render-target image while its pixels are locked, and
// the target whose pixels it holds. One such lock at a time.
static Image* lockImage;
static int lockTarget;

static bool IsScreenTarget(int target)
{
    return target == BACK_BUFFER || target == FRONT_BUFFER;
}

static plat::Texture* ActiveTexture(const Image* image)
{
    if (image->activeFrame < 0 || size_t(image->activeFrame) >= image->frames.size())
        return nullptr;
    return image->frames[size_t(image->activeFrame)];
}

//------------------------------------------------------------------------------------------------
// Rectangle copy
//------------------------------------------------------------------------------------------------

// The rectangle at (x, y) of size w x h, when it lies wholly inside the surface.
static bool RectInside(plat::Surface* surface, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                       plat::Rect* rect)
{
    plat::SurfaceDesc desc;
    if (w == 0 || h == 0 || plat::GetSurfaceDesc(surface, &desc) != plat::DEV_OK)
        return false;
    if (uint64_t(x) + w > desc.width || uint64_t(y) + h > desc.height)
        return false;
    *rect = {int32_t(x), int32_t(y), int32_t(x + w), int32_t(y + h)};
    return true;
}

// Raw pixels from one target's picture into an image's surface, unblended and unfiltered.
static void CopySurfacePixels(int source, uint32_t sx, uint32_t sy, uint32_t w, uint32_t h,
                              int destination, uint32_t dx, uint32_t dy)
{
    plat::Surface* from = CaptureSurface(source);
    plat::Surface* to = CaptureSurface(destination);
    plat::Rect fromRect, toRect;
    if (from && to && RectInside(from, sx, sy, w, h, &fromRect) &&
        RectInside(to, dx, dy, w, h, &toRect))
        plat::CopySurfaceRect(to, &toRect, from, &fromRect);
    plat::ReleaseSurface(from);
    plat::ReleaseSurface(to);
}

// Makes a render-target image the draw target for one drawing and returns the target to come
// back to. Choosing an image while another image is the target would not end the other one,
// so that one is ended first and begun again by LeaveImageTarget; when the image is already
// the target, the drawing simply goes on in it.
static int EnterImageTarget(int target)
{
    int previous = CurrentTarget();
    if (previous == target)
        return previous;
    if (previous != BACK_BUFFER)
        SetDrawTarget(BACK_BUFFER);
    SetDrawTarget(target);
    return previous;
}

static void LeaveImageTarget(int target, int previous)
{
    if (previous == target)
        return;
    SetDrawTarget(BACK_BUFFER);
    if (previous != BACK_BUFFER)
        SetDrawTarget(previous);
}

static uint32_t Smaller(uint32_t a, uint32_t b)
{
    return a < b ? a : b;
}

void CopyRectangle(uint32_t sourceX, uint32_t sourceY, uint32_t width, uint32_t height,
                   uint32_t destinationX, uint32_t destinationY, int source, int destination)
{
    Image* from = ImageOf(source);
    Image* to = ImageOf(destination);
    if (from && to) {
        width = Smaller(width, Smaller(uint32_t(ImageWidth(source)),
                                       uint32_t(ImageWidth(destination))));
        height = Smaller(height, Smaller(uint32_t(ImageHeight(source)),
                                         uint32_t(ImageHeight(destination))));
        if (!to->target) {
            CopySurfacePixels(source, sourceX, sourceY, width, height, destination, destinationX,
                              destinationY);
            return;
        }
        // Drawn, so the source's hotspot lands on the destination point and it blends.
        int previous = EnterImageTarget(destination);
        if (CurrentTarget() == destination)
            DrawImagePart(source, int(destinationX), int(destinationY), sourceX, sourceY, width,
                          height, 0);
        LeaveImageTarget(destination, previous);
    } else if (from && IsScreenTarget(destination)) {
        width = Smaller(width, uint32_t(ImageWidth(source)));
        height = Smaller(height, uint32_t(ImageHeight(source)));
        DrawImagePart(source, int(destinationX), int(destinationY), sourceX, sourceY, width,
                      height, from->activeFrame);
    } else if (IsScreenTarget(source) && to) {
        width = Smaller(width, uint32_t(ImageWidth(destination)));
        height = Smaller(height, uint32_t(ImageHeight(destination)));
        CopySurfacePixels(source, sourceX, sourceY, width, height, destination, destinationX,
                          destinationY);
        // A shown target takes the frame as sharp as the output showed it.
        if (source == BACK_BUFFER && to->target && to->target->source && OutputMapped() &&
            uint64_t(sourceX) + width <= uint64_t(ScreenWidth()) &&
            uint64_t(sourceY) + height <= uint64_t(ScreenHeight()) &&
            uint64_t(destinationX) + width <= uint64_t(to->frameWidth) &&
            uint64_t(destinationY) + height <= uint64_t(to->frameHeight))
            plat::CopyOutputToDrawnSource(
                TheDevice(),
                plat::Rect{int32_t(sourceX), int32_t(sourceY), int32_t(sourceX + width),
                           int32_t(sourceY + height)},
                ActiveTexture(to), int32_t(destinationX), int32_t(destinationY));
    }
}

void CopyRectangle(float sourceX, float sourceY, float width, float height, float destinationX,
                   float destinationY, int source, int destination)
{
    CopyRectangle(uint32_t(TruncFloat(sourceX)), uint32_t(TruncFloat(sourceY)),
                  uint32_t(TruncFloat(width)), uint32_t(TruncFloat(height)),
                  uint32_t(TruncFloat(destinationX)), uint32_t(TruncFloat(destinationY)), source,
                  destination);
}

//------------------------------------------------------------------------------------------------
// Pixel lock
//------------------------------------------------------------------------------------------------

static void FreeLockImage()
{
    if (!lockImage)
        return;
    if (lockImage->lockedBits)
        plat::UnlockRect(plat::TextureSurface(lockImage->frames[0], 0));
    DestroyImage(lockImage);
    lockImage = nullptr;
}

void LockPixels(int target)
{
    Image* image = ImageOf(target);
    if (image && !image->target) {
        // Locking an image that is already locked keeps the first lock.
        plat::Texture* texture = ActiveTexture(image);
        plat::LockedRect locked;
        if (texture &&
            plat::LockRect(plat::TextureSurface(texture, 0), nullptr, &locked) == plat::DEV_OK) {
            image->lockedPitch = locked.pitch;
            image->lockedBits = static_cast<uint8_t*>(locked.bits);
        }
        return;
    }
    if (!image && !IsScreenTarget(target))
        return;

    // The screen and render targets cannot be locked themselves: lock a copy of their picture,
    // which UnlockPixels draws back.
    FreeLockImage();
    int width = image ? ImageWidth(target) : ScreenWidth();
    int height = image ? ImageHeight(target) : ScreenHeight();
    plat::Texture* texture = CreateImageTexture(width, height);
    if (!texture)
        return;
    Image* copy = new Image;
    copy->frames.push_back(texture);
    copy->frameCount = 1;
    FitImageToTexture(copy, width, height);

    plat::Surface* picture = CaptureSurface(target);
    plat::Surface* surface = plat::TextureSurface(texture, 0);
    plat::LockedRect locked;
    if (!picture || plat::CopySurfaceRect(surface, nullptr, picture, nullptr) != plat::DEV_OK ||
        plat::LockRect(surface, nullptr, &locked) != plat::DEV_OK) {
        plat::ReleaseSurface(picture);
        DestroyImage(copy);
        return;
    }
    plat::ReleaseSurface(picture);
    copy->lockedPitch = locked.pitch;
    copy->lockedBits = static_cast<uint8_t*>(locked.bits);
    lockImage = copy;
    lockTarget = target;
}

void UnlockPixels(int target)
{
    Image* image = ImageOf(target);
    if (image && !image->target) {
        plat::Texture* texture = ActiveTexture(image);
        if (texture && plat::UnlockRect(plat::TextureSurface(texture, 0)) == plat::DEV_OK) {
            image->lockedPitch = 0;
            image->lockedBits = nullptr;
        }
        return;
    }
    if (!lockImage || lockTarget != target)
        return;
    plat::Texture* texture = lockImage->frames[0];
    plat::UnlockRect(plat::TextureSurface(texture, 0));
    lockImage->lockedBits = nullptr;
    if (image) {
        int previous = EnterImageTarget(target);
        if (CurrentTarget() == target)
            DrawQuad(texture, 0, 0, ImageWidth(target), ImageHeight(target), 0.0f, 0.0f,
                     lockImage->uExtent, lockImage->vExtent, 0xFFFFFFFF);
        LeaveImageTarget(target, previous);
    } else {
        OpenScene();
        DrawQuad(texture, 0, 0, ScreenWidth(), ScreenHeight(), 0.0f, 0.0f, lockImage->uExtent,
                 lockImage->vExtent, 0xFFFFFFFF);
    }
    FreeLockImage();
}

// The record holding a target's lock and the address of pixel (x, y) in it, or null when the
// target is not locked or the pixel lies outside.
static uint8_t* LockedPixel(int x, int y, int target, uint32_t bytesPerPixel)
{
    Image* image = ImageOf(target);
    Image* record = nullptr;
    plat::Texture* texture = nullptr;
    if (IsScreenTarget(target) || (image && image->target)) {
        if (lockImage && lockTarget == target) {
            record = lockImage;
            texture = lockImage->frames[0];
        }
    } else if (image) {
        record = image;
        texture = ActiveTexture(image);
    }
    plat::SurfaceDesc desc;
    if (!record || !record->lockedBits || !texture ||
        plat::GetTextureLevelDesc(texture, 0, &desc) != plat::DEV_OK)
        return nullptr;
    if (x < 0 || y < 0 || uint32_t(x) >= desc.width || uint32_t(y) >= desc.height)
        return nullptr;
    size_t elementsPerRow = size_t(record->lockedPitch) / bytesPerPixel;
    return record->lockedBits + (size_t(y) * elementsPerRow + size_t(x)) * bytesPerPixel;
}

uint32_t ReadLockedPixel(int x, int y, int target)
{
    uint32_t format = TextureFormat();
    if (format == plat::FMT_A8R8G8B8) {
        uint8_t* pixel = LockedPixel(x, y, target, 4);
        uint32_t argb = 0;
        if (pixel)
            memcpy(&argb, pixel, 4);
        return argb;
    }
    if (format == plat::FMT_A1R5G5B5 || format == plat::FMT_A4R4G4B4) {
        uint8_t* pixel = LockedPixel(x, y, target, 2);
        if (!pixel)
            return 0;
        uint16_t v;
        memcpy(&v, pixel, 2);
        return format == plat::FMT_A1R5G5B5 ? A1R5G5B5ToArgb(v) : A4R4G4B4ToArgb(v);
    }
    return 0;
}

void WriteLockedPixel(int x, int y, uint32_t argb, int target)
{
    uint32_t format = TextureFormat();
    if (format == plat::FMT_A8R8G8B8) {
        if (uint8_t* pixel = LockedPixel(x, y, target, 4))
            memcpy(pixel, &argb, 4);
    } else if (format == plat::FMT_A1R5G5B5 || format == plat::FMT_A4R4G4B4) {
        uint16_t v = format == plat::FMT_A1R5G5B5 ? ArgbToA1R5G5B5(argb) : ArgbToA4R4G4B4(argb);
        if (uint8_t* pixel = LockedPixel(x, y, target, 2))
            memcpy(pixel, &v, 2);
    }
}

//------------------------------------------------------------------------------------------------
// Single pixels
//------------------------------------------------------------------------------------------------

// One pixel of a captured screen picture, alpha forced opaque.
static uint32_t ReadScreenPixel(int x, int y, plat::Surface* surface)
{
    plat::SurfaceDesc desc;
    if (plat::GetSurfaceDesc(surface, &desc) != plat::DEV_OK || x < 0 || y < 0 ||
        uint32_t(x) >= desc.width || uint32_t(y) >= desc.height)
        return 0;
    bool wide = desc.format == plat::FMT_A8R8G8B8 || desc.format == plat::FMT_X8R8G8B8;
    uint32_t bytesPerPixel = wide ? 4 : 2;
    plat::LockedRect locked;
    if (plat::LockRect(surface, nullptr, &locked) != plat::DEV_OK)
        return 0;
    const uint8_t* pixel = static_cast<const uint8_t*>(locked.bits) + size_t(y) * locked.pitch +
                           size_t(x) * bytesPerPixel;
    uint32_t argb = 0;
    if (bytesPerPixel == 4) {
        memcpy(&argb, pixel, 4);
    } else {
        uint16_t v;
        memcpy(&v, pixel, 2);
        if (desc.format == plat::FMT_R5G6B5)
            argb = R5G6B5ToArgb(v);
        else if (desc.format == plat::FMT_X1R5G5B5 || desc.format == plat::FMT_A1R5G5B5)
            argb = X1R5G5B5ToArgb(v);
    }
    plat::UnlockRect(surface);
    return argb | 0xFF000000u;
}

uint32_t ReadPixel(int x, int y, int target)
{
    if (ImageOf(target)) {
        LockPixels(target);
        uint32_t argb = ReadLockedPixel(x, y, target);
        UnlockPixels(target);
        return argb;
    }
    if (!IsScreenTarget(target))
        return 0;
    plat::Surface* surface = CaptureSurface(target);
    if (!surface)
        return 0;
    uint32_t argb = ReadScreenPixel(x, y, surface);
    plat::ReleaseSurface(surface);
    return argb;
}

void PlotPixel(int x, int y, uint32_t argb, int target)
{
    SetDrawTarget(target);
    SetDrawColourARGB(argb);
    PlotPoint(x, y);
}

void CopyPixel(int sourceX, int sourceY, int source, int destinationX, int destinationY,
               int destination)
{
    PlotPixel(destinationX, destinationY, ReadPixel(sourceX, sourceY, source), destination);
}

void CopyLockedPixel(int sourceX, int sourceY, int source, int destinationX, int destinationY,
                     int destination)
{
    WriteLockedPixel(destinationX, destinationY, ReadLockedPixel(sourceX, sourceY, source),
                     destination);
}

uint32_t PickDrawColour(int x, int y)
{
    SetDrawColourARGB(ReadPixel(x, y, BACK_BUFFER));
    return DrawColour();
}

}  // namespace vx
