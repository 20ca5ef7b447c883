// Gzip helpers: which names GzipFile and GunzipFile read, write and delete; memory blocks
// through temporary files that never outlive the call, unpacked as the file reader unpacks them;
// damaged, truncated and foreign streams refused without leaving anything behind; the output cap.

#include "engine/internal.h"
#include "engine/platform/codecs.h"
#include "engine/vantrex.h"
#include "shared_fixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the same bytes for a given length on every call, and Pattern(n) is always the first n
// bytes of any longer Pattern. Every third 64-byte block is one repeated value, its block number
// cut to a byte (bytes 0-63 are 0, bytes 192-255 are 3). The blocks between are pseudo-random.
Bytes Pattern(size_t length)
{
    Bytes bytes(length);
    uint32_t x = 12345;
    for (size_t i = 0; i < length; ++i) {
        // Steps a linear congruential state that wraps modulo 2^32; the noise byte is taken from
        // bits 16 to 23, not from the weaker low bits.
        x = x * 1103515245u + 12345u;
        // Runs of repeats among noise, so the stream has both literals and matches.
        bytes[i] = (i / 64) % 3 == 0 ? uint8_t(i / 64) : uint8_t(x >> 16);
    }
    return bytes;
}

// A gzip stream made with zlib's own deflate, independent of the helpers under test.
Bytes GzipStream(const Bytes& plain)
{
    z_stream z{};
    // A window of 15 + 16 makes zlib write a gzip header and trailer instead of a zlib wrapper; 9
    // is the strongest level.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound plus a margin lets the single Z_FINISH call below finish the whole stream, so
    // anything but Z_STREAM_END is a failure.
    Bytes out(deflateBound(&z, plain.size()) + 32);
    z.next_in = const_cast<uint8_t*>(plain.data());
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Trims the buffer to the bytes deflate actually wrote.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Bytes Gunzipped(const Bytes& stream)
{
    z_stream z{};
    // 15 + 16 accepts only a gzip wrapper, so a bare zlib or raw deflate stream fails here.
    EXPECT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
    Bytes out;
    uint8_t block[4096];
    z.next_in = const_cast<uint8_t*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    int status;
    // Drains 4096 bytes at a time until inflate stops returning Z_OK. This reads only the first
    // member. A cut stream ends with Z_BUF_ERROR and fails the check below.
    do {
        z.next_out = block;
        z.avail_out = sizeof block;
        status = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), block, block + (sizeof block - z.avail_out));
    } while (status == Z_OK);
    EXPECT_EQ(status, Z_STREAM_END);
    inflateEnd(&z);
    return out;
}

// Each test works in a fresh current folder of its own.
class Gzip : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Relative names such as "level.bin" resolve in this folder, and Here() lists it, so each
        // check on Here() covers every file a call left behind.
        ASSERT_TRUE(scratch.MakeAndEnter("vantrex_gzip_"));
        folder_ = scratch.path;
        // Tests take NamesIn(temp_) before and after the memory calls, to show that their
        // temporary files are gone by the time each call returns.
        temp_ = vx::SpecialFolder("tempdir").c_str();
        ASSERT_FALSE(temp_.empty());
    }
    std::set<std::string> Here() const { return NamesIn(folder_); }

    TestFolder scratch;
    fs::path folder_;
    std::string temp_;   // the engine's private temporary folder, ending in '/'
};

TEST_F(Gzip, GzipFileLeavesOnlyTheGzipFile)
{
    Bytes plain = Pattern(100000);
    WriteBytes("level.bin", plain);
    // On success GzipFile returns 1 and deletes the source; only the ".gz" file remains.
    EXPECT_EQ(vx::GzipFile("level.bin", "wb9"), 1);
    EXPECT_EQ(Here(), std::set<std::string>{"level.bin.gz"});
    EXPECT_EQ(Gunzipped(ReadBytes("level.bin.gz")), plain);

    // Nothing to read: no result and no gzip file made.
    EXPECT_EQ(vx::GzipFile("missing.bin", "wb9"), 0);
    EXPECT_EQ(Here(), std::set<std::string>{"level.bin.gz"});
}

