// The larger pictures of a pack's images. Beside a pack NAME.VPF may lie NAME@2x.VPF and
// NAME@3x.VPF, holding the same pictures drawn at twice and three times their size under the
// same entry names. When an image made from the pack is drawn at an output scale above 1, the
// larger picture whose scale is the smallest at least the output's (else the largest there is)
// is decoded and its frames attached to the image's frames as their scaled sources; at a change
// of output scale the right one is attached again. Nothing of play sees them: locks, reads and
// the overlap test keep the 1x frames. No larger pack, or no entry in it, and the image is
// drawn from its 1x frames as ever.
#include "engine/data/pack_file.h"
#include "engine/graphics/image.h"

#include <string>

namespace vx {

// One picture's larger versions: where to find them, and the one decoded last.
struct LargerPicture {
    std::shared_ptr<PackFile> packs[2];  // the @2x and @3x packs; null when missing
    std::string name;                    // the entry's name in them
    int sheetWidth = 0, sheetHeight = 0; // the 1x picture's size
    bool tried[2] = {false, false};
    bool present[2] = {false, false};    // the entry is there and decodes at its scale
    // The picture decoded last, kept until every image that shares it has made its sources.
    int decodedScale = 0;
    plat::Picture decoded;
    long fitted = 0;                     // images that made their sources from it
};

namespace {

constexpr int kLargerScales[2] = {2, 3};

std::shared_ptr<PackFile> largerPacks[2];
// The larger pictures handed out since the packs were opened, by entry name, so that images
// loaded from one entry again and again share one decoding.
std::vector<std::weak_ptr<LargerPicture>> handedOut;

// NAME.VPF's NAME@Nx.VPF, in the same folder.
std::string ScaledPackPath(const std::string& path, int scale)
{
    size_t folder = path.find_last_of("\\/");
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (folder != std::string::npos && dot < folder))
        dot = path.size();
    return path.substr(0, dot) + "@" + std::to_string(scale) + "x" + path.substr(dot);
}

// Reads and decodes the entry at scale slot i; keeps it when it is exactly that scale.
bool DecodeLarger(LargerPicture* larger, int slot)
{
    PackFile* pack = larger->packs[slot].get();
    if (!pack)
        return false;
    int index = pack->FindEntry(VString(larger->name.c_str()));
    if (index < 0)
        return false;
    const uint8_t* data = pack->EntryData(index);
    plat::Picture picture;
    bool ok = data && plat::DecodePicture(data, size_t(pack->EntrySize(index)), &picture);
    pack->UnloadEntry(index);
    const int scale = kLargerScales[slot];
    if (!ok || picture.width != larger->sheetWidth * scale ||
        picture.height != larger->sheetHeight * scale)
        return false;
    larger->decoded = std::move(picture);
    larger->decodedScale = scale;
    larger->fitted = 0;
    return true;
}

// Whether the larger picture at scale slot i is there, finding out once.
bool Present(LargerPicture* larger, int slot)
{
    if (!larger->tried[slot]) {
        larger->tried[slot] = true;
        larger->present[slot] = DecodeLarger(larger, slot);
    }
    return larger->present[slot];
}

// The scale slot for an output scale: the smallest at least the output's, else the largest;
// -1 for none.
int SlotFor(LargerPicture* larger, float outputScale)
{
    for (int slot = 0; slot < 2; slot++)
        if (kLargerScales[slot] >= outputScale && Present(larger, slot))
            return slot;
    for (int slot = 1; slot >= 0; slot--)
        if (Present(larger, slot))
            return slot;
    return -1;
}

const plat::Picture* Decoded(LargerPicture* larger, int slot)
{
    if (larger->decodedScale != kLargerScales[slot] && !DecodeLarger(larger, slot))
        return nullptr;
    return &larger->decoded;
}

float OutputScaleNow()
{
    plat::Device* device = TheDevice();
    return device ? plat::GetOutputScale(device).scale : 1.0f;
}

void DropLargerSources(Image* image)
{
    for (plat::Texture* source : image->largerFrames)
        plat::ReleaseTexture(source);
    image->largerFrames.clear();
    image->largerScale = 0;
}

}  // namespace

