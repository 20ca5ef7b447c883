// Tests of the random generator (MT19937 behind Rand, Rnd, RndScale) and the angle helpers.

#include "engine/vantrex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Published MT19937 output for seed 5489, from the first word.
const uint32_t kReference5489[] = {
    3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u,
    4161255391u, 3922919429u, 949333985u, 2715962298u, 1323567403u,
};

// Rand over the whole int range draws one word and hands back word mod (2^32 - 1) shifted by
// INT_MIN, which is the raw word for every word but 0xFFFFFFFF.
uint32_t DrawWord()
{
    return static_cast<uint32_t>(vx::Rand(INT_MIN, INT_MAX)) - static_cast<uint32_t>(INT_MIN);
}

constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;

}  // namespace

// Runs in a freshly started copy of the test program, so no earlier test has touched the
// generator: the first draws must then be those of seed 5489.
TEST(RandomDeathTest, UnseededGeneratorDrawsAsSeed5489)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool same = true;
            for (uint32_t expected : kReference5489) {
                same = same && DrawWord() == expected;
            }
            std::exit(same ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Random, Seed5489GivesPublishedWords)
{
    vx::SeedRnd(5489);
    for (uint32_t expected : kReference5489) {
        EXPECT_EQ(DrawWord(), expected);
    }
}

TEST(Random, TenThousandthWordAcrossRegenerations)
{
    vx::SeedRnd(5489);
    uint32_t word = 0;
    for (int i = 0; i < 10000; i++) {
        word = DrawWord();
    }
    EXPECT_EQ(word, 4123659995u);
}

TEST(Random, ReseedingRestartsTheSequence)
{
    vx::SeedRnd(12345);
    EXPECT_EQ(DrawWord(), 3992670690u);
    for (int i = 0; i < 700; i++) {
        DrawWord();
    }
    vx::SeedRnd(5489);
    EXPECT_EQ(DrawWord(), kReference5489[0]);
}

TEST(Random, RandIsLowPlusWordModuloSpan)
{
    struct Case {
        int low, high;
        int expected;   // from the first word of seed 5489, 3499211612
    };
    const Case cases[] = {
        {0, 64, 3499211612 % 64},
        {1, 12, 1 + 3499211612 % 11},
        {-10, 10, -10 + 3499211612 % 20},
        {10, 0, 3499211612 % 10},                 // swapped bounds behave as Rand(0, 10)
        {INT_MIN, 0, static_cast<int>(INT_MIN + 3499211612 % 2147483648u)},
        {-5, INT_MAX, static_cast<int>(3499211612u % 2147483652u - 5u)},  // span above INT_MAX
    };
    for (const Case& c : cases) {
        vx::SeedRnd(5489);
        EXPECT_EQ(vx::Rand(c.low, c.high), c.expected) << "Rand(" << c.low << ", " << c.high << ")";
    }
}

TEST(Random, EqualBoundsReturnWithoutDrawing)
{
    vx::SeedRnd(5489);
    EXPECT_EQ(vx::Rand(5, 5), 5);
    EXPECT_EQ(vx::Rnd(2.5f, 2.5f), 2.5);
    EXPECT_EQ(vx::RndScale(0.0f), 0.0);
    EXPECT_EQ(DrawWord(), kReference5489[0]);
}

TEST(Random, RandStaysWithinItsBounds)
{
    struct Case {
        int low, high;
    };
    const Case cases[] = {{0, 64}, {1, 12}, {-3, 2}, {0, 1}, {7, -7}};
    vx::SeedRnd(2024);
    for (const Case& c : cases) {
        int low = std::min(c.low, c.high);
        int high = std::max(c.low, c.high);
        bool sawLow = false;
        for (int i = 0; i < 5000; i++) {
            int value = vx::Rand(c.low, c.high);
            ASSERT_GE(value, low) << "Rand(" << c.low << ", " << c.high << ")";
            ASSERT_LT(value, high) << "Rand(" << c.low << ", " << c.high << ")";
            sawLow = sawLow || value == low;
        }
        EXPECT_TRUE(sawLow) << "Rand(" << c.low << ", " << c.high << ")";
    }
}

TEST(Random, RndScalesTheWordByTwoToMinus32)
{
    vx::SeedRnd(5489);
    EXPECT_EQ(vx::RndScale(1.0f), kReference5489[0] * kTwoToMinus32);
    EXPECT_EQ(vx::RndScale(-4.0f), -4.0 * (kReference5489[1] * kTwoToMinus32));
    EXPECT_EQ(vx::Rnd(0.0f, 1.0f), kReference5489[2] * kTwoToMinus32);
}

TEST(Random, RndTakesTheSpanInSinglePrecision)
{
    // 1 - 1e-8 rounds to 1 in float; a span taken in double would shift the result by ~1e-8.
    vx::SeedRnd(5489);
    EXPECT_EQ(vx::Rnd(1e-8f, 1.0f), static_cast<double>(1e-8f) + kReference5489[0] * kTwoToMinus32);
}

TEST(Random, RndWithSwappedBoundsDrawsTheSame)
{
    vx::SeedRnd(99);
    double forward = vx::Rnd(-1.0f, 1.0f);
    vx::SeedRnd(99);
    EXPECT_EQ(vx::Rnd(1.0f, -1.0f), forward);
}

TEST(Random, RndStaysBelowHigh)
{
    vx::SeedRnd(7);
    for (int i = 0; i < 20000; i++) {
        double value = vx::Rnd(-1.0f, 1.0f);
        ASSERT_GE(value, -1.0);
        ASSERT_LT(value, 1.0);
    }
}

TEST(Angles, DegreesGoThroughTheFloatFactorAndAFloatAngle)
{
    // Expected values are the sine of the float-rounded product angle * 0.017453292f; the exact
    // pi/180 or a product kept in double lands measurably elsewhere (at 180 even the sign flips).
    struct Case {
        double (*function)(float);
        float angle;
        double expected;
    };
    const Case cases[] = {
        {vx::SinDeg, 90.0f, 0.999999999999999},
        {vx::SinDeg, 180.0f, -8.7422780003724745e-08},
        {vx::SinDeg, 30.5f, 0.50753838428379572},
        {vx::CosDeg, 90.0f, -4.3711390001862412e-08},
        {vx::CosDeg, 0.0f, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.function(c.angle), c.expected, 1e-15) << "angle " << c.angle;
    }
}

TEST(Angles, SinDegIntMatchesTheFloatPath)
{
    struct Case {
        int angle;
        double expected;
    };
    const Case cases[] = {
        {90, 0.999999999999999},
        {-90, -0.999999999999999},
        {180, -8.7422780003724745e-08},
        {360, 1.7484556000744883e-07},
        {45, 0.70710679664085752},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(vx::SinDegInt(c.angle), c.expected, 1e-15) << "angle " << c.angle;
    }
}

TEST(Angles, RadiansAreTakenAsGiven)
{
    EXPECT_DOUBLE_EQ(vx::SinRad(0.5f), std::sin(0.5));
    EXPECT_DOUBLE_EQ(vx::CosRad(0.5f), std::cos(0.5));
}

TEST(Angles, AbsFDropsTheSign)
{
    EXPECT_EQ(vx::AbsF(-2.5f), 2.5f);
    EXPECT_EQ(vx::AbsF(3.0f), 3.0f);
    EXPECT_FALSE(std::signbit(vx::AbsF(-0.0f)));
}
