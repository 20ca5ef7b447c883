// Drawing images: one frame as one textured, tinted quad placed by its hotspot, blended or
// opaque, whole or in part, or tiled over the viewport.
#include "engine/graphics/image.h"

#include <cmath>
#include <utility>

namespace vx {

void DrawQuad(plat::Texture* texture, int left, int top, int right, int bottom, float uLeft,
              float vTop, float uRight, float vBottom, uint32_t colour)
{
    plat::Device* device = TheDevice();
    if (!device)
        return;
    // A triangle strip: left-bottom, left-top, right-bottom, right-top.
    plat::Vertex2D quad[4] = {
        {float(left), float(bottom), 0, 1, colour, uLeft, vBottom},
        {float(left), float(top), 0, 1, colour, uLeft, vTop},
        {float(right), float(bottom), 0, 1, colour, uRight, vBottom},
        {float(right), float(top), 0, 1, colour, uRight, vTop},
    };
    plat::SetTexture(device, 0, texture);
    plat::SetFVF(device, plat::FVF_VERTEX2D);
    plat::DrawPrimitiveUP(device, plat::PT_TRIANGLESTRIP, 2, quad);
    plat::SetTexture(device, 0, nullptr);
}

// The texture of a frame, or null when the frame index names none. An image whose larger
// source is out of step with a new output scale takes the right one at its first draw.
static plat::Texture* FrameTexture(Image* image, int frame)
{
    if (image->largerStale)
        FitLargerSources(image);
    int64_t index = int64_t(image->firstFrame) + frame;
    if (index < 0 || index >= int64_t(image->frames.size()))
        return nullptr;
    return image->frames[size_t(index)];
}

static void SetBlendedStates(bool touchFilter)
{
    SetRenderStateCached(plat::RS_DESTBLEND, plat::BLEND_INVSRCALPHA);
    SetRenderStateCached(plat::RS_SRCBLEND, plat::BLEND_SRCALPHA);
    SetRenderStateCached(plat::RS_LIGHTING, 0);
    SetSamplerStateCached(plat::SAMP_ADDRESSU, plat::TADDRESS_CLAMP);
    SetSamplerStateCached(plat::SAMP_ADDRESSV, plat::TADDRESS_CLAMP);
    if (touchFilter && TextureFilterType() == 2)
        SetTextureFilter(1);
}

static void SetOpaqueStates()
{
    SetRenderStateCached(plat::RS_ALPHABLENDENABLE, 0);
    SetRenderStateCached(plat::RS_LIGHTING, 0);
    SetSamplerStateCached(plat::SAMP_ADDRESSU, plat::TADDRESS_CLAMP);
    SetSamplerStateCached(plat::SAMP_ADDRESSV, plat::TADDRESS_CLAMP);
}

// The common end of every image draw: the states of a blended or an opaque draw, the frame's
// quad, and blending back on after an opaque one.
static void DrawFrameQuad(Image* image, int frame, bool opaque, bool touchFilter, int left,
                          int top, int right, int bottom, float uLeft, float vTop, float uRight,
                          float vBottom)
{
    if (opaque)
        SetOpaqueStates();
    else
        SetBlendedStates(touchFilter);
    if (plat::Texture* texture = FrameTexture(image, frame))
        DrawQuad(texture, left, top, right, bottom, uLeft, vTop, uRight, vBottom, image->tint);
    if (opaque)
        SetRenderStateCached(plat::RS_ALPHABLENDENABLE, 1);
}

// A mirrored image is the same quad with its texture span turned over.
static void DrawWhole(int handle, int x, int y, int frame, bool opaque, bool leftRight = false,
                      bool upDown = false)
{
    OpenScene();
    Image* image = ImageOf(handle);
    if (!image)
        return;
    // Each corner is worked out in floating point and truncated toward zero.
    int left = int(float(x) - image->hotspotX);
    int top = int(float(y) - image->hotspotY);
    int right = int(float(left) + image->width);
    int bottom = int(float(top) + image->height);
    float u0 = image->uOrigin, u1 = u0 + image->uExtent;
    float v0 = image->vOrigin, v1 = v0 + image->vExtent;
    if (leftRight)
        std::swap(u0, u1);
    if (upDown)
        std::swap(v0, v1);
    DrawFrameQuad(image, frame, opaque, true, left, top, right, bottom, u0, v0, u1, v1);
}

void DrawImageMirrored(int handle, int x, int y, int frame, bool leftRight, bool upDown)
{
    DrawWhole(handle, x, y, frame, false, leftRight, upDown);
}

static void DrawPart(int handle, int x, int y, uint32_t sx, uint32_t sy, uint32_t sw, uint32_t sh,
                     int frame, bool opaque)
{
    OpenScene();
    Image* image = ImageOf(handle);
    if (!image)
        return;
    int left = int(float(x) - image->hotspotX);
    int top = int(float(y) - image->hotspotY);
    float quadWidth = float(sw) < image->width ? float(sw) : image->width;
    float quadHeight = float(sh) < image->height ? float(sh) : image->height;
    int right = int(float(left) + quadWidth);
    int bottom = int(float(top) + quadHeight);
    // The source rectangle is in draw-size pixels; the texture span follows the requested size,
    // not the clamped quad.
    float uLeft = float(sx) * image->uExtent / image->width;
    float vTop = float(sy) * image->vExtent / image->height;
    float du = float(sw) / image->width * image->uExtent;
    float dv = float(sh) / image->height * image->vExtent;
    DrawFrameQuad(image, frame, opaque, false, left, top, right, bottom, uLeft, vTop, uLeft + du,
                  vTop + dv);
}

void DrawImage(int handle, int x, int y, int frame)
{
    DrawWhole(handle, x, y, frame, false);
}

void DrawImage(int handle, float x, float y, int frame)
{
    DrawWhole(handle, TruncFloat(x), TruncFloat(y), frame, false);
}

void DrawImageOpaque(int handle, int x, int y, int frame)
{
    DrawWhole(handle, x, y, frame, true);
}

void DrawImagePart(int handle, int x, int y, uint32_t sourceX, uint32_t sourceY,
                   uint32_t sourceWidth, uint32_t sourceHeight, int frame)
{
    DrawPart(handle, x, y, sourceX, sourceY, sourceWidth, sourceHeight, frame, false);
}

void DrawImagePartOpaque(int handle, int x, int y, uint32_t sourceX, uint32_t sourceY,
                         uint32_t sourceWidth, uint32_t sourceHeight, int frame)
{
    DrawPart(handle, x, y, sourceX, sourceY, sourceWidth, sourceHeight, frame, true);
}

static void Tile(int handle, int offsetX, int offsetY, int frame, bool opaque)
{
    int w = ImageWidth(handle);
    int h = ImageHeight(handle);
    if (w <= 0 || h <= 0)
        return;
    // A negative offset is taken as the same shift the other way round, so the grid still
    // starts at or left of the screen's edge and nothing is left uncovered.
    offsetX %= w;
    offsetY %= h;
    if (offsetX < 0)
        offsetX += w;
    if (offsetY < 0)
        offsetY += h;
    int columns = int(std::ceil(double(ScreenWidth()) / w) + 1.0);
    int rows = int(std::ceil(double(ScreenHeight()) / h) + 1.0);
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < columns; j++)
            DrawWhole(handle, w * j - offsetX, h * i - offsetY, frame, opaque);
}

void TileImageOverScreen(int handle, int offsetX, int offsetY, int frame)
{
    Tile(handle, offsetX, offsetY, frame, false);
}

void TileImageOverScreenOpaque(int handle, int offsetX, int offsetY, int frame)
{
    Tile(handle, offsetX, offsetY, frame, true);
}

}  // namespace vx
