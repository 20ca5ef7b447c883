// Data-file transform: a stream cipher of the engine's own, which keeps the game's data files
// (the highscore table) from being read or edited by hand.
//
// MD5 turns the key string and a 16-byte initial vector into a pool of 260 state words and
// shuffles a table of xorshift shift triples; each data word is XORed with a keystream word made
// from a few pool words stepped through triples that the selector word L picks. Enciphering and
// deciphering make the same keystream, so they differ only in the 17-byte header: the
// encipherer writes header byte 0 and an IV derived from the data and the key, the decipherer
// reads both. There is no check value: a wrong key or a damaged file gives wrong bytes.
//
// Enciphered layout: header byte H, IV (16 bytes), then the data XORed with the keystream.
// H as read: bit 6 no rekeying (chunks of 32768 bytes), else bit 7 rekey every 1024 bytes,
// else every 16384; bits 0-3 passes per chunk minus 1; bits 4-5 unused.
//
// The working state is one process-wide set and the chunk buffer is static, so the transform
// allocates nothing but its result; it is not re-entrant (the engine runs it on the main thread).
// Depends on the memory buffers, the file calls and the MD5 wrapper of the platform layer.

#include "engine/data/transform.h"
#include "engine/internal.h"
#include "engine/platform/codecs.h"
#include "engine/vantrex.h"

#include <climits>
#include <cstring>
#include <string>

