// Marivole's one record of game data, its tables and the procedures of play. The game's files,
// its command line and its replays have headers of their own (game_data.h, player_files.h,
// options.h, replays.h).
//
// All gameplay reads and writes the global `game` directly. Tables are fixed arrays: a slot is in
// use while its `active` flag (or `kind` / `state`) is non-zero, and every spawn takes the first
// free slot or drops the request. Nothing here allocates while a level is played.
#pragma once

#include "engine/vantrex.h"

#include <cstdint>

//------------------------------------------------------------------------------------------------
// Capacities and fixed values
//------------------------------------------------------------------------------------------------

constexpr int MaxBalls = 16;
constexpr int LevelCount = 100;
constexpr int GridColumns = 17;
constexpr int GridRows = 30;
constexpr int CellCount = GridColumns * GridRows;  // 510: bricks and seagulls per level
constexpr int MaxBonuses = 64;
constexpr int MaxDroppings = 50;
constexpr int MaxBullets = 50;
constexpr int MaxFlashes = 50;
constexpr int DrawnFlashes = 20;                    // only these flash slots are drawn and advanced
constexpr int MaxExplosions = 20;
constexpr int MaxBrickExplosions = 20;
constexpr int MaxSplashes = 4;
constexpr int CloudCount = 5;
constexpr int HighscoreRows = 10;
constexpr int VoiceCount = 10;                      // copies of one sample in a voice pool

constexpr uint32_t ExtraLifeStep = 25000;
constexpr float FrameSeconds = 0.016666668f;        // 1/60 s, the shortest frame

extern const char GameVersion[];                    // "1.7"

// Windows virtual-key codes the game reads.
constexpr int KeyBackspace = 8, KeyEnter = 13, KeyShift = 16, KeyEscape = 27, KeySpace = 32;
constexpr int KeyEnd = 35, KeyHome = 36, KeyLeft = 37, KeyRight = 39, KeyDelete = 46;
constexpr int KeyP = 0x50, KeyR = 0x52, KeyF1 = 0x70, KeyF11 = 0x7A;
constexpr int KeyUpArrow = 38, KeyDownArrow = 40, KeyM = 0x4D, KeyX = 0x58, KeyZ = 0x5A;
constexpr int KeyPadPlus = 107, KeyPadMinus = 109, KeyPlus = 187, KeyMinus = 189;

enum BrickKind : int32_t { Empty = 0, Plain = 1, Triple = 17, Cracked = 30, Strong = 31 };

enum BonusKind : int32_t {
    NoBonus = 0, Mystery = 1, Stretch = 2, SpeedUp = 3, SpeedDown = 4, Shrink = 5,
    Fog = 6, Cannon = 7, Clean = 8, ExtraBall = 9
};

enum SeagullState : int32_t { Absent = 0, Flying = 1, Stunned = 2, Floating = 3 };

enum PlayResult : int32_t { Cleared = 0, GameOver = 1, Quit = 2 };

//------------------------------------------------------------------------------------------------
// Records
//------------------------------------------------------------------------------------------------

struct Ball {
    int image;              // "modulo.png"
    int trailImage;         // "trail.png"
    int collisionFrame;     // frame tested against bullets and seagulls; always 0
    float speed;            // pixels per frame
    float angle;            // degrees; 0 down, 180 up
    float x, y;             // centre
    bool active;
};

struct SideProbe {
    int image;              // one of the four probe masks
    float x, y;             // a copy of its ball's position
};

// Exactly the 24-byte cell record of the level file.
struct Brick {
    int32_t image;
    int32_t frame;
    int32_t kind;
    float strength;
    float x, y;             // top-left corner
};
static_assert(sizeof(Brick) == 24, "a brick is a level-file cell record");

struct Bonus {
    int images[10];         // 0 the parachute, k the symbol of kind k
    int32_t frame;          // 0..63, shared by parachute and symbol
    float x, y;
    int32_t kind;           // 0 when the slot is free
};

struct Seagull {
    int image;
    int32_t frame;          // 0..63
    float health;
    int32_t state;          // SeagullState
    float x, y, vx, vy;
};

