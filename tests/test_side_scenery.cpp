// The bars of a wide or tall output: with the sea chosen they show the scenery going on (the
// backdrop turned over at the edge, the water's tiles) and nothing of play; with black chosen
// they stay black; and the playfield's pixels are the same either way.
#include "engine/platform/frame_fit.h"
#include "engine/platform/headless_control.h"
#include "game/player_settings.h"
#include "tests/game_fixture.h"
#include "tests/play_setups.h"

#include <vector>

namespace {

using namespace play_setups;

class SideScenery : public GameTest {
protected:
    void TearDown() override
    {
        playerSettings = PlayerSettings();
        GameTest::TearDown();
    }

    static std::vector<uint32_t> Frame()
    {
        EXPECT_EQ(vx::FrameStep(), 1);
        int w = 0, h = 0;
        return plat::HeadlessLastFrame(&w, &h);
    }
};

TEST_F(SideScenery, TheBarsShowTheSceneryAloneAndThePlayfieldIsUntouched)
{
    struct Case {
        int width, height;
    } cases[] = {{1920, 1080}, {1280, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        plat::SetHeadlessOutputSize(c.width, c.height);
        vx::Flip();
        ASSERT_EQ(vx::FrameStep(), 1);
        Setups setups;
        ArmWorst(setups);
        const GameState armed = game;

        // One frame of the busiest play, its bars against the scenery's alone.
        game = armed;
        playerSettings.seaInSideBars = true;
        vx::SeedRnd(99);
        PlayResult result;
        PlayFrame(&result);
        const std::vector<uint32_t> sea = Frame();
        game = armed;
        DrawBackdrop();
        DrawWater();
        vx::Flip();
        const std::vector<uint32_t> scenery = Frame();
        // The same drawing with black bars: the playfield's pixels do not change.
        game = armed;
        playerSettings.seaInSideBars = false;
        DrawBackdrop();
        DrawWater();
        vx::Flip();
        const std::vector<uint32_t> black = Frame();

        ASSERT_EQ(sea.size(), size_t(c.width) * size_t(c.height));
        const plat::OutputFit fit = plat::FitOutput(800, 600, c.width, c.height);
        const int right = fit.offsetX + int(800 * fit.scale + 0.5f);
        const int bottom = fit.offsetY + int(600 * fit.scale + 0.5f);
        int barPixels = 0, lit = 0, notBlack = 0, play = 0, moved = 0;
        for (int y = 0; y < c.height; y++) {
            for (int x = 0; x < c.width; x++) {
                const size_t i = size_t(y) * size_t(c.width) + size_t(x);
                const bool inBar = x < fit.offsetX || x >= right || y < fit.offsetY || y >= bottom;
                if (!inBar) {
                    moved += scenery[i] != black[i];
                    continue;
                }
                barPixels++;
                lit += (sea[i] & 0xFFFFFF) != 0;
                notBlack += (black[i] & 0xFFFFFF) != 0;
                play += sea[i] != scenery[i];
            }
        }
        ASSERT_GT(barPixels, 0);
        EXPECT_EQ(lit, barPixels) << "the sea fills the bars";
        EXPECT_EQ(notBlack, 0) << "black bars are black";
        EXPECT_EQ(play, 0) << "nothing of play reaches the bars";
        EXPECT_EQ(moved, 0) << "the playfield is the same with either choice";
    }
}

}  // namespace
