// libFuzzer target: the LZRW3-A decoder, and the compressor on what the decoder gives. The first
// two bytes of an input are the room given to the decoder (0..65535), the rest is the stream.
// The stream and the room are blocks of their exact sizes, so the sanitizer sees any read or
// write outside them; a refusal writes nothing, and what decodes must come back unchanged
// through the compressor and the decoder, never larger than its stored form.
#include "engine/data/lzrw3.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<uint8_t> work(vx::PACK_WORK_SIZE);
    if (size < 2)
        return 0;
    const size_t room = size_t(data[0]) | size_t(data[1]) << 8;
    const std::vector<uint8_t> stream(data + 2, data + size);
    std::vector<uint8_t> out(room);
    size_t written = 1;
    if (!vx::PackCodec(vx::PACK_DECOMPRESS, work.data(), stream.data(), stream.size(),
                       out.data(), out.size(), &written)) {
        if (written != 0)
            abort();
        return 0;
    }
    if (written > room)
        abort();
    out.resize(written);

    std::vector<uint8_t> packed(written + vx::PACK_COMPRESS_SLACK);
    size_t packedLength = 0;
    if (!vx::PackCodec(vx::PACK_COMPRESS, work.data(), out.data(), out.size(), packed.data(),
                       packed.size(), &packedLength) ||
        packedLength > written + 4)
        abort();
    packed.resize(packedLength);
    std::vector<uint8_t> again(written);
    size_t againLength = 0;
    if (!vx::PackCodec(vx::PACK_DECOMPRESS, work.data(), packed.data(), packed.size(),
                       again.data(), again.size(), &againLength) ||
        againLength != written || again != out)
        abort();
    return 0;
}