struct Dropping {
    int image;
    bool active;
    float x, y;
};

struct Bullet {
    int image;
    bool active;
    float x, y;
};

struct MuzzleFlash {
    int image;
    int32_t frame;
    bool active;
    bool leftSide;
    float x, y;
};

// A one-shot animation: small explosions, brick explosions, splashes.
struct Effect {
    int image;
    int32_t frame;
    bool active;
    float x, y;
};

struct Cloud {
    int image;
    float x, y;
};

// Exactly the 36-byte row of the highscore table.
struct HighscoreRow {
    char name[32];
    uint32_t score;
};
static_assert(sizeof(HighscoreRow) == 36, "a highscore row is 36 bytes");

struct GameState {
    // Playfield, taken once at start-up.
    float W, H, halfW, halfH;
    int32_t brickAreaHeight;

    // The player.
    int32_t lives;
    uint32_t score;
    uint32_t shownScore;
    uint32_t nextLifeScore;
    int32_t combo;
    int32_t levelNumber;
    int32_t currentLevel;
    int32_t ballsInPlay;

    // Paddle, cannon, fog, water.
    float paddleX, paddleY;
    float paddleSlowdown;
    bool cannonOn;
    bool cannonLeft;
    int32_t cannonReload;
    int32_t cannonTimer;
    bool fogOn;
    float fogTimer;
    uint8_t fogAlpha;
    int32_t waterFrame;
    float waterY;
    int32_t framePhase;
    int splatCanvas;

    // The name of the bonus last caught, shown by the boat for about a second; not play state.
    int32_t caughtBonus;            // BonusKind, NoBonus when none is shown
    int32_t caughtBonusFrames;      // frames it is still shown for

    // Save file values and flags.
    bool continueRequested;
    bool savedOnQuit;
    int32_t savedLevel;
    int32_t savedLives;
    uint32_t savedScore;
    uint32_t savedNextLife;

    // The menu pointer.
    float pointerX, pointerY;

    // Tables.
    Ball balls[MaxBalls];
    SideProbe probesUp[MaxBalls], probesDown[MaxBalls], probesLeft[MaxBalls], probesRight[MaxBalls];
    Brick bricks[LevelCount][CellCount];
    Bonus bonuses[MaxBonuses];
    Seagull seagulls[CellCount];
    Dropping droppings[MaxDroppings];
    Bullet bullets[MaxBullets];
    MuzzleFlash flashes[MaxFlashes];
    Effect explosions[MaxExplosions];
    Effect brickExplosions[MaxBrickExplosions];
    Effect splashes[MaxSplashes];
    Cloud clouds[CloudCount];
    HighscoreRow highscores[HighscoreRows];

    // Images.
    int titleImage;         // "marivole.png"
    int tarskImage;         // "tarsk.png"
    int vellImage;          // "vell.png"
    int wellDoneImage;      // "welldone.png"
    int gameOverImage;      // "gameover.png"
    int bloodImage;         // "sangue.png"
    int droppingImage;      // "poo.png"
    int droppingSplatImage; // "cacca.png"
    int waterImage;         // "liquid.png"
    int hullImage;          // "sotto.png"
    int deckImage;          // "sopra.png"
    int cannonImage;        // "cannon.png"
    int fogLightImage;      // "redled.png", 5 x 5
    int ballImage;          // "modulo.png"
    int trailImage;         // "trail.png"
    int probeUpImage, probeDownImage, probeLeftImage, probeRightImage;
    int pointerImage;       // "Cursor.png"
    int pointerHotspotImage;// "CursorHotspot.png"
    int serveHintImage;     // "mouseright.png"
    int parachuteImage;     // "para.png"
    int bonusImages[9];     // "bonus.png", one tinted load per kind 1..9
    int seagullImage;       // "seagull.png"
    int fogImage;           // "fog.png"
    int splashImage;        // "splash.png"
    int explosionImage;     // "explosion.png"
    int brickExplosionImage;// "brickexplode.png"
    int flashImage;         // "shot.png"
    int bulletImage;        // "redled.png", 4 x 8
    int menuItemsImage;     // "menuitems.png"
    int backdropImage;      // "backdrop.jpg"
    int engineLogoImage;    // "vantrex.png"
    int brickImage;         // "brick.png"

