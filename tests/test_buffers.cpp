// Memory buffers: handles and their reuse, zero-filled blocks, resizing, overlap-safe copies,
// cut-to-fit block access and little-endian single values that never leave the block.

#include "engine/internal.h"
#include "engine/vantrex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Every test starts from an empty registry, so handles are predictable.
class Buffers : public ::testing::Test {
protected:
    // Tests the vx buffer registry from the outside: BufferCreate hands out integer handles
    // counting from 1, and every size query, read, write, resize, copy and free takes a handle
    // plus a byte offset. Each test destroys the registry before and after it runs, so the first
    // handle is always 1 and no block carries over. Bytes snapshots a whole block for comparison,
    // and Counting fills one with 1, 2, 3, ... so moved bytes show where they came from. Most
    // cases check that offsets, counts or handles outside the block leave the bytes unchanged.
    void SetUp() override { vx::DestroyBufferRegistry(); }
    void TearDown() override { vx::DestroyBufferRegistry(); }
};

std::vector<uint8_t> Bytes(int handle)
{
    // An invalid or empty handle gives a null pointer and size 0, which still makes an empty range
    // and an empty vector.
    const uint8_t* data = vx::BufferData(handle);
    return std::vector<uint8_t>(data, data + vx::BufferSize(handle));
}

// A buffer holding 1, 2, 3, ... so moved bytes are easy to recognise.
int Counting(int size)
{
    int handle = vx::BufferCreate(size);
    // Byte i holds i + 1; a single-byte write keeps only the low 8 bits (0x1AB stores 0xAB below),
    // so past 255 the values would wrap.
    for (int i = 0; i < size; ++i) vx::BufferWriteByte(handle, i, i + 1);
    return handle;
}

TEST_F(Buffers, CreateGivesZeroFilledBlockOfTheSize)
{
    int handle = vx::BufferCreate(360);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(vx::BufferSize(handle), 360);
    EXPECT_EQ(Bytes(handle), std::vector<uint8_t>(360, 0));

    // A negative size still yields a valid nonzero handle, just with an empty block.
    int empty = vx::BufferCreate(-5);
    ASSERT_NE(empty, 0);
    EXPECT_EQ(vx::BufferSize(empty), 0);
}

TEST_F(Buffers, FreedSlotIsReusedFirst)
{
    EXPECT_EQ(vx::BufferCreate(4), 1);
    EXPECT_EQ(vx::BufferCreate(4), 2);
    EXPECT_EQ(vx::BufferCreate(4), 3);
    // Freeing 2 leaves a hole between 1 and 3 that the next create fills before handing out 4.
    vx::BufferFree(2);
    EXPECT_EQ(vx::BufferSize(2), 0);
    EXPECT_EQ(vx::BufferData(2), nullptr);
    EXPECT_EQ(vx::BufferCreate(8), 2);
    EXPECT_EQ(vx::BufferSize(2), 8);
    EXPECT_EQ(vx::BufferCreate(4), 4);
}

TEST_F(Buffers, ManyBuffersKeepTheirBytesWhileTheRegistryGrows)
{
    std::vector<int> handles;
    // Each buffer gets a distinct int (i * 1000) so a block swapped or lost while creating the
    // rest would show in the second loop.
    for (int i = 0; i < 100; ++i) {
        handles.push_back(vx::BufferCreate(4));
        vx::BufferWriteInt(handles.back(), 0, i * 1000);
    }
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(handles[i], i + 1);
        EXPECT_EQ(vx::BufferReadInt(handles[i], 0), i * 1000);
    }
}

TEST_F(Buffers, DestroyFreesEverythingAndHandlesStartAgainAtOne)
{
    vx::BufferCreate(10);
    vx::BufferCreate(10);
    vx::DestroyBufferRegistry();
    EXPECT_EQ(vx::BufferSize(1), 0);
    // After destroy, reads through old handles give 0 rather than bytes from the freed blocks.
    EXPECT_EQ(vx::BufferReadByte(2, 0), 0);
    EXPECT_EQ(vx::BufferCreate(3), 1);
}

