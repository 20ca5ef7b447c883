// Random numbers and angle helpers.
//
// One engine-wide MT19937 generator (the 32-bit Mersenne Twister of Matsumoto and Nishimura,
// in its standard "words left" form) behind Rand, Rnd and RndScale, and the sine and cosine
// helpers the game uses for rotations, bobs and waves. Angles in degrees go through the
// single-precision factor 0.017453292f and the radian value is rounded to float before the sine
// is taken, so results match the float angles the game was tuned with. Depends on nothing.
// Single thread only: the generator has no lock.

#include "engine/vantrex.h"

#include <cmath>
#include <utility>

namespace vx {

namespace {

constexpr int kStateWords = 624;
constexpr int kShiftWords = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
constexpr uint32_t kDefaultSeed = 5489u;

constexpr float kDegToRad = 0.017453292f;

uint32_t g_state[kStateWords];
int g_wordsLeft = 1;        // Words still to hand out before the state is regenerated
int g_readPos = 0;          // Next word of g_state to temper
bool g_seeded = false;
uint32_t g_seed = kDefaultSeed;   // The last seed, and the words drawn since: the whole position
uint64_t g_draws = 0;

uint32_t MixBits(uint32_t u, uint32_t v)
{
    return (u & kUpperMask) | (v & kLowerMask);
}

uint32_t Twist(uint32_t u, uint32_t v)
{
    return (MixBits(u, v) >> 1) ^ ((v & 1u) ? kMatrixA : 0u);
}

void Regenerate()
{
    if (!g_seeded) {
        SeedRnd(kDefaultSeed);
    }
    int j = 0;
    for (; j < kStateWords - kShiftWords; j++) {
        g_state[j] = g_state[j + kShiftWords] ^ Twist(g_state[j], g_state[j + 1]);
    }
    for (; j < kStateWords - 1; j++) {
        g_state[j] = g_state[j + kShiftWords - kStateWords] ^ Twist(g_state[j], g_state[j + 1]);
    }
    g_state[j] = g_state[kShiftWords - 1] ^ Twist(g_state[j], g_state[0]);
    g_wordsLeft = kStateWords;
    g_readPos = 0;
}

uint32_t NextWord()
{
    if (--g_wordsLeft == 0) {
        Regenerate();
    }
    g_draws++;
    uint32_t y = g_state[g_readPos++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

// A real in [0, 1): the word times 2^-32, exact in a double.
double NextReal()
{
    return NextWord() * (1.0 / 4294967296.0);
}

}  // namespace

void SeedRnd(uint32_t seed)
{
    g_state[0] = seed;
    for (int j = 1; j < kStateWords; j++) {
        uint32_t previous = g_state[j - 1];
        g_state[j] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<uint32_t>(j);
    }
    g_wordsLeft = 1;
    g_seeded = true;
    g_seed = seed;
    g_draws = 0;
}

void RndPosition(uint32_t* seed, uint64_t* draws)
{
    *seed = g_seed;
    *draws = g_draws;
}

void SetRndPosition(uint32_t seed, uint64_t draws)
{
    SeedRnd(seed);
    for (uint64_t i = 0; i < draws; i++)
        NextWord();
}

int Rand(int low, int high)
{
    if (high < low) {
        std::swap(low, high);
    }
    if (low == high) {
        return low;
    }
    // The span can exceed INT_MAX, so the whole computation is modulo 2^32; the sum always lands
    // back in [low, high).
    uint32_t span = static_cast<uint32_t>(high) - static_cast<uint32_t>(low);
    return static_cast<int>(static_cast<uint32_t>(low) + NextWord() % span);
}

double Rnd(float low, float high)
{
    if (!(low <= high)) {
        std::swap(low, high);
    }
    if (low == high) {
        return low;
    }
    float span = high - low;
    return low + RndScale(span);
}

double RndScale(float x)
{
    if (x == 0.0f) {
        return 0.0;
    }
    return x * NextReal();
}

double SinDegInt(int angle)
{
    // The int-by-float product is exact in long double, so the only rounding is the one to float.
    float radians = static_cast<float>(static_cast<long double>(angle) * kDegToRad);
    return std::sin(static_cast<double>(radians));
}

double SinDeg(float angle)
{
    float radians = angle * kDegToRad;
    return std::sin(static_cast<double>(radians));
}

double CosDeg(float angle)
{
    float radians = angle * kDegToRad;
    return std::cos(static_cast<double>(radians));
}

double SinRad(float angle)
{
    return std::sin(static_cast<double>(angle));
}

double CosRad(float angle)
{
    return std::cos(static_cast<double>(angle));
}

float AbsF(float x)
{
    return x > 0.0f ? x : -x;
}

}  // namespace vx