TEST_F(Gzip, GunzipFileNamingRules)
{
    struct Case {
        const char* given;     // the path passed
        const char* packed;    // the gzip file it reads (and deletes)
        const char* written;   // the file it writes
    };
    // The ".gz" case: the name is no longer than the suffix, so ".gz" is appended to find the
    // packed file (".gz.gz").
    const Case cases[] = {
        {"level.bin.gz", "level.bin.gz", "level.bin"},
        {"level.bin", "level.bin.gz", "level.bin"},
        {"x.gz", "x.gz", "x"},
        {".gz", ".gz.gz", ".gz"},               // too short to count as ending in ".gz"
        {"notes.GZ", "notes.GZ.gz", "notes.GZ"},  // the ending is matched with its case
    };
    Bytes plain = Pattern(5000);
    for (const Case& c : cases) {
        // Empties the folder between cases, so the set compared below holds only what this case
        // made.
        for (const std::string& name : Here()) fs::remove(folder_ / name);
        WriteBytes(c.packed, GzipStream(plain));
        EXPECT_EQ(vx::GunzipFile(c.given), 1) << c.given;
        EXPECT_EQ(Here(), std::set<std::string>{c.written}) << c.given;
        EXPECT_EQ(ReadBytes(c.written), plain) << c.given;
    }
}

TEST_F(Gzip, GunzipFileKeepsADamagedGzipFileAndWritesNothing)
{
    Bytes stream = GzipStream(Pattern(5000));
    // Cuts the stream in half, dropping part of the deflate data and the whole trailer.
    stream.resize(stream.size() / 2);
    WriteBytes("save.gz", stream);
    EXPECT_EQ(vx::GunzipFile("save.gz"), 0);
    EXPECT_EQ(Here(), std::set<std::string>{"save.gz"});
    EXPECT_EQ(vx::GunzipFile("absent"), 0);
    EXPECT_EQ(Here(), std::set<std::string>{"save.gz"});
}

TEST_F(Gzip, MemoryRoundTripsThroughTemporaryFilesThatDoNotOutliveTheCall)
{
    std::set<std::string> before = NamesIn(temp_);
    // Even zero bytes must give a complete gzip stream, and a null or zero-length block must not
    // be refused.
    for (size_t n : {0, 1, 100000}) {
        Bytes plain = Pattern(n);
        int packedLength = -1;
        uint8_t* packed = vx::GzipMemory(plain.data(), int(n), &packedLength);
        ASSERT_NE(packed, nullptr) << n;
        Bytes stream(packed, packed + packedLength);
        // The helpers return memory that the caller releases with free.
        free(packed);
        // 18 is the least a gzip member can take: a 10-byte header and an 8-byte trailer.
        ASSERT_GE(stream.size(), 18u) << n;
        // 0x1f 0x8b are the gzip magic bytes.
        EXPECT_EQ(stream[0], 0x1f);
        EXPECT_EQ(stream[1], 0x8b);
        EXPECT_EQ(Gunzipped(stream), plain) << n;
        EXPECT_EQ(NamesIn(temp_), before) << n;

        int length = -1;
        uint8_t* block = vx::GunzipMemory(stream.data(), int(stream.size()), &length);
        ASSERT_NE(block, nullptr) << n;
        EXPECT_EQ(Bytes(block, block + length), plain) << n;
        free(block);
        EXPECT_EQ(NamesIn(temp_), before) << n;
    }

    // A stream made elsewhere (zlib's deflate) of a 100000-byte file.
    Bytes plain = Pattern(100000);
    Bytes stream = GzipStream(plain);
    int length = -1;
    uint8_t* block = vx::GunzipMemory(stream.data(), int(stream.size()), &length);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(length, 100000);
    EXPECT_EQ(Bytes(block, block + length), plain);
    free(block);
    EXPECT_EQ(NamesIn(temp_), before);
}