TEST_F(Buffers, ResizeKeepsCommonBytesAndZeroFillsTheRest)
{
    int handle = vx::BufferCreate(377);
    memset(vx::BufferData(handle), 0xAB, 377);

    vx::BufferResize(handle, 360);
    EXPECT_EQ(Bytes(handle), std::vector<uint8_t>(360, 0xAB));

    // Growing back to 377 does not recover the 17 bytes dropped by the shrink; they return as
    // zeros.
    vx::BufferResize(handle, 377);
    std::vector<uint8_t> expected(360, 0xAB);
    expected.resize(377, 0);
    EXPECT_EQ(Bytes(handle), expected);

    vx::BufferResize(handle, -1);
    EXPECT_EQ(vx::BufferSize(handle), 0);
}

TEST_F(Buffers, BlockWritesAndReadsAreCutToTheBlock)
{
    int handle = vx::BufferCreate(360);
    std::vector<uint8_t> source(400, 0x5A);
    // Asking for 400 bytes into a 360-byte block writes only 360.
    vx::BufferWriteBytes(handle, 0, source.data(), 400);
    EXPECT_EQ(Bytes(handle), std::vector<uint8_t>(360, 0x5A));

    std::vector<uint8_t> out(400, 0x11);
    // From offset 350 only 10 bytes remain, so out[0..9] change and the other 390 keep their 0x11.
    vx::BufferReadBytes(handle, 350, out.data(), 400);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], 0x5A) << i;
    for (int i = 10; i < 400; ++i) ASSERT_EQ(out[i], 0x11) << i;

    // Offsets outside the block and negative counts move nothing.
    vx::BufferWriteBytes(handle, 360, source.data(), 1);
    vx::BufferWriteBytes(handle, -1, source.data(), 10);
    out.assign(4, 0x11);
    vx::BufferReadBytes(handle, 0, out.data(), -4);
    vx::BufferReadBytes(handle, -2, out.data(), 4);
    EXPECT_EQ(out, std::vector<uint8_t>(4, 0x11));
}

struct CopyCase {
    const char* what;
    int sourceOffset;
    int destinationOffset;
    int count;
    std::vector<uint8_t> expected;  // The 12-byte buffer 1..12 afterwards
};

