// Balls: half-pixel sub-steps against the walls, the water, the paddle and every brick cell;
// the four side probes that tell which face of a brick a ball touched; trails, drawing, and the
// front end's simple bouncing ball.
#include "game/clarity.h"
#include "game/game_state.h"
#include "game/image_boxes.h"
#include "game/player_settings.h"

#include <algorithm>
#include <bit>
#include <cstring>

using namespace vx;

void ResetBalls()
{
    float y = game.paddleY - float(ImageHeight(game.hullImage)) - float(ImageHeight(game.ballImage));
    for (Ball& b : game.balls) {
        b.x = game.paddleX;
        b.y = y;
        b.speed = 7.0f;
        b.angle = 0.0f;
        b.active = false;
    }
    game.balls[0].active = true;
    game.ballsInPlay = 1;
}

void SyncProbes()
{
    for (int i = 0; i < MaxBalls; i++) {
        float x = game.balls[i].x, y = game.balls[i].y;
        game.probesUp[i].x = x, game.probesUp[i].y = y;
        game.probesDown[i].x = x, game.probesDown[i].y = y;
        game.probesLeft[i].x = x, game.probesLeft[i].y = y;
        game.probesRight[i].x = x, game.probesRight[i].y = y;
    }
}

// Side flags of one sub-step and where the ball goes when a brick stops it.
struct Contact {
    bool up, down, left, right;
    float newX, newY;
};

static bool ProbeTouches(const SideProbe& probe, const Brick& brick)
{
    return ImagesOverlap(probe.image, probe.x, probe.y, 0,
                         brick.image, brick.x, brick.y, brick.frame);
}

// Sixteen balls at speed 16 make a million probe tests a frame, nearly all far from any brick.
// Two shortcuts pass by the bricks a ball's probes cannot touch (image_boxes.h says why that
// changes nothing): every brick is listed under the bands of 16 screen rows its box reaches, and
// a sub-step looks only at the bricks listed under the bands its probes' box reaches, still in
// cell order; of those, it passes by a brick whose box cannot share two pixels with the probes'.
//
// Nothing a sub-step does moves a brick or resizes its image (HitBrick changes only a cell's
// kind, frame and strength), so the boxes and bands hold for a whole MoveBalls.
constexpr int BandRows = 16, BandCount = 64, CellWords = (CellCount + 63) / 64;
static Box brickBoxes[CellCount];
static uint64_t bandBricks[BandCount][CellWords];   // bit k: cell k reaches the band

// Rows above the screen count in the first band, rows far below it in the last.
static int Band(int64_t y)
{
    return int(std::clamp<int64_t>(y, 0, BandRows * BandCount - 1) / BandRows);
}

static void FindBrickBoxes()
{
    const Brick* cells = game.bricks[game.currentLevel];
    std::memset(bandBricks, 0, sizeof bandBricks);
    for (int k = 0; k < CellCount; k++) {
        const Box box = ImageBox(cells[k].image, cells[k].x, cells[k].y);
        brickBoxes[k] = box;
        for (int band = Band(box.top); band <= Band(box.bottom); band++)
            bandBricks[band][k / 64] |= uint64_t(1) << (k % 64);
    }
}

// The first cell from k on whose bit is set, or CellCount.
static int NextNear(const uint64_t* near, int k)
{
    if (k >= CellCount)
        return CellCount;
    int w = k / 64;
    uint64_t bits = near[w] & (~uint64_t(0) << (k % 64));
    while (bits == 0) {
        if (++w == CellWords)
            return CellCount;
        bits = near[w];
    }
    return 64 * w + std::countr_zero(bits);
}

// The box around ball i's four probes.
static Box ProbesBox(int i)
{
    const SideProbe* probes[] = {&game.probesUp[i], &game.probesDown[i], &game.probesLeft[i],
                                 &game.probesRight[i]};
    Box area = ImageBox(probes[0]->image, probes[0]->x, probes[0]->y);
    for (const SideProbe* probe : probes) {
        const Box box = ImageBox(probe->image, probe->x, probe->y);
        area = {std::min(area.left, box.left), std::min(area.top, box.top),
                std::max(area.right, box.right), std::max(area.bottom, box.bottom)};
    }
    return area;
}

// A Plain brick scores and sends the ball back; any other kind stops it against the face.
static void ScorePlain()
{
    AddScore(100);
    game.combo += 1;
}

static void TestBricks(int i, Contact& c)
{
    const int halfW = ImageWidth(game.ballImage) / 2, halfH = ImageHeight(game.ballImage) / 2;
    const int bw = BrickWidth(), bh = BrickHeight();
    Brick* cells = game.bricks[game.currentLevel];
    const Box probes = ProbesBox(i);
    uint64_t near[CellWords] = {};
    for (int band = Band(probes.top); band <= Band(probes.bottom); band++)
        for (int w = 0; w < CellWords; w++) near[w] |= bandBricks[band][w];
    for (int k = NextNear(near, 0); k < CellCount; k = NextNear(near, k + 1)) {
        Brick& brick = cells[k];
        if (brick.kind == Empty || !ShareTwoPixels(probes, brickBoxes[k]))
            continue;
        if (ProbeTouches(game.probesUp[i], brick)) {
            if (brick.kind == Plain) ScorePlain();
            else c.newY = brick.y + float(bh) + float(halfH);
            c.up = true;
            HitBrick(k);
        }
        if (ProbeTouches(game.probesDown[i], brick)) {
            if (brick.kind == Plain) ScorePlain();
            else c.newY = brick.y - float(halfH);
            c.down = true;
            HitBrick(k);
        }
        if (ProbeTouches(game.probesLeft[i], brick)) {
            if (brick.kind == Plain) ScorePlain();
            else c.newX = brick.x + float(bw) + float(halfW);
            c.left = true;
            HitBrick(k);
        }
        if (ProbeTouches(game.probesRight[i], brick)) {
            if (brick.kind == Plain) ScorePlain();
            else c.newX = brick.x - float(halfW);
            c.right = true;
            HitBrick(k);
        }
    }
}

