// Render targets: images that can be drawn into, the switch of the draw target between them
// and the back buffer, the backup that brings their picture back after a lost device, the
// capture of the back buffer or the screen, and image files written from or read into targets.
#include "engine/graphics/image.h"
#include "engine/platform/codecs.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace vx {

// The handle that drawing goes to: BACK_BUFFER, or an image handle stored by SetDrawTarget.
// FRONT_BUFFER is never kept here, because SetDrawTarget sends it to the back buffer.
static int currentTarget = BACK_BUFFER;

int CurrentTarget()
{
    return currentTarget;
}

int BackBufferTarget()
{
    return BACK_BUFFER;
}

int FrontBufferTarget()
{
    return FRONT_BUFFER;
}

// The frame texture of a render-target image: default pool, as a render target if the device
// allows, else as a plain default-pool texture.
static plat::Texture* CreateTargetTexture(int width, int height)
{
    plat::Device* device = TheDevice();
    plat::Texture* texture = nullptr;
    // A device that is missing, or a width or height that is zero or negative, gives null. The
    // caller then stores a null frame instead of failing.
    if (!device || width <= 0 || height <= 0)
        return nullptr;
    if (plat::CreateTexture(device, uint32_t(width), uint32_t(height), plat::USAGE_RENDERTARGET,
                            plat::FMT_A8R8G8B8, plat::POOL_DEFAULT, &texture) == plat::DEV_OK)
        return texture;
    if (plat::CreateTexture(device, uint32_t(width), uint32_t(height), 0, plat::FMT_A8R8G8B8,
                            plat::POOL_DEFAULT, &texture) == plat::DEV_OK)
        return texture;
    return nullptr;
}

// Returns 0 when there is no device or the size is not positive. If only the texture fails, the
// image is still registered with a null frame and a TargetSurfaces whose surface is null.
// SetDrawTarget refuses such an image, and RestoreTargetImages tries to build it again.
int CreateTargetImage(int width, int height)
{
    plat::Device* device = TheDevice();
    if (!device || width <= 0 || height <= 0)
        return 0;
    Image* image = new Image;
    image->frameCount = 1;
    image->width = image->frameWidth = float(width);
    image->height = image->frameHeight = float(height);
    image->target = new TargetSurfaces{};
    plat::Texture* texture = CreateTargetTexture(width, height);
    image->frames.push_back(texture);
    if (texture) {
        TargetSurfaces* target = image->target;
        // The surface is level 0 of the frame texture. The render-to-surface helper and the
        // system-memory backup are sized from that surface's description, not from the asked width
        // and height.
        target->surface = plat::TextureSurface(texture, 0);
        plat::SurfaceDesc desc;
        plat::GetSurfaceDesc(target->surface, &desc);
        plat::CreateRenderToSurface(device, desc.width, desc.height, desc.format,
                                    &target->renderToSurface);
        plat::CreateOffscreenPlainSurface(device, desc.width, desc.height, desc.format,
                                          plat::POOL_SYSTEMMEM, &target->backup);
    }
    PlaceHotspot(image);
    return AddImage(image);
}

int CreateShownTargetImage(int width, int height)
{
    int handle = CreateTargetImage(width, height);
    if (Image* image = ImageOf(handle)) {
        // The flag is set before the refit, so this new target gets its source together with every
        // other shown target.
        image->target->shown = true;
        RefitShownTargets();
    }
    return handle;
}

static void ReleaseShownSource(TargetSurfaces* target)
{
    plat::ReleaseTexture(target->source);
    target->source = nullptr;
}

