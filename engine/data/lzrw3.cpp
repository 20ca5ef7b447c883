// LZRW3-A compression and decompression.
//
// Copy items carry no offset: they name one of 4096 table slots (512 partitions of 8), and both
// sides make the same insertions at the same moments, so a slot holds the same position on both:
// - a literal's position is inserted, into the partition of its own hash, once two more bytes
//   follow it (the pending count L, which stays at 2 through a run of literals);
// - a copy first inserts the pending literal positions, then its own start into the partition
//   of the slot it names;
// - every insertion writes slot partition × 8 + k, and k, one counter for all partitions, then
//   steps through 0..7.
// Before the first item every slot names the string "123456789012345678".
//
// The table lives in the caller's work area as 32-bit positions (the work area is sized for
// 4096 32-bit pointers); kNeverWritten marks the initial string.
#include "engine/data/lzrw3.h"

#include <bit>
#include <cstring>

namespace vx {

namespace {

constexpr uint32_t kSlots = 4096;
constexpr uint32_t kNeverWritten = 0xFFFFFFFFu;
constexpr uint32_t kLongestCopy = 18;
constexpr uint32_t kGroupItems = 16;
constexpr size_t kGroupOutput = kGroupItems * kLongestCopy;   // the most a group writes
constexpr size_t kFastSource = 48;                  // input and room the unchecked group needs
constexpr size_t kFastRoom = kGroupOutput + 16;

// Padded so a copy from it may always move 18 bytes at once.
alignas(16) const uint8_t kInitialString[32] = "123456789012345678";

uint32_t* TableIn(void* work)
{
    uintptr_t at = (reinterpret_cast<uintptr_t>(work) + 3) & ~uintptr_t(3);
    return reinterpret_cast<uint32_t*>(at);
}

void ResetTable(uint32_t* table)
{
    for (uint32_t i = 0; i < kSlots; i++)
        table[i] = kNeverWritten;
}

// First slot of the partition that the three bytes at p hash to.
inline uint32_t PartitionOf(const uint8_t* p)
{
    uint32_t x = (uint32_t(p[0]) << 8) ^ (uint32_t(p[1]) << 4) ^ uint32_t(p[2]);
    return (((x * 40543u) >> 4) & 511u) << 3;
}

// Position p of data goes into the partition of its hash, at the shared counter.
inline void Insert(uint32_t* table, unsigned& k, const uint8_t* data, uint32_t p)
{
    table[PartitionOf(data + p) + k] = p;
    k = (k + 1) & 7;
}

// The insertions every copy item makes, output (or input) position q being where it starts.
inline void InsertForCopy(uint32_t* table, unsigned& k, unsigned& pending, const uint8_t* data,
                          uint32_t q, uint32_t slot)
{
    if (pending) {
        Insert(table, k, data, q - pending);
        if (pending == 2)
            Insert(table, k, data, q - 1);
        pending = 0;
    }
    table[(slot & ~7u) + k] = q;
    k = (k + 1) & 7;
}

// The insertion a literal at q makes.
inline void InsertForLiteral(uint32_t* table, unsigned& k, unsigned& pending, const uint8_t* data,
                             uint32_t q)
{
    if (++pending == 3) {
        Insert(table, k, data, q - 2);
        pending = 2;
    }
}

//------------------------------------------------------------------------------------------------
// Decompression
//------------------------------------------------------------------------------------------------

struct Decoder {
    uint32_t* table;
    const uint8_t* in;
    const uint8_t* end;
    uint8_t* out;
    uint32_t q;         // output position
    unsigned k;
    unsigned pending;
};

// One copy item whose 18 bytes of room and 2 bytes of input the caller has checked. A source
// at least 18 bytes back (or the initial string) cannot overlap the bytes being written, so it
// moves as one block of 18, of which the bytes past n are rewritten by the items that follow;
// a nearer source repeats bytes of this copy and goes one byte at a time.
inline void CopyItem(Decoder& d)
{
    uint32_t slot = (uint32_t(d.in[0] & 0xF0) << 4) | d.in[1];
    uint32_t n = uint32_t(d.in[0] & 0x0F) + 3;
    d.in += 2;
    uint32_t from = d.table[slot];
    uint8_t* to = d.out + d.q;
    if (from == kNeverWritten) {
        memcpy(to, kInitialString, kLongestCopy);
    } else if (d.q - from >= kLongestCopy) {
        memcpy(to, d.out + from, kLongestCopy);
    } else {
        const uint8_t* source = d.out + from;
        for (uint32_t i = 0; i < n; i++)
            to[i] = source[i];
    }
    InsertForCopy(d.table, d.k, d.pending, d.out, d.q, slot);
    d.q += n;
}

// A run of count literals (1..16) whose 18 bytes of input and 16 of room the caller has
// checked: moved as one block, then the positions that now have two bytes behind them are
// inserted, as the literals would have one by one: first those pending from before the run,
// then the run's own, whose partitions come from the input bytes all at once (a loop the
// compiler makes vector code of; the hash needs only the low 16 bits of the product).
inline void LiteralRun(Decoder& d, uint32_t count)
{
    const uint8_t* run = d.in;
    memcpy(d.out + d.q, run, 16);
    const uint32_t end = d.q + count;
    unsigned k = d.k;
    for (uint32_t p = d.q - d.pending; p < d.q && p + 2 < end; p++, k++)
        d.table[PartitionOf(d.out + p) + (k & 7)] = p;
    uint16_t partition[16];
    for (int i = 0; i < 16; i++) {
        uint16_t x = uint16_t((run[i] << 8) ^ (run[i + 1] << 4) ^ run[i + 2]);
        partition[i] = uint16_t((uint16_t(x * 40543u) >> 4) & 511u);
    }
    for (uint32_t i = 0; d.q + i + 2 < end; i++, k++)
        d.table[(uint32_t(partition[i]) << 3) + (k & 7)] = d.q + i;
    d.k = k & 7;
    d.pending = d.pending + count < 2 ? d.pending + count : 2;
    d.in += count;
    d.q = end;
}

// The 16 items of a control word, with 48 bytes of input and 304 of room behind them (16 items
// read at most 32 bytes and write at most 288; a literal run moves 16 bytes at once).
inline void FastGroup(Decoder& d, uint32_t flags)
{
    uint32_t left = kGroupItems;
    for (;;) {
        // Literals up to the next copy or the end of the group, then that copy.
        uint32_t count = uint32_t(std::countr_zero(flags | (1u << left)));
        if (count) {
            LiteralRun(d, count);
            left -= count;
            if (!left)
                return;
            flags >>= count;
        }
        CopyItem(d);
        flags >>= 1;
        if (!--left)
            return;
    }
}

// One item with exact bounds, for the ends of the source and the destination: false when the
// stream ends inside the item or the item does not fit.
inline bool CheckedItem(Decoder& d, bool copy, size_t destinationSize)
{
    if (!copy) {
        if (d.q >= destinationSize)
            return false;
        d.out[d.q] = *d.in++;
        InsertForLiteral(d.table, d.k, d.pending, d.out, d.q);
        d.q++;
        return true;
    }
    if (d.end - d.in < 2)
        return false;
    uint32_t slot = (uint32_t(d.in[0] & 0xF0) << 4) | d.in[1];
    uint32_t n = uint32_t(d.in[0] & 0x0F) + 3;
    if (destinationSize - d.q < n)
        return false;
    d.in += 2;
    uint32_t from = d.table[slot];
    const uint8_t* source = from == kNeverWritten ? kInitialString : d.out + from;
    uint8_t* to = d.out + d.q;
    for (uint32_t i = 0; i < n; i++)
        to[i] = source[i];
    InsertForCopy(d.table, d.k, d.pending, d.out, d.q, slot);
    d.q += n;
    return true;
}

bool Decompress(uint32_t* table, const uint8_t* source, size_t sourceLength,
                uint8_t* destination, size_t destinationSize, size_t* written)
{
    if (sourceLength < 4)
        return false;
    if (source[0] == 1) {
        size_t n = sourceLength - 4;
        if (n > destinationSize)
            return false;
        if (n)
            memcpy(destination, source + 4, n);
        *written = n;
        return true;
    }
    if (destinationSize > PACK_LARGEST_INPUT)
        destinationSize = PACK_LARGEST_INPUT;

    ResetTable(table);
    Decoder d{table, source + 4, source + sourceLength, destination, 0, 0, 0};
    uint32_t control = 1;
    while (d.in != d.end) {
        if (control == 1) {
            if (d.end - d.in < 2)
                return false;
            control = 0x10000u | d.in[0] | (uint32_t(d.in[1]) << 8);
            d.in += 2;
            // A control word with no item behind it ends the stream (the compressor drops
            // such a word; reading on would take an item from past the end).
            if (d.in == d.end)
                break;
            // Far from both ends the whole group goes without bounds checks.
            if (size_t(d.end - d.in) >= kFastSource && destinationSize - d.q >= kFastRoom) {
                FastGroup(d, control & 0xFFFF);
                control = 1;
                continue;
            }
        }
        if (!CheckedItem(d, control & 1, destinationSize))
            return false;
        control >>= 1;
    }
    *written = d.q;
    return true;
}

//------------------------------------------------------------------------------------------------
// Compression
//------------------------------------------------------------------------------------------------

void WriteStored(const uint8_t* source, size_t sourceLength, uint8_t* destination,
                 size_t* written)
{
    destination[0] = 1;
    destination[1] = destination[2] = destination[3] = 0;
    if (sourceLength)
        memcpy(destination + 4, source, sourceLength);
    *written = sourceLength + 4;
}

// Length of the longest match (up to 18) between the bytes at p and the 8 candidates of the
// partition at first, and the candidate's slot; an earlier slot wins a tie.
inline uint32_t LongestMatch(const uint32_t* table, uint32_t first, const uint8_t* source,
                             uint32_t p, uint32_t* bestSlot)
{
    const uint8_t* here = source + p;
    uint32_t best = 0;
    for (uint32_t j = 0; j < 8; j++) {
        uint32_t from = table[first + j];
        const uint8_t* candidate = from == kNeverWritten ? kInitialString : source + from;
        // A candidate that differs at the best length so far cannot beat it.
        if (best && candidate[best] != here[best])
            continue;
        uint32_t length = 0;
        while (length < kLongestCopy && candidate[length] == here[length])
            length++;
        if (length > best) {
            best = length;
            *bestSlot = first + j;
            if (best == kLongestCopy)
                break;
        }
    }
    return best;
}

bool Compress(uint32_t* table, const uint8_t* source, size_t sourceLength, uint8_t* destination,
              size_t destinationSize, size_t* written)
{
    if (sourceLength > PACK_LARGEST_INPUT || destinationSize < sourceLength + PACK_COMPRESS_SLACK)
        return false;
    // No item means no overrun test; the empty input takes the stored form like every other
    // input that cannot shrink.
    if (sourceLength == 0) {
        WriteStored(source, 0, destination, written);
        return true;
    }

    ResetTable(table);
    const uint32_t n = uint32_t(sourceLength);
    memset(destination, 0, 4);
    size_t op = 4;
    size_t controlAt = op;
    op += 2;
    uint32_t control = 0;
    uint32_t items = 0;         // items in the current group
    bool unchecked = false;     // the current group began with 288 bytes to go: no tests in it
    unsigned k = 0, pending = 0;
    uint32_t p = 0;
    while (p < n) {
        if (items == 0)
            unchecked = n - p >= kGroupOutput;
        if ((items == 0 || !unchecked) && op > n) {
            WriteStored(source, sourceLength, destination, written);
            return true;
        }
        uint32_t slot = 0;
        uint32_t length = 0;
        if (n - p >= kLongestCopy)
            length = LongestMatch(table, PartitionOf(source + p), source, p, &slot);
        if (length >= 3) {
            destination[op++] = uint8_t(((slot >> 8) << 4) | (length - 3));
            destination[op++] = uint8_t(slot);
            control |= 1u << items;
            InsertForCopy(table, k, pending, source, p, slot);
            p += length;
        } else {
            destination[op++] = source[p];
            InsertForLiteral(table, k, pending, source, p);
            p++;
        }
        if (++items == kGroupItems) {
            destination[controlAt] = uint8_t(control);
            destination[controlAt + 1] = uint8_t(control >> 8);
            controlAt = op;
            op += 2;
            control = 0;
            items = 0;
        }
    }
    if (items == 0) {
        op -= 2;
    } else {
        control |= 0xFFFFu << items;
        destination[controlAt] = uint8_t(control);
        destination[controlAt + 1] = uint8_t(control >> 8);
    }
    *written = op;
    return true;
}

}  // namespace

bool PackCodec(int mode, void* work, const uint8_t* source, size_t sourceLength,
               uint8_t* destination, size_t destinationSize, size_t* written)
{
    *written = 0;
    if (!work || (!source && sourceLength) || (!destination && destinationSize))
        return false;
    if (mode == PACK_COMPRESS)
        return Compress(TableIn(work), source, sourceLength, destination, destinationSize, written);
    if (mode == PACK_DECOMPRESS)
        return Decompress(TableIn(work), source, sourceLength, destination, destinationSize,
                          written);
    return false;
}

uint64_t PackLargestOutput(uint64_t streamLength)
{
    // Every two bytes after the flags at most one copy of 18 bytes.
    return streamLength < 4 ? 0 : (streamLength - 4) * 9;
}

}  // namespace vx
