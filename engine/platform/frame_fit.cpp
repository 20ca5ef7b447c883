// The frame's place in a window of any size, and the processor's nearest-pixel scaler.
//
// Every output pixel shows the frame pixel under its centre, and a pointer position maps back by
// the same rule, so what the player points at is what the frame has there. The scaler spends its
// time only on rows that differ: an output row showing the same frame row as the one above is a
// copy of it, and a whole-number scale needs no column table at all.
#include "engine/platform/frame_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FRAME_FIT_LANES 1
#endif

namespace plat {

// Cross-multiplying in 64 bits compares the two shapes without division or overflow. For a 640x480
// frame in a 1920x1200 output, 921600 > 768000, so the height fills and the width becomes
// (1200*640 + 240) / 480 = 1600, rounded to the nearest pixel. Then whole = min(3, 2) = 2, and
// 2*640*20 = 25600 falls short of 1600*19 = 30400, so the fit stays fractional. In a 1300x980
// output, the whole-number 1280x960 passes, since 25600 >= 24700.
FrameFit FitFrame(int frameWidth, int frameHeight, int outputWidth, int outputHeight)
{
    if (frameWidth <= 0 || frameHeight <= 0 || outputWidth <= 0 || outputHeight <= 0)
        return {0, 0, 0, 0, 0};
    int64_t width, height;
    if (int64_t(outputWidth) * frameHeight <= int64_t(outputHeight) * frameWidth) {
        width = outputWidth;
        height = (int64_t(outputWidth) * frameHeight + frameWidth / 2) / frameWidth;
    } else {
        height = outputHeight;
        width = (int64_t(outputHeight) * frameWidth + frameHeight / 2) / frameHeight;
    }
    // A very long or very tall frame can round a side to 0, so each side keeps at least one pixel.
    width = std::max<int64_t>(width, 1);
    height = std::max<int64_t>(height, 1);
    int factor = 0;
    int whole = std::min(outputWidth / frameWidth, outputHeight / frameHeight);
    if (whole >= 1 && int64_t(whole) * frameWidth * 20 >= width * 19) {
        factor = whole;
        width = int64_t(whole) * frameWidth;
        height = int64_t(whole) * frameHeight;
    }
    // Halving the leftover space centres the fit; an odd leftover puts the extra pixel on the
    // right or bottom bar.
    return {int((outputWidth - width) / 2), int((outputHeight - height) / 2), int(width),
            int(height), factor};
}

// The frame position (0 .. frameSize-1) shown at an offset into the fit of fitSize pixels.
static int FrameAt(int64_t offset, int fitSize, int frameSize)
{
    if (offset < 0)
        return 0;
    // This is floor((offset + 0.5) * frameSize / fitSize), the frame pixel under the output
    // pixel's centre, done in integers. Offsets past the fit clamp to the last pixel. With a fit
    // of 1600 and a frame of 640, offset 2 gives 5*640/3200 = 1.
    return int(std::min<int64_t>((2 * offset + 1) * frameSize / (2 * int64_t(fitSize)), frameSize - 1));
}

void OutputToFrame(const FrameFit& fit, int frameWidth, int frameHeight, int outputX, int outputY,
                   int* frameX, int* frameY)
{
    // An empty fit has no pixels to map into, so every position goes to the frame's corner.
    if (fit.width <= 0 || fit.height <= 0 || frameWidth <= 0 || frameHeight <= 0) {
        *frameX = *frameY = 0;
        return;
    }
    *frameX = FrameAt(int64_t(outputX) - fit.x, fit.width, frameWidth);
    *frameY = FrameAt(int64_t(outputY) - fit.y, fit.height, frameHeight);
}

void FrameToOutput(const FrameFit& fit, int frameWidth, int frameHeight, int frameX, int frameY,
                   int* outputX, int* outputY)
{
    if (frameWidth <= 0 || frameHeight <= 0) {
        *outputX = fit.x;
        *outputY = fit.y;
        return;
    }
    *outputX = fit.x + int((2 * int64_t(frameX) + 1) * fit.width / (2 * int64_t(frameWidth)));
    *outputY = fit.y + int((2 * int64_t(frameY) + 1) * fit.height / (2 * int64_t(frameHeight)));
}

// The first output pixel of frame column (or row) i: the first whole position at or after its
// mapped edge, the edge taken to 1/256 of a pixel as the device takes vertices.
static int64_t FirstOutputPixel(int64_t i, double scale, int offset)
{
    const int64_t edge = int64_t(std::floor((double(i) * scale + offset) * 256.0 + 0.5));
    // The edge is held in 1/256 pixel and rounded up to a whole pixel on both signs. For a
    // negative edge, truncating the division toward zero already rounds up. At scale 2.5, edge 1
    // is 640/256 → 3 and edge 2 is 1280/256 → 5.
    return edge >= 0 ? (edge + 255) / 256 : -((-edge) / 256);
}

int MotionInFrame(int moved, double pixelsPerPoint, float scale, double* carry)
{
    if (!(scale > 0.0f))
        return 0;
    // The carry holds the signed fraction left by earlier calls. Moving 3 points at 1 pixel per
    // point and scale 2.5 gives 1.2, which returns 1 and carries 0.2; the next 3 gives 1.4 and
    // carries 0.4.
    double scaled = double(moved) * pixelsPerPoint / scale + *carry;
    // The value is cut toward zero, so the carry keeps the sign of the motion: -1.2 returns -1 and
    // carries -0.2.
    double whole = scaled < 0 ? -std::floor(-scaled) : std::floor(scaled);
    *carry = scaled - whole;
    return int(whole);
}

OutputFit FitOutput(int frameWidth, int frameHeight, int outputWidth, int outputHeight)
{
    if (frameWidth <= 0 || frameHeight <= 0 || outputWidth <= 0 || outputHeight <= 0)
        return {0.0f, 0, 0};
    const float scale = std::min(float(outputWidth) / float(frameWidth),
                                 float(outputHeight) / float(frameHeight));
    // The used size ends at the first output pixel after the frame's far edge. For 640x480 in
    // 1920x1200, the scale is 2.5, the used size is 1600x1200, and the offsets are 160 and 0.
    const int usedWidth = int(std::min<int64_t>(outputWidth, FirstOutputPixel(frameWidth, scale, 0)));
    const int usedHeight =
        int(std::min<int64_t>(outputHeight, FirstOutputPixel(frameHeight, scale, 0)));
    return {scale, (outputWidth - usedWidth) / 2, (outputHeight - usedHeight) / 2};
}

static int LogicalAt(int64_t output, double scale, int offset, int frameSize)
{
    // The first guess can be one pixel off from the device's rounded edges. Clamping sends
    // positions in the bars to the edge pixel before the loops settle the answer.
    int64_t i = int64_t(std::floor((double(output) - offset) / scale));
    i = std::clamp<int64_t>(i, 0, frameSize - 1);
    // The division's rounding may name a neighbour: settle it by the edges themselves.
    while (i > 0 && FirstOutputPixel(i, scale, offset) > output)
        --i;
    // Once both loops finish, FirstOutputPixel(i) <= output < FirstOutputPixel(i + 1), unless i
    // was clamped at either end.
    while (i + 1 < frameSize && FirstOutputPixel(i + 1, scale, offset) <= output)
        ++i;
    return int(i);
}

void OutputToLogical(const OutputFit& fit, int frameWidth, int frameHeight, int outputX,
                     int outputY, int* frameX, int* frameY)
{
    if (!(fit.scale > 0.0f) || frameWidth <= 0 || frameHeight <= 0) {
        *frameX = *frameY = 0;
        return;
    }
    *frameX = LogicalAt(outputX, fit.scale, fit.offsetX, frameWidth);
    *frameY = LogicalAt(outputY, fit.scale, fit.offsetY, frameHeight);
}

void LogicalToOutput(const OutputFit& fit, int frameX, int frameY, int* outputX, int* outputY)
{
    auto middle = [&](int i, int offset) {
        const int64_t first = FirstOutputPixel(i, fit.scale, offset);
        // The end is forced past first, so a frame pixel that covers no output pixel still yields
        // first. At scale 2.5, pixel 0 covers 0..2 and gives 1, and pixel 1 covers 3..4 and gives
        // 3.
        const int64_t end = std::max(FirstOutputPixel(i + 1, fit.scale, offset), first + 1);
        return int(first + (end - first - 1) / 2);
    };
    *outputX = middle(frameX, fit.offsetX);
    *outputY = middle(frameY, fit.offsetY);
}

static void MakeBlocks(FrameScaler* scaler)
{
    scaler->blockStart.clear();
    scaler->blockLanes.clear();
    const int blocks = scaler->fit.width / 8;
    // A whole-number scale is copied or repeated directly, and a frame narrower than eight pixels
    // cannot give an eight-pixel read. Both keep the tables empty.
    if (scaler->fit.factor != 0 || scaler->frameWidth < 8)
        return;
    for (int b = 0; b < blocks; b++) {
        const int* column = &scaler->sourceColumn[size_t(b) * 8];
        // Eight pixels are read from the start on: never past the row's end.
        int start = std::min(column[0], scaler->frameWidth - 8);
        for (int k = 0; k < 8; k++) {
            int lane = column[k] - start;
            // When one block's columns span more than eight, as they do when the frame is made
            // smaller, every block is dropped. ScaleFrame then takes the scalar path.
            if (lane < 0 || lane > 7) {
                scaler->blockStart.clear();
                scaler->blockLanes.clear();
                return;
            }
            scaler->blockLanes.push_back(lane);
        }
        scaler->blockStart.push_back(start);
    }
}

bool PrepareScaler(FrameScaler* scaler, int frameWidth, int frameHeight, int outputWidth,
                   int outputHeight)
{
    // When the sizes are unchanged, the existing tables still hold. A fresh scaler of zero sizes
    // asked for zero sizes also lands here, with its empty fit.
    if (scaler->frameWidth == frameWidth && scaler->frameHeight == frameHeight &&
        scaler->outputWidth == outputWidth && scaler->outputHeight == outputHeight)
        return false;
    scaler->frameWidth = frameWidth;
    scaler->frameHeight = frameHeight;
    scaler->outputWidth = outputWidth;
    scaler->outputHeight = outputHeight;
    scaler->fit = FitFrame(frameWidth, frameHeight, outputWidth, outputHeight);
    const FrameFit& fit = scaler->fit;
    scaler->sourceColumn.resize(size_t(std::max(fit.width, 0)));
    scaler->sourceRow.resize(size_t(std::max(fit.height, 0)));
    // The tables use FrameAt, the rule OutputToFrame uses, so the pixel drawn at a position is the
    // one the pointer maps to there.
    for (int x = 0; x < fit.width; x++)
        scaler->sourceColumn[size_t(x)] = FrameAt(x, fit.width, frameWidth);
    for (int y = 0; y < fit.height; y++)
        scaler->sourceRow[size_t(y)] = FrameAt(y, fit.height, frameHeight);
    MakeBlocks(scaler);
    return true;
}

// One output row from one frame row at a fractional scale.
static void ScaleRow(const FrameScaler& scaler, const uint32_t* in, uint32_t* out)
{
    const int* column = scaler.sourceColumn.data();
    for (int x = 0; x < scaler.fit.width; x++)
        out[x] = in[column[x]];
}

#if FRAME_FIT_LANES
// The same, eight pixels a step: about a quarter of the time, which matters at 60 frames a
// second with no graphics card.
__attribute__((target("avx2"))) static void ScaleRowInLanes(const FrameScaler& scaler,
                                                              const uint32_t* in, uint32_t* out)
{
    const size_t blocks = scaler.blockStart.size();
    const int* start = scaler.blockStart.data();
    const int32_t* lanes = scaler.blockLanes.data();
    for (size_t b = 0; b < blocks; b++) {
        // Each lane picks one of the eight frame pixels loaded from start[b]. Columns after the
        // last full block are done one at a time below.
        __m256i pick = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + b * 8));
        __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + start[b]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + b * 8),
                            _mm256_permutevar8x32_epi32(eight, pick));
    }
    const int* column = scaler.sourceColumn.data();
    for (int x = int(blocks) * 8; x < scaler.fit.width; x++)
        out[x] = in[column[x]];
}

