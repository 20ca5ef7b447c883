// Small GIF files written by the tests themselves: an LZW encoder and the blocks around it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace gif_fixture {

struct Image {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;       // width x height, rows top down (interlacing is done here)
    std::vector<uint32_t> localTable;   // 0xRRGGBB; empty: no local table
    bool interlaced = false;
    bool control = false;               // write a graphic-control extension before the image
    int disposal = 0;
    bool transparent = false;
    int transparentIndex = 0;
    int delay = 0;                      // hundredths of a second
    int minCodeSize = 0;                // 0: what the colour table needs (at least 2)
    bool clearWhenFull = true;          // false: keep 12-bit codes once the table is full
};

struct File {
    int width = 0, height = 0;
    std::vector<uint32_t> globalTable;  // 0xRRGGBB; empty: no global table
    int background = 0;
    std::vector<Image> images;
    std::vector<std::vector<uint8_t>> extensionsBefore;   // raw blocks written after the header
};

inline void Put16(std::vector<uint8_t>* out, int v)
{
    out->push_back(uint8_t(v));
    out->push_back(uint8_t(v >> 8));
}

// Table size bits (entries = 2 << bits) for a table of n colours.
inline int TableBits(size_t n)
{
    int bits = 0;
    while ((size_t(2) << bits) < n)
        bits++;
    return bits;
}

inline void PutTable(std::vector<uint8_t>* out, const std::vector<uint32_t>& table)
{
    size_t entries = size_t(2) << TableBits(table.size());
    for (size_t i = 0; i < entries; i++) {
        uint32_t rgb = i < table.size() ? table[i] : 0;
        out->push_back(uint8_t(rgb >> 16));
        out->push_back(uint8_t(rgb >> 8));
        out->push_back(uint8_t(rgb));
    }
}

// The image data: minimum code size, LZW codes in sub-blocks, the zero-length terminator.
inline std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& indices, int minSize,
                                      bool clearWhenFull)
{
    std::vector<uint8_t> packed;
    uint32_t bits = 0;
    int count = 0;
    auto put = [&](int code, int width) {
        bits |= uint32_t(code) << count;
        count += width;
        while (count >= 8) {
            packed.push_back(uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    const int clear = 1 << minSize, end = clear + 1;
    std::unordered_map<uint32_t, int> table;
    int width = minSize + 1, next = clear + 2;
    put(clear, width);
    if (!indices.empty()) {
        int prefix = indices[0];
        for (size_t i = 1; i < indices.size(); i++) {
            uint32_t key = uint32_t(prefix) << 9 | indices[i];
            auto found = table.find(key);
            if (found != table.end()) {
                prefix = found->second;
                continue;
            }
            put(prefix, width);
            prefix = indices[i];
            if (next < 4096) {
                table[key] = next++;
                // The decoder adds each entry one code later, so it widens when the code just
                // assigned would not fit.
                if (next - 1 == (1 << width) && width < 12)
                    width++;
                if (next == 4096 && clearWhenFull) {
                    put(clear, width);
                    table.clear();
                    width = minSize + 1;
                    next = clear + 2;
                }
            }
        }
        put(prefix, width);
        if (next < 4096 && next == (1 << width) && width < 12)
            width++;
    }
    put(end, width);
    if (count > 0)
        packed.push_back(uint8_t(bits));

    std::vector<uint8_t> out{uint8_t(minSize)};
    for (size_t at = 0; at < packed.size(); at += 255) {
        size_t n = packed.size() - at < 255 ? packed.size() - at : 255;
        out.push_back(uint8_t(n));
        out.insert(out.end(), packed.begin() + long(at), packed.begin() + long(at + n));
    }
    out.push_back(0);
    return out;
}

// Rows in the order an interlaced image stores them.
inline std::vector<uint8_t> Interlace(const std::vector<uint8_t>& indices, int width, int height)
{
    std::vector<uint8_t> out;
    const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; pass++)
        for (int y = starts[pass]; y < height; y += steps[pass])
            out.insert(out.end(), indices.begin() + long(y) * width,
                       indices.begin() + long(y + 1) * width);
    return out;
}

inline std::vector<uint8_t> ControlBlock(const Image& image)
{
    std::vector<uint8_t> out = {'!', 0xF9, 4,
                                uint8_t((image.disposal & 7) << 2 | (image.transparent ? 1 : 0))};
    Put16(&out, image.delay);
    out.push_back(uint8_t(image.transparentIndex));
    out.push_back(0);
    return out;
}

// The image block without its graphic-control extension.
inline std::vector<uint8_t> ImageBlock(const File& file, const Image& image)
{
    std::vector<uint8_t> out = {','};
    Put16(&out, image.left);
    Put16(&out, image.top);
    Put16(&out, image.width);
    Put16(&out, image.height);
    uint8_t flags = image.interlaced ? 0x40 : 0;
    if (!image.localTable.empty())
        flags |= uint8_t(0x80 | TableBits(image.localTable.size()));
    out.push_back(flags);
    if (!image.localTable.empty())
        PutTable(&out, image.localTable);
    const std::vector<uint32_t>& table =
        image.localTable.empty() ? file.globalTable : image.localTable;
    int minSize = image.minCodeSize ? image.minCodeSize : std::max(2, TableBits(table.size()) + 1);
    std::vector<uint8_t> data = LzwEncode(
        image.interlaced ? Interlace(image.indices, image.width, image.height) : image.indices,
        minSize, image.clearWhenFull);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Header, screen descriptor and global table: everything before the first block.
inline std::vector<uint8_t> Head(const File& file, const char* version = "89a")
{
    std::vector<uint8_t> out = {'G', 'I', 'F', uint8_t(version[0]), uint8_t(version[1]),
                                uint8_t(version[2])};
    Put16(&out, file.width);
    Put16(&out, file.height);
    out.push_back(file.globalTable.empty() ? 0 : uint8_t(0x80 | TableBits(file.globalTable.size())));
    out.push_back(uint8_t(file.background));
    out.push_back(0);
    if (!file.globalTable.empty())
        PutTable(&out, file.globalTable);
    return out;
}

inline std::vector<uint8_t> Write(const File& file)
{
    std::vector<uint8_t> out = Head(file);
    for (const std::vector<uint8_t>& block : file.extensionsBefore)
        out.insert(out.end(), block.begin(), block.end());
    for (const Image& image : file.images) {
        if (image.control) {
            std::vector<uint8_t> control = ControlBlock(image);
            out.insert(out.end(), control.begin(), control.end());
        }
        std::vector<uint8_t> block = ImageBlock(file, image);
        out.insert(out.end(), block.begin(), block.end());
    }
    out.push_back(';');
    return out;
}

// An image of one index all over.
inline Image Solid(int left, int top, int width, int height, uint8_t index)
{
    Image image;
    image.left = left;
    image.top = top;
    image.width = width;
    image.height = height;
    image.indices.assign(size_t(width) * height, index);
    return image;
}

}  // namespace gif_fixture
