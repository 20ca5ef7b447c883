// Gzip files (RFC 1952) to and from raw files, through zlib's gzip interface.
//
// The engine's gzip helpers (engine/data/gzip.cpp) stand on these copies. Both copy in
// blocks of 16384 bytes and close every file on every path; a copy that fails removes the
// output it made, so the caller never sees half a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Compresses the file at from into a gzip file at to, opened with the gzopen mode (for example
// "wb9"). False when from cannot be read, to cannot be opened, a write falls short or the gzip
// file does not close cleanly.
bool GzipCopy(const std::string& from, const std::string& to, const char* mode);

// Decompresses the gzip file at from into a new raw file at to. False when from cannot be
// opened or is not a gzip stream, when the stream is damaged or ends early, when it would give
// more than limit bytes, or when to cannot be written.
bool GunzipCopy(const std::string& from, const std::string& to, uint64_t limit);

// The gzip data held in memory, unpacked exactly as GunzipCopy unpacks a file holding them: one
// gzip member after another while the bytes after a member start with the gzip magic, whatever
// else follows ignored. False (and out emptied) when the data do not start as gzip, when a member
// is damaged or cut short, or when they would give more than limit bytes. out's capacity is kept,
// so a caller that knows the size can reserve it.
bool GunzipMembers(const void* bytes, size_t size, size_t limit, std::vector<uint8_t>* out);

// The same two in memory, for small blocks that need no file: a whole gzip stream (level 9) of
// the bytes, and the bytes of one whole gzip stream. Unpacking fails on a damaged or short
// stream, on anything after its end, and past limit bytes.
bool GzipBytes(const void* bytes, size_t size, std::vector<uint8_t>* out);
bool GunzipBytes(const void* bytes, size_t size, size_t limit, std::vector<uint8_t>* out);

}  // namespace plat
