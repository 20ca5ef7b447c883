// The global game record and the small helpers every gameplay procedure shares: scoring, sound
// restarts, voice pools, the per-game reset and frame pacing.
#include "game/game_state.h"
#include "game/game_speed.h"

using namespace vx;

GameState game;

const char GameVersion[] = "1.7";

void AddScore(uint32_t points)
{
    if (game.score + points >= game.nextLifeScore) {
        game.lives += 1;
        game.nextLifeScore += ExtraLifeStep;
        Restart(game.extraLifeSound);
    }
    game.score += points;
}

void Restart(int sound)
{
    SoundStop(sound);
    SoundPlay(sound);
}

void PlayPooled(const int* pool)
{
    for (int i = 0; i < VoiceCount; i++) {
        if (!SoundIsPlaying(pool[i])) {
            SoundPlay(pool[i]);
            return;
        }
    }
}

int WaterHeight()
{
    return ImageHeight(game.waterImage);
}

int PaddleWidth()
{
    return ImageWidth(game.hullImage);
}

void ClearSplatCanvas()
{
    SetDrawTarget(SelectImageFrame(game.splatCanvas, 0));
    SetClearColor(0);
    ClearScreen();
    SetDrawTarget(BackBufferTarget());
}

void ResetGame()
{
    game.paddleX = game.halfW;
    game.paddleY = game.H - float(WaterHeight());
    SetPaddleWidth(0);
    ClearSplatCanvas();
    game.combo = 0;
    game.lives = 3;
    game.score = 0;
    game.shownScore = 0;
    game.nextLifeScore = ExtraLifeStep;
    game.cannonOn = false;
    game.cannonLeft = false;
    game.cannonReload = 50;
    game.cannonTimer = 0;
    game.paddleSlowdown = 1.0f;
    game.caughtBonus = NoBonus;
    game.caughtBonusFrames = 0;
}

// A slot keeps the frame its previous run ended on, which is 0.
Effect* StartEffect(Effect* table, int count, float x, float y)
{
    for (int i = 0; i < count; i++) {
        Effect& e = table[i];
        if (!e.active) {
            e.active = true;
            e.x = x;
            e.y = y;
            return &e;
        }
    }
    return nullptr;
}

void PlayEffects(Effect* table, int count, int frames)
{
    for (int i = 0; i < count; i++) {
        Effect& e = table[i];
        if (!e.active)
            continue;
        DrawImage(e.image, e.x, e.y, e.frame % frames);
        e.frame = (e.frame + 1) % frames;
        if (e.frame == 0) e.active = false;
    }
}

bool frameWaitSkipped;

// Every loop holds its frame to at least 1/60 s, measured from the end of the previous wait; a
// game in play to longer at a game speed under 100 (game_speed.cpp).
void WaitFrame()
{
    const float frame = PacedFrameSeconds();
    if (frameWaitSkipped)
        return;
    float waited = 0.0f;
    while (waited < frame) {
        waited += float(ElapsedSeconds());
        SleepMostOf(double(frame - waited));
    }
}
