// Data-file transform: what the engine's tests and tools may see beyond vantrex.h.
#pragma once

#include <cstdint>

namespace vx {

constexpr int kShiftEntries = 648;     // 81 xorshift triples in 8 forms each
constexpr int kShiftEntrySize = 8;     // three (left, right) shift steps, mask byte, turn byte
constexpr int kTransformHeaderSize = 17;  // header byte and the 16-byte initial vector

// The stored shift-triple table, kShiftEntries entries of kShiftEntrySize bytes (bytes 6 and 7
// zero). Its order is part of the file format: see kTriples in transform.cpp.
const uint8_t* StoredShiftTable();

}  // namespace vx
