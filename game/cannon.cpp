// The cannon on the paddle: firing from alternate mouths, bullets that knock balls, break bricks
// and shoot seagulls, the muzzle flashes, and the small explosions bullets leave.
#include "game/clarity.h"
#include "game/game_state.h"
#include "game/image_boxes.h"
#include "game/key_bindings.h"
#include "game/player_settings.h"

using namespace vx;

// The mouths sit a little over a quarter of the boat's length either side of its centre.
static float MouthX(bool left)
{
    float offset = 0.2625f * float(PaddleWidth());
    return left ? game.paddleX - offset : game.paddleX + offset;
}

void FireCannon()
{
    // Read in this order: the mouse and the fire key only while the cannon is on, the key only
    // when the mouse gave nothing, and a press made while reloading is used up.
    if (!game.cannonOn)
        return;
    if (!(MouseReleased(1) || ActionHit(ActionFire)))
        return;
    if (game.cannonTimer < game.cannonReload)
        return;
    float x = MouthX(game.cannonLeft);
    float y = game.paddleY - 8;
    Restart(game.cannonSound);
    SpawnFlash(x, y, game.cannonLeft);
    SpawnBullet(x, y);
    game.cannonLeft = !game.cannonLeft;
    PlayPooled(game.ExplosionVoices);
    game.cannonTimer = 0;
}

void SpawnBullet(float x, float y)
{
    for (Bullet& b : game.bullets) {
        if (!b.active) {
            b.active = true;
            b.x = x;
            b.y = y;
            return;
        }
    }
}

static void BulletMeetsBalls(Bullet& bullet)
{
    for (Ball& ball : game.balls) {
        if (!bullet.active)
            return;
        if (!ball.active)
            continue;
        if (ImagesOverlap(bullet.image, bullet.x, bullet.y, 0,
                          ball.image, ball.x, ball.y, ball.collisionFrame)) {
            ball.angle = -ball.angle;
            ball.speed += 1.0f;
            bullet.active = false;
            SpawnExplosion(bullet.x, bullet.y);
        }
    }
}

// Fifty bullets could meet 510 bricks and 510 seagulls a frame. A bullet passes by a brick or a
// seagull whose box cannot share two pixels with its own (image_boxes.h says why that changes
// nothing). The boxes are found when a bullet first needs them in an UpdateBullets: nothing
// there moves a brick or resizes an image, and the seagulls' are found again after a brick is
// hit, since breaking one may send a seagull flying.
static Box brickBoxes[CellCount], seagullBoxes[CellCount];
static bool brickBoxesFound, seagullBoxesFound;

static void FindBrickBoxes()
{
    const Brick* cells = game.bricks[game.currentLevel];
    for (int k = 0; k < CellCount; k++)
        brickBoxes[k] = ImageBox(cells[k].image, cells[k].x, cells[k].y);
    brickBoxesFound = true;
}

static void FindSeagullBoxes()
{
    for (int k = 0; k < CellCount; k++)
        seagullBoxes[k] = ImageBox(game.seagulls[k].image, game.seagulls[k].x, game.seagulls[k].y);
    seagullBoxesFound = true;
}

static void BulletMeetsBricks(Bullet& bullet)
{
    if (!bullet.active)
        return;
    if (!brickBoxesFound) FindBrickBoxes();
    const Box box = ImageBox(bullet.image, bullet.x, bullet.y);
    Brick* cells = game.bricks[game.currentLevel];
    for (int k = 0; k < CellCount; k++) {
        Brick& brick = cells[k];
        if (brick.kind == Empty || !ShareTwoPixels(box, brickBoxes[k]) ||
            !ImagesOverlap(bullet.image, bullet.x, bullet.y, 0, brick.image, brick.x, brick.y, brick.frame))
            continue;
        HitBrick(k);
        seagullBoxesFound = false;
        bullet.active = false;
        // Only a hit that leaves a Plain brick scores: cracking one down, not breaking it.
        if (brick.kind == Plain) {
            AddScore(5);
            SpawnExplosion(brick.x + float(BrickWidth() / 2), brick.y + float(BrickHeight() / 2));
        } else {
            SpawnExplosion(bullet.x, bullet.y);
        }
        return;
    }
}

static void BulletMeetsSeagulls(Bullet& bullet)
{
    if (!bullet.active)
        return;
    if (!seagullBoxesFound) FindSeagullBoxes();
    const Box box = ImageBox(bullet.image, bullet.x, bullet.y);
    for (int k = 0; k < CellCount; k++) {
        Seagull& s = game.seagulls[k];
        if (s.state == Absent || !ShareTwoPixels(box, seagullBoxes[k]) ||
            !ImagesOverlap(bullet.image, bullet.x, bullet.y, 0, s.image, s.x, s.y, s.frame))
            continue;
        s.state = Absent;
        SpawnExplosion(bullet.x, bullet.y);
        bullet.active = false;
        AddScore(150);
        return;
    }
}

void UpdateBullets()
{
    brickBoxesFound = seagullBoxesFound = false;
    for (Bullet& bullet : game.bullets) {
        if (bullet.active) bullet.y -= 6;
        if (bullet.active && bullet.y <= 0) {
            bullet.active = false;
            continue;
        }
        BulletMeetsBalls(bullet);
        BulletMeetsBricks(bullet);
        BulletMeetsSeagulls(bullet);
    }
}

void DrawBullets()
{
    for (const Bullet& b : game.bullets)
        if (b.active) DrawImage(b.image, b.x, b.y, 0);
}

void SpawnFlash(float x, float y, bool leftSide)
{
    for (MuzzleFlash& f : game.flashes) {
        if (!f.active) {
            f.active = true;
            f.x = x;
            f.y = y;
            f.leftSide = leftSide;
            Restart(game.cannonSound);
            return;
        }
    }
}

// The flash follows the paddle sideways; only the first slots are ever used, at one shot a
// frame for sixteen frames.
void DrawFlashes()
{
    if (playerSettings.reducedFlashing) StartFlashFrame();
    for (int i = 0; i < DrawnFlashes; i++) {
        MuzzleFlash& f = game.flashes[i];
        if (!f.active)
            continue;
        if (!playerSettings.reducedFlashing || FlashFrameShown(i, f.frame % 16))
            DrawImage(f.image, MouthX(f.leftSide), f.y, f.frame % 16);
        f.frame = (f.frame + 1) % 16;
        if (f.frame == 0) f.active = false;
    }
}

void SpawnExplosion(float x, float y)
{
    if (StartEffect(game.explosions, MaxExplosions, x, y))
        PlayPooled(game.ExplosionVoices);
}

void DrawExplosions()
{
    PlayEffects(game.explosions, MaxExplosions, 64);
}
