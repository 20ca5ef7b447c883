// MD5 digests (RFC 1321), for the data-file transform's key schedule.
//
// A thin wrapper over libmd, so that no engine module outside platform/ includes a library
// header. MD5 serves here as a mixing function, not as protection against anyone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

constexpr int kMd5Size = 16;

// The digest of the bytes first ‖ second; either part may be empty (null with length 0).
void Md5(const void* first, size_t firstLength, const void* second, size_t secondLength,
         uint8_t digest[kMd5Size]);

}  // namespace plat
