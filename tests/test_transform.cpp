// Data-file transform: MD5 through the wrapper, the stored shift-triple table, the enciphered
// layout and IV, the keystream bit for bit against a plain model of the algorithm (rekeying,
// passes and every header form), the in-place and file calls, and atomic file replacement.

#include "engine/data/transform.h"
#include "engine/internal.h"
#include "engine/platform/codecs.h"
#include "engine/vantrex.h"
#include "game/data_file_key.h"
#include "shared_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
using Block = std::array<uint8_t, 16>;

// Writes two lowercase digits per byte, high nibble first: the byte 0xAB becomes "ab".
std::string Hex(const uint8_t* bytes, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// Digests the two ranges as one message. The defaults leave the second range empty, so a call with
// one range hashes that range alone.
Block Md5(const void* first, size_t firstLength, const void* second = nullptr,
          size_t secondLength = 0)
{
    Block digest;
    plat::Md5(first, firstLength, second, secondLength, digest.data());
    return digest;
}

std::string Md5Hex(const Bytes& bytes)
{
    Block digest = Md5(bytes.data(), bytes.size());
    return Hex(digest.data(), digest.size());
}

// Bytes that differ from word to word and chunk to chunk.
Bytes Pattern(size_t length, uint32_t seed = 1)
{
    Bytes bytes(length);
    // Multiplying the seed spreads nearby seeds apart, and the +1 keeps seed 0 from starting at 0.
    uint32_t x = seed * 2654435761u + 1;
    for (uint8_t& b : bytes) {
        // A linear congruential step. Each byte takes bits 16 to 23 of the state, which vary more
        // than the low bits.
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return bytes;
}

// Takes the buffer's bytes and frees it.
Bytes Take(int handle)
{
    // The bytes are copied out before the buffer is freed, because the data pointer belongs to the
    // buffer.
    const uint8_t* data = vx::BufferData(handle);
    Bytes bytes(data, data + vx::BufferSize(handle));
    vx::BufferFree(handle);
    return bytes;
}

Bytes Encrypt(const Bytes& plain, const char* key)
{
    // The engine returns a buffer handle, and Take turns it into bytes. The size is passed as an
    // int.
    return Take(vx::EncryptData(plain.data(), static_cast<int>(plain.size()), key));
}

Bytes Decrypt(const Bytes& sealed, const char* key)
{
    return Take(vx::DecryptData(sealed.data(), static_cast<int>(sealed.size()), key));
}

// An enciphered file as a decipherer may meet it: any header byte, any IV.
Bytes Sealed(uint8_t header, const Bytes& body)
{
    // Builds a header byte, a 16-byte IV and then the body, 17 + n bytes in all. The IV is fixed
    // by Pattern seed 99, so cases built with different headers share it.
    Bytes sealed = {header};
    Bytes iv = Pattern(16, 99);
    sealed.insert(sealed.end(), iv.begin(), iv.end());
    sealed.insert(sealed.end(), body.begin(), body.end());
    return sealed;
}

//------------------------------------------------------------------------------------------------
// A plain model of the transform, written from the algorithm with the pool as 65 byte blocks
// and every chunk in a fresh vector, to hold the engine's word-based, register-held version to
// the same bytes.
//------------------------------------------------------------------------------------------------

struct Model {
    // 65 blocks of 16 bytes, also read as 260 little-endian words through W and SetW.
    Block pool[65];
    // A per-key copy of the stored table. Bytes 0 to 5 of each entry are three shift pairs, and
    // bytes 6 and 7 are filled in by the schedule.
    uint8_t table[vx::kShiftEntries][8];
    // L is the running word whose bytes pick the entries, E is the entry that steps L, M is the
    // running byte that picks the next pool word, and B is the start position of every pass within
    // a chunk.
    uint32_t L, E, M, B;
    // The next pool block a rekey rehashes, cycling through 0 to 64.
    int Q;
    Block R0;

    uint32_t W(int i) const
    {
        // Word i lies in block i / 4 at byte 4 * (i % 4); for example, word 5 is bytes 4 to 7 of
        // block 1.
        const uint8_t* p = pool[i / 4].data() + 4 * (i % 4);
        return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
    }
    void SetW(int i, uint32_t v)
    {
        uint8_t* p = pool[i / 4].data() + 4 * (i % 4);
        for (int k = 0; k < 4; ++k) p[k] = uint8_t(v >> (8 * k));
    }
};

// X leaves a zero word zero, so the schedule rehashes any block until none of its four words is
// zero.
bool AnyZeroWord(const Block& b)
{
    for (int i = 0; i < 16; i += 4)
        if (!b[i] && !b[i + 1] && !b[i + 2] && !b[i + 3]) return true;
    return false;
}

Block Md5Pair(const Block& a, const Block& b)
{
    return Md5(a.data(), 16, b.data(), 16);
}

// XORs the block's four little-endian words into one word.
uint32_t WordXor(const Block& b)
{
    uint32_t x = 0;
    for (int i = 0; i < 16; ++i) x ^= uint32_t(b[i]) << (8 * (i % 4));
    return x;
}

// XORs the four bytes of t into one byte, so the result lies between 0 and 255.
uint32_t Fold(uint32_t t)
{
    t ^= t >> 16;
    t ^= t >> 8;
    return t & 255;
}

uint32_t X(uint32_t v, const uint8_t* e)
{
    // Each stored pair has exactly one nonzero shift (checked in the table test), so each step is
    // either v ^= v << a or v ^= v >> b.
    for (int k = 0; k < 3; ++k) v ^= (v << e[2 * k]) >> e[2 * k + 1];
    return v;
}

uint32_t Rotr(uint32_t v, unsigned n)
{
    // A rotation of 0 returns v unchanged, which avoids a shift by 32, undefined for a 32-bit
    // value.
    n %= 32;
    return n ? (v >> n) | (v << (32 - n)) : v;
}

void ModelSchedule(Model& m, const std::string& key, const uint8_t* ivBytes)
{
    memcpy(m.table, vx::StoredShiftTable(), sizeof m.table);
    // K is MD5 of the key. P0 is MD5 of K and the IV, rehashed with the IV until it has no zero
    // word.
    Block K = Md5(key.data(), key.size());
    Block iv;
    memcpy(iv.data(), ivBytes, 16);
    Block& P0 = m.pool[0];
    P0 = Md5Pair(K, iv);
    while (AnyZeroWord(P0)) P0 = Md5Pair(P0, iv);
    m.L = WordXor(P0);
    // Pool blocks 1 to 64 chain from P0, each one hashed from P0 and the block before it.
    for (int k = 1; k <= 64; ++k) {
        m.pool[k] = Md5Pair(P0, m.pool[k - 1]);
        while (AnyZeroWord(m.pool[k])) m.pool[k] = Md5Pair(P0, m.pool[k]);
    }
    Block V = m.pool[64];
    // 81 blocks of 16 bytes give bytes 6 and 7 to 8 entries each: 81 * 8 = 648 entries.
    for (int j = 0; j <= 80; ++j) {
        V = Md5Pair(V, P0);
        while (AnyZeroWord(V)) V = Md5Pair(V, P0);
        for (int h = 0; h < 8; ++h) {
            m.table[8 * j + h][6] = V[2 * h];
            m.table[8 * j + h][7] = V[2 * h + 1];
        }
    }
    uint32_t A = 0;
    // A accumulates pool word i & 255, and entry i trades its six shift bytes with entry A % 648.
    // Bytes 6 and 7 stay in place.
    for (int i = 0; i < vx::kShiftEntries; ++i) {
        A ^= m.W(i & 255);
        int j = int(A % 648u);
        for (int k = 0; k < 6; ++k) std::swap(m.table[i][k], m.table[j][k]);
    }
    m.E = A % 648u;
    m.M = Fold(A ^ m.L);
    m.B = m.M;
    m.Q = 0;
    m.R0 = P0;
}

void ModelRekey(Model& m)
{
    // Rehashes block Q with the first pool block until it has no zero word. The new L comes from
    // that block, while E and M come from the old L.
    Block& q = m.pool[m.Q];
    q = Md5Pair(q, m.R0);
    while (AnyZeroWord(q)) q = Md5Pair(q, m.R0);
    uint32_t old = m.L;
    m.E = old % 648u;
    m.L = WordXor(q);
    m.Q = (m.Q + 1) % 65;
    m.M = Fold(old ^ m.L);
    m.B = m.M;
}

void ModelWord(Model& m, uint32_t& s, uint8_t* data)
{
    // The bytes of L index four ranges that overlap: s0 covers 0 to 255, s1 131 to 386, s2 261 to
    // 516 and s3 392 to 647, which is the last entry.
    uint8_t s0 = m.L & 255, s1 = (m.L >> 8) & 255, s2 = (m.L >> 16) & 255, s3 = m.L >> 24;
    const uint8_t* e0 = m.table[s0];
    const uint8_t* e1 = m.table[131 + s1];
    const uint8_t* e2 = m.table[261 + s2];
    const uint8_t* e3 = m.table[392 + s3];
    m.SetW(s, X(m.W(s), e0));
    m.SetW(s + 1, X(m.W(s + 1), e1));
    // L steps between the second and third pool words. The four entries were picked before this
    // step, so the step changes only the next word's picks.
    m.L = X(m.L, m.table[m.E]);
    m.SetW(s + 2, X(m.W(s + 2), e2));
    m.SetW(s + 3, X(m.W(s + 3), e3));
    m.M ^= e0[7] ^ e1[7] ^ e2[7] ^ e3[7];
    uint32_t a = m.W(s + 2) ^ m.W(s);
    uint32_t b = m.W(s + 3) ^ m.W(s + 1);
    uint32_t mask = e0[6] | e1[6] << 8 | e2[6] << 16 | uint32_t(e3[6]) << 24;
    // Both rotations are reduced modulo 32 in Rotr, so any byte-7 value is a valid count.
    uint32_t k = Rotr(a, e2[7]) ^ Rotr(b, e3[7]) ^ mask;
    for (int i = 0; i < 4; ++i) data[i] ^= uint8_t(k >> (8 * i));
    // The next word reads the pool at M. M is a byte, so s + 3 is at most 258, inside the 260
    // words.
    s = m.M;
}

// The model's decipherer: the rekey interval and the pass count come from the header byte.
Bytes ModelDecrypt(const Bytes& sealed, const std::string& key)
{
    Model m;
    ModelSchedule(m, key, sealed.data() + 1);
    uint8_t h = sealed[0];
    size_t interval = (h & 0x40) ? 0 : (h & 0x80) ? 1024 : 16384;
    int passes = (h & 15) + 1;
    size_t chunk = interval ? interval : 32768;
    Bytes out(sealed.begin() + 17, sealed.end());
    for (size_t offset = 0; offset < out.size(); offset += chunk) {
        size_t length = std::min(chunk, out.size() - offset);
        // A chunk is padded with zeros to whole words and cut back after the passes: 10 bytes run
        // as 3 words, and 2 bytes are dropped.
        Bytes work((length + 3) / 4 * 4, 0);
        std::copy(out.begin() + offset, out.begin() + offset + length, work.begin());
        for (int pass = 0; pass < passes; ++pass) {
            // Every pass starts again at B, while L and the pool carry on, so a second pass
            // applies fresh keystream.
            uint32_t s = m.B;
            for (size_t w = 0; w < work.size(); w += 4) ModelWord(m, s, &work[w]);
        }
        std::copy(work.begin(), work.begin() + length, out.begin() + offset);
        // With no rekeying B never changes, so every chunk starts from the same base. There is no
        // rekey after the last chunk.
        if (interval && offset + length < out.size()) ModelRekey(m);
    }
    return out;
}

//------------------------------------------------------------------------------------------------
// MD5 and the stored table
//------------------------------------------------------------------------------------------------

TEST(TransformMd5, WrapperGivesTheRfc1321TestSuite)
{
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        Block whole = Md5(c.message.data(), c.message.size());
        EXPECT_EQ(Hex(whole.data(), 16), c.digest) << '"' << c.message << '"';
        // The two parts are one message: the split point must not matter.
        size_t half = c.message.size() / 2;
        Block split = Md5(c.message.data(), half, c.message.data() + half, c.message.size() - half);
        EXPECT_EQ(split, whole) << '"' << c.message << '"';
    }
}

// The 32-bit xorshift map of an entry as a GF(2) matrix: column j is the image of bit j.
using Matrix = std::array<uint32_t, 32>;

uint32_t Apply(const Matrix& m, uint32_t x)
{
    uint32_t r = 0;
    // Applies the matrix by XORing the column of every set bit of x.
    for (int j = 0; x; ++j, x >>= 1)
        if (x & 1) r ^= m[j];
    return r;
}

// Square and multiply, starting from the identity. Powers of one matrix commute, so the order of
// the products does not matter.
Matrix Power(Matrix m, uint64_t e)
{
    Matrix r;
    for (int j = 0; j < 32; ++j) r[j] = 1u << j;
    while (e) {
        Matrix next;
        if (e & 1) {
            for (int j = 0; j < 32; ++j) next[j] = Apply(m, r[j]);
            r = next;
        }
        for (int j = 0; j < 32; ++j) next[j] = Apply(m, m[j]);
        m = next;
        e >>= 1;
    }
    return r;
}

// Full period: the map's order is exactly 2^32 - 1 = 3 * 5 * 17 * 257 * 65537.
bool FullPeriod(const uint8_t* entry)
{
    Matrix m, identity;
    for (int j = 0; j < 32; ++j) {
        m[j] = X(1u << j, entry);
        identity[j] = 1u << j;
    }
    const uint64_t order = 0xFFFFFFFFu;
    if (Power(m, order) != identity) return false;
    // If the matrix raised to 2^32 - 1 is the identity and no power 2^32 - 1 over a prime factor
    // is, then the order is exactly 2^32 - 1.
    for (uint64_t p : {3u, 5u, 17u, 257u, 65537u})
        if (Power(m, order / p) == identity) return false;
    return true;
}

TEST(TransformTable, StoredTableIsPinnedAndEveryEntryIsAFullPeriodTriple)
{
    const uint8_t* table = vx::StoredShiftTable();
    // 648 entries of 8 bytes each.
    const size_t size = size_t(vx::kShiftEntries) * vx::kShiftEntrySize;
    // The order is part of the file format: a change here makes old files unreadable.
    Block digest = Md5(table, size);
    EXPECT_EQ(Hex(digest.data(), 16), "a146262b327c7a1d4328c33bdec3aed1");

    std::set<std::array<uint8_t, 6>> seen;
    for (int e = 0; e < vx::kShiftEntries; ++e) {
        const uint8_t* entry = table + e * vx::kShiftEntrySize;
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE((entry[2 * k] == 0) != (entry[2 * k + 1] == 0)) << "entry " << e;
        // Bytes 6 and 7 are stored as zero, because the schedule writes them per key.
        EXPECT_EQ(entry[6], 0) << "entry " << e;
        EXPECT_EQ(entry[7], 0) << "entry " << e;
        EXPECT_TRUE(FullPeriod(entry)) << "entry " << e;
        std::array<uint8_t, 6> steps;
        memcpy(steps.data(), entry, 6);
        seen.insert(steps);
    }
    // All 648 shift triples are distinct.
    EXPECT_EQ(seen.size(), size_t(vx::kShiftEntries));

    // Spot checks of the documented order: triple 0 is (1, 3, 10), triple 80 is (17, 15, 26).
    const uint8_t first[6] = {1, 0, 0, 3, 10, 0};        // form 0: L 1, R 3, L 10
    const uint8_t lastForm[6] = {0, 10, 0, 1, 3, 0};        // triple 0, form 7: R 10, R 1, L 3
    const uint8_t last[6] = {0, 26, 0, 17, 15, 0};       // triple 80, form 7
    EXPECT_EQ(memcmp(table, first, 6), 0);
    EXPECT_EQ(memcmp(table + 7 * 8, lastForm, 6), 0);
    EXPECT_EQ(memcmp(table + 647 * 8, last, 6), 0);
}

//------------------------------------------------------------------------------------------------
// Enciphering and deciphering
//------------------------------------------------------------------------------------------------

class Transform : public ::testing::Test {
protected:
    // Each test starts and ends with an empty buffer registry.
    void SetUp() override { vx::DestroyBufferRegistry(); }
    void TearDown() override { vx::DestroyBufferRegistry(); }
};

TEST_F(Transform, LayoutIvAndRoundTripAcrossChunkAndWordEdges)
{
    const char* key = DataFileKey;
    Block keyDigest = Md5(key, strlen(key));
    // The sizes cross the word edges (3 and 4), the 16384 rekey interval and more than one
    // interval.
    for (size_t n : {0, 1, 3, 4, 10, 360, 16383, 16384, 16385, 32769, 40000}) {
        Bytes plain = Pattern(n);
        Bytes sealed = Encrypt(plain, key);
        ASSERT_EQ(sealed.size(), n + 17) << n;
        // Encryption writes header 0: one pass, with a rekey every 16384 bytes.
        EXPECT_EQ(sealed[0], 0) << n;
        Block dataDigest = Md5(plain.data(), plain.size());
        // The IV is MD5 of MD5(plain) and MD5(key), so the same data and key always give the same
        // file.
        Block iv = Md5Pair(dataDigest, keyDigest);
        EXPECT_EQ(memcmp(sealed.data() + 1, iv.data(), 16), 0) << n;
        EXPECT_EQ(Encrypt(plain, key), sealed) << "not deterministic at " << n;
        EXPECT_EQ(Decrypt(sealed, key), plain) << n;
        if (n >= 4) {
            EXPECT_NE(Bytes(sealed.begin() + 17, sealed.end()), plain) << n;
        }
    }
}

TEST_F(Transform, EncipheringMatchesTheModel)
{
    // 16385 and 50000 bytes run through one rekey or more.
    for (size_t n : {1, 10, 360, 16385, 50000}) {
        Bytes plain = Pattern(n, 7);
        Bytes sealed = Encrypt(plain, DataFileKey);
        // Deciphering is the same keystream, so the model undoes the engine's enciphering.
        EXPECT_EQ(ModelDecrypt(sealed, DataFileKey), plain) << n;
    }
}

TEST_F(Transform, EveryHeaderFormDeciphersAsTheModel)
{
    struct Case {
        uint8_t header;
        const char* what;
    };
    const Case cases[] = {
        {0x00, "one pass, rekey every 16384"},
        {0x40, "no rekeying, chunks of 32768"},
        {0x80, "rekey every 1024"},
        {0xC0, "bit 6 wins over bit 7"},
        {0x03, "four passes"},
        {0x43, "four passes, every chunk from the same base"},
        {0x8F, "sixteen passes, rekey every 1024"},
        {0x30, "bits 4 and 5 ignored"},
    };
    for (const Case& c : cases) {
        // 1025 crosses the 1024 interval, 16385 the 16384 interval, and 70001 two 32768 chunks.
        for (size_t n : {10, 1025, 16385, 70001}) {
            Bytes sealed = Sealed(c.header, Pattern(n, 3));
            EXPECT_EQ(Decrypt(sealed, "other key"), ModelDecrypt(sealed, "other key"))
                << c.what << ", " << n << " bytes";
        }
    }
}

TEST_F(Transform, RekeyingChangesTheKeystreamExactlyAtTheInterval)
{
    // Up to the first rekey both headers run the same keystream; after it they part.
    struct Case {
        uint8_t header;
        size_t interval;
    };
    for (Case c : {Case{0x00, 16384}, Case{0x80, 1024}}) {
        Bytes body = Pattern(c.interval + 8, 5);
        Bytes rekeyed = Decrypt(Sealed(c.header, body), DataFileKey);
        // Header 0x40 never rekeys, and one pass makes its keystream one continuous stream, so it
        // matches the rekeying form up to the first rekey.
        Bytes straight = Decrypt(Sealed(0x40, body), DataFileKey);
        ASSERT_EQ(rekeyed.size(), body.size());
        EXPECT_TRUE(std::equal(rekeyed.begin(), rekeyed.begin() + c.interval, straight.begin()));
        EXPECT_FALSE(std::equal(rekeyed.begin() + c.interval, rekeyed.end(),
                                straight.begin() + c.interval));
    }
    // Header 0x30 differs from 0x00 only in bits 4 and 5, which have no effect.
    EXPECT_EQ(Decrypt(Sealed(0x30, Pattern(20000)), DataFileKey),
              Decrypt(Sealed(0x00, Pattern(20000)), DataFileKey));
}

TEST_F(Transform, KnownAnswerForTheGamesFirstHighscoreFile)
{
    // A zeroed 360-byte table under the game's key, as the game writes it on its first start.
    // Pinned: a change means the game can no longer read the files it wrote before.
    Bytes sealed = Encrypt(Bytes(360, 0), DataFileKey);
    EXPECT_EQ(Md5Hex(sealed), "61d4c367ec383ab09146fcf7d7e0b48c");
    // 24 bytes cover the header byte, the 16-byte IV and the first 7 body bytes.
    EXPECT_EQ(Hex(sealed.data(), 24), "00682e29cce596ce630412218217366fd32610e04cb6024c");
}

TEST_F(Transform, ShortInputsGiveAnEmptyBufferAndWrongKeysWrongBytes)
{
    Bytes bytes = Pattern(16);
    // Under 17 bytes there is no room for the header and the IV, yet each call still returns a
    // real handle, one of size 0.
    for (size_t n = 0; n < 17; ++n) {
        int handle = vx::DecryptData(bytes.data(), static_cast<int>(n), DataFileKey);
        EXPECT_NE(handle, 0) << n;
        EXPECT_EQ(vx::BufferSize(handle), 0) << n;
    }

    Bytes table = Pattern(360);
    // A wrong key is not detected: it returns 360 bytes that differ from the plain data.
    Bytes wrong = Decrypt(Encrypt(table, DataFileKey), "Mv7Wave?");
    ASSERT_EQ(wrong.size(), 360u);
    EXPECT_NE(wrong, table);
}

TEST_F(Transform, BuffersAreTransformedInPlace)
{
    Bytes table = Pattern(360);
    int handle = vx::BufferCreate(360);
    vx::BufferWriteBytes(handle, 0, table.data(), 360);

    vx::EncryptBuffer(handle, DataFileKey);
    // Enciphering in place grows the buffer by the 17-byte header and IV, and gives the same bytes
    // as EncryptData.
    ASSERT_EQ(vx::BufferSize(handle), 377);
    Bytes sealed(vx::BufferData(handle), vx::BufferData(handle) + 377);
    EXPECT_EQ(sealed, Encrypt(table, DataFileKey));

    vx::DecryptBuffer(handle, DataFileKey);
    ASSERT_EQ(vx::BufferSize(handle), 360);
    EXPECT_EQ(Bytes(vx::BufferData(handle), vx::BufferData(handle) + 360), table);

    vx::EncryptBuffer(handle + 1, DataFileKey);   // no such buffer: nothing happens
    // A handle that does not exist reports size 0.
    EXPECT_EQ(vx::BufferSize(handle + 1), 0);
}

//------------------------------------------------------------------------------------------------
// Files
//------------------------------------------------------------------------------------------------

class TransformFiles : public Transform {
protected:
    void SetUp() override
    {
        Transform::SetUp();
        vx::DestroyFileRegistry();
        // Creates a scratch folder and enters it, so relative file names resolve inside it.
        ASSERT_TRUE(scratch.MakeAndEnter("vantrex_transform_"));
    }
    void TearDown() override
    {
        vx::DestroyFileRegistry();
        scratch.Remove();
        Transform::TearDown();
    }

    // Lists every entry in the scratch folder, so any stray file left by a save would appear.
    std::set<std::string> Names() const { return NamesIn(scratch.path); }

    TestFolder scratch;
};

TEST_F(TransformFiles, SavedEncipheredFileLoadsBackDeciphered)
{
    Bytes table = Pattern(360);
    int handle = vx::BufferCreate(360);
    vx::BufferWriteBytes(handle, 0, table.data(), 360);

    vx::SaveBufferEncrypted(handle, "highscores.MV", DataFileKey);
    EXPECT_EQ(ReadBytes("highscores.MV"), Encrypt(table, DataFileKey));
    // Saving enciphers a copy and leaves the buffer at 360 bytes.
    EXPECT_EQ(vx::BufferSize(handle), 360);   // the buffer itself is left as it was
    EXPECT_EQ(Names(), std::set<std::string>{"highscores.MV"});

    // The name differs only in case from the saved file, yet it loads.
    int loaded = vx::LoadFileDecrypted("HIGHSCORES.mv", DataFileKey);
    ASSERT_NE(loaded, 0);
    EXPECT_EQ(Take(loaded), table);

    // The other pair: a plain file enciphered on loading, deciphered on saving.
    ASSERT_TRUE(WriteBytes("plain.bin", table));
    int sealed = vx::LoadFileEncrypted("plain.bin", DataFileKey);
    EXPECT_EQ(vx::BufferSize(sealed), 377);
    vx::SaveBufferDecrypted(sealed, "again.bin", DataFileKey);
    EXPECT_EQ(ReadBytes("again.bin"), table);

    // A missing file gives handle 0.
    EXPECT_EQ(vx::LoadFileDecrypted("missing.MV", DataFileKey), 0);
}

TEST_F(TransformFiles, SavingReplacesTheFileWholeAndKeepsItsPermissions)
{
    WriteText("highscores.MV", "an older, longer file that must not leave a tail behind");
    chmod("highscores.MV", 0640);
    int handle = vx::BufferCreate(10);

    vx::SaveBufferEncrypted(handle, "highscores.MV", DataFileKey);
    // A new 10-byte buffer reads as zeros, and the longer old file is replaced completely, with no
    // tail of the old text left behind.
    EXPECT_EQ(ReadBytes("highscores.MV"), Encrypt(Bytes(10, 0), DataFileKey));
    struct stat info;
    ASSERT_EQ(stat("highscores.MV", &info), 0);
    // The file keeps the 0640 mode it had before the save.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Only the saved file remains in the folder.
    EXPECT_EQ(Names(), std::set<std::string>{"highscores.MV"});

    // A folder that does not exist: nothing is written anywhere, nothing is left.
    vx::SaveBufferEncrypted(handle, "no/such/folder/highscores.MV", DataFileKey);
    EXPECT_EQ(Names(), std::set<std::string>{"highscores.MV"});
}

}  // namespace
