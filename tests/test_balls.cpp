// Balls on the real assets: which side of a brick the probes report and how the ball rebounds,
// corners, no tunnelling at speed 16 through bricks or the hull, the paddle's rebound angles,
// sub-steps, walls, the keep-away-from-horizontal turn, the water, AddBall and DrawBalls.
#include "tests/game_fixture.h"

#include <algorithm>
#include <vector>

using namespace vx;

namespace {

// At speed 0.5 a frame is one half-pixel sub-step (trunc(2 x 0.5) = 1), so each MoveBalls call
// shows what a single sub-step did.
constexpr float OneStep = 0.5f;

enum Side { Up, Down, Left, Right };
const char* const SideNames[] = {"up", "down", "left", "right"};

float Normalised(float angle)
{
    if (angle >= 360) angle -= 360;
    if (angle < 0) angle += 360;
    return angle;
}

// A level with every cell empty, so that each test sees only the bricks it places, and no ball
// in flight until a test launches one.
class BallsTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        game.currentLevel = 0;
        for (Brick& brick : game.bricks[0])
            brick.kind = Empty;
        for (Ball& ball : game.balls)
            ball.active = false;
        game.ballsInPlay = 0;
    }

    // Cell (row, column) of the game's own grid layout, holding a brick of the given kind.
    Brick& PlaceBrick(int row, int column, int32_t kind, float strength = 1.0f)
    {
        Brick& brick = game.bricks[0][row * GridColumns + column];
        brick.image = game.brickImage;
        brick.frame = 0;
        brick.kind = kind;
        brick.strength = strength;
        brick.x = float(800 * column / GridColumns);
        brick.y = float(row * game.brickAreaHeight / GridRows);
        return brick;
    }

    Ball& Launch(int i, float x, float y, float angle, float speed)
    {
        Ball& ball = game.balls[i];
        ball.x = x;
        ball.y = y;
        ball.angle = angle;
        ball.speed = speed;
        ball.active = true;
        game.ballsInPlay += 1;
        SyncProbes();
        return ball;
    }

    // One sub-step at a time until the ball's speed changes (a brick or wall contact) or its
    // angle does (the paddle); the position before that last sub-step is kept.
    bool StepUntilContact(Ball& ball, float* preX, float* preY, int limit = 60)
    {
        const float speed = ball.speed, angle = ball.angle;
        for (int n = 0; n < limit; n++) {
            *preX = ball.x;
            *preY = ball.y;
            MoveBalls();
            if (ball.speed != speed || ball.angle != angle)
                return true;
        }
        return false;
    }

    static int ActiveBrickExplosions()
    {
        int n = 0;
        for (const Effect& e : game.brickExplosions)
            n += e.active ? 1 : 0;
        return n;
    }
};

//------------------------------------------------------------------------------------------------
// Side probes
//------------------------------------------------------------------------------------------------

// A brick face coming into the ball's box from one side, anywhere along that side as long as it
// covers the ball's centre line: the probe of that side reports once the face is 2 pixels in
// (the least overlap the engine counts), and no other probe reports while it is at most 4 in.
TEST_F(BallsTest, EachProbeReportsOnlyAFaceOnItsOwnSide)
{
    const int ballX = 400, ballY = 300;  // box 392..407 x 292..307
    const int probes[] = {game.probeUpImage, game.probeDownImage, game.probeLeftImage,
                          game.probeRightImage};
    const int bw = BrickWidth(), bh = BrickHeight();
    for (int side : {Up, Down, Left, Right}) {
        for (int depth = 0; depth <= 4; depth++) {
            // Every brick position along the side that still covers the ball's centre line.
            const bool vertical = side == Up || side == Down;
            const int span = vertical ? bw : bh;
            for (int along = 0; along < span; along++) {
                int bx = 0, by = 0;
                switch (side) {
                case Up: bx = ballX - along, by = ballY - 8 + depth - bh; break;
                case Down: bx = ballX - along, by = ballY + 8 - depth; break;
                case Left: bx = ballX - 8 + depth - bw, by = ballY - along; break;
                case Right: bx = ballX + 8 - depth, by = ballY - along; break;
                }
                for (int probe : {Up, Down, Left, Right}) {
                    bool touches = ImagesOverlap(probes[probe], ballX, ballY, 0, game.brickImage,
                                                 bx, by, 0);
                    bool expected = probe == side && depth >= 2;
                    ASSERT_EQ(touches, expected)
                        << "face from " << SideNames[side] << ", depth " << depth << ", brick at ("
                        << bx << ", " << by << "), " << SideNames[probe] << " probe";
                }
            }
        }
    }
}

