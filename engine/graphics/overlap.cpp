// The overlap test behind every collision: two drawn frames overlap when some screen pixel
// would get a texel with non-zero alpha from both. A rectangle test rejects most pairs; the
// rest walk the common rectangle over the alpha bytes of both frames.
#include "engine/graphics/image.h"

#include <vector>

namespace vx {

bool RectsOverlap(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh)
{
    return ax <= bx + bw && bx <= ax + aw && ay <= by + bh && by <= ay + ah;
}

// The common span of two ranges [a, a + aSize) and [b, b + bSize), in each one's own pixels.
static void CommonSpan(int a, int aSize, int b, int bSize, int* aStart, int* aEnd, int* bStart,
                       int* bEnd)
{
    if (a > b) {
        *aStart = 0;
        *bStart = a - b;
        if (a + aSize < b + bSize) {
            *aEnd = aSize;
            *bEnd = *bStart + aSize;
        } else {
            *aEnd = b + bSize - a;
            *bEnd = bSize;
        }
    } else {
        *aStart = b - a;
        *bStart = 0;
        if (b + bSize < a + aSize) {
            *aEnd = *aStart + bSize;
            *bEnd = bSize;
        } else {
            *aEnd = aSize;
            *bEnd = a + aSize - b;
        }
    }
}

static int Texel(int pixel, float scale)
{
    return int(float(pixel) / scale);
}

// ImageOf written out where the compiler can inline it: the game tests tens of thousands of
// pairs a frame, most of them rejected by the rectangles alone, and two calls into the registry
// were a good part of that path. Compared unsigned, as IsImageHandle does, so 0 and the screen
// targets name no slot.
static Image* ImageHere(int handle)
{
    const uint32_t slot = uint32_t(handle) - 1u;
    return slot < images.items.size() ? images.items[slot] : nullptr;
}

bool ImagesOverlap(int a, int ax, int ay, int frameA, int b, int bx, int by, int frameB)
{
    Image* imageA = ImageHere(a);
    Image* imageB = ImageHere(b);
    if (!imageA || !imageB)
        return false;

    // The hotspot is truncated on its own, unlike the drawing's corner arithmetic.
    int aW = int(imageA->width), aH = int(imageA->height);
    int bW = int(imageB->width), bH = int(imageB->height);
    int aX = ax - int(imageA->hotspotX), aY = ay - int(imageA->hotspotY);
    int bX = bx - int(imageB->hotspotX), bY = by - int(imageB->hotspotY);
    if (!RectsOverlap(aX, aY, aW, aH, bX, bY, bW, bH))
        return false;

    int aLeft, aRight, bLeft, bRight, aTop, aBottom, bTop, bBottom;
    CommonSpan(aX, aW, bX, bW, &aLeft, &aRight, &bLeft, &bRight);
    CommonSpan(aY, aH, bY, bH, &aTop, &aBottom, &bTop, &bBottom);
    int overlapWidth = aRight - aLeft;
    int overlapHeight = aBottom - aTop;
    // Rejecting a thin overlap before the texel spans changes no answer, and spares the
    // division by the scale of an image drawn at size 0.
    if (overlapWidth <= 1 || overlapHeight <= 1 || !(imageA->scaleX > 0) || !(imageA->scaleY > 0) ||
        !(imageB->scaleX > 0) || !(imageB->scaleY > 0))
        return false;

    int aLeftT = Texel(aLeft, imageA->scaleX), aRightT = Texel(aRight, imageA->scaleX);
    int aTopT = Texel(aTop, imageA->scaleY), aBottomT = Texel(aBottom, imageA->scaleY);
    int bLeftT = Texel(bLeft, imageB->scaleX), bRightT = Texel(bRight, imageB->scaleX);
    int bTopT = Texel(bTop, imageB->scaleY), bBottomT = Texel(bBottom, imageB->scaleY);
    int aSpanW = aRightT - aLeftT, aSpanH = aBottomT - aTopT;
    int bSpanW = bRightT - bLeftT, bSpanH = bBottomT - bTopT;

    if (aSpanW <= 1 || aSpanH <= 1 || bSpanW <= 1 || bSpanH <= 1)
        return false;

    // Only now are the pixels needed: a picture that waits is decoded for them.
    if (imageA->pending)
        MaterialiseImage(imageA);
    if (imageB->pending)
        MaterialiseImage(imageB);
    int frameIndexA = imageA->firstFrame + frameA;
    int frameIndexB = imageB->firstFrame + frameB;
    if (frameIndexA < 0 || frameIndexA >= int(imageA->frames.size()) || frameIndexB < 0 ||
        frameIndexB >= int(imageB->frames.size()))
        return false;
    plat::Texture* textureA = imageA->frames[frameIndexA];
    plat::Texture* textureB = imageB->frames[frameIndexB];
    plat::SurfaceDesc descA, descB;
    if (plat::GetTextureLevelDesc(textureA, 0, &descA) != plat::DEV_OK ||
        plat::GetTextureLevelDesc(textureB, 0, &descB) != plat::DEV_OK ||
        aLeftT < 0 || aTopT < 0 || aRightT > int(descA.width) || aBottomT > int(descA.height) ||
        bLeftT < 0 || bTopT < 0 || bRightT > int(descB.width) || bBottomT > int(descB.height))
        return false;

    // Lock each texture whole, once: the two frames may be one texture (two balls, say), and a
    // texture cannot be locked twice.
    plat::LockedRect lockA, lockB;
    if (plat::LockTextureRect(textureA, 0, nullptr, &lockA) != plat::DEV_OK)
        return false;
    if (textureB == textureA)
        lockB = lockA;
    else if (plat::LockTextureRect(textureB, 0, nullptr, &lockB) != plat::DEV_OK) {
        plat::UnlockTextureRect(textureA, 0);
        return false;
    }

    // Texel columns depend only on the screen column: work them out once, not once per row.
    // A column that lands outside either span is marked -1 and skipped.
    static std::vector<int> columnsA, columnsB;
    columnsA.resize(size_t(overlapWidth));
    columnsB.resize(size_t(overlapWidth));
    for (int j = 0; j < overlapWidth; j++) {
        int colA = Texel(j, imageA->scaleX);
        int colB = Texel(j, imageB->scaleX);
        bool inside = colA < aSpanW && colB < bSpanW;
        columnsA[j] = inside ? colA * 4 + 3 : -1;
        columnsB[j] = colB * 4 + 3;
    }

    bool found = false;
    const uint8_t* bitsA =
        static_cast<const uint8_t*>(lockA.bits) + size_t(aTopT) * lockA.pitch + size_t(aLeftT) * 4;
    const uint8_t* bitsB =
        static_cast<const uint8_t*>(lockB.bits) + size_t(bTopT) * lockB.pitch + size_t(bLeftT) * 4;
    for (int i = 0; i < overlapHeight && !found; i++) {
        int rowA = Texel(i, imageA->scaleY);
        int rowB = Texel(i, imageB->scaleY);
        if (rowA >= aSpanH || rowB >= bSpanH)
            continue;
        const uint8_t* lineA = bitsA + size_t(rowA) * lockA.pitch;
        const uint8_t* lineB = bitsB + size_t(rowB) * lockB.pitch;
        for (int j = 0; j < overlapWidth; j++) {
            int offsetA = columnsA[j];
            if (offsetA >= 0 && lineA[offsetA] != 0 && lineB[columnsB[j]] != 0) {
                found = true;
                break;
            }
        }
    }
    if (textureB != textureA)
        plat::UnlockTextureRect(textureB, 0);
    plat::UnlockTextureRect(textureA, 0);
    return found;
}

bool ImagesOverlap(int a, float ax, float ay, int frameA, int b, float bx, float by, int frameB)
{
    return ImagesOverlap(a, TruncFloat(ax), TruncFloat(ay), frameA, b, TruncFloat(bx), TruncFloat(by),
                         frameB);
}

}  // namespace vx
