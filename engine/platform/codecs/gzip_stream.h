// Gzip files (RFC 1952) to and from raw files, through zlib's gzip interface.
//
// The engine's gzip helpers (engine/data/gzip.cpp) stand on these two copies. Both copy in
// blocks of 16384 bytes and close every file on every path; a copy that fails removes the
// output it made, so the caller never sees half a file.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// Compresses the file at from into a gzip file at to, opened with the gzopen mode (for example
// "wb9"). False when from cannot be read, to cannot be opened, a write falls short or the gzip
// file does not close cleanly.
bool GzipCopy(const std::string& from, const std::string& to, const char* mode);

// Decompresses the gzip file at from into a new raw file at to. False when from cannot be
// opened or is not a gzip stream, when the stream is damaged or ends early, when it would give
// more than limit bytes, or when to cannot be written.
bool GunzipCopy(const std::string& from, const std::string& to, uint64_t limit);

}  // namespace plat