// A ball flying at a brick face, one sub-step per call: the contact reflects the angle on the
// face's axis only, adds 0.01 to the speed, and puts the ball back where it was before that
// sub-step (Plain, which scores and breaks) or against the face (every other kind).
TEST_F(BallsTest, FaceContactReflectsOnTheFacesAxisAndPlacesTheBall)
{
    struct Approach {
        Side side;
        float x, y;         // start, 3 pixels short of touching the brick at row 10, column 8
        float angles[4];
    };
    // The brick: x 376..422, y 160..175.
    const Approach approaches[] = {
        {Up, 400, 187, {180, 160, 200, 140}},
        {Down, 400, 149, {0, 20, 340, 40}},
        {Left, 434, 168, {240, 300, 250, 290}},
        {Right, 365, 168, {60, 120, 70, 110}},
    };
    struct Kind {
        int32_t kind;
        int32_t afterHit;
    };
    const Kind kinds[] = {{Plain, Empty}, {Triple, Cracked}, {Strong, Strong}, {5, Empty}};

    for (const Approach& a : approaches) {
        for (float angle : a.angles) {
            for (const Kind& k : kinds) {
                SCOPED_TRACE(testing::Message() << SideNames[a.side] << " face, angle " << angle
                                                << ", kind " << k.kind);
                Brick& brick = PlaceBrick(10, 8, k.kind);
                game.score = 0;
                game.combo = 0;
                game.ballsInPlay = 0;
                Ball& ball = Launch(0, a.x, a.y, angle, OneStep);
                float preX = 0, preY = 0;
                ASSERT_TRUE(StepUntilContact(ball, &preX, &preY));

                const bool vertical = a.side == Up || a.side == Down;
                EXPECT_FLOAT_EQ(ball.angle, Normalised(vertical ? 180 - angle : -angle));
                EXPECT_FLOAT_EQ(ball.speed, OneStep + 0.01f);
                EXPECT_EQ(brick.kind, k.afterHit);
                if (k.kind == Plain) {
                    EXPECT_EQ(ball.x, preX);
                    EXPECT_EQ(ball.y, preY);
                    EXPECT_EQ(game.score, 100u);
                    EXPECT_EQ(game.combo, 1);
                    continue;
                }
                const float faceX[] = {preX, preX, brick.x + float(BrickWidth()) + 8, brick.x - 8};
                const float faceY[] = {brick.y + float(BrickHeight()) + 8, brick.y - 8, preY, preY};
                EXPECT_EQ(ball.x, faceX[a.side]);
                EXPECT_EQ(ball.y, faceY[a.side]);
                EXPECT_EQ(game.score, 0u);
                EXPECT_EQ(game.combo, 0);
            }
        }
    }
}

// A ball coming diagonally at the lower right corner of a Plain brick meets it with the up and
// left probes in the same sub-step. The up probe scores and breaks the brick; the left probe
// then finds the cell empty, puts the ball against the brick's right face and hits the empty
// cell again, which breaks it a second time. The angle turns on both axes.
TEST_F(BallsTest, CornerOfAPlainBrickScoresOnceAndBreaksTheCellTwice)
{
    Brick& brick = PlaceBrick(10, 8, Plain);  // x 376..422, y 160..175
    // Equal fractions on both axes, so the box enters the brick's corner as fast on each.
    Ball& ball = Launch(0, brick.x + 54.5f, brick.y + 23.5f, 225, OneStep);
    float preX = 0, preY = 0;
    ASSERT_TRUE(StepUntilContact(ball, &preX, &preY));

    EXPECT_FLOAT_EQ(ball.angle, 45);
    EXPECT_EQ(ball.x, brick.x + float(BrickWidth()) + 8);
    EXPECT_EQ(ball.y, preY);
    EXPECT_FLOAT_EQ(ball.speed, OneStep + 0.01f);
    EXPECT_EQ(brick.kind, Empty);
    EXPECT_EQ(game.score, 100u);
    EXPECT_EQ(game.combo, 1);
    EXPECT_EQ(ActiveBrickExplosions(), 2);
    EXPECT_TRUE(SoundIsPlaying(game.brickBreakVoices[0]));
    EXPECT_TRUE(SoundIsPlaying(game.brickBreakVoices[1]));
    EXPECT_FALSE(SoundIsPlaying(game.brickBreakVoices[2]));
}

