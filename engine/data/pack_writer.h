// Making pack files, version 1.03 or 2.10, from named byte blocks: what vxtool's "pack create"
// and the build's asset step use, and what the tests make their packs with.
// Not part of the game's interface.
#pragma once

#include "engine/data/pack_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

constexpr int PACK_SMALLEST = -1;   // method: each entry stored the way that comes out smallest

// One file to pack. In 2.10 a name with backslashes ("Sound\foghorn.wav") puts the file in
// folders; in 1.03 the name is kept whole, backslashes and all.
struct PackInput {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Builds a whole pack of version 103 or 210 in *pack, every entry stored with method
// (PACK_STORED, PACK_LZRW3, PACK_GZIP for 2.10 only, or PACK_SMALLEST: the smallest of those
// the version has, the simpler method on a tie). Entries are sorted by name without regard to
// letter case (2.10: the files and the subfolders of each folder), so the same inputs always
// give the same bytes; reserved fields are zero. False, with a message in *error, for a name
// too long for its field, an empty name or folder name, names that differ only in letter case,
// an entry or a pack too large for the format's 32-bit fields, or a failed compression.
bool BuildPack(int version, int method, std::vector<PackInput> inputs,
               std::vector<uint8_t>* pack, std::string* error);

}  // namespace vx