    // Fonts.
    int highscoreFont;      // "smalle.fon", 30
    int gameFont;           // "arialn.ttf", 16, bold

    // Sounds.
    int foghornSound, boingSound, waveSound, borderSound, blubSound, splashSound, gocciaSound;
    int seagull1Sound, seagull2Sound, seagullsSound, splatSound;
    int speedUpSound, speedDownSound, shrinkSound, stretchSound, cleanSound, cannonSound;
    int extraLifeSound, heartSound;
    int BrickHitVoices[VoiceCount];
    int BrickBreakVoices[VoiceCount];
    int ExplosionVoices[VoiceCount];
    int SeagullVoices[VoiceCount];
};

extern GameState game;

//------------------------------------------------------------------------------------------------
// Shared helpers (game_state.cpp)
//------------------------------------------------------------------------------------------------

void AddScore(uint32_t points);        // points, and one extra life at most per call
void Restart(int sound);                // stop, then play from the start
void PlayPooled(const int* pool);       // first idle voice of ten, or nothing
void ResetGame();                       // the per-game values
int WaterHeight();                      // integer height of the water image (32)
int PaddleWidth();                      // the hull's draw width
void ClearSplatCanvas();                // the paddle's splat layer to transparent black
void WaitFrame();                       // hold a frame to at least 1/60 s
extern bool frameWaitSkipped;           // WaitFrame returns at once (fast-forward, verifying)
Effect* StartEffect(Effect* table, int count, float x, float y);  // first free slot started, or null
void PlayEffects(Effect* table, int count, int frames);  // draw and advance; an effect ends as it wraps

//------------------------------------------------------------------------------------------------
// Start-up (load_assets.cpp, asset_check.cpp)
//------------------------------------------------------------------------------------------------

void SetPlayfield();                    // W, H and brickAreaHeight from the current mode
void LoadAssets();                      // every asset of the game, once, from the pack
// LoadAssets in two steps, so the first frame can come between them: the first leaves the images'
// pictures to be decoded when first used, the second decodes those still waiting, ends the start
// if one does not decode, and then writes the files a start makes.
void StartLoadingAssets();
void FinishLoadingAssets();
void ReadAssets();                      // the same, writing and removing nothing (no player's files)
void TintEvening(int image);            // a random warm tint: three draws, blue, green, red
void RequireAsset(int handle, const char* entry);   // notes a pack entry that did not load (0)
void RequirePicture(int image, const char* entry);  // the same for an image, kept for the check below
void RequireFont(int handle, const char* face);
void EndIfAssetsMissing(const char* pack);          // a fatal error naming what did not load
void EndIfPicturesMissing(const char* pack);        // the same once every required image is decoded

//------------------------------------------------------------------------------------------------
// Level loop (play_game.cpp, play_level.cpp)
//------------------------------------------------------------------------------------------------

uint32_t PlayGame();
PlayResult PlayLevels();                // the levels of one game from game.levelNumber on, until it ends
void SetupLevel(int32_t level);
PlayResult PlayLevel();
bool PlayFrame(PlayResult* result);     // one pass of play, backdrop to flip; false when the level ends, with how
void Serve();
void NameLevelAtNextServe(bool named);  // the next serve shows "LEVEL n" for a moment
void ShowLevelEnd(bool cleared);
void PauseScreen(int zoomTarget, int snapshotTarget);
void PauseWindow(float x, float y, int* left, int* top);  // the 320 x 240 zoom window around a point

//------------------------------------------------------------------------------------------------
// Balls (balls.cpp)
//------------------------------------------------------------------------------------------------

void ResetBalls();
void SyncProbes();
bool MoveBalls();                       // false when the last ball was lost this frame
void AddBall();
void DrawBalls();
void DemoMoveBall();