//------------------------------------------------------------------------------------------------
// No tunnelling at top speed
//------------------------------------------------------------------------------------------------

// At speed 16 (32 sub-steps a frame) a ball aimed through any point of a brick face, at any of
// several angles, hits the brick once, rebounds off that face and stays on its own side: it
// never ends a frame inside the brick nor beyond it.
TEST_F(BallsTest, BallAtSpeedSixteenNeverPassesThroughABrick)
{
    struct Face {
        Side side;              // which probe meets it
        float normal;           // the straight-on angle of approach
        std::vector<float> turns;
        std::vector<int> along; // where on the face the ball's centre line crosses it
    };
    std::vector<int> alongWide, alongTall = {4, 8, 12};
    for (int o = 4; o <= 43; o += 3)
        alongWide.push_back(o);
    const Face faces[] = {
        {Up, 180, {-40, -20, 0, 20, 40}, alongWide},
        {Down, 0, {-40, -20, 0, 20, 40}, alongWide},
        {Left, 270, {-25, -10, 10, 25}, alongTall},
        {Right, 90, {-25, -10, 10, 25}, alongTall},
    };
    const float bw = float(BrickWidth()), bh = float(BrickHeight());
    for (int32_t kind : {Plain, Strong}) {
        for (const Face& f : faces) {
            for (float turn : f.turns) {
                for (int along : f.along) {
                    const float angle = Normalised(f.normal + turn);
                    SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << SideNames[f.side]
                                                    << " face, angle " << angle << ", at " << along);
                    Brick& brick = PlaceBrick(10, 8, kind, 1000.0f);
                    // The crossing point on the face, and a start 40 pixels back along the path.
                    float px = 0, py = 0;
                    switch (f.side) {
                    case Up: px = brick.x + along, py = brick.y + bh; break;
                    case Down: px = brick.x + along, py = brick.y; break;
                    case Left: px = brick.x + bw, py = brick.y + along; break;
                    case Right: px = brick.x, py = brick.y + along; break;
                    }
                    const float dx = float(SinDeg(angle)), dy = float(CosDeg(angle));
                    for (Effect& e : game.brickExplosions)
                        e.active = false;
                    game.ballsInPlay = 0;
                    Ball& ball = Launch(0, px - 40 * dx, py - 40 * dy, angle, 16.0f);
                    for (int frame = 0; frame < 4; frame++) {
                        ASSERT_TRUE(MoveBalls());
                        bool inside = ball.x >= brick.x && ball.x < brick.x + bw &&
                                      ball.y >= brick.y && ball.y < brick.y + bh;
                        ASSERT_FALSE(inside) << "frame " << frame << ": (" << ball.x << ", "
                                             << ball.y << ")";
                    }
                    // One contact, on the face it was aimed at.
                    if (kind == Plain) {
                        EXPECT_EQ(brick.kind, Empty);
                        EXPECT_EQ(ActiveBrickExplosions(), 1);
                    } else {
                        EXPECT_EQ(brick.strength, 1000.0f - 0.1f);
                    }
                    const bool vertical = f.side == Up || f.side == Down;
                    EXPECT_FLOAT_EQ(ball.angle, Normalised(vertical ? 180 - angle : -angle));
                    const bool ownSide[] = {ball.y > brick.y + bh, ball.y < brick.y,
                                            ball.x > brick.x + bw, ball.x < brick.x};
                    EXPECT_TRUE(ownSide[f.side]) << "ends at (" << ball.x << ", " << ball.y << ")";
                }
            }
        }
    }
}

//------------------------------------------------------------------------------------------------
// The paddle
//------------------------------------------------------------------------------------------------