static bool HasLanes()
{
    // The processor is asked once, and the answer is kept for every later frame.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

static uint32_t* Row(uint32_t* pixels, int pitch, int y)
{
    // Pitches are in bytes, so the row is found by byte arithmetic.
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch));
}

void ScaleFrame(const FrameScaler& scaler, const uint32_t* frame, int framePitch, uint32_t* output,
                int outputPitch)
{
    const FrameFit& fit = scaler.fit;
    const size_t rowBytes = size_t(fit.width) * 4;
    void (*scaleRow)(const FrameScaler&, const uint32_t*, uint32_t*) = ScaleRow;
#if FRAME_FIT_LANES
    if (!scaler.blockStart.empty() && HasLanes())
        scaleRow = ScaleRowInLanes;
#endif
    for (int y = 0; y < fit.height; y++) {
        uint32_t* out = Row(output, outputPitch, fit.y + y) + fit.x;
        int source = scaler.sourceRow[size_t(y)];
        // The row above was written earlier in this same call, so copying it stands in for scaling
        // the same frame row again.
        if (y > 0 && source == scaler.sourceRow[size_t(y) - 1]) {
            memcpy(out, Row(output, outputPitch, fit.y + y - 1) + fit.x, rowBytes);
            continue;
        }
        const uint32_t* in = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(frame) + size_t(source) * size_t(framePitch));
        if (fit.factor == 1) {
            memcpy(out, in, rowBytes);
        } else if (fit.factor > 1) {
            // Each frame pixel is written factor times, which fills frameWidth * factor =
            // fit.width pixels.
            for (int x = 0; x < scaler.frameWidth; x++)
                for (int k = 0; k < fit.factor; k++)
                    *out++ = in[x];
        } else {
            scaleRow(scaler, in, out);
        }
    }
}

void ClearBars(const FrameScaler& scaler, uint32_t* output, int outputPitch)
{
    const FrameFit& fit = scaler.fit;
    const size_t fullRow = size_t(scaler.outputWidth) * 4;
    const int right = fit.x + fit.width;
    for (int y = 0; y < scaler.outputHeight; y++) {
        uint32_t* row = Row(output, outputPitch, y);
        // Rows above and below the fit, and every row when the fit is empty, are zeroed whole. The
        // rows in between only clear the spans to the left and right of the fit.
        if (y < fit.y || y >= fit.y + fit.height || fit.width <= 0) {
            memset(row, 0, fullRow);
            continue;
        }
        memset(row, 0, size_t(fit.x) * 4);
        memset(row + right, 0, size_t(scaler.outputWidth - right) * 4);
    }
}

}  // namespace plat