// A shown target's source at the output scale, its picture filled from the target's.
static void FitShownSource(Image* image, float scale)
{
    TargetSurfaces* target = image->target;
    plat::Texture* texture = image->frames.empty() ? nullptr : image->frames[0];
    if (!texture || !target->surface) {
        ReleaseShownSource(target);
        return;
    }
    plat::SurfaceDesc desc;
    plat::GetSurfaceDesc(target->surface, &desc);
    // The source is the surface size times the output scale, rounded. For example, a 320 x 200
    // surface at scale 2.0 gives 640 x 400.
    uint32_t width = uint32_t(std::lround(desc.width * scale));
    uint32_t height = uint32_t(std::lround(desc.height * scale));
    if (target->source) {
        plat::SurfaceDesc had;
        plat::GetTextureLevelDesc(target->source, 0, &had);
        // An existing source of the right size that is not lost is kept as it is. Any other
        // existing source is released before a new one is made.
        if (had.width == width && had.height == height && !plat::IsTextureLost(target->source))
            return;
        ReleaseShownSource(target);
    }
    // At scale 1 or below a shown target has no source, and any old one has already been released
    // above.
    if (scale <= 1.0f)
        return;
    plat::Texture* source = nullptr;
    if (plat::CreateTexture(TheDevice(), width, height, plat::USAGE_RENDERTARGET,
                            plat::FMT_A8R8G8B8, plat::POOL_DEFAULT, &source) != plat::DEV_OK)
        return;
    // If the attach fails, the new texture is released and the target is left without a source.
    if (plat::AttachDrawnSource(texture, source) != plat::DEV_OK) {
        plat::ReleaseTexture(source);
        return;
    }
    target->source = source;
    plat::FillDrawnSource(texture);
}

void RefitShownTargets()
{
    plat::Device* device = TheDevice();
    if (!device)
        return;
    // When the output is not mapped the scale is 1, so this call releases the source of every
    // shown target.
    float scale = OutputMapped() ? plat::GetOutputScale(device).scale : 1.0f;
    for (Image* image : images.items)
        if (image && image->target && image->target->shown)
            FitShownSource(image, scale);
}

static void BeginTarget(Image* image)
{
    plat::Device* device = TheDevice();
    // The device scene is ended but SceneOpen stays true, and EndTarget uses that flag to begin
    // the scene again.
    if (SceneOpen())
        plat::EndScene(device);   // the flag stays: the scene reopens when the target ends
    plat::RenderToSurfaceBegin(image->target->renderToSurface, image->target->surface, nullptr);
}

static void EndTarget(Image* image)
{
    plat::Device* device = TheDevice();
    plat::RenderToSurfaceEnd(image->target->renderToSurface);
    if (SceneOpen())
        plat::BeginScene(device);
    // Every finished drawing is kept in system memory, to survive a lost device.
    plat::CopySurfaceRect(image->target->backup, nullptr, image->target->surface, nullptr);
}

void SetDrawTarget(int target)
{
    plat::Device* device = TheDevice();
    if (!device)
        return;
    // An image handle becomes the target only if it is a render target whose surface exists; any
    // other image is ignored and the current target stays.
    if (IsImageHandle(target)) {
        Image* image = ImageOf(target);
        if (!image || !image->target || !image->target->surface)
            return;
        BeginTarget(image);
        DrawingToImage() = true;
        currentTarget = target;
        return;
    }
    // Values other than an image handle, BACK_BUFFER or FRONT_BUFFER change nothing.
    if (target != BACK_BUFFER && target != FRONT_BUFFER)
        return;
    // If an image was being drawn, it is finished first, which also refreshes its backup, before
    // the back buffer becomes the target again.
    if (DrawingToImage()) {
        if (Image* image = ImageOf(currentTarget); image && image->target && image->target->surface)
            EndTarget(image);
        DrawingToImage() = false;
    }
    currentTarget = BACK_BUFFER;
    plat::SetRenderTarget(device, plat::GetBackBuffer(device));
}

// Only the bookkeeping is reset: no render-to-surface is ended and the device's render target is
// not touched.
void ResetDrawTarget()
{
    currentTarget = BACK_BUFFER;
    DrawingToImage() = false;
}

// Run when the device is lost. The default-pool texture and the shown source are released, but the
// system-memory backup is kept so that RestoreTargetImages can copy the picture back. Images whose
// frame is already null are skipped.
void ReleaseTargetImages()
{
    for (Image* image : images.items) {
        if (!image || !image->target || !image->frames[0])
            continue;
        ReleaseShownSource(image->target);
        plat::ReleaseTexture(image->frames[0]);
        image->frames[0] = nullptr;
        image->target->surface = nullptr;
        plat::RenderToSurfaceOnLostDevice(image->target->renderToSurface);
    }
}

