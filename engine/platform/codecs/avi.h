// AVI video streams read frame by frame (libavformat's AVI demuxer, libavcodec's decoders),
// each frame stretched to a fixed picture size (libswscale). Only the first video stream is
// read; sound streams are ignored.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

struct AviVideo;

// What the stream header says about the video.
struct AviInfo {
    int width, height;              // source frame size
    int frameCount;
    uint32_t millisecondsPerFrame;  // time of the frame after the last / frame count, at least 1
};

// Opens the first video stream of the AVI file at a POSIX path, for frames stretched to
// pictureWidth x pictureHeight. Null when the file is no AVI, has no video stream or frame,
// or its decoder cannot be opened.
AviVideo* OpenAviVideo(const std::string& path, int pictureWidth, int pictureHeight);
void CloseAviVideo(AviVideo* video);
const AviInfo& AviVideoInfo(const AviVideo* video);

// Decodes frame index (0 .. frameCount - 1) and answers its picture: pictureWidth x
// pictureHeight pixels, 0xAARRGGBB, rows top down, valid until the next call. Frames are meant
// to be asked for in order; asking for an earlier one rewinds to the start of the stream. A
// frame that cannot be decoded leaves the picture of the last one that could (black before any).
const uint32_t* AviReadFrame(AviVideo* video, int index);

}  // namespace plat