void OpenLargerPacks(const std::string& path)
{
    CloseLargerPacks();
    for (int slot = 0; slot < 2; slot++) {
        auto pack = std::make_shared<PackFile>();
        pack->Open(VString(ScaledPackPath(path, kLargerScales[slot]).c_str()));
        if (pack->Version() != 0)
            largerPacks[slot] = pack;
    }
}

void CloseLargerPacks()
{
    largerPacks[0].reset();
    largerPacks[1].reset();
    handedOut.clear();
}

std::shared_ptr<LargerPicture> LargerPictureOf(const char* name, int sheetWidth, int sheetHeight)
{
    if ((!largerPacks[0] && !largerPacks[1]) || !name)
        return nullptr;
    for (auto at = handedOut.begin(); at != handedOut.end();) {
        std::shared_ptr<LargerPicture> known = at->lock();
        if (!known) {
            at = handedOut.erase(at);
            continue;
        }
        if (known->name == name && known->sheetWidth == sheetWidth &&
            known->sheetHeight == sheetHeight)
            return known;
        ++at;
    }
    auto larger = std::make_shared<LargerPicture>();
    larger->packs[0] = largerPacks[0];
    larger->packs[1] = largerPacks[1];
    larger->name = name;
    larger->sheetWidth = sheetWidth;
    larger->sheetHeight = sheetHeight;
    handedOut.push_back(larger);
    return larger;
}

void FitLargerSources(Image* image)
{
    image->largerStale = false;
    if (image->frames.empty() || image->target)
        return;
    if (image->pixelArt)
        for (plat::Texture* frame : image->frames)
            plat::SetScaledFilter(frame, plat::TEXF_POINT);
    if (!image->larger)
        return;
    const float scale = OutputScaleNow();
    const int slot = scale > 1.0f ? SlotFor(image->larger.get(), scale) : -1;
    const int want = slot < 0 ? 0 : kLargerScales[slot];
    if (want == image->largerScale)
        return;
    DropLargerSources(image);
    if (!want)
        return;
    const plat::Picture* sheet = Decoded(image->larger.get(), slot);
    if (!sheet)
        return;
    const int frameWidth = int(image->frameWidth) * want, frameHeight = int(image->frameHeight) * want;
    int perRow = sheet->width / frameWidth;
    if (perRow < 1)
        perRow = 1;
    for (uint32_t i = 0; i < image->frames.size(); i++) {
        plat::Texture* source = CreateImageTexture(frameWidth, frameHeight);
        if (!source)
            break;
        FillTexture(source, *sheet, (int(i) % perRow) * frameWidth, (int(i) / perRow) * frameHeight,
                    frameWidth, frameHeight);
        if (plat::AttachScaledSource(image->frames[i], source) != plat::DEV_OK) {
            plat::ReleaseTexture(source);
            break;
        }
        image->largerFrames.push_back(source);
    }
    image->largerScale = want;
    if (++image->larger->fitted >= image->larger.use_count()) {
        image->larger->decoded = plat::Picture();
        image->larger->decodedScale = 0;
    }
}

void RefitLargerSources()
{
    for (Image* image : images.items)
        if (image && image->larger && !image->pending)
            image->largerStale = true;
}

void ReleaseLargerSources(Image* image)
{
    DropLargerSources(image);
}

void SetImagePixelArt(int handle)
{
    if (!IsImageHandle(handle) || !images.items[size_t(handle) - 1])
        return;
    Image* image = images.items[size_t(handle) - 1];
    image->pixelArt = true;
    if (!image->pending)
        FitLargerSources(image);
}

}  // namespace vx
