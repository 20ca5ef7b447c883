// Animated images: two registries (GIF, decoded whole at load; AVI, decoded frame by frame),
// the clock that picks the frame due, and copying a frame's pixels into the image that shows it.
// An animation is named by the handle of its image.
#include "engine/vantrex.h"
#include "engine/platform/platform.h"
#include "engine/graphics/image.h"
#include "engine/platform/codecs.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace vx {

namespace {

constexpr int kAviPictureSide = 256;                    // every AVI frame is stretched to this
constexpr size_t kGifMaxFileBytes = size_t(256) << 20;

// When each frame is due, shared by both kinds.
struct AnimationClock {
    int frameCount = 0;
    uint32_t frameDuration = 200;   // milliseconds
    bool updated = false;           // the animation has been updated once
    uint32_t lastUpdate = 0;        // Millisecs of the last update that did not loop
    uint32_t accumulated = 0;       // milliseconds since the loop started
    int currentFrame = 0;           // computed at the last update, shown at the next
};

struct GifAnimation {
    plat::GifFile gif;
    bool deleteWhenFreed = false;
    VString path;
    int width = 0, height = 0;      // the logical screen
    AnimationClock clock;
    int image = 0;
};

struct AviAnimation {
    plat::AviVideo* video = nullptr;
    bool deleteWhenFreed = false;
    VString path;
    int width = 0, height = 0;      // the source frame
    AnimationClock clock;
    int image = 0;                  // 256 x 256
};

std::vector<GifAnimation*> gifAnimations;
std::vector<AviAnimation*> aviAnimations;

template <typename T>
T* Find(const std::vector<T*>& list, int handle)
{
    if (handle == 0)
        return nullptr;
    for (T* animation : list)
        if (animation->image == handle)
            return animation;
    return nullptr;
}

// Copies rows of width pixels into a frame texture, as much as fits.
void CopyIntoFrame(int handle, const uint32_t* pixels, int width, int height, int frame)
{
    Image* image = ImageOf(handle);
    if (!image || !pixels || frame < 0 || size_t(frame) >= image->frames.size())
        return;
    plat::Texture* texture = image->frames[size_t(frame)];
    plat::SurfaceDesc desc;
    if (!texture || plat::GetTextureLevelDesc(texture, 0, &desc) != plat::DEV_OK ||
        (desc.format != plat::FMT_A8R8G8B8 && desc.format != plat::FMT_X8R8G8B8))
        return;
    plat::LockedRect locked;
    if (plat::LockTextureRect(texture, 0, nullptr, &locked) != plat::DEV_OK)
        return;
    int rows = height < int(desc.height) ? height : int(desc.height);
    int columns = width < int(desc.width) ? width : int(desc.width);
    for (int y = 0; y < rows; y++)
        memcpy(static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch,
               pixels + size_t(y) * width, size_t(columns) * 4);
    plat::UnlockTextureRect(texture, 0);
}

// A frame with a delay sets the pace from then on; a frame without one shows the first frame.
void ShowGifFrame(GifAnimation* a, int i)
{
    const plat::GifFrame& frame = a->gif.frames[size_t(i)];
    if (frame.hasControl && frame.control.delay != 0)
        a->clock.frameDuration = uint32_t(frame.control.delay) * 10;
    else
        i = 0;
    CopyIntoFrame(a->image, a->gif.frames[size_t(i)].argb.data(), a->width, a->height, 0);
}

void ShowAviFrame(AviAnimation* a, int i)
{
    CopyIntoFrame(a->image, plat::AviReadFrame(a->video, i), kAviPictureSide, kAviPictureSide,
                  0);
}

// Moves the clock on to now. False when the frame count has just been reached and the
// animation starts again. The time of a loop ends there too, so the next loop is counted from
// this update rather than from the one before it, which would make every later update loop.
bool Advance(AnimationClock* clock, uint32_t now)
{
    if (clock->updated) {
        clock->accumulated += now - clock->lastUpdate;
        uint32_t frame = clock->accumulated / clock->frameDuration;
        if (frame >= uint32_t(clock->frameCount)) {
            clock->currentFrame = 0;
            clock->accumulated = 0;
            clock->lastUpdate = now;
            return false;
        }
        clock->currentFrame = int(frame);
    }
    clock->updated = true;
    clock->lastUpdate = now;
    return true;
}

bool StartsWithGif(const std::string& path)
{
    FILE* file = plat::OpenRegularStream(path, "rb");
    if (!file)
        return false;
    char head[6];
    size_t got = fread(head, 1, sizeof head, file);
    fclose(file);
    return got >= 3 && memcmp(head, "GIF", 3) == 0;
}

int LoadGif(const std::string& file, const VString& path, bool deleteWhenFreed)
{
    std::vector<uint8_t> bytes;
    GifAnimation* a = new GifAnimation;
    if (!plat::ReadWholeFile(file, &bytes, kGifMaxFileBytes) ||
        !plat::DecodeGif(bytes.data(), bytes.size(), &a->gif)) {
        delete a;
        return 0;
    }
    a->width = a->gif.screenWidth;
    a->height = a->gif.screenHeight;
    a->clock.frameCount = int(a->gif.frames.size());
    a->image = CreateBlankImage(a->width, a->height, 1);
    if (!a->image) {
        delete a;
        return 0;
    }
    a->deleteWhenFreed = deleteWhenFreed;
    a->path = path;
    gifAnimations.push_back(a);
    return a->image;
}

int LoadAvi(const std::string& file, const VString& path, bool deleteWhenFreed)
{
    plat::AviVideo* video = plat::OpenAviVideo(file, kAviPictureSide, kAviPictureSide);
    if (!video)
        return 0;
    int image = CreateBlankImage(kAviPictureSide, kAviPictureSide, 1);
    if (!image) {
        plat::CloseAviVideo(video);
        return 0;
    }
    const plat::AviInfo& info = plat::AviVideoInfo(video);
    AviAnimation* a = new AviAnimation;
    a->video = video;
    a->width = info.width;
    a->height = info.height;
    a->clock.frameCount = info.frameCount;
    a->clock.frameDuration = info.millisecondsPerFrame;
    a->image = image;
    a->deleteWhenFreed = deleteWhenFreed;
    a->path = path;
    aviAnimations.push_back(a);
    return image;
}

void Release(GifAnimation* a)
{
    if (a->deleteWhenFreed)
        FileDelete(a->path);
    FreeImage(a->image);
    delete a;
}

void Release(AviAnimation* a)
{
    plat::CloseAviVideo(a->video);
    if (a->deleteWhenFreed)
        FileDelete(a->path);
    FreeImage(a->image);
    delete a;
}

template <typename T>
bool FreeFrom(std::vector<T*>& list, int handle)
{
    for (size_t i = 0; i < list.size(); i++) {
        if (list[i]->image == handle) {
            T* a = list[i];
            list.erase(list.begin() + ptrdiff_t(i));
            Release(a);
            return true;
        }
    }
    return false;
}

}  // namespace

