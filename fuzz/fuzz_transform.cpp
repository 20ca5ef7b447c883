// libFuzzer target: the data-file decipherer, which reads files the player can edit. Any bytes
// must decipher without a fault to exactly length - 17 bytes (none below 17), and the keystream
// must be its own inverse: deciphering the result under the same header and IV gives the input
// body back.
#include "engine/vantrex.h"

#include <cstdlib>
#include <vector>

namespace {

const char* const kKey = "Fuzz key";

std::vector<uint8_t> Take(int handle)
{
    const uint8_t* data = vx::BufferData(handle);
    std::vector<uint8_t> bytes(data, data + vx::BufferSize(handle));
    vx::BufferFree(handle);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    int length = static_cast<int>(size);
    int handle = vx::DecryptData(data, length, kKey);
    if (!handle)
        abort();
    std::vector<uint8_t> plain = Take(handle);
    if (plain.size() != (size < 17 ? 0 : size - 17))
        abort();
    if (size < 17)
        return 0;

    std::vector<uint8_t> again(data, data + 17);
    again.insert(again.end(), plain.begin(), plain.end());
    std::vector<uint8_t> body = Take(vx::DecryptData(again.data(), length, kKey));
    if (body != std::vector<uint8_t>(data + 17, data + size))
        abort();
    return 0;
}
