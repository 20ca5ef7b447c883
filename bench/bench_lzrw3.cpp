// LZRW3-A against zlib on the same bytes in the same run: compression beside deflate (level 6),
// decompression beside inflate, and memcpy as the ceiling. The corpus stands in for the game's
// assets until they exist: text, PNG-like noise (already-compressed bytes), repetitive
// level-like data and WAV-like PCM, each 512 KiB, and all four together as separate entries.
// Reports MB/s of uncompressed bytes, then a table of sizes and ratios (LZRW3-A / zlib; above 1
// means LZRW3-A is faster).
#include "engine/data/lzrw3.h"

#include <benchmark/benchmark.h>

#include "rate_reporter.h"
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Every single block is 512 KiB, which also sizes the shared output buffers in the benchmarks
// below.
constexpr size_t kSize = 512 * 1024;

Bytes TextBlock()
{
    static const char* words[] = {"the ", "seagull ", "breaks ", "a ", "brick ", "over ",
                                  "the ", "sea; ", "paddle ", "wave, ", "and ", "bonus ",
                                  "level ", "score ", "Marivole ", "evening.\n", "fog ", "ball "};
    // Each block uses its own fixed seed (1 to 4), so the corpus is byte-for-byte the same on
    // every run.
    std::mt19937 random(1);
    std::string text;
    // The word list holds 18 entries and "the " appears twice, so it is drawn twice as often; the
    // text overshoots and is cut to exactly kSize.
    while (text.size() < kSize)
        text += words[random() % 18];
    return Bytes(text.begin(), text.begin() + kSize);
}

Bytes NoiseBlock()
{
    std::mt19937 random(2);
    Bytes out(kSize);
    for (uint8_t& b : out)
        b = uint8_t(random());
    return out;
}

// Rows of 17 cells of brick kinds and frames, many rows alike, zero padding between levels.
Bytes LevelBlock()
{
    std::mt19937 random(3);
    Bytes out;
    while (out.size() < kSize) {
        // A row is 17 cells of 12 bytes; in each cell the first 4 bytes hold the row's kind
        // (bumped by one about 1 time in 8) and the other 8 stay zero.
        Bytes row(17 * 12);
        int kind = int(random() % 6);
        for (size_t i = 0; i < row.size(); i++)
            row[i] = (i % 12) < 4 ? uint8_t(kind + (random() % 8 == 0)) : 0;
        // The row is repeated 1 to 4 times, and the final resize cuts the last row short at kSize.
        int repeats = 1 + int(random() % 4);
        for (int r = 0; r < repeats; r++)
            out.insert(out.end(), row.begin(), row.end());
    }
    out.resize(kSize);
    return out;
}

// 16-bit stereo: a decaying tone with a little noise, as the synthesiser's effects sound.
Bytes PcmBlock()
{
    std::mt19937 random(4);
    Bytes out(kSize);
    // Each 4-byte frame holds one left and one right sample; kSize is a multiple of 4, so every
    // byte is written.
    for (size_t i = 0; i + 3 < kSize; i += 4) {
        double t = double(i / 4) / 44100.0;
        // A 220 Hz sine of amplitude 9000 whose decay restarts every half second; adding noise of
        // -32 to 31 keeps it well inside int16.
        double v = 9000.0 * std::sin(t * 2 * 3.14159265358979 * 220.0) * std::exp(-std::fmod(t, 0.5) * 4.0);
        int16_t sample = int16_t(v + double(int(random() % 64) - 32));
        for (int c = 0; c < 2; c++) {
            // Little-endian: low byte first, then high; both channels get the same sample.
            out[i + 2 * c] = uint8_t(sample);
            out[i + 2 * c + 1] = uint8_t(uint16_t(sample) >> 8);
        }
    }
    return out;
}

struct Corpus {
    std::string name;
    // lzrw3 and zlib hold each block's compressed form at the same index, and total is the sum of
    // the uncompressed block sizes.
    std::vector<Bytes> blocks;      // each compressed on its own, as pack entries are
    std::vector<Bytes> lzrw3;
    std::vector<Bytes> zlib;
    size_t total = 0;
};

std::vector<Corpus>& Corpora()
{
    // Built once, on the first call from main, before any timing; the compressed forms made here
    // feed the decompression benchmarks and the size table.
    static std::vector<Corpus> corpora = [] {
        std::vector<Corpus> list(5);
        const char* names[] = {"text", "noise", "level", "pcm", "mixed"};
        for (int i = 0; i < 5; i++)
            list[i].name = names[i];
        list[0].blocks = {TextBlock()};
        list[1].blocks = {NoiseBlock()};
        list[2].blocks = {LevelBlock()};
        list[3].blocks = {PcmBlock()};
        for (int i = 0; i < 4; i++)
            list[4].blocks.push_back(list[i].blocks[0]);
        Bytes work(vx::PACK_WORK_SIZE);
        for (Corpus& c : list) {
            for (const Bytes& block : c.blocks) {
                c.total += block.size();
                // The output buffer gets the codec's slack beyond the input size, then it is
                // shrunk to the bytes written.
                Bytes packed(block.size() + vx::PACK_COMPRESS_SLACK);
                size_t written = 0;
                vx::PackCodec(vx::PACK_COMPRESS, work.data(), block.data(), block.size(),
                              packed.data(), packed.size(), &written);
                packed.resize(written);
                c.lzrw3.push_back(packed);
                // compress2 takes the buffer size in length and replaces it with the compressed
                // size.
                uLongf length = compressBound(uLong(block.size()));
                Bytes deflated(length);
                compress2(deflated.data(), &length, block.data(), uLong(block.size()), 6);
                deflated.resize(length);
                c.zlib.push_back(deflated);
            }
        }
        return list;
    }();
    return corpora;
}