//------------------------------------------------------------------------------------------------
// Paddle (paddle.cpp)
//------------------------------------------------------------------------------------------------

void SetPaddleWidth(int32_t delta);
void ControlPaddle();                   // the per-frame mouse, keys, bobbing, nudge keys and clamp
float KeyboardSteering();               // this frame's steering by Left and Right, in pixels
void BobPaddle();                       // paddleY on the waves
void ClampPaddle();
void DrawPaddle();
void SplatOnPaddle(int image, float x);
void DemoMovePaddle();

//------------------------------------------------------------------------------------------------
// Bricks (bricks.cpp)
//------------------------------------------------------------------------------------------------

void HitBrick(int32_t k);
int32_t DrawBricks();                   // the count of bricks still to break
int BrickWidth();                       // draw size of "brick.png"
int BrickHeight();
void SpawnBrickExplosion(float x, float y);
void DrawBrickExplosions();

//------------------------------------------------------------------------------------------------
// Bonuses and the cannon (bonuses.cpp, cannon.cpp)
//------------------------------------------------------------------------------------------------

void DropBonus(float x, float y);
void UpdateBonuses();
void DrawBonuses();
void ApplyBonus(int32_t kind);
const char* BonusName(int32_t kind);    // "Cannon", "Extra ball", ...; "" for NoBonus
void DrawCaughtBonusName();
void FireCannon();
void SpawnBullet(float x, float y);
void UpdateBullets();
void DrawBullets();
void SpawnFlash(float x, float y, bool leftSide);
void DrawFlashes();
void SpawnExplosion(float x, float y);
void DrawExplosions();

//------------------------------------------------------------------------------------------------
// Seagulls, droppings and the sea around (seagulls.cpp, droppings.cpp, scenery.cpp)
//------------------------------------------------------------------------------------------------

void UpdateSeagulls();
void DrawSeagulls();
void SpawnDropping(float x, float y);
void UpdateDroppings();
void DrawDroppings();
void SpawnSplash(float x, float y);
void DrawSplashes();
void ResizeCloud(int i);                // a new random size for cloud i
void DrawClouds();                      // DrawCloudImages, then MoveClouds
void DrawCloudImages();
void MoveClouds();
void DrawFog();
void DrawFogLights();
void DrawWater();
// The bars beside the playfield on a wide screen, and above and below it on a tall one
// (side_scenery.cpp): the backdrop, the water and the screens' veil go on into them, nothing of
// play does. Nothing when the output has no bars or the player keeps them black.
void DrawBackdrop();                    // the backdrop at (0, 0), and its continuation
void DrawSideWater(int frame, int layerShift);
void DrawSideVeil(int alpha);           // the screens' darkening veil over the bars

//------------------------------------------------------------------------------------------------
// Heads-up display (hud.cpp)
//------------------------------------------------------------------------------------------------

void DrawShadowText(float x, float y, const vx::VString& text, bool centreX, bool centreY);
void DrawHud();

//------------------------------------------------------------------------------------------------
// The shell (game_main.cpp, front_end.cpp, highscore_screens.cpp, intro_screens.cpp)
//------------------------------------------------------------------------------------------------

void GameMain();
void FrontEnd();
void WakeSeagulls();
void HighscoreCheck();
bool NameEntry(int row, int rank);     // true when the player gave a name (Enter)
int InputLine(float x, float y, vx::VString& text, int maxLength, bool reset,
              bool cursorAtEnd = false);   // a text given to edit: the cursor after it
void HighscoreTable(int newRow = -1);  // newRow: the row just named, highlighted
// A table row as drawn: rank, name and score in columns, and a game played slowed marked ("70%").
struct HighscoreLine {
    vx::VString rank, name, score, mark;    // mark: "" at full speed
    float rankRight, nameLeft, scoreRight, markLeft;
};
// The rows' texts and columns, measured in the table's font (left selected) and the mark in the
// game font, centred on the screen together; speeds[i] is row i's game speed in percent.
void LayOutHighscoreLines(const HighscoreRow* rows, const int* speeds, int count, HighscoreLine* lines);
void Intro();
void ClosingScreen();
