// The GIF decoder: header, colour tables, extensions, LZW image data (codes of up to 12 bits in
// length-prefixed sub-blocks, interlaced or not), and the composition of the frames.
#include "engine/platform/codecs.h"

#include <cstring>

namespace plat {

namespace {

// Colours of a GIF that has neither a global nor a local table, by index modulo 16.
const uint8_t kDefaultPalette[16][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

constexpr int kMaxCodes = 4096;     // 12-bit codes

struct Reader {
    const uint8_t* bytes;
    size_t size;
    size_t at = 0;

    bool Byte(uint8_t* b)
    {
        if (at >= size)
            return false;
        *b = bytes[at++];
        return true;
    }
    bool Read(void* out, size_t n)
    {
        if (n > size - at)
            return false;
        memcpy(out, bytes + at, n);
        at += n;
        return true;
    }
    bool Skip(size_t n)
    {
        if (n > size - at)
            return false;
        at += n;
        return true;
    }
};

uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t Rgb(const uint8_t* rgb)
{
    return uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
}

// A colour table follows when bit 7 of the flags is set. Tables are kept at 256 entries so any
// index a frame holds can be looked up; the entries the file does not give stay black.
bool ReadTable(Reader& in, uint8_t flags, std::vector<uint8_t>* table, int* count)
{
    if (!(flags & 0x80))
        return true;
    int n = 2 << (flags & 7);
    table->assign(256 * 3, 0);
    if (!in.Read(table->data(), size_t(n) * 3)) {
        table->clear();
        return false;
    }
    *count = n;
    return true;
}

// Skips data sub-blocks up to and including the zero-length one. False when the file ends first.
bool SkipSubBlocks(Reader& in)
{
    uint8_t n;
    do {
        if (!in.Byte(&n) || !in.Skip(n))
            return false;
    } while (n != 0);
    return true;
}

// The bits of an image's LZW stream, least significant first, gathered across its sub-blocks.
struct CodeReader {
    Reader& in;
    size_t blockLeft = 0;
    bool ended = false;         // the zero-length sub-block was read, or the file ended
    uint32_t bits = 0;
    int bitCount = 0;

    // The next code of width bits; false when the data has run out.
    bool Next(int width, int* code)
    {
        while (bitCount < width) {
            if (ended)
                return false;
            if (blockLeft == 0) {
                uint8_t n;
                if (!in.Byte(&n) || n == 0) {
                    ended = true;
                    return false;
                }
                blockLeft = n;
            }
            uint8_t b;
            if (!in.Byte(&b)) {
                ended = true;
                return false;
            }
            blockLeft--;
            bits |= uint32_t(b) << bitCount;
            bitCount += 8;
        }
        *code = int(bits & ((1u << width) - 1));
        bits >>= width;
        bitCount -= width;
        return true;
    }

    // Passes over whatever the image's data holds beyond the codes that were used.
    void SkipRest()
    {
        if (!ended && in.Skip(blockLeft))
            SkipSubBlocks(in);
    }
};

// The screen row that decoded row r of an image of height h lands on, for interlaced images
// (rows 0, 8, 16, ...; then 4, 12, ...; then 2, 6, ...; then 1, 3, ...).
int InterlacedRow(int r, int h)
{
    int pass = (h + 7) / 8;
    if (r < pass)
        return r * 8;
    r -= pass;
    pass = (h + 3) / 8;
    if (r < pass)
        return 4 + r * 8;
    r -= pass;
    pass = (h + 1) / 4;
    if (r < pass)
        return 2 + r * 4;
    r -= pass;
    return 1 + r * 2;
}

// Places decoded colour indices row by row on a screen-sized picture; the parts of the image
// outside the screen are dropped, and so is anything past its last row.
struct PixelSink {
    uint32_t* screen;
    int screenWidth, screenHeight;
    int left, top, width, height;
    bool interlaced;
    const uint32_t* colours;    // colour of each possible index
    int row = 0, column = 0;
    uint32_t* rowStart = nullptr;   // the screen row of the current image row, or null

    void StartRow()
    {
        int y = top + (interlaced ? InterlacedRow(row, height) : row);
        rowStart = y < screenHeight ? screen + size_t(y) * screenWidth : nullptr;
    }
    bool Full() const { return row >= height || width == 0; }
    void Put(int index)
    {
        int x = left + column;
        if (rowStart && x < screenWidth)
            rowStart[x] = colours[index];
        if (++column == width) {
            column = 0;
            if (++row < height)
                StartRow();
        }
    }
};

struct LzwTable {
    uint16_t prefix[kMaxCodes];
    uint16_t suffix[kMaxCodes];
    uint16_t first[kMaxCodes];
    uint16_t length[kMaxCodes];
    uint16_t stack[kMaxCodes];
};

// Decodes LZW codes into the sink until the end code, a full image or the end of the data.
// False when a code names no string yet: the data is damaged.
bool DecodeLzw(CodeReader& codes, int minSize, PixelSink& sink, LzwTable& t)
{
    const int clear = 1 << minSize, end = clear + 1;
    for (int i = 0; i < clear; i++) {
        t.prefix[i] = 0;
        t.suffix[i] = t.first[i] = uint16_t(i);
        t.length[i] = 1;
    }
    int width = minSize + 1, next = clear + 2, prev = -1;
    while (!sink.Full()) {
        int code;
        if (!codes.Next(width, &code))
            return true;
        if (code == clear) {
            width = minSize + 1;
            next = clear + 2;
            prev = -1;
            continue;
        }
        if (code == end)
            return true;
        if (prev < 0) {
            if (code > clear)
                return false;
        } else {
            if (code > next)
                return false;
            // Once the table is full the codes stay 12 bits wide and nothing more is added
            // until the encoder clears it.
            if (next < kMaxCodes) {
                t.prefix[next] = uint16_t(prev);
                t.first[next] = t.first[prev];
                t.suffix[next] = code < next ? t.first[code] : t.first[prev];
                t.length[next] = uint16_t(t.length[prev] + 1);
                next++;
                if (next == (1 << width) && width < 12)
                    width++;
            }
        }
        int n = t.length[code];
        for (int i = n - 1, c = code; i >= 0; i--, c = t.prefix[c])
            t.stack[i] = t.suffix[c];
        for (int i = 0; i < n && !sink.Full(); i++)
            sink.Put(t.stack[i]);
        prev = code;
    }
    return true;
}

// The colour of every index a frame may hold (minimum code sizes up to 9 give indices up to
// 511): its local table, else the global one, else the default palette; alpha 0 for the
// transparent index, which the default palette does not have.
void FrameColours(const GifFile& gif, const GifFrame& frame, uint32_t colours[512])
{
    const std::vector<uint8_t>* table = nullptr;
    if (frame.localTableCount)
        table = &frame.localTable;
    else if (gif.globalTableCount)
        table = &gif.globalTable;
    for (int i = 0; i < 512; i++) {
        if (!table) {
            colours[i] = 0xFF000000u | Rgb(kDefaultPalette[i % 16]);
            continue;
        }
        uint32_t rgb = i < 256 ? Rgb(&(*table)[size_t(i) * 3]) : 0;
        bool clear = frame.hasControl && (frame.control.flags & 1) &&
                     i == frame.control.transparentIndex;
        colours[i] = (clear ? 0u : 0xFF000000u) | rgb;
    }
}

// Reads one image from its descriptor on. False when the file must stop here: the image is
// damaged or beyond the limits, and is then not appended.
bool ReadImage(Reader& in, GifFile* gif, GifFrame* pending, int64_t* pixelsUsed,
               int64_t maxPixels, LzwTable& t)
{
    uint8_t d[9];
    if (!in.Read(d, sizeof d))
        return false;
    GifFrame frame;
    frame.left = Le16(d);
    frame.top = Le16(d + 2);
    frame.width = Le16(d + 4);
    frame.height = Le16(d + 6);
    frame.flags = d[8];
    if (!ReadTable(in, frame.flags, &frame.localTable, &frame.localTableCount))
        return false;
    frame.hasControl = pending->hasControl;
    frame.control = pending->control;
    *pending = GifFrame();

    const int64_t screenPixels = int64_t(gif->screenWidth) * gif->screenHeight;
    if (frame.width > kGifMaxSide || frame.height > kGifMaxSide ||
        *pixelsUsed + screenPixels > maxPixels)
        return false;

    // Every frame is a screen-sized picture; what the image does not cover stays transparent
    // black, so that the composition shows the canvas there.
    frame.argb.assign(size_t(screenPixels), 0);
    uint8_t minSize;
    if (in.Byte(&minSize)) {
        if (minSize < 2 || minSize > 9)
            return false;
        uint32_t colours[512];
        FrameColours(*gif, frame, colours);
        PixelSink sink{frame.argb.data(), gif->screenWidth, gif->screenHeight, frame.left,
                       frame.top, frame.width, frame.height, (frame.flags & 0x40) != 0, colours};
        if (!sink.Full())
            sink.StartRow();
        CodeReader codes{in};
        if (!DecodeLzw(codes, minSize, sink, t))
            return false;
        codes.SkipRest();
    }
    *pixelsUsed += screenPixels;
    gif->frames.push_back(std::move(frame));
    return true;
}

// Reads one extension from its label on. Only the graphic-control extension is kept (for the
// next image); every extension's data runs to its zero-length sub-block. False at the end of
// the file.
bool ReadExtension(Reader& in, GifFrame* pending)
{
    uint8_t label;
    if (!in.Byte(&label))
        return false;
    if (label == 0xF9) {
        uint8_t n;
        uint8_t data[255];
        if (!in.Byte(&n) || !in.Read(data, n))
            return false;
        if (n >= 4) {
            pending->hasControl = true;
            pending->control.flags = data[0];
            pending->control.delay = Le16(data + 1);
            pending->control.transparentIndex = data[3];
        }
        if (n == 0)
            return true;
    }
    return SkipSubBlocks(in);
}

// Turns every frame into the whole picture to show, over a canvas that starts as the
// background colour and that each frame's disposal method carries on to the next frame.
void Compose(GifFile* gif)
{
    const size_t pixels = size_t(gif->screenWidth) * gif->screenHeight;
    uint32_t background = 0xFF000000u | Rgb(kDefaultPalette[0]);
    uint32_t first = background;
    if (gif->globalTableCount) {
        uint8_t index = gif->backgroundIndex;
        uint32_t rgb = Rgb(&gif->globalTable[size_t(index) * 3]);
        const GifFrame& f = gif->frames[0];
        bool clear = f.hasControl && (f.control.flags & 1) && f.control.transparentIndex == index;
        background = 0xFF000000u | rgb;
        first = (clear ? 0u : 0xFF000000u) | rgb;
    }
    std::vector<uint32_t> canvas(pixels, first);
    for (GifFrame& frame : gif->frames) {
        for (size_t i = 0; i < pixels; i++)
            if ((frame.argb[i] >> 24) == 0)
                frame.argb[i] = canvas[i];
        int disposal = GifDisposal(frame);
        if (disposal <= 1) {
            canvas = frame.argb;
        } else if (disposal == 2) {
            // Restore to background: only the area the image covered, as GIF89a has it, so
            // a sprite drawn over an earlier frame does not wipe the rest of the picture.
            int x1 = frame.left + frame.width < gif->screenWidth ? frame.left + frame.width
                                                                  : gif->screenWidth;
            int y1 = frame.top + frame.height < gif->screenHeight ? frame.top + frame.height
                                                                   : gif->screenHeight;
            canvas = frame.argb;
            for (int y = frame.top; y < y1; y++)
                for (int x = frame.left; x < x1; x++)
                    canvas[size_t(y) * gif->screenWidth + x] = background;
        }
        // 3 to 7: the canvas stays as it was before this frame.
    }
}

}  // namespace

int GifDisposal(const GifFrame& frame)
{
    return frame.hasControl ? (frame.control.flags >> 2) & 7 : 0;
}

bool DecodeGif(const uint8_t* bytes, size_t size, GifFile* gif, int64_t maxPixels)
{
    *gif = GifFile();
    if (!bytes)
        return false;
    Reader in{bytes, size};
    uint8_t header[13];
    if (!in.Read(header, sizeof header) || memcmp(header, "GIF", 3) != 0 ||
        (memcmp(header + 3, "87a", 3) != 0 && memcmp(header + 3, "89a", 3) != 0))
        return false;
    memcpy(gif->signature, header, 6);
    gif->screenWidth = Le16(header + 6);
    gif->screenHeight = Le16(header + 8);
    gif->screenFlags = header[10];
    gif->backgroundIndex = header[11];
    gif->aspect = header[12];
    if (gif->screenWidth == 0 || gif->screenHeight == 0 || gif->screenWidth > kGifMaxSide ||
        gif->screenHeight > kGifMaxSide ||
        int64_t(gif->screenWidth) * gif->screenHeight > kGifMaxPixels ||
        !ReadTable(in, gif->screenFlags, &gif->globalTable, &gif->globalTableCount)) {
        *gif = GifFile();
        return false;
    }

    LzwTable* table = new LzwTable;
    GifFrame pending;
    int64_t pixelsUsed = 0;
    for (;;) {
        uint8_t introducer;
        if (!in.Byte(&introducer))
            break;
        if (introducer == ',') {
            if (!ReadImage(in, gif, &pending, &pixelsUsed, maxPixels, *table))
                break;
        } else if (introducer == '!') {
            if (!ReadExtension(in, &pending))
                break;
        } else {
            break;      // the trailer ';', or a byte no block starts with
        }
    }
    delete table;

    if (gif->frames.empty()) {
        *gif = GifFile();
        return false;
    }
    Compose(gif);
    return true;
}

}  // namespace plat