namespace vx {

namespace {

constexpr int kTriples = 81;
constexpr int kPoolBlocks = 65;                 // P0..P64
constexpr int kPoolWords = kPoolBlocks * 4;     // W0..W259; block k holds words 4k..4k+3
constexpr int kChunkSize = 32768;
constexpr int kLongRekey = 16384;
constexpr int kShortRekey = 1024;

// The 81 full-period triples (a, b, c), a < c, of 32-bit xorshift generators from Marsaglia's
// "Xorshift RNGs" (2003), in the order of his list: by a, then b, then c.
//
// Table order (part of the file format; changing it makes old files unreadable): entry 8i + f
// is form f of triple i, with the forms f = 0..7, in this order,
//   L a, R b, L c    L c, R b, L a    R a, L b, R c    R c, L b, R a
//   L a, L c, R b    L c, L a, R b    R a, R c, L b    R c, R a, L b
// where L n is the step v ^= v << n, stored as the byte pair (n, 0), and R n is v ^= v >> n,
// stored as (0, n). Bytes 6 and 7 of every stored entry are 0; the key schedule fills them.
constexpr uint8_t kTripleList[kTriples][3] = {
    {1, 3, 10},   {1, 5, 16},   {1, 5, 19},   {1, 9, 29},   {1, 11, 6},   {1, 11, 16},
    {1, 19, 3},   {1, 21, 20},  {1, 27, 27},  {2, 5, 15},   {2, 5, 21},   {2, 7, 7},
    {2, 7, 9},    {2, 7, 25},   {2, 9, 15},   {2, 15, 17},  {2, 15, 25},  {2, 21, 9},
    {3, 1, 14},   {3, 3, 26},   {3, 3, 28},   {3, 3, 29},   {3, 5, 20},   {3, 5, 22},
    {3, 5, 25},   {3, 7, 29},   {3, 13, 7},   {3, 23, 25},  {3, 25, 24},  {3, 27, 11},
    {4, 3, 17},   {4, 3, 27},   {4, 5, 15},   {5, 3, 21},   {5, 7, 22},   {5, 9, 7},
    {5, 9, 28},   {5, 9, 31},   {5, 13, 6},   {5, 15, 17},  {5, 17, 13},  {5, 21, 12},
    {5, 27, 8},   {5, 27, 21},  {5, 27, 25},  {5, 27, 28},  {6, 1, 11},   {6, 3, 17},
    {6, 17, 9},   {6, 21, 7},   {6, 21, 13},  {7, 1, 9},    {7, 1, 18},   {7, 1, 25},
    {7, 13, 25},  {7, 17, 21},  {7, 25, 12},  {7, 25, 20},  {8, 7, 23},   {8, 9, 23},
    {9, 5, 14},   {9, 5, 25},   {9, 11, 19},  {9, 21, 16},  {10, 9, 21},  {10, 9, 25},
    {11, 7, 12},  {11, 7, 16},  {11, 17, 13}, {11, 21, 13}, {12, 9, 23},  {13, 3, 17},
    {13, 3, 27},  {13, 5, 19},  {13, 17, 15}, {14, 1, 15},  {14, 13, 15}, {15, 1, 29},
    {17, 15, 20}, {17, 15, 23}, {17, 15, 26},
};

struct ShiftTable {
    uint8_t entry[kShiftEntries][kShiftEntrySize];
};

constexpr ShiftTable BuildStoredTable()
{
    ShiftTable table{};
    for (int i = 0; i < kTriples; ++i) {
        const uint8_t a = kTripleList[i][0], b = kTripleList[i][1], c = kTripleList[i][2];
        const uint8_t forms[8][6] = {
            {a, 0, 0, b, c, 0}, {c, 0, 0, b, a, 0}, {0, a, b, 0, 0, c}, {0, c, b, 0, 0, a},
            {a, 0, c, 0, 0, b}, {c, 0, a, 0, 0, b}, {0, a, 0, c, b, 0}, {0, c, 0, a, b, 0},
        };
        for (int f = 0; f < 8; ++f)
            for (int k = 0; k < 6; ++k) table.entry[8 * i + f][k] = forms[f][k];
    }
    return table;
}

constexpr ShiftTable kStoredTable = BuildStoredTable();

// The working state of the transform; each field's comment starts with its letter in the
// algorithm.
struct TransformState {
    uint32_t pool[kPoolWords];                       // W: the pool, P0..P64
    uint8_t table[kShiftEntries][kShiftEntrySize];   // T: the shuffled, keyed triple table
    uint32_t selector;                               // L: picks the entries for each word
    uint32_t selectorEntry;                          // E: the entry that steps L itself
    uint32_t mix;                                    // M: 0..255, the next state index
    uint32_t base;                                   // B: the state index every pass starts at
    int rekeyBlock;                                  // Q: the pool block the next rekey remakes
    uint32_t rekeySeed[4];                           // R0: P0 as the key schedule left it
};

TransformState g_state;
uint8_t g_chunk[kChunkSize];

uint32_t LoadWord(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void StoreWord(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}

void BlockFromBytes(const uint8_t bytes[16], uint32_t block[4])
{
    for (int i = 0; i < 4; ++i) block[i] = LoadWord(bytes + 4 * i);
}

// out = MD5(first ‖ second) for two 16-byte blocks held as little-endian words. out may be
// either input.
void HashBlocks(const uint32_t first[4], const uint32_t second[4], uint32_t out[4])
{
    uint8_t message[32];
    for (int i = 0; i < 4; ++i) {
        StoreWord(message + 4 * i, first[i]);
        StoreWord(message + 16 + 4 * i, second[i]);
    }
    uint8_t digest[plat::kMd5Size];
    plat::Md5(message, sizeof message, nullptr, 0, digest);
    BlockFromBytes(digest, out);
}

// Pool words must never be 0: a shift step keeps 0 at 0, so such a word would stop moving.
bool HasZeroWord(const uint32_t block[4])
{
    return block[0] == 0 || block[1] == 0 || block[2] == 0 || block[3] == 0;
}

// The selector's mix byte: the bits of the old and new selector folded into 8 bits.
uint32_t FoldToByte(uint32_t t)
{
    t ^= t >> 16;
    t ^= t >> 8;
    return t & 255;
}

uint32_t Step(uint32_t v, const uint8_t* entry)
{
    v ^= (v << entry[0]) >> entry[1];
    v ^= (v << entry[2]) >> entry[3];
    v ^= (v << entry[4]) >> entry[5];
    return v;
}

uint32_t RotateRight(uint32_t v, unsigned n)
{
    n &= 31;
    return (v >> n) | (v << ((32 - n) & 31));
}

void KeyMd5(const VString& key, uint8_t digest[plat::kMd5Size])
{
    const char* bytes = key.c_str();
    plat::Md5(bytes, strlen(bytes), nullptr, 0, digest);
}

void KeySchedule(const uint8_t keyDigest[plat::kMd5Size], const uint8_t iv[16])
{
    TransformState& st = g_state;
    uint32_t* pool = st.pool;
    memcpy(st.table, kStoredTable.entry, sizeof st.table);

    uint32_t key[4], vector[4];
    BlockFromBytes(keyDigest, key);
    BlockFromBytes(iv, vector);

    HashBlocks(key, vector, pool);
    while (HasZeroWord(pool)) HashBlocks(pool, vector, pool);
    st.selector = pool[0] ^ pool[1] ^ pool[2] ^ pool[3];

    // Remaking Pk from the same inputs would give the same block, so a block with a zero word
    // (about 1 in 2^30) is remade from itself in place of its predecessor.
    for (int k = 1; k < kPoolBlocks; ++k) {
        uint32_t* block = pool + 4 * k;
        HashBlocks(pool, block - 4, block);
        while (HasZeroWord(block)) HashBlocks(pool, block, block);
    }

    // Bytes 6 and 7 of every entry: eight 16-bit halves of each of 81 chained digests.
    uint32_t v[4] = {pool[4 * 64], pool[4 * 64 + 1], pool[4 * 64 + 2], pool[4 * 64 + 3]};
    for (int j = 0; j < kTriples; ++j) {
        HashBlocks(v, pool, v);
        while (HasZeroWord(v)) HashBlocks(v, pool, v);
        for (int h = 0; h < 8; ++h) {
            uint32_t half = v[h / 2] >> (16 * (h % 2));
            st.table[8 * j + h][6] = static_cast<uint8_t>(half);
            st.table[8 * j + h][7] = static_cast<uint8_t>(half >> 8);
        }
    }

    // Shuffle the shift steps (bytes 0-5) against the keyed bytes 6-7, which stay in place.
    uint32_t a = 0;
    for (int i = 0; i < kShiftEntries; ++i) {
        a ^= pool[i & 255];
        uint32_t j = a % kShiftEntries;
        uint8_t steps[6];
        memcpy(steps, st.table[i], 6);
        memcpy(st.table[i], st.table[j], 6);
        memcpy(st.table[j], steps, 6);
    }

    st.selectorEntry = a % kShiftEntries;
    st.mix = FoldToByte(a ^ st.selector);
    st.base = st.mix;
    st.rekeyBlock = 0;
    memcpy(st.rekeySeed, pool, sizeof st.rekeySeed);
}

// One pass of the keystream over the chunk's first `words` 32-bit words. The hot loop keeps the
// selector, the mix byte and the state index in locals; the state words are the pool's own.
void RunPass(uint8_t* chunk, int words)
{
    TransformState& st = g_state;
    uint32_t* const pool = st.pool;
    const uint8_t(*const table)[kShiftEntrySize] = st.table;
    const uint8_t* const selectorStep = table[st.selectorEntry];
    uint32_t selector = st.selector;
    uint32_t mix = st.mix;
    uint32_t s = st.base;

    for (int i = 0; i < words; ++i) {
        const uint8_t* e0 = table[selector & 255];
        const uint8_t* e1 = table[131 + ((selector >> 8) & 255)];
        const uint8_t* e2 = table[261 + ((selector >> 16) & 255)];
        const uint8_t* e3 = table[392 + (selector >> 24)];
        uint32_t* w = pool + s;
        w[0] = Step(w[0], e0);
        w[1] = Step(w[1], e1);
        selector = Step(selector, selectorStep);
        w[2] = Step(w[2], e2);
        w[3] = Step(w[3], e3);
        mix ^= e0[7] ^ e1[7] ^ e2[7] ^ e3[7];
        uint32_t a = w[2] ^ w[0];
        uint32_t b = w[3] ^ w[1];
        uint32_t mask = e0[6] | (e1[6] << 8) | (e2[6] << 16) | (static_cast<uint32_t>(e3[6]) << 24);
        uint32_t keystream = RotateRight(a, e2[7]) ^ RotateRight(b, e3[7]) ^ mask;
        uint8_t* data = chunk + 4 * i;
        StoreWord(data, LoadWord(data) ^ keystream);
        s = mix;
    }

    st.selector = selector;
    st.mix = mix;
}

// Between chunks: remake the next pool block and start the selector, its step entry and the
// base index afresh from it.
void Rekey()
{
    TransformState& st = g_state;
    uint32_t* block = st.pool + 4 * st.rekeyBlock;
    HashBlocks(block, st.rekeySeed, block);
    while (HasZeroWord(block)) HashBlocks(block, st.rekeySeed, block);
    uint32_t old = st.selector;
    st.selectorEntry = old % kShiftEntries;
    st.selector = block[0] ^ block[1] ^ block[2] ^ block[3];
    st.rekeyBlock = (st.rekeyBlock + 1) % kPoolBlocks;
    st.mix = FoldToByte(old ^ st.selector);
    st.base = st.mix;
}

// Applies the keystream to length bytes from in to out (which may be the same place), chunk by
// chunk. rekeyInterval 0 means no rekeying and chunks of kChunkSize bytes.
void Process(const uint8_t* in, uint8_t* out, int length, int rekeyInterval, int passes)
{
    int chunkSize = rekeyInterval ? rekeyInterval : kChunkSize;
    for (int offset = 0; offset < length; offset += chunkSize) {
        int bytes = length - offset < chunkSize ? length - offset : chunkSize;
        int words = (bytes + 3) / 4;
        memcpy(g_chunk, in + offset, static_cast<size_t>(bytes));
        // The tail of the last word is keyed like the rest but never copied out.
        memset(g_chunk + bytes, 0, static_cast<size_t>(4 * words - bytes));
        for (int pass = 0; pass < passes; ++pass) RunPass(g_chunk, words);
        memcpy(out + offset, g_chunk, static_cast<size_t>(bytes));
        if (rekeyInterval && offset + bytes < length) Rekey();
    }
}

// Replaces the buffer's bytes by the result buffer's and frees the result. When the buffer
// cannot be grown the buffer keeps its old bytes.
void TakeResult(int buffer, int result)
{
    if (!result) return;
    int size = BufferSize(result);
    BufferResize(buffer, size);
    if (BufferSize(buffer) == size) BufferCopy(result, 0, buffer, 0, size);
    BufferFree(result);
}

// The buffer's bytes replace the file whole, so it holds its old bytes or all the new ones.
void SaveWhole(const VString& path, int buffer)
{
    plat::ReplaceFile(plat::ResolvePath(path.c_str()), BufferData(buffer),
                      size_t(BufferSize(buffer)));
}

// A new buffer holding the whole file, or 0 when it cannot be opened.
int LoadFile(const VString& path)
{
    // Reading needs no write access: a read-only data file still loads.
    int file = FileOpenRead(path);
    if (!file) return 0;
    int size = FileSizeOpen(file);
    int buffer = BufferCreate(size);
    if (buffer) {
        int got = FileReadBuffer(buffer, file, 0, size);
        if (got != size) BufferResize(buffer, got);
    }
    FileClose(file);
    return buffer;
}

}  // namespace

const uint8_t* StoredShiftTable()
{
    return &kStoredTable.entry[0][0];
}

int EncryptData(const void* bytes, int length, const VString& key)
{
    if (!bytes || length < 0) length = 0;
    if (length > INT_MAX - kTransformHeaderSize) return 0;
    int result = BufferCreate(length + kTransformHeaderSize);
    if (!result) return 0;
    uint8_t* out = BufferData(result);

    uint8_t keyDigest[plat::kMd5Size];
    uint8_t dataDigest[plat::kMd5Size];
    KeyMd5(key, keyDigest);
    plat::Md5(bytes, static_cast<size_t>(length), nullptr, 0, dataDigest);
    out[0] = 0;
    plat::Md5(dataDigest, sizeof dataDigest, keyDigest, sizeof keyDigest, out + 1);

    KeySchedule(keyDigest, out + 1);
    Process(static_cast<const uint8_t*>(bytes), out + kTransformHeaderSize, length, kLongRekey, 1);
    return result;
}

int DecryptData(const void* bytes, int length, const VString& key)
{
    // Too short to hold a header: nothing to decipher.
    if (!bytes || length < kTransformHeaderSize) return BufferCreate(0);
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    int result = BufferCreate(length - kTransformHeaderSize);
    if (!result) return 0;

    uint8_t header = in[0];
    int rekeyInterval = (header & 0x40) ? 0 : (header & 0x80) ? kShortRekey : kLongRekey;
    int passes = (header & 15) + 1;

    uint8_t keyDigest[plat::kMd5Size];
    KeyMd5(key, keyDigest);
    KeySchedule(keyDigest, in + 1);
    Process(in + kTransformHeaderSize, BufferData(result), length - kTransformHeaderSize,
            rekeyInterval, passes);
    return result;
}

void EncryptBuffer(int buffer, const VString& key)
{
    const uint8_t* data = BufferData(buffer);
    if (!data) return;
    TakeResult(buffer, EncryptData(data, BufferSize(buffer), key));
}

void DecryptBuffer(int buffer, const VString& key)
{
    const uint8_t* data = BufferData(buffer);
    if (!data) return;
    TakeResult(buffer, DecryptData(data, BufferSize(buffer), key));
}

int LoadFileEncrypted(const VString& path, const VString& key)
{
    int buffer = LoadFile(path);
    EncryptBuffer(buffer, key);
    return buffer;
}

int LoadFileDecrypted(const VString& path, const VString& key)
{
    int buffer = LoadFile(path);
    DecryptBuffer(buffer, key);
    return buffer;
}

void SaveBufferEncrypted(int buffer, const VString& path, const VString& key)
{
    const uint8_t* data = BufferData(buffer);
    if (!data) return;
    int result = EncryptData(data, BufferSize(buffer), key);
    if (!result) return;
    SaveWhole(path, result);
    BufferFree(result);
}

void SaveBufferDecrypted(int buffer, const VString& path, const VString& key)
{
    const uint8_t* data = BufferData(buffer);
    if (!data) return;
    int result = DecryptData(data, BufferSize(buffer), key);
    if (!result) return;
    SaveWhole(path, result);
    BufferFree(result);
}

}  // namespace vx
