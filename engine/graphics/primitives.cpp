// Untextured primitives in the engine-wide drawing colour: points, lines, rectangles and
// ellipses, drawn into the current draw target with whatever blending is set, so a drawing
// colour with alpha below 255 draws translucently. The drawing colour is also the text colour.
#include "engine/graphics/image.h"

namespace vx {

static uint32_t drawColour = 0xFFFFFFFF;

uint32_t DrawColour()
{
    return drawColour;
}

void SetDrawColour(int red, int green, int blue, int alpha)
{
    drawColour = uint32_t(alpha & 0xFF) << 24 | uint32_t(red & 0xFF) << 16 |
                 uint32_t(green & 0xFF) << 8 | uint32_t(blue & 0xFF);
}

void SetDrawColour(float red, float green, float blue, float alpha)
{
    SetDrawColour(TruncFloat(red), TruncFloat(green), TruncFloat(blue), TruncFloat(alpha));
}

void SetDrawColourARGB(uint32_t argb)
{
    drawColour = argb;
}

int DrawColourRed() { return int(drawColour >> 16 & 0xFF); }
int DrawColourGreen() { return int(drawColour >> 8 & 0xFF); }
int DrawColourBlue() { return int(drawColour & 0xFF); }

// What every primitive sets before drawing; null when there is no device yet.
static plat::Device* PrimitiveDevice()
{
    plat::Device* device = TheDevice();
    if (!device)
        return nullptr;
    OpenScene();
    SetRenderStateCached(plat::RS_LIGHTING, 0);
    plat::SetTexture(device, 0, nullptr);
    plat::SetFVF(device, plat::FVF_VERTEX2D);
    return device;
}

static plat::Vertex2D PrimitiveVertex(int64_t x, int64_t y)
{
    return {float(x), float(y), 0.0f, 1.0f, drawColour, 0.0f, 0.0f};
}

void PlotPoint(int x, int y)
{
    plat::Device* device = PrimitiveDevice();
    if (!device)
        return;
    plat::Vertex2D v = PrimitiveVertex(x, y);
    plat::DrawPrimitiveUP(device, plat::PT_POINTLIST, 1, &v);
}

void DrawLine(int x1, int y1, int x2, int y2)
{
    plat::Device* device = PrimitiveDevice();
    if (!device)
        return;
    plat::Vertex2D v[2] = {PrimitiveVertex(x1, y1), PrimitiveVertex(x2, y2)};
    plat::DrawPrimitiveUP(device, plat::PT_LINELIST, 1, v);
}

void DrawRectangle(int x, int y, int width, int height, uint8_t filled)
{
    plat::Device* device = PrimitiveDevice();
    if (!device)
        return;
    int64_t right = int64_t(x) + width - 1;
    int64_t bottom = int64_t(y) + height - 1;
    if (filled) {
        plat::Vertex2D v[4] = {PrimitiveVertex(x, bottom), PrimitiveVertex(x, y),
                               PrimitiveVertex(right, bottom), PrimitiveVertex(right, y)};
        plat::DrawPrimitiveUP(device, plat::PT_TRIANGLESTRIP, 2, v);
    } else {
        plat::Vertex2D v[5] = {PrimitiveVertex(x, y), PrimitiveVertex(right, y),
                               PrimitiveVertex(right, bottom), PrimitiveVertex(x, bottom),
                               PrimitiveVertex(x, y)};
        plat::DrawPrimitiveUP(device, plat::PT_LINESTRIP, 4, v);
    }
}

void DrawRectangle(float x, float y, int width, int height, uint8_t filled)
{
    DrawRectangle(TruncFloat(x), TruncFloat(y), width, height, filled);
}

// A point at the centre's offsets and its mirror images, each pixel once.
static void PlotMirrored(int64_t cx, int64_t cy, int64_t px, int64_t py)
{
    PlotPoint(int32_t(cx + px), int32_t(cy + py));
    if (px != 0)
        PlotPoint(int32_t(cx - px), int32_t(cy + py));
    if (py != 0)
        PlotPoint(int32_t(cx + px), int32_t(cy - py));
    if (px != 0 && py != 0)
        PlotPoint(int32_t(cx - px), int32_t(cy - py));
}

// The row at offset r from the centre and its mirror above, each row once.
static void SpanMirrored(int64_t cx, int64_t cy, int64_t halfWidth, int64_t r)
{
    const int32_t left = int32_t(cx - halfWidth), right = int32_t(cx + halfWidth);
    DrawLine(left, int32_t(cy + r), right, int32_t(cy + r));
    if (r != 0)
        DrawLine(left, int32_t(cy - r), right, int32_t(cy - r));
}

// Walks an eighth of a circle of the major radius with the two-step rotation recurrence
// (6 fractional bits) and squeezes the other axis by minor / major, so each step gives one
// point near the major axis and one near the minor axis, mirrored into all four quadrants.
void DrawEllipse(int x, int y, uint32_t width, uint32_t height, uint8_t filled)
{
    const int64_t cx = int64_t(x) + width / 2, cy = int64_t(y) + height / 2;
    const int64_t rx = width / 2 > 0 ? width / 2 : 1;
    const int64_t ry = height / 2 > 0 ? height / 2 : 1;
    const bool horizontal = rx > ry;
    const int64_t a = horizontal ? rx : ry, b = horizontal ? ry : rx;

    int64_t sf = 0, cf = a * 64;
    int64_t lastTop = -1, lastBottom = 65535;
    int64_t lastSn = 65535, lastCn = 65535, lastSnScaled = 65535, lastCnScaled = 65535;
    int64_t sn, cn;
    do {
        sn = (sf + 32) >> 6;
        cn = (cf + 32) >> 6;
        const int64_t snScaled = sn * b / a, cnScaled = cn * b / a;
        if (filled) {
            // P's rows grow from the centre outward and Q's shrink from the edge inward; the
            // two bounds keep a row from being spanned twice where they meet.
            const int64_t pHalf = horizontal ? cn : cnScaled, pRow = horizontal ? snScaled : sn;
            const int64_t qHalf = horizontal ? sn : snScaled, qRow = horizontal ? cnScaled : cn;
            if (lastTop < pRow && pRow < lastBottom) {
                SpanMirrored(cx, cy, pHalf, pRow);
                lastTop = pRow;
            }
            if (lastTop < qRow && qRow < lastBottom) {
                SpanMirrored(cx, cy, qHalf, qRow);
                lastBottom = qRow;
            }
        } else {
            // The s point carries sn unscaled, the c point cn.
            const int64_t sPx = horizontal ? sn : cnScaled, sPy = horizontal ? cnScaled : sn;
            const int64_t cPx = horizontal ? cn : snScaled, cPy = horizontal ? snScaled : cn;
            const int64_t lastSPx = horizontal ? lastSn : lastCnScaled;
            const int64_t lastSPy = horizontal ? lastCnScaled : lastSn;
            const int64_t lastCPx = horizontal ? lastCn : lastSnScaled;
            const int64_t lastCPy = horizontal ? lastSnScaled : lastCn;
            const bool plotS = (sPx != lastSPx || sPy != lastSPy) && sn < lastCn;
            const bool plotC = (cPx != lastCPx || cPy != lastCPy) && sn < cn;
            if (horizontal && plotS)
                PlotMirrored(cx, cy, sPx, sPy);
            if (plotC)
                PlotMirrored(cx, cy, cPx, cPy);
            if (!horizontal && plotS)
                PlotMirrored(cx, cy, sPx, sPy);
            lastSn = sn;
            lastCn = cn;
            lastSnScaled = snScaled;
            lastCnScaled = cnScaled;
        }
        sf += cf / a;
        cf -= sf / a;
    } while (cn > sn);
}

}  // namespace vx