TEST_F(Gzip, DamagedTruncatedAndForeignStreamsGiveNoBlockAndLeaveNoFile)
{
    const Bytes good = GzipStream(Pattern(100000));
    struct Case {
        const char* what;
        Bytes stream;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"not gzip at all", Bytes{'h', 'e', 'l', 'l', 'o', ',', ' ', 's', 'e', 'a'}},
        {"header only", Bytes(good.begin(), good.begin() + 10)},
        {"cut in the middle", Bytes(good.begin(), good.begin() + good.size() / 2)},
        {"cut in the trailer", Bytes(good.begin(), good.end() - 3)},
    };
    Bytes flipped = good;
    // Flipping four bits in the middle damages the deflate data while the header and trailer stay
    // intact.
    flipped[good.size() / 2] ^= 0x55;
    cases.push_back({"damaged deflate data", flipped});
    Bytes badCrc = good;
    // The trailer is a CRC-32 followed by the plain length modulo 2^32, both little-endian. Size
    // minus 8 is the CRC's first byte, and size minus 4 is the length's first byte.
    badCrc[good.size() - 8] ^= 1;
    cases.push_back({"wrong CRC", badCrc});
    Bytes badSize = good;
    badSize[good.size() - 4] ^= 1;
    cases.push_back({"wrong length", badSize});

    std::set<std::string> before = NamesIn(temp_);
    for (const Case& c : cases) {
        int length = -1;
        uint8_t* block = vx::GunzipMemory(c.stream.data(), int(c.stream.size()), &length);
        EXPECT_EQ(block, nullptr) << c.what;
        // On failure the length is set to 0 and not left at the -1 passed in.
        EXPECT_EQ(length, 0) << c.what;
        // free(nullptr) does nothing, so the release is kept even where the block was refused.
        free(block);
        EXPECT_EQ(NamesIn(temp_), before) << c.what;
    }
}

// A block unpacks in memory to what zlib's file reader makes of a file holding it: members one
// after another, whatever follows them that starts no member ignored, every damage refused.
TEST_F(Gzip, MemoryUnpacksWhatTheFileReaderUnpacks)
{
    const Bytes first = GzipStream(Pattern(70000)), second = GzipStream(Pattern(300));
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes joined;
        for (const Bytes& part : parts)
            joined.insert(joined.end(), part.begin(), part.end());
        return joined;
    };
    Bytes damagedSecond = second;
    damagedSecond[second.size() / 2] ^= 0x55;
    const Bytes text = {'s', 'e', 'a'};
    struct Case {
        const char* what;
        Bytes stream;
    } cases[] = {
        {"one member", first},
        {"two members", join({first, second})},
        {"an empty member between two", join({first, GzipStream({}), second})},
        {"one byte after", join({first, {0x1F}})},
        {"text after", join({first, text})},
        {"zeros after", join({first, Bytes(100, 0)})},
        {"the magic and then garbage after", join({first, {0x1F, 0x8B, 9, 9, 9, 9, 9, 9, 9, 9}})},
        {"a member cut short after", join({first, Bytes(second.begin(), second.end() - 5)})},
        {"a damaged member after", join({first, damagedSecond})},
        {"empty", {}},
        {"one byte", {0x1F}},
        {"the magic alone", {0x1F, 0x8B}},
        {"text", text},
        {"text and then a member", join({text, first})},
    };
    for (const Case& c : cases) {
        WriteBytes("block.gz", c.stream);
        // The file path serves as the reference: on success GunzipFile turns block.gz into block,
        // and its output is what the memory result must equal.
        const bool fromFile = vx::GunzipFile("block.gz") == 1;
        const Bytes fileBytes = fromFile ? ReadBytes("block") : Bytes();
        // Both names are removed whatever happened, so the next case's GunzipFile finds only its
        // own input.
        fs::remove("block");
        fs::remove("block.gz");

        int length = -1;
        uint8_t* block = vx::GunzipMemory(c.stream.data(), int(c.stream.size()), &length);
        // Success must match too: the memory call yields a block exactly when the file call wrote
        // a file.
        EXPECT_EQ(block != nullptr, fromFile) << c.what;
        EXPECT_EQ(block ? Bytes(block, block + length) : Bytes(), fileBytes) << c.what;
        free(block);
    }
}

TEST_F(Gzip, OutputBeyondTheCapIsRefusedAndRemoved)
{
    // 100000 zero bytes unpack to exactly 100000 bytes. A cap of 99999 is one byte short and is
    // refused, and the partial "big" is deleted. A cap of 100000 passes, so output equal to the
    // cap is allowed.
    WriteBytes("big.gz", GzipStream(Bytes(100000, 0)));
    EXPECT_FALSE(plat::GunzipCopy("big.gz", "big", 99999));
    EXPECT_EQ(Here(), std::set<std::string>{"big.gz"});
    EXPECT_TRUE(plat::GunzipCopy("big.gz", "big", 100000));
    EXPECT_EQ(ReadBytes("big"), Bytes(100000, 0));
}

}  // namespace