TEST_F(Buffers, CopyWithinOneBufferActsAsThroughATemporary)
{
    // Overlap must behave like copying through a temporary: in "shift up by one" a plain
    // front-to-back loop would spread byte 1 over the whole range. With destination 8, only 4
    // bytes of room remain, so 1..4 land there; from source 9 only 10, 11, 12 exist.
    const CopyCase cases[] = {
        {"shift up by one", 0, 1, 10, {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
        {"shift down by one", 1, 0, 10, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 12}},
        {"count cut to the room", 0, 8, 10, {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4}},
        {"count cut to what is there", 9, 0, 10, {10, 11, 12, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"disjoint ranges", 0, 6, 3, {1, 2, 3, 4, 5, 6, 1, 2, 3, 10, 11, 12}},
        {"same offset", 3, 3, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"source offset at the end", 12, 0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"destination offset at the end", 0, 12, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"negative offset", -1, 0, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"negative count", 0, 1, -3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const CopyCase& c : cases) {
        int handle = Counting(12);
        vx::BufferCopy(handle, c.sourceOffset, handle, c.destinationOffset, c.count);
        EXPECT_EQ(Bytes(handle), c.expected) << c.what;
        vx::BufferFree(handle);
    }
}

TEST_F(Buffers, CopyBetweenBuffersIsCutToBoth)
{
    int source = Counting(6);
    int destination = vx::BufferCreate(4);
    // The source has 3 bytes from offset 3 and the destination 2 bytes of room from offset 2, so
    // the count of 100 becomes 2: bytes 4 and 5 land at 2 and 3.
    vx::BufferCopy(source, 3, destination, 2, 100);
    EXPECT_EQ(Bytes(destination), (std::vector<uint8_t>{0, 0, 4, 5}));
    EXPECT_EQ(Bytes(source), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Buffers, SingleValuesAreLittleEndianAtAnyOffset)
{
    int handle = Counting(8);
    // Bytes 3 and 4 hold 4 and 5; the lower-addressed byte is the low one, giving 0x0504.
    EXPECT_EQ(vx::BufferReadWord(handle, 3), 0x0504);
    EXPECT_EQ(vx::BufferReadInt(handle, 1), 0x05040302);

    vx::BufferWriteInt(handle, 3, -2);
    EXPECT_EQ(Bytes(handle), (std::vector<uint8_t>{1, 2, 3, 0xFE, 0xFF, 0xFF, 0xFF, 8}));
    EXPECT_EQ(vx::BufferReadInt(handle, 3), -2);
    // The word read returns 0xFFFE, not -2, so word reads are unsigned.
    EXPECT_EQ(vx::BufferReadWord(handle, 3), 0xFFFE);
    EXPECT_EQ(vx::BufferReadByte(handle, 3), 0xFE);

    // Only the low 16 bits of 0x12345 are stored: 0x45 then 0x23.
    vx::BufferWriteWord(handle, 0, 0x12345);
    vx::BufferWriteByte(handle, 2, 0x1AB);
    EXPECT_EQ(Bytes(handle)[0], 0x45);
    EXPECT_EQ(Bytes(handle)[1], 0x23);
    EXPECT_EQ(Bytes(handle)[2], 0xAB);

    vx::BufferWriteFloat(handle, 4, 1.5f);
    // 1.5f has the IEEE-754 bit pattern 0x3FC00000, stored low byte first as 0, 0, 0xC0, 0x3F.
    EXPECT_EQ(Bytes(handle), (std::vector<uint8_t>{0x45, 0x23, 0xAB, 0xFE, 0, 0, 0xC0, 0x3F}));
    EXPECT_EQ(vx::BufferReadFloat(handle, 4), 1.5f);
}

TEST_F(Buffers, SingleValuesOutsideTheBlockReadZeroAndAreNotWritten)
{
    int handle = Counting(8);
    const std::vector<uint8_t> before = Bytes(handle);
    EXPECT_EQ(vx::BufferReadByte(handle, 8), 0);
    EXPECT_EQ(vx::BufferReadByte(handle, -1), 0);
    // A word at 7 would need byte 8, so the read gives 0 rather than a half value.
    EXPECT_EQ(vx::BufferReadWord(handle, 7), 0);
    EXPECT_EQ(vx::BufferReadInt(handle, 5), 0);
    // Offset 0x7FFFFFFE plus 4 exceeds the int range; the read still gives 0.
    EXPECT_EQ(vx::BufferReadInt(handle, 0x7FFFFFFE), 0);
    EXPECT_EQ(vx::BufferReadFloat(handle, 6), 0.0f);

    vx::BufferWriteByte(handle, 8, 0xFF);
    vx::BufferWriteWord(handle, 7, 0xFFFF);
    vx::BufferWriteInt(handle, 5, -1);
    vx::BufferWriteInt(handle, 0x7FFFFFFE, -1);
    vx::BufferWriteFloat(handle, -2, 1.0f);
    EXPECT_EQ(Bytes(handle), before);

    // Offset 4 with size 8 ends exactly at the block end, so this read is whole.
    EXPECT_EQ(vx::BufferReadInt(handle, 4), 0x08070605);  // The last whole value still reads
}

TEST_F(Buffers, InvalidHandlesDoNothing)
{
    int handle = vx::BufferCreate(4);
    // Handle 0, a negative one and handle + 1, which was never created, are all invalid.
    for (int bad : {0, -1, handle + 1}) {
        EXPECT_EQ(vx::BufferSize(bad), 0) << bad;
        EXPECT_EQ(vx::BufferData(bad), nullptr) << bad;
        EXPECT_EQ(vx::BufferReadInt(bad, 0), 0) << bad;
        vx::BufferWriteInt(bad, 0, 7);
        vx::BufferResize(bad, 10);
        vx::BufferFree(bad);
        // Copies into or out of an invalid handle must leave the valid block's zeros untouched.
        vx::BufferCopy(handle, 0, bad, 0, 4);
        vx::BufferCopy(bad, 0, handle, 0, 4);
    }
    EXPECT_EQ(Bytes(handle), std::vector<uint8_t>(4, 0));
}

}  // namespace
