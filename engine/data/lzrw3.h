// LZRW3-A, the pack's compression method 1: the engine's one codec entry point.
//
// A stream is four flag bytes (flag 1: the input follows unchanged; flag 0: groups of items
// follow), then groups of a 16-bit control word and up to 16 items: a literal byte, or a copy of
// 3..18 bytes named by a 12-bit slot of a 4096-entry table of earlier positions that encoder and
// decoder keep identical. Internal to the engine; the pack reader, the pack writer and vxtool use it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx {

constexpr int PACK_COMPRESS = 1;
constexpr int PACK_DECOMPRESS = 2;
constexpr size_t PACK_WORK_SIZE = 16400;         // Work area the caller lends the codec
constexpr size_t PACK_COMPRESS_SLACK = 34;       // Compression wants source length + this
constexpr size_t PACK_LARGEST_INPUT = 0xFFFFFF00u;  // Table positions are 32-bit

// Compresses (mode 1) or decompresses (mode 2) source into destination, writing at most
// destinationSize bytes, and puts the number of bytes written in *written (0 on failure).
// The work area holds PACK_WORK_SIZE bytes at any alignment.
// False, having done nothing useful, when:
// - the mode is neither 1 nor 2;
// - compressing, the destination is smaller than sourceLength + PACK_COMPRESS_SLACK;
// - decompressing, the stream is damaged (shorter than its flag bytes, or ending inside a control
//   word or a copy item) or asks for more than destinationSize bytes. A damaged stream never
//   makes the decoder read past the source or write past destinationSize.
bool PackCodec(int mode, void* work, const uint8_t* source, size_t sourceLength,
               uint8_t* destination, size_t destinationSize, size_t* written);

// The largest output a stream of streamLength bytes can describe (every group all copies of
// 18 bytes), so a reader can refuse an implausible unpacked size before allocating for it.
uint64_t PackLargestOutput(uint64_t streamLength);

}  // namespace vx