// Where the ball strikes the hull sets the angle it leaves at; the strike also pays out a combo
// above 4 at 10 points a brick and ends the combo.
TEST_F(BallsTest, PaddleSendsTheBallBackByWhereItStruck)
{
    struct Strike {
        int delta;              // to SetPaddleWidth after a reset
        float offset;           // ball x - paddle x, falling straight down
        float angle;
        int32_t combo;
        uint32_t points;
    };
    const Strike strikes[] = {
        {0, 0, 180, 5, 50},
        {0, -64, 240, 4, 0},    // the left end
        {0, 64, 120, 12, 120},  // the right end
        {0, 2, 178.125f, 0, 0},
        {1, 80, 120, 0, 0},     // the right end of a 160-pixel paddle
        {-2, -32, 240, 0, 0},   // the left end of a 64-pixel one
    };
    for (const Strike& s : strikes) {
        SetPaddleWidth(0);
        SetPaddleWidth(s.delta);
        SCOPED_TRACE(testing::Message() << "width " << PaddleWidth() << ", offset " << s.offset);
        game.score = 0;
        game.combo = s.combo;
        game.ballsInPlay = 0;
        Ball& ball = Launch(0, game.paddleX + s.offset, game.paddleY - 20, 0, OneStep);
        float preX = 0, preY = 0;
        ASSERT_TRUE(StepUntilContact(ball, &preX, &preY));
        EXPECT_FLOAT_EQ(ball.angle, s.angle);
        EXPECT_EQ(ball.x, preX);
        EXPECT_EQ(ball.y, game.paddleY - 8);
        EXPECT_EQ(ball.speed, OneStep);
        EXPECT_EQ(game.combo, 0);
        EXPECT_EQ(game.score, s.points);
        EXPECT_TRUE(SoundIsPlaying(game.boingSound));
        SoundStop(game.boingSound);
    }
}

// Falling at speed 16 onto any point of the hull, straight or at an angle, the ball always
// rebounds upward and is never lost through the boat.
TEST_F(BallsTest, BallAtSpeedSixteenAlwaysReboundsFromTheHull)
{
    const float hullTop = game.paddleY - 22;
    for (float angle : {0.0f, 15.0f, 345.0f}) {
        for (int offset = -64; offset <= 64; offset += 4) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << ", offset " << offset);
            const float dx = float(SinDeg(angle)), dy = float(CosDeg(angle));
            game.ballsInPlay = 0;
            Ball& ball = Launch(0, game.paddleX + offset - 60 * dx, hullTop - 60 * dy, angle, 16.0f);
            bool rebounded = false;
            for (int frame = 0; frame < 6 && !rebounded; frame++) {
                ASSERT_TRUE(MoveBalls());
                ASSERT_TRUE(ball.active);
                rebounded = ball.angle != angle;
            }
            ASSERT_TRUE(rebounded);
            EXPECT_GT(ball.angle, 110.0f);
            EXPECT_LT(ball.angle, 250.0f);
            EXPECT_LT(ball.y, game.paddleY);
        }
    }
}

//------------------------------------------------------------------------------------------------
// Sub-steps, walls and the keep-away turn
//------------------------------------------------------------------------------------------------

// A ball running straight down along the left wall touches it at every sub-step, and every touch
// adds 0.002 to its speed: the speed gained counts the sub-steps of the frame, trunc(2 x speed).
TEST_F(BallsTest, FrameIsCutIntoTwiceTheSpeedSubSteps)
{
    struct Row {
        float speed;
        int subSteps;
    };
    // At speed 2 that is four rebounds in the frame, 0.008 in all.
    for (Row r : {Row{7.0f, 14}, Row{7.3f, 14}, Row{7.5f, 15}, Row{2.0f, 4}}) {
        SCOPED_TRACE(testing::Message() << "speed " << r.speed);
        game.ballsInPlay = 0;
        Ball& ball = Launch(0, 8, 200, 0, r.speed);
        ASSERT_TRUE(MoveBalls());
        EXPECT_NEAR(ball.speed, r.speed + 0.002f * r.subSteps, 1e-5);
        EXPECT_EQ(ball.x, 8);
        EXPECT_NEAR(ball.y, 200 + r.speed, 1e-4);  // the sub-steps add up to the speed
    }
}

