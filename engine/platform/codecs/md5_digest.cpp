// MD5 digests through libmd (Debian libmd-dev).
#include "engine/platform/codecs.h"

#include <md5.h>

namespace plat {

void Md5(const void* first, size_t firstLength, const void* second, size_t secondLength,
         uint8_t digest[kMd5Size])
{
    MD5_CTX context;
    MD5Init(&context);
    // Skipping an empty part keeps a null pointer of length 0 away from MD5Update; the digest is
    // still that of the two parts joined.
    if (firstLength > 0)
        MD5Update(&context, static_cast<const uint8_t*>(first), firstLength);
    if (secondLength > 0)
        MD5Update(&context, static_cast<const uint8_t*>(second), secondLength);
    // MD5Final writes the 16-byte digest and ends this context, so it must come after both
    // updates.
    MD5Final(digest, &context);
}

}  // namespace plat