// Every render-to-surface helper is reset before any texture is rebuilt. Only targets whose frame
// is null are rebuilt.
bool RestoreTargetImages()
{
    for (Image* image : images.items)
        if (image && image->target)
            plat::RenderToSurfaceOnResetDevice(image->target->renderToSurface);
    for (Image* image : images.items) {
        if (!image || !image->target || image->frames[0])
            continue;
        plat::Texture* texture = CreateTargetTexture(int(image->frameWidth), int(image->frameHeight));
        // This stops at the first texture that cannot be made. The targets not yet rebuilt still
        // have null frames, so a later call tries them again.
        if (!texture)
            return false;
        image->frames[0] = texture;
        image->target->surface = plat::TextureSurface(texture, 0);
        // The picture kept by the last EndTarget, or by creation, comes back from the backup.
        plat::CopySurfaceRect(image->target->surface, nullptr, image->target->backup, nullptr);
    }
    return true;
}

// A system-memory copy of a surface, cut to a size from its top-left corner.
static plat::Surface* CopyOfSize(plat::Surface* source, uint32_t width, uint32_t height,
                                 uint32_t format)
{
    plat::Surface* copy = nullptr;
    if (plat::CreateOffscreenPlainSurface(TheDevice(), width, height, format, plat::POOL_SYSTEMMEM,
                                          &copy) != plat::DEV_OK)
        return nullptr;
    // Only the top-left width x height of the source is copied, and it fills the whole new
    // surface.
    plat::Rect rect = {0, 0, int32_t(width), int32_t(height)};
    plat::CopySurfaceRect(copy, nullptr, source, &rect);
    return copy;
}

// Returns null when there is no device, the handle is invalid or the frame is missing. The buffer
// paths give a newly made system-memory surface; an image gives level 0 of its active frame's
// texture.
plat::Surface* CaptureSurface(int target)
{
    plat::Device* device = TheDevice();
    if (!device)
        return nullptr;
    // The screen as the game sees it: the logical frame, whatever the output's size.
    plat::OutputScale logical = plat::GetOutputScale(device);
    if (target == BACK_BUFFER) {
        plat::Surface* copy = nullptr;
        // The back buffer is read at the logical frame size in X8R8G8B8, whatever the real output
        // size is.
        if (plat::CreateOffscreenPlainSurface(device, logical.logicalWidth, logical.logicalHeight,
                                              plat::FMT_X8R8G8B8, plat::POOL_SYSTEMMEM,
                                              &copy) != plat::DEV_OK)
            return nullptr;
        plat::GetLogicalFrameData(device, copy);
        return copy;
    }
    if (target == FRONT_BUFFER) {
        // The window shows the last presented frame; the capture is the viewport's part of it.
        plat::Surface* screen = nullptr;
        if (plat::CreateOffscreenPlainSurface(device, logical.logicalWidth, logical.logicalHeight,
                                              plat::FMT_A8R8G8B8, plat::POOL_SYSTEMMEM,
                                              &screen) != plat::DEV_OK)
            return nullptr;
        plat::GetLogicalFrontData(device, screen);
        uint32_t width = uint32_t(ScreenWidth()), height = uint32_t(ScreenHeight());
        // When the screen size differs from the logical size, only the top-left screen-size part
        // is kept. For example, a 1024 x 768 logical frame with an 800 x 600 screen gives an 800 x
        // 600 capture.
        if (width == logical.logicalWidth && height == logical.logicalHeight)
            return screen;
        plat::Surface* cut = CopyOfSize(screen, width, height, plat::FMT_A8R8G8B8);
        plat::ReleaseSurface(screen);
        return cut;
    }
    // Any other value is treated as an image handle. An active frame outside the frame list, or a
    // null frame, gives null.
    Image* image = ImageOf(target);
    if (!image || image->activeFrame < 0 || image->activeFrame >= int(image->frames.size()) ||
        !image->frames[image->activeFrame])
        return nullptr;
    return plat::TextureSurface(image->frames[image->activeFrame], 0);
}