// Each wall touched in a sub-step reflects the angle and adds 0.002 to the speed; the side walls
// put the ball back where it was, the top wall on the line y = 8.
TEST_F(BallsTest, WallsReflectAndSpeedTheBallUp)
{
    struct Touch {
        const char* name;
        float x, y, angle;
        float angleAfter, xAfter, yAfter;
        int touches;
    };
    const float quarter = 0.25f;  // half a sub-step: cos 240 = cos 120 = -sin 150 = -0.5
    const Touch touches[] = {
        {"left", 8.3f, 300, 240, 120, 8.3f, 300 - quarter, 1},
        {"right", 791.7f, 300, 120, 240, 791.7f, 300 - quarter, 1},
        {"top", 400, 8.3f, 150, 30, 400 + quarter, 8, 1},
        {"top left corner", 8.3f, 8.3f, 225, 45, 8.3f, 8, 2},
    };
    for (const Touch& t : touches) {
        SCOPED_TRACE(t.name);
        SoundStop(game.borderSound);
        game.ballsInPlay = 0;
        Ball& ball = Launch(0, t.x, t.y, t.angle, OneStep);
        ASSERT_TRUE(MoveBalls());
        EXPECT_FLOAT_EQ(ball.angle, t.angleAfter);
        EXPECT_NEAR(ball.x, t.xAfter, 1e-4);
        EXPECT_NEAR(ball.y, t.yAfter, 1e-4);
        float speed = OneStep;
        for (int i = 0; i < t.touches; i++)
            speed += 0.002f;
        EXPECT_EQ(ball.speed, speed);
        EXPECT_TRUE(SoundIsPlaying(game.borderSound));
    }
}

// An angle within 5 degrees of horizontal at the end of a sub-step is turned 5 to 10 degrees
// away from it, whether the ball flew that way or a rebound just made it so.
TEST_F(BallsTest, AnglesNearHorizontalAreTurnedAway)
{
    struct Turn {
        float x, angle;         // x 8.3 with angle 272: the left wall turns it to 88
        float low, high;
    };
    const Turn turns[] = {
        {400, 88, 78, 83},   {400, 90, 80, 85},   {400, 92, 97, 102},  {400, 268, 258, 263},
        {400, 270, 260, 265}, {400, 272, 277, 282}, {8.3f, 272, 78, 83},
        {400, 85, 85, 85},   {400, 95, 95, 95},   {400, 265, 265, 265}, {400, 275, 275, 275},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(testing::Message() << "angle " << t.angle << " at x " << t.x);
        float seen[2] = {1000, -1000};
        for (int draw = 0; draw < 50; draw++) {
            game.ballsInPlay = 0;
            Ball& ball = Launch(0, t.x, 300, t.angle, OneStep);
            ASSERT_TRUE(MoveBalls());
            ASSERT_GE(ball.angle, t.low);
            ASSERT_LE(ball.angle, t.high);
            seen[0] = std::min(seen[0], ball.angle);
            seen[1] = std::max(seen[1], ball.angle);
        }
        // Fifty draws spread over the range, not one fixed turn.
        if (t.high > t.low) {
            EXPECT_GT(seen[1] - seen[0], 3.0f);
        }
    }
}

//------------------------------------------------------------------------------------------------
// The water
//------------------------------------------------------------------------------------------------

// The last ball in the water costs a life: blub and splash, the balls back on the paddle, the
// paddle back to 128, the combo gone, and MoveBalls answers false.
TEST_F(BallsTest, LastBallInTheWaterCostsALife)
{
    SetPaddleWidth(2);
    game.combo = 3;
    game.lives = 3;
    Launch(0, 100, 591.5f, 0, OneStep);  // reaches 592 = H - 8 exactly
    EXPECT_FALSE(MoveBalls());

    EXPECT_TRUE(SoundIsPlaying(game.blubSound));
    EXPECT_TRUE(game.splashes[0].active);
    EXPECT_EQ(game.splashes[0].x, 100);
    EXPECT_EQ(game.splashes[0].y, 592 - 16);
    EXPECT_EQ(game.lives, 2);
    EXPECT_EQ(game.combo, 0);
    EXPECT_EQ(PaddleWidth(), 128);
    EXPECT_EQ(game.ballsInPlay, 1);
    const Ball& ball = game.balls[0];
    EXPECT_TRUE(ball.active);
    EXPECT_EQ(ball.x, game.paddleX);
    EXPECT_EQ(ball.y, game.paddleY - 45 - 16);
    EXPECT_EQ(ball.speed, 7.0f);
    EXPECT_EQ(ball.angle, 0.0f);
    EXPECT_EQ(game.probesUp[0].y, ball.y);
    for (int i = 1; i < MaxBalls; i++)
        EXPECT_FALSE(game.balls[i].active) << i;
}

