// LZRW3-A: the stream format bit for bit (hand-made streams, the table's shared counter and its
// insertions), the compressor's output for inputs whose result the format fixes, round trips,
// and damaged streams, which must fail without reading or writing outside their blocks.
#include "engine/data/lzrw3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardBytes = 64;

Bytes Of(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Compress(const Bytes& input)
{
    Bytes work(vx::PACK_WORK_SIZE);
    Bytes out(input.size() + vx::PACK_COMPRESS_SLACK);
    size_t written = 0;
    EXPECT_TRUE(vx::PackCodec(vx::PACK_COMPRESS, work.data(), input.data(), input.size(),
                              out.data(), out.size(), &written));
    out.resize(written);
    return out;
}

struct Decoded {
    bool ok;
    Bytes bytes;
};

// Decodes into a block of exactly capacity bytes followed by guard bytes, which must survive.
// The stream is copied to a block of its own size, so a sanitizer sees any read past it.
Decoded Decompress(const Bytes& stream, size_t capacity)
{
    Bytes source(stream);
    Bytes work(vx::PACK_WORK_SIZE);
    Bytes out(capacity + kGuardBytes, kGuard);
    size_t written = 12345;
    bool ok = vx::PackCodec(vx::PACK_DECOMPRESS, work.data(), source.data(), source.size(),
                            out.data(), capacity, &written);
    for (size_t i = capacity; i < out.size(); i++) {
        if (out[i] != kGuard) {
            ADD_FAILURE() << "wrote past the destination at " << i;
            break;
        }
    }
    EXPECT_LE(written, capacity);
    if (!ok) {
        EXPECT_EQ(written, 0u);
    }
    out.resize(ok ? written : 0);
    return {ok, out};
}

// The partition of three bytes, as the format defines it.
uint32_t Partition(const char* three)
{
    uint32_t x = (uint32_t(uint8_t(three[0])) << 8) ^ (uint32_t(uint8_t(three[1])) << 4) ^
                 uint8_t(three[2]);
    return ((x * 40543u) >> 4) & 511u;
}

// A compressed stream written item by item: groups of 16 behind their control words, the
// unused bits of the last one set.
class Items {
public:
    Items& Literals(const std::string& text)
    {
        for (char c : text)
            items.push_back({false, {uint8_t(c)}});
        return *this;
    }
    Items& Copy(uint32_t slot, uint32_t length)
    {
        items.push_back({true, {uint8_t(((slot >> 8) << 4) | (length - 3)), uint8_t(slot)}});
        return *this;
    }
    Bytes Stream() const
    {
        Bytes out{0, 0, 0, 0};
        for (size_t first = 0; first < items.size(); first += 16) {
            uint32_t control = 0xFFFF;
            for (size_t i = first; i < items.size() && i < first + 16; i++)
                if (!items[i].first)
                    control &= ~(1u << (i - first));
            out.push_back(uint8_t(control));
            out.push_back(uint8_t(control >> 8));
            for (size_t i = first; i < items.size() && i < first + 16; i++)
                out.insert(out.end(), items[i].second.begin(), items[i].second.end());
        }
        return out;
    }

private:
    std::vector<std::pair<bool, Bytes>> items;
};

Bytes Random(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes out(size);
    for (uint8_t& b : out)
        b = uint8_t(random());
    return out;
}

// Inputs of the kinds packs hold: text, noise, level-like repetition, PCM.
Bytes Text(size_t size)
{
    static const char* words[] = {"the ", "gull ", "breaks ", "brick ", "over ", "sea, ",
                                  "paddle ", "wave ", "and ", "Marivole\n"};
    std::mt19937 random(7);
    std::string text;
    while (text.size() < size)
        text += words[random() % 10];
    text.resize(size);
    return Of(text);
}

Bytes Level(size_t size)
{
    Bytes out(size);
    for (size_t i = 0; i < size; i++)
        out[i] = uint8_t((i % 17) < 3 ? 0 : (i / 51) % 6 + 1);
    return out;
}

Bytes Pcm(size_t size)
{
    Bytes out(size);
    for (size_t i = 0; i + 1 < size; i += 2) {
        int16_t sample = int16_t(12000.0 * __builtin_sin(double(i) * 0.031));
        out[i] = uint8_t(sample);
        out[i + 1] = uint8_t(sample >> 8);
    }
    return out;
}

//------------------------------------------------------------------------------------------------
// The compressor
//------------------------------------------------------------------------------------------------

TEST(Lzrw3, CompressedSizesAreTheFormats)
{
    std::string abc24;
    for (int i = 0; i < 24; i++)
        abc24 += "abc";
    struct Case {
        const char* what;
        Bytes input;
        size_t size;
        uint8_t flag;
    } cases[] = {
        {"abc", Of("abc"), 7, 1},
        {"abc x 24", Of(abc24), 32, 0},
        {"1000 zero bytes", Bytes(1000, 0), 134, 0},
        {"5 bytes", Of("abcab"), 9, 1},
        {"empty", Bytes(), 4, 1},
        {"random", Random(3000, 1), 3004, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes stream = Compress(c.input);
        ASSERT_EQ(stream.size(), c.size);
        EXPECT_EQ(stream[0], c.flag);
        EXPECT_EQ(Bytes(stream.begin() + 1, stream.begin() + 4), Bytes(3, 0));
        if (c.flag == 1) {
            EXPECT_EQ(Bytes(stream.begin() + 4, stream.end()), c.input);
        }
        Decoded back = Decompress(stream, c.input.size());
        EXPECT_TRUE(back.ok);
        EXPECT_EQ(back.bytes, c.input);
    }
}

TEST(Lzrw3, CompressedStreamIsBitExact)
{
    // "abc" x 24: three literals (the third inserts position 0 into the partition of "abc", slot
    // 0 of it), three copies of 18 from that slot, then 15 literals: fewer than 18 bytes remain.
    // The second group holds 5 items; its unused control bits are 1.
    std::string abc24;
    for (int i = 0; i < 24; i++)
        abc24 += "abc";
    const uint32_t slot = Partition("abc") * 8;
    const uint8_t high = uint8_t(((slot >> 8) << 4) | 15), low = uint8_t(slot);
    Bytes expected{0, 0, 0, 0, 0x38, 0x00, 'a', 'b', 'c', high, low, high, low, high, low};
    for (int i = 0; i < 9; i++)
        expected.push_back(uint8_t("abc"[i % 3]));
    expected.push_back('a');
    expected.insert(expected.end(), {0xE0, 0xFF, 'b', 'c', 'a', 'b', 'c'});
    EXPECT_EQ(Compress(Of(abc24)), expected);
}

TEST(Lzrw3, RoundTripsNeverExceedTheStoredForm)
{
    struct Case {
        const char* what;
        Bytes input;
    } cases[] = {
        {"one byte", Bytes{42}},
        {"17 bytes", Of("seventeen bytes!!")},
        {"18 repeats", Bytes(18, 'x')},
        {"text 287", Text(287)},
        {"text 288", Text(288)},
        {"text 289", Text(289)},
        {"text 64 KiB", Text(65536)},
        {"noise 40 KiB", Random(40000, 2)},
        {"level 100 KiB", Level(100000)},
        {"pcm 64 KiB", Pcm(65536)},
        {"zeros 1 MiB", Bytes(1 << 20, 0)},
        {"runs and noise", [] {
             Bytes mixed = Random(5000, 3);
             for (size_t i = 0; i < mixed.size(); i += 97)
                 memset(&mixed[i], 0x55, std::min<size_t>(40, mixed.size() - i));
             return mixed;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes stream = Compress(c.input);
        EXPECT_LE(stream.size(), c.input.size() + 4);
        Decoded back = Decompress(stream, c.input.size());
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(back.bytes, c.input);
        // One byte less room: the stream asks for more, and nothing lands outside.
        EXPECT_FALSE(Decompress(stream, c.input.size() - 1).ok);
    }
}

TEST(Lzrw3, CompressorWantsItsSlackAndOtherModesDoNothing)
{
    Bytes input = Text(1000), work(vx::PACK_WORK_SIZE), out(2000);
    size_t written = 99;
    EXPECT_FALSE(vx::PackCodec(vx::PACK_COMPRESS, work.data(), input.data(), input.size(),
                               out.data(), input.size() + vx::PACK_COMPRESS_SLACK - 1, &written));
    EXPECT_EQ(written, 0u);
    for (int mode : {0, 3, -1}) {
        written = 99;
        EXPECT_FALSE(vx::PackCodec(mode, work.data(), input.data(), input.size(), out.data(),
                                   out.size(), &written));
        EXPECT_EQ(written, 0u);
    }
    // The work area may sit at any alignment.
    Bytes odd(vx::PACK_WORK_SIZE + 1);
    EXPECT_TRUE(vx::PackCodec(vx::PACK_COMPRESS, odd.data() + 1, input.data(), input.size(),
                              out.data(), out.size(), &written));
}

//------------------------------------------------------------------------------------------------
// The decoder on hand-made streams
//------------------------------------------------------------------------------------------------

TEST(Lzrw3, StoredAndEmptyStreamsDecode)
{
    struct Case {
        const char* what;
        Bytes stream;
        std::string expected;
    } cases[] = {
        {"stored: bytes 1..3 are not read", {1, 7, 7, 7, 'x', 'y', 'z'}, "xyz"},
        {"flag bytes only", {0, 0, 0, 0}, ""},
        {"a control word with no item", {0, 0, 0, 0, 0xFF, 0xFF}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded out = Decompress(c.stream, c.expected.size());
        EXPECT_TRUE(out.ok);
        EXPECT_EQ(std::string(out.bytes.begin(), out.bytes.end()), c.expected);
    }
    // Nothing into no destination at all, as an empty entry is decoded.
    Bytes work(vx::PACK_WORK_SIZE);
    const uint8_t nothing[] = {1, 0, 0, 0};
    size_t written = 7;
    EXPECT_TRUE(vx::PackCodec(vx::PACK_DECOMPRESS, work.data(), nothing, 4, nullptr, 0, &written));
    EXPECT_EQ(written, 0u);
}

TEST(Lzrw3, HandMadeStreamsDecode)
{
    const uint32_t abc = Partition("abc") * 8, bcd = Partition("bcd") * 8;
    const uint32_t dab = Partition("dab") * 8, xda = Partition("xda") * 8;
    const uint32_t aaa = Partition("aaa") * 8;
    ASSERT_EQ(std::set<uint32_t>({abc, bcd, Partition("cda") * 8, dab, xda}).size(), 5u)
        << "the shared-counter case needs five distinct partitions";
    struct Case {
        const char* what;
        Items items;
        std::string expected;
    } cases[] = {
        {"never-written slot, 18", Items().Copy(4095, 18), "123456789012345678"},
        {"never-written slot, 3", Items().Copy(0, 3), "123"},
        // The third literal inserts position 0; a copy of 18 from 3 bytes back repeats them.
        {"overlapping copy", Items().Literals("aaa").Copy(aaa, 18), std::string(21, 'a')},
        // Insertions at the shared counter k: "abc"(0) at k0, "bcd"(1) at k1; the first copy
        // inserts its pending "cda"(2) at k2 and "dab"(3) at k3, then its own start 4 into the
        // partition of its slot at k4; the next two copies put their starts 7 and 10 at k5, k6.
        // A literal then pends position 13 ("xda"), which the copy at 14 inserts at k7 before
        // its own start at k0, the counter having wrapped.
        {"shared counter",
         Items()
             .Literals("abcd")
             .Copy(abc + 0, 3)
             .Copy(abc + 4, 3)
             .Copy(dab + 3, 3)
             .Literals("x")
             .Copy(dab + 6, 3)
             .Copy(xda + 7, 3)
             .Copy(dab + 0, 3)
             .Copy(bcd + 1, 3),
         "abcd" "abc" "abc" "dab" "x" "dab" "xda" "dab" "bcd"},
        {"short last group", Items().Literals("0123456789abcdefg").Copy(4095, 4),
         "0123456789abcdefg1234"},
    };
    // Each stream alone (decoded item by item near its end) and followed by enough literals
    // that its first group is decoded without bounds checks.
    const std::string tail(64, 'z');
    for (const Case& c : cases) {
        for (const std::string& more : {std::string(), tail}) {
            SCOPED_TRACE(std::string(c.what) + (more.empty() ? "" : " + tail"));
            Items items = c.items;
            Decoded out = Decompress(items.Literals(more).Stream(), c.expected.size() + more.size());
            EXPECT_TRUE(out.ok);
            EXPECT_EQ(std::string(out.bytes.begin(), out.bytes.end()), c.expected + more);
        }
    }
}

//------------------------------------------------------------------------------------------------
// Damaged streams
//------------------------------------------------------------------------------------------------

TEST(Lzrw3, DamagedStreamsFail)
{
    struct Case {
        const char* what;
        Bytes stream;
        size_t capacity;
    } cases[] = {
        {"no flag bytes", {}, 10},
        {"three flag bytes", {0, 0, 0}, 10},
        {"half a control word", {0, 0, 0, 0, 0x01}, 10},
        {"half a copy item", {0, 0, 0, 0, 0x01, 0x00, 0x0F}, 20},
        {"stored form larger than the room", {1, 0, 0, 0, 'a', 'b', 'c'}, 2},
        {"literal past the room", Items().Literals("abc").Stream(), 2},
        {"copy past the room", Items().Copy(0, 18).Stream(), 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Decompress(c.stream, c.capacity).ok);
    }
}

TEST(Lzrw3, TruncatedStreamsNeverGiveWrongBytes)
{
    Bytes input = Text(3000);
    input.insert(input.end(), 500, 0);
    Bytes stream = Compress(input);
    ASSERT_EQ(stream[0], 0);
    for (size_t cut = 0; cut < stream.size(); cut++) {
        Decoded out = Decompress(Bytes(stream.begin(), stream.begin() + cut), input.size());
        if (!out.ok)
            continue;
        ASSERT_LT(out.bytes.size(), input.size()) << cut;
        ASSERT_TRUE(std::equal(out.bytes.begin(), out.bytes.end(), input.begin())) << cut;
    }
}

TEST(Lzrw3, NoiseStreamsStayInsideTheirBlocks)
{
    std::mt19937 random(11);
    for (int i = 0; i < 3000; i++) {
        Bytes stream = Random(4 + random() % 300, random());
        stream[0] = 0;
        Decompress(stream, random() % 400);
    }
}

}  // namespace