void SaveImageFile(int target, const VString& path)
{
    VString name = path;
    Upper(name);
    plat::PictureFormat format;
    // The format comes from the first extension found anywhere in the upper-cased name, tested in
    // the order BMP, DDS, JPG, PNG. For example, "a.png.bmp" is written as BMP. A name with none
    // of these writes nothing.
    if (Instr(name, ".BMP", 0) >= 0)
        format = plat::PICTURE_BMP;
    else if (Instr(name, ".DDS", 0) >= 0)
        format = plat::PICTURE_DDS;
    else if (Instr(name, ".JPG", 0) >= 0)
        format = plat::PICTURE_JPG;
    else if (Instr(name, ".PNG", 0) >= 0)
        format = plat::PICTURE_PNG;
    else
        return;
    if (!IsImageHandle(target) && target != BACK_BUFFER && target != FRONT_BUFFER)
        return;
    plat::Surface* source = CaptureSurface(target);
    if (!source)
        return;
    plat::SurfaceDesc desc;
    plat::LockedRect locked;
    std::vector<uint8_t> file;
    if (plat::GetSurfaceDesc(source, &desc) == plat::DEV_OK &&
        plat::LockRect(source, nullptr, &locked) == plat::DEV_OK) {
        // The locked pixels are passed as 32-bit words, with the lock's own pitch as the row step.
        bool encoded = plat::EncodePicture(format, static_cast<const uint32_t*>(locked.bits),
                                           int(desc.width), int(desc.height), locked.pitch, &file);
        plat::UnlockRect(source);
        // Written as every other file is, beside the name and then renamed over it: whatever
        // holds the name (a link above all) is replaced, never written through.
        if (encoded) {
            const std::string target = plat::ResolvePath(name.c_str());
            plat::RemoveStaleReplaceTemporaries(target);
            plat::ReplaceFile(target, file.data(), file.size());
        }
    }
    plat::ReleaseSurface(source);
}

void LoadFileIntoImage(int target, const VString& path)
{
    Image* image = ImageOf(target);
    // A plain image, one that is not a render target, takes the loaded texture into its active
    // frame and releases its old texture there.
    if (image && !image->target) {
        // The new picture replaces the active frame's texture and is stretched to the old size.
        int loaded = LoadImageFile(path);
        Image* picture = ImageOf(loaded);
        if (!picture)
            return;
        if (image->activeFrame >= 0 && image->activeFrame < int(image->frames.size())) {
            plat::ReleaseTexture(image->frames[image->activeFrame]);
            image->frames[image->activeFrame] = picture->frames[0];
            // The moved texture is cleared from the loaded image, so FreeImage does not release
            // it.
            picture->frames.clear();
        }
        FreeImage(loaded);
        return;
    }
    // Past this point the target is a render-target image, BACK_BUFFER or FRONT_BUFFER; any other
    // handle loads nothing.
    if (!image && target != BACK_BUFFER && target != FRONT_BUFFER)
        return;
    int loaded = LoadImageFile(path);
    if (!ImageOf(loaded))
        return;
    if (image) {
        // The loaded image is stretched to the target's size and drawn at 0,0 inside its own begin
        // and end. The earlier DrawingToImage value is restored afterwards, so an outer state
        // survives.
        ResizeImage(loaded, ImageWidth(target), ImageHeight(target));
        // A target whose surface is gone after a lost device gets nothing drawn.
        if (image->target->surface) {
            bool drawingToImage = DrawingToImage();
            BeginTarget(image);
            DrawingToImage() = true;
            DrawImage(loaded, 0, 0, 0);
            EndTarget(image);
            DrawingToImage() = drawingToImage;
        }
    } else {
        // For either buffer the picture is stretched to the screen and drawn. FRONT_BUFFER is then
        // shown at once with a Flip.
        ResizeImage(loaded, ScreenWidth(), ScreenHeight());
        DrawImage(loaded, 0, 0, 0);
        if (target == FRONT_BUFFER)
            Flip();
    }
    FreeImage(loaded);
}

}  // namespace vx