int LoadAnimation(const VString& path, bool deleteWhenFreed)
{
    // Anything that does not start with "GIF" is tried as an AVI, a missing file included.
    std::string file = plat::ResolvePath(path.c_str());
    int handle = StartsWithGif(file) ? LoadGif(file, path, deleteWhenFreed)
                                     : LoadAvi(file, path, deleteWhenFreed);
    // No animation will ever be freed to delete the file, so it goes now.
    if (!handle && deleteWhenFreed)
        FileDelete(path);
    return handle;
}

bool UpdateAnimation(int handle)
{
    uint32_t now = Millisecs();
    if (GifAnimation* a = Find(gifAnimations, handle)) {
        ShowGifFrame(a, a->clock.updated ? a->clock.currentFrame : 0);
        return Advance(&a->clock, now);
    }
    if (AviAnimation* a = Find(aviAnimations, handle)) {
        ShowAviFrame(a, a->clock.updated ? a->clock.currentFrame : 0);
        return Advance(&a->clock, now);
    }
    return false;
}

int32_t AnimationFrame(int handle)
{
    if (GifAnimation* a = Find(gifAnimations, handle))
        return a->clock.currentFrame;
    if (AviAnimation* a = Find(aviAnimations, handle))
        return a->clock.currentFrame;
    return 0;
}

void FreeAnimation(int handle)
{
    if (handle != 0 && !FreeFrom(gifAnimations, handle))
        FreeFrom(aviAnimations, handle);
}

void FreeAllAnimations()
{
    for (GifAnimation* a : gifAnimations)
        Release(a);
    gifAnimations.clear();
    for (AviAnimation* a : aviAnimations)
        Release(a);
    aviAnimations.clear();
}

void DrawAnimation(int handle, int x, int y)
{
    DrawImageOpaque(handle, x, y, 0);
}

void SetImagePixels(int handle, const uint32_t* pixels, int frame)
{
    Image* image = ImageOf(handle);
    if (!image || frame < 0 || size_t(frame) >= image->frames.size() || !image->frames[size_t(frame)])
        return;
    plat::SurfaceDesc desc;
    if (plat::GetTextureLevelDesc(image->frames[size_t(frame)], 0, &desc) != plat::DEV_OK)
        return;
    CopyIntoFrame(handle, pixels, int(desc.width), int(desc.height), frame);
}

}  // namespace vx
