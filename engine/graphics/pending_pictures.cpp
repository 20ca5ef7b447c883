// Pictures decoded at their first use. While a program defers picture decoding, an image made
// from a pack's PNG entry gets its sizes from the file's header (read as the decoder reads it up
// to the image data, so an entry that is no PNG or whose header is damaged is refused at once)
// and its frames when it is first used: drawn, tested for overlap, read, locked, copied, or asked
// about with ImageLoaded. Every Flip also gives the image waiting longest its frames, so a program
// that shows frames soon has them all without one long pause. Images made from the same bytes
// share one decoding, and what the game sees of an image never depends on when it was decoded.
#include "engine/graphics/image.h"

#include <algorithm>

namespace vx {

namespace {

bool deferred;
std::vector<Image*> waiting;    // in the order they were made

}  // namespace

const plat::Picture* PendingPicture::Decode()
{
    if (!tried) {
        tried = true;
        decoded = plat::DecodePicture(bytes.data(), bytes.size(), &picture);
        std::vector<uint8_t>().swap(bytes);
    }
    return decoded ? &picture : nullptr;
}

void DeferPictureDecoding(int flag)
{
    deferred = flag != 0;
}

bool PictureDecodingDeferred()
{
    return deferred;
}

int WaitingImage(const std::shared_ptr<PendingPicture>& picture, int frameWidth, int frameHeight,
                 int firstFrame, int frameCount)
{
    Image* image = NewFramedImage(frameWidth, frameHeight, firstFrame, frameCount);
    if (!image)
        return 0;
    image->pending = picture;
    waiting.push_back(image);
    return AddImage(image);
}

void MaterialiseImage(Image* image)
{
    if (!image->pending)
        return;
    StartTimer timer(START_PICTURES);
    ForgetWaitingImage(image);
    std::shared_ptr<PendingPicture> pending = std::move(image->pending);
    image->pending.reset();
    const plat::Picture* picture = pending->Decode();
    image->noPixels = !picture || !MakeFrames(image, *picture);
    if (!image->noPixels)
        FitLargerSources(image);
}

void ForgetWaitingImage(Image* image)
{
    auto at = std::find(waiting.begin(), waiting.end(), image);
    if (at != waiting.end())
        waiting.erase(at);
}

void DecodeOneWaitingImage()
{
    if (!waiting.empty())
        MaterialiseImage(waiting.front());
}

void EndPictureDecoding()
{
    waiting.clear();
    deferred = false;
}

int ImageLoaded(int handle)
{
    Image* image = ImageOf(handle);
    return image && !image->noPixels ? 1 : 0;
}

}  // namespace vx
