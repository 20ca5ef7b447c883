// Where the engine's frame goes in a window of any size, and the processor's scaler that puts it
// there: the frame keeps its shape, centred with black bars, and takes a whole-number scale when
// one fits. Backends use it to present and to turn window positions back into frame pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

// The frame's rectangle in the output, in output pixels.
struct FrameFit {
    int x, y, width, height;
    int factor;              // the whole-number scale, 0 when the frame is scaled by a fraction
};

// The rectangle for a frame of frameWidth x frameHeight in an output of the given size: the
// largest that keeps the frame's shape, or the largest whole-number multiple when that is
// within 5% of it (a sharp picture is worth a slightly wider border). Empty for an empty output.
FrameFit FitFrame(int frameWidth, int frameHeight, int outputWidth, int outputHeight);

// The frame pixel under an output position; positions in the bars go to the nearest edge pixel.
void OutputToFrame(const FrameFit& fit, int frameWidth, int frameHeight, int outputX, int outputY,
                   int* frameX, int* frameY);
// The output position of a frame pixel's centre.
void FrameToOutput(const FrameFit& fit, int frameWidth, int frameHeight, int frameX, int frameY,
                   int* outputX, int* outputY);

// Drawing at the output's resolution: the frame keeps its shape at the largest scale that fits,
// fractions kept, centred on whole output pixels. The device maps drawing by it
// (SetOutputScale) and the backends map the pointer back by the same rule.
struct OutputFit {
    float scale;             // output pixels per frame pixel; 0 for an empty output
    int offsetX, offsetY;    // output position of the frame's top-left corner
};

OutputFit FitOutput(int frameWidth, int frameHeight, int outputWidth, int outputHeight);
// The frame pixel the device shows at an output pixel (the one whose mapped square holds the
// output pixel's centre); positions in the bars go to the nearest edge pixel.
void OutputToLogical(const OutputFit& fit, int frameWidth, int frameHeight, int outputX,
                     int outputY, int* frameX, int* frameY);
// The middle output pixel of those showing a frame pixel (for warping the pointer there).
void LogicalToOutput(const OutputFit& fit, int frameX, int frameY, int* outputX, int* outputY);

// Relative movement of moved points (window or page units, pixelsPerPoint output pixels each) in
// frame pixels at the fit's scale, the fraction carried to the next call, so that the mouse
// moves the frame's things as far on the screen whatever the output's size. 0 for no scale.
int MotionInFrame(int moved, double pixelsPerPoint, float scale, double* carry);

// Scales frames of one size into outputs of one size, nearest pixel; the tables are made again
// only when a size changes, so presenting allocates nothing.
struct FrameScaler {
    int frameWidth = 0, frameHeight = 0, outputWidth = 0, outputHeight = 0;
    FrameFit fit = {};
    std::vector<int> sourceColumn;   // for each column of the fit, the frame column it shows
    std::vector<int> sourceRow;      // for each row of the fit, the frame row it shows
    // The same columns eight at a time, for processors that pick eight pixels in one step: the
    // first frame column each eight read, and each one's offset from it (0..7). Empty when some
    // eight reach further apart (a frame made smaller) or the scale is whole.
    std::vector<int> blockStart;
    std::vector<int32_t> blockLanes;
};

// Makes the scaler's tables for the sizes; true when they changed (the bars need clearing).
bool PrepareScaler(FrameScaler* scaler, int frameWidth, int frameHeight, int outputWidth,
                   int outputHeight);
// Fills the fit's rectangle of the output (32-bit pixels; pitches in bytes) from the frame.
void ScaleFrame(const FrameScaler& scaler, const uint32_t* frame, int framePitch, uint32_t* output,
                int outputPitch);
// Paints the output outside the fit black.
void ClearBars(const FrameScaler& scaler, uint32_t* output, int outputPitch);

}  // namespace plat