void SetRate(benchmark::State& state, const Corpus& c)
{
    // kIsRate divides by elapsed time; for example, 524288 bytes over 1000 iterations in 0.5 s
    // gives 524288 * 1000 / 1e6 / 0.5, about 1048.6 MB/s.
    state.counters["MB/s"] = benchmark::Counter(double(c.total) * double(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
}

void Lzrw3Compress(benchmark::State& state, const Corpus* c)
{
    // The work area and output are allocated once, outside the timed loop; kSize plus slack fits
    // any block here.
    Bytes work(vx::PACK_WORK_SIZE), out(kSize + vx::PACK_COMPRESS_SLACK);
    for (auto _ : state) {
        for (const Bytes& block : c->blocks) {
            size_t written = 0;
            vx::PackCodec(vx::PACK_COMPRESS, work.data(), block.data(), block.size(), out.data(),
                          out.size(), &written);
            benchmark::DoNotOptimize(written);
        }
    }
    SetRate(state, *c);
}

void Deflate(benchmark::State& state, const Corpus* c)
{
    Bytes out(compressBound(kSize));
    for (auto _ : state) {
        for (const Bytes& block : c->blocks) {
            // length is reset for every block, because the previous call overwrote it with a
            // compressed size.
            uLongf length = uLongf(out.size());
            compress2(out.data(), &length, block.data(), uLong(block.size()), 6);
            benchmark::DoNotOptimize(length);
        }
    }
    SetRate(state, *c);
}

void Lzrw3Decompress(benchmark::State& state, const Corpus* c)
{
    Bytes work(vx::PACK_WORK_SIZE), out(kSize);
    for (auto _ : state) {
        for (size_t i = 0; i < c->blocks.size(); i++) {
            size_t written = 0;
            bool ok = vx::PackCodec(vx::PACK_DECOMPRESS, work.data(), c->lzrw3[i].data(),
                                    c->lzrw3[i].size(), out.data(), c->blocks[i].size(), &written);
            if (!ok || written != c->blocks[i].size())
                state.SkipWithError("LZRW3-A did not give the bytes back");
            benchmark::DoNotOptimize(out.data());
        }
    }
    SetRate(state, *c);
}

void Inflate(benchmark::State& state, const Corpus* c)
{
    Bytes out(kSize);
    for (auto _ : state) {
        for (size_t i = 0; i < c->blocks.size(); i++) {
            // uncompress reads length as the buffer capacity and writes back the size it produced.
            uLongf length = uLongf(c->blocks[i].size());
            if (uncompress(out.data(), &length, c->zlib[i].data(), uLong(c->zlib[i].size())) != Z_OK)
                state.SkipWithError("zlib did not give the bytes back");
            benchmark::DoNotOptimize(out.data());
        }
    }
    SetRate(state, *c);
}

void Memcpy(benchmark::State& state, const Corpus* c)
{
    Bytes out(kSize);
    for (auto _ : state) {
        for (const Bytes& block : c->blocks) {
            memcpy(out.data(), block.data(), block.size());
            benchmark::DoNotOptimize(out.data());
            // ClobberMemory stops the copy from being treated as dead, so memcpy stands as the
            // ceiling.
            benchmark::ClobberMemory();
        }
    }
    SetRate(state, *c);
}


size_t Sum(const std::vector<Bytes>& blocks)
{
    size_t total = 0;
    for (const Bytes& b : blocks)
        total += b.size();
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    for (const Corpus& c : Corpora()) {
        // Registered before Initialize so that filters apply to them; &c stays valid because the
        // static corpus list never changes after it is built.
        benchmark::RegisterBenchmark(("Lzrw3Compress/" + c.name).c_str(), Lzrw3Compress, &c);
        benchmark::RegisterBenchmark(("Deflate6/" + c.name).c_str(), Deflate, &c);
        benchmark::RegisterBenchmark(("Lzrw3Decompress/" + c.name).c_str(), Lzrw3Decompress, &c);
        benchmark::RegisterBenchmark(("Inflate/" + c.name).c_str(), Inflate, &c);
        benchmark::RegisterBenchmark(("Memcpy/" + c.name).c_str(), Memcpy, &c);
    }
    benchmark::Initialize(&argc, argv);
    RateReporter reporter("MB/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-6s %9s %9s %9s | %9s %9s %6s | %9s %9s %9s %6s\n", "corpus", "bytes",
                "lzrw3", "zlib", "lz comp", "deflate", "ratio", "lz dec", "inflate", "memcpy",
                "ratio");
    for (const Corpus& c : Corpora()) {
        auto rate = [&](const char* what) { return reporter.Rate(std::string(what) + "/" + c.name); };
        double lc = rate("Lzrw3Compress"), dc = rate("Deflate6");
        double ld = rate("Lzrw3Decompress"), id = rate("Inflate"), mc = rate("Memcpy");
        // A ratio column shows 0 when the zlib rate is not above zero, for example when a filter
        // skipped that benchmark.
        std::printf("%-6s %9zu %9zu %9zu | %9.0f %9.0f %6.2f | %9.0f %9.0f %9.0f %6.2f\n",
                    c.name.c_str(), c.total, Sum(c.lzrw3), Sum(c.zlib), lc, dc,
                    dc > 0 ? lc / dc : 0.0, ld, id, mc, id > 0 ? ld / id : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