TEST_F(BallsTest, OneOfTwoBallsInTheWaterIsOnlyThatBall)
{
    SetPaddleWidth(2);
    game.combo = 3;
    game.lives = 3;
    Launch(0, 100, 591.8f, 0, OneStep);
    Launch(1, 600, 300, 180, OneStep);
    EXPECT_TRUE(MoveBalls());

    EXPECT_TRUE(SoundIsPlaying(game.blubSound));
    EXPECT_TRUE(game.splashes[0].active);
    EXPECT_FALSE(game.balls[0].active);
    EXPECT_TRUE(game.balls[1].active);
    EXPECT_EQ(game.ballsInPlay, 1);
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(game.combo, 3);
    EXPECT_EQ(PaddleWidth(), 192);
}

//------------------------------------------------------------------------------------------------
// AddBall and DrawBalls
//------------------------------------------------------------------------------------------------

// The new ball copies the first ball in flight with its angle negated, so the two split
// symmetrically, and takes the first free slot.
TEST_F(BallsTest, AddBallSplitsTheFirstBallInFlight)
{
    Launch(3, 300, 200, 30, 9);
    Launch(5, 100, 100, 70, 8);
    AddBall();
    const Ball& added = game.balls[0];
    EXPECT_TRUE(added.active);
    EXPECT_EQ(added.x, 300);
    EXPECT_EQ(added.y, 200);
    EXPECT_EQ(added.speed, 9);
    EXPECT_EQ(added.angle, -30);
    EXPECT_EQ(game.ballsInPlay, 3);

    AddBall();  // now slot 0 is the first in flight
    EXPECT_TRUE(game.balls[1].active);
    EXPECT_EQ(game.balls[1].angle, 30);
    EXPECT_EQ(game.ballsInPlay, 4);
}

TEST_F(BallsTest, AddBallWithNoBallInFlightStartsOneAbovePaddle)
{
    AddBall();
    const Ball& added = game.balls[0];
    EXPECT_TRUE(added.active);
    EXPECT_EQ(added.x, game.paddleX);
    EXPECT_EQ(added.y, game.paddleY - 32);
    EXPECT_EQ(added.angle, 0);
    EXPECT_EQ(added.speed, 7);
    EXPECT_EQ(game.ballsInPlay, 1);
}

TEST_F(BallsTest, AddBallWithEverySlotInFlightDoesNothing)
{
    for (int i = 0; i < MaxBalls; i++)
        Launch(i, 50.0f + 40 * i, 300, 10.0f * i, 7);
    Ball before[MaxBalls];
    std::copy(std::begin(game.balls), std::end(game.balls), before);
    AddBall();
    EXPECT_EQ(game.ballsInPlay, MaxBalls);
    for (int i = 0; i < MaxBalls; i++) {
        EXPECT_EQ(game.balls[i].x, before[i].x);
        EXPECT_EQ(game.balls[i].angle, before[i].angle);
        EXPECT_TRUE(game.balls[i].active);
    }
}

// The frame drawn is trunc(angle / 360 x 255) of the angle brought into 0..360. The real ball's
// neighbouring frames can look alike at 16 pixels, so the balls get a stand-in image whose frame
// f is a solid square of blue level f.
TEST_F(BallsTest, DrawBallsPicksTheFrameOfTheDirection)
{
    const int marker = CreateBlankImage(16, 16, 256);
    ASSERT_NE(marker, 0);
    std::vector<uint32_t> texels(256 * 256);  // more than any padded texture of 16 x 16
    for (int f = 0; f < 256; f++) {
        std::fill(texels.begin(), texels.end(), 0xFF000000u | uint32_t(f));
        SetImagePixels(marker, texels.data(), f);
    }
    CentreImageHotspot(marker);

    struct Row {
        float angle;
        float stored;           // the angle DrawBalls leaves in the ball
        int frame;
    };
    const Row rows[] = {
        {0, 0, 0},      {90, 90, 63},   {180, 180, 127}, {359, 359, 254},
        {360, 360, 255}, {400, 40, 28}, {-90, 270, 191},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "angle " << r.angle);
        game.ballsInPlay = 0;
        Ball& ball = Launch(0, 100, 100, r.angle, 7);
        ball.image = marker;
        SetClearColor(0);
        ClearScreen();
        DrawBalls();
        EXPECT_EQ(ball.angle, r.stored);
        EXPECT_EQ(ReadPixel(100, 100, BackBufferTarget()), 0xFF000000u | uint32_t(r.frame));
    }
}

}  // namespace
