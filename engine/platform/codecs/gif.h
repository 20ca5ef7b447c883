// GIF files (GIF87a and GIF89a) decoded whole: every frame becomes a complete picture of the
// logical screen, composed over the frames before it as their disposal methods say.
//
// Pure code over bytes in memory, with no engine or library behind it, so a fuzz target can
// link it alone. Every byte is treated as hostile: sizes are checked against the limits below
// before anything is allocated, and nothing is read past the input or written past a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

constexpr int kGifMaxSide = 16384;                       // widest and tallest screen or frame
constexpr int64_t kGifMaxPixels = int64_t(64) << 20;     // the screen; all frames together by default

// The graphic-control extension that came before a frame.
struct GifGraphicControl {
    uint8_t flags = 0;              // bit 0 transparency, bits 2..4 disposal method
    uint16_t delay = 0;             // hundredths of a second
    uint8_t transparentIndex = 0;
};

struct GifFrame {
    // The image descriptor.
    uint16_t left = 0, top = 0, width = 0, height = 0;
    uint8_t flags = 0;              // bit 7 local table, bit 6 interlaced, bits 0..2 table size
    int localTableCount = 0;        // entries of the local table; 0 when there is none
    std::vector<uint8_t> localTable;    // RGB triplets, always 256 entries (the rest black)
    bool hasControl = false;
    GifGraphicControl control;
    // The picture to show: screen width x screen height pixels, 0xAARRGGBB, rows top down.
    std::vector<uint32_t> argb;
};

struct GifFile {
    char signature[6] = {};         // "GIF87a" or "GIF89a"
    // The logical screen descriptor.
    uint16_t screenWidth = 0, screenHeight = 0;
    uint8_t screenFlags = 0;        // bit 7 global table, bits 0..2 table size
    uint8_t backgroundIndex = 0;
    uint8_t aspect = 0;
    int globalTableCount = 0;       // entries of the global table; 0 when there is none
    std::vector<uint8_t> globalTable;   // RGB triplets, always 256 entries (the rest black)
    std::vector<GifFrame> frames;
};

// Decodes a GIF file held in memory. Damage after at least one whole frame ends the file there
// and keeps the frames before it; image data that merely runs out ends that frame early. False,
// with the file emptied, when the header is not a GIF's, the screen is empty or above the
// limits, or no frame could be read. Frames are screen-sized, and reading stops before the
// frames together would pass maxPixels pixels.
bool DecodeGif(const uint8_t* bytes, size_t size, GifFile* gif,
               int64_t maxPixels = kGifMaxPixels);

// The disposal method of a frame: 0 when it has no graphic-control extension.
int GifDisposal(const GifFrame& frame);

}  // namespace plat