// Angles within five degrees of horizontal would let a ball crawl sideways for ever.
static void KeepAwayFromHorizontal(Ball& b)
{
    if (b.angle > 85 && b.angle <= 90) b.angle -= Rnd(5, 10);
    if (b.angle > 265 && b.angle <= 270) b.angle -= Rnd(5, 10);
    if (b.angle > 270 && b.angle < 275) b.angle += Rnd(5, 10);
    if (b.angle > 90 && b.angle < 95) b.angle += Rnd(5, 10);
}

static void SubStep(int i, float length)
{
    Ball& b = game.balls[i];
    const int halfW = ImageWidth(b.image) / 2, halfH = ImageHeight(b.image) / 2;
    const float oldX = b.x, oldY = b.y;
    Contact c = {false, false, false, false, oldX, oldY};

    b.x += SinDeg(b.angle) * length;
    b.y += CosDeg(b.angle) * length;

    if (b.x <= float(halfW)) {
        b.x = oldX;
        b.angle = -b.angle;
        b.speed += 0.002f;
        Restart(game.borderSound);
    }
    if (b.x >= game.W - float(halfW)) {
        b.x = oldX;
        b.angle = -b.angle;
        b.speed += 0.002f;
        Restart(game.borderSound);
    }
    if (b.y <= float(halfH)) {
        b.y = float(halfH);
        b.angle = 180 - b.angle;
        b.speed += 0.002f;
        Restart(game.borderSound);
    }
    if (b.y >= float(ScreenHeight() - halfH)) {
        Restart(game.blubSound);
        SpawnSplash(b.x, b.y - 16);
        b.active = false;
        game.ballsInPlay -= 1;
    }
    if (ImagesOverlap(b.image, b.x, b.y, 0, game.hullImage, game.paddleX, game.paddleY, 0)) {
        b.angle = (double(game.paddleX) - b.x) / PaddleWidth() * 120 + 180;
        b.y = game.paddleY - float(halfH);
        b.x = oldX;
        SyncProbes();
        if (game.combo > 4) AddScore(uint32_t(game.combo * 10));
        game.combo = 0;
        Restart(game.boingSound);
    }

    TestBricks(i, c);
    if (c.up || c.down || c.left || c.right) {
        b.x = c.newX;
        b.y = c.newY;
        if (c.left) b.angle = -b.angle;
        if (c.right) b.angle = -b.angle;
        if (c.up) b.angle = 180 - b.angle;
        if (c.down) b.angle = 180 - b.angle;
        b.speed += 0.01f;
    }
    SyncProbes();

    if (b.angle >= 360) b.angle -= 360;
    if (b.angle < 0) b.angle += 360;
    KeepAwayFromHorizontal(b);

    DrawImage(b.trailImage, b.x, b.y, 0);
}

bool MoveBalls()
{
    FindBrickBoxes();
    for (int i = 0; i < MaxBalls; i++) {
        Ball& b = game.balls[i];
        if (!b.active)
            continue;
        int steps = int(2 * b.speed);
        float length = b.speed / float(steps);
        for (int s = 0; s < steps && b.active; s++)
            SubStep(i, length);
    }
    if (game.ballsInPlay == 0) {
        ResetBalls();
        SyncProbes();
        game.lives -= 1;
        SetPaddleWidth(0);
        game.combo = 0;
        return false;
    }
    return true;
}

void AddBall()
{
    Ball source = {};
    source.x = game.paddleX;
    source.y = game.paddleY - 32;
    source.angle = 0.0f;
    source.speed = 7.0f;
    for (const Ball& b : game.balls) {
        if (b.active) {
            source = b;
            source.angle = -b.angle;
            break;
        }
    }
    for (Ball& b : game.balls) {
        if (!b.active) {
            b.x = source.x;
            b.y = source.y;
            b.speed = source.speed;
            b.angle = source.angle;
            b.active = true;
            game.ballsInPlay += 1;
            return;
        }
    }
}

void DrawBalls()
{
    for (Ball& b : game.balls) {
        if (!b.active)
            continue;
        if (b.angle > 360) b.angle -= 360;
        if (b.angle < 0) b.angle += 360;
        DrawImage(b.image, b.x, b.y, int(b.angle / 360 * 255));
        if (playerSettings.ballOutline) DrawBallOutline(b.x, b.y);
    }
}

void DemoMoveBall()
{
    Ball& b = game.balls[0];
    const float halfW = float(ImageWidth(b.image) / 2), halfH = float(ImageHeight(b.image) / 2);
    b.x += int(SinDeg(b.angle) * b.speed);
    b.y += int(CosDeg(b.angle) * b.speed);
    if (b.x > game.W - halfW) {
        b.x = game.W - halfW;
        b.angle = -b.angle;
    }
    if (b.x < halfW) {
        b.x = halfW;
        b.angle = -b.angle;
    }
    if (b.y > game.H - halfH) {
        b.y = game.H - halfH;
        b.angle = 180 - b.angle;
    }
    if (ImagesOverlap(b.image, b.x, b.y, 0, game.hullImage, game.paddleX, game.paddleY, 0)) {
        b.angle = 180 - b.angle;
        b.y = game.paddleY - halfH;
        Restart(game.boingSound);
    }
    if (b.y < halfH) {
        b.y = halfH;
        b.angle = 180 - b.angle;
    }
    b.angle += Rnd(-10, 10);
    if (b.angle >= 360) b.angle -= 360;
    if (b.angle < 0) b.angle += 360;
}
