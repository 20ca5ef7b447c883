// Start-up: the playfield's size and every asset of the game, loaded once from the pack in a
// fixed order (the random sizes and first values of the tables depend on that order).
#include "game/game_data.h"
#include "game/game_state.h"
#include "game/player_files.h"
#include "game/replays.h"

using namespace vx;

void SetPlayfield()
{
    // This must run before ReadAssets: ReadLevels sizes the brick image from game.W and
    // brickAreaHeight. The brick area is 80% of the height, so a 600-pixel screen gives 480.
    game.W = float(ScreenWidth());
    game.H = float(ScreenHeight());
    game.halfW = game.W / 2;
    game.halfH = game.H / 2;
    game.brickAreaHeight = int32_t(game.H * 0.8f);
}

static int Picture(const char* name)
{
    int image = LoadImageFromPack(name);
    RequirePicture(image, name);
    return image;
}

static int Strip(const char* name, int frameWidth, int frameHeight, int frames)
{
    int image = LoadFramedImageFromPack(name, frameWidth, frameHeight, 0, frames);
    RequirePicture(image, name);
    return image;
}

static int Sound(const char* name)
{
    int sound = LoadSoundFromPack(name);
    // A sound that SoundLoaded rejects is reported as handle 0, the same as a failed load, while
    // the handle itself is still returned to the caller.
    RequireAsset(SoundLoaded(sound) ? sound : 0, name);
    return sound;
}

static int LoadCentred(const char* name, int width, int height)
{
    // The image is resized before its hotspot is centred, so the hotspot sits at the centre of the
    // new size.
    int image = Picture(name);
    ResizeImage(image, width, height);
    CentreImageHotspot(image);
    return image;
}

static int LoadStripCentred(const char* name, int frameWidth, int frameHeight, int frames,
                            int width, int height)
{
    int image = Strip(name, frameWidth, frameHeight, frames);
    ResizeImage(image, width, height);
    CentreImageHotspot(image);
    return image;
}

// Three tint bytes of 135 + 10 x Rand(1, 12), drawn blue first, then green, then red.
void TintEvening(int image)
{
    // The three Rand calls run in the order blue, green, red, so the same random sequence always
    // tints the same way; a draw of 12 gives 255.
    int blue = 135 + 10 * Rand(1, 12);
    int green = 135 + 10 * Rand(1, 12);
    int red = 135 + 10 * Rand(1, 12);
    SetImageTint(image, red, green, blue);
}

static void LoadSounds()
{
    game.foghornSound = Sound("Sound\\foghorn.wav");
    game.boingSound = Sound("Sound\\boingsound.wav");
    game.waveSound = Sound("Sound\\wave.wav");
    for (int i = 0; i < VoiceCount; i++) {
        // Each voice slot loads the file again and so holds its own handle to the same sound.
        game.BrickHitVoices[i] = Sound("Sound\\deng.wav");
        game.BrickBreakVoices[i] = Sound("Sound\\dengnormal.wav");
        game.ExplosionVoices[i] = Sound("Sound\\explosion.wav");
    }
    game.borderSound = Sound("Sound\\border.wav");
    game.blubSound = Sound("Sound\\blub.wav");
    game.splashSound = Sound("Sound\\splash.wav");
    game.gocciaSound = Sound("Sound\\goccia.wav");
    game.seagull1Sound = Sound("Sound\\seagull1.wav");
    game.seagull2Sound = Sound("Sound\\seagull2.wav");
    game.seagullsSound = Sound("Sound\\seagulls.wav");
    // The sea and the birds behind everything: the player's ambience level.
    SoundSetGroup(game.seagullsSound, 1);
    SoundSetGroup(game.waveSound, 1);
    for (int i = 0; i < VoiceCount; i++)
        game.SeagullVoices[i] = Sound(i % 2 == 0 ? "Sound\\seagull1.wav" : "Sound\\seagull2.wav");
    game.splatSound = Sound("Sound\\splat.wav");
    game.speedUpSound = Sound("Sound\\speedup.wav");
    game.speedDownSound = Sound("Sound\\speeddown.wav");
    game.shrinkSound = Sound("Sound\\shrink.wav");
    game.stretchSound = Sound("Sound\\stretch.wav");
    game.cleanSound = Sound("Sound\\clean.wav");
    game.cannonSound = Sound("Sound\\cannon.wav");
    game.extraLifeSound = Sound("Sound\\extralife.wav");
    game.heartSound = Sound("Sound\\heart.wav");
}

// The bonus symbols' tints: red from a sine whose negative values wrap to their low byte.
static void TintBonusSymbol(int image, int i)
{
    // Green falls by 31 per symbol and blue rises by 31.875, so symbol 0 has green 255 and blue 0,
    // and symbol 8 has green 7 and blue 255.
    int red = int(float(SinDegInt(31 * i)) * 255.0f);
    int green = 255 - 31 * i;
    int blue = int(31.875f * float(i));
    SetImageTint(image, red, green, blue);
}

static void LoadImages()
{
    const int W = int(game.W);

    game.titleImage = Picture("marivole.png");
    game.tarskImage = Picture("tarsk.png");
    game.vellImage = Picture("vell.png");
    game.wellDoneImage = LoadCentred("welldone.png", 512, 128);
    game.gameOverImage = LoadCentred("gameover.png", 512, 128);
    game.bloodImage = LoadCentred("sangue.png", 16, 8);
    game.droppingImage = LoadCentred("poo.png", 10, 16);
    // All droppings share one image and start inactive at 0, 0.
    for (Dropping& d : game.droppings) d = Dropping{game.droppingImage, false, 0, 0};
    game.droppingSplatImage = LoadCentred("cacca.png", 16, 8);

    game.waterImage = Strip("liquid.png", 16, 16, 16);
    ResizeImage(game.waterImage, W / 12, 32);
    SetImageTint(game.waterImage, 100, 100, 255);
    SetImageAlpha(game.waterImage, 128);
    game.waterFrame = 0;
    game.waterY = game.H - float(ImageHeight(game.waterImage));

    game.hullImage = Picture("sotto.png");
    game.deckImage = Picture("sopra.png");
    game.cannonImage = Picture("cannon.png");

    game.splatCanvas = CreateShownTargetImage(128, 64);
    // Frame 0 of the new canvas is cleared to colour 0 once, and drawing returns to the back
    // buffer before ResetGame runs.
    SetDrawTarget(SelectImageFrame(game.splatCanvas, 0));
    SetClearColor(0);
    ClearScreen();
    Flip();
    SetDrawTarget(BackBufferTarget());
    ResetGame();

    game.fogLightImage = LoadCentred("redled.png", 5, 5);

    game.ballImage = LoadStripCentred("modulo.png", 32, 32, 256, 16, 16);
    game.trailImage = LoadCentred("trail.png", 8, 8);
    for (Ball& b : game.balls) {
        b.image = game.ballImage;
        b.trailImage = game.trailImage;
        b.collisionFrame = 0;
    }
    game.probeUpImage = LoadCentred("bumpup.png", 16, 16);
    game.probeDownImage = LoadCentred("bumpdown.png", 16, 16);
    game.probeLeftImage = LoadCentred("bumpleft.png", 16, 16);
    game.probeRightImage = LoadCentred("bumpright.png", 16, 16);
    for (int i = 0; i < MaxBalls; i++) {
        game.probesUp[i].image = game.probeUpImage;
        game.probesDown[i].image = game.probeDownImage;
        game.probesLeft[i].image = game.probeLeftImage;
        game.probesRight[i].image = game.probeRightImage;
    }
    // Balls and probes are reset only after every one of them has its image.
    ResetBalls();
    SyncProbes();

    game.pointerImage = Picture("Cursor.png");
    ResizeImage(game.pointerImage, 32, 32);
    game.pointerX = game.halfW;
    game.pointerY = game.halfH;
    game.pointerHotspotImage = Picture("CursorHotspot.png");
    game.serveHintImage = LoadCentred("mouseright.png", 32, 32);

    game.parachuteImage = LoadStripCentred("para.png", 64, 64, 64, 48, 48);
    for (int i = 0; i < 9; i++) {
        // There are nine separate loads of the same strip, because the tint belongs to each image;
        // b.images[0] is the parachute and slots 1 to 9 hold these symbols.
        game.bonusImages[i] = LoadStripCentred("bonus.png", 64, 64, 64, 48, 48);
        TintBonusSymbol(game.bonusImages[i], i);
    }
    for (Bonus& b : game.bonuses) {
        b.images[0] = game.parachuteImage;
        ResizeImage(game.parachuteImage, 48, 48);
        CentreImageHotspot(game.parachuteImage);
        for (int k = 1; k <= 9; k++) b.images[k] = game.bonusImages[k - 1];
        b.kind = NoBonus;
    }

    game.seagullImage = LoadStripCentred("seagull.png", 32, 32, 64, 24, 24);
    for (Seagull& s : game.seagulls) {
        s.image = game.seagullImage;
        s.state = Absent;
        s.health = 1.0f;
        // These Rand and Rnd calls consume the random sequence, so the gulls' frames and positions
        // depend on how many values were drawn before them; that is why the load order is fixed.
        s.frame = Rand(0, 64);
        s.x = float(Rnd(0, game.W));
        s.y = float(Rnd(0, game.halfH));
        s.vx = float(Rnd(-1, 1));
        s.vy = float(Rnd(-1, 1));
    }

    game.fogImage = Picture("fog.png");
    ResizeImage(game.fogImage, W, 400);
    game.fogTimer = 720.0f;
    game.fogOn = false;

    game.splashImage = LoadStripCentred("splash.png", 64, 64, 64, 64, 64);
    for (Effect& e : game.splashes) e = Effect{game.splashImage, 0, false, 0, 0};
    game.explosionImage = LoadStripCentred("explosion.png", 16, 16, 64, 32, 32);
    SetImagePixelArt(game.explosionImage);
    for (Effect& e : game.explosions) e = Effect{game.explosionImage, 0, false, 0, 0};
    game.brickExplosionImage = LoadStripCentred("brickexplode.png", 64, 64, 36, 64, 64);
    for (Effect& e : game.brickExplosions) e = Effect{game.brickExplosionImage, 0, false, 0, 0};
    game.flashImage = LoadStripCentred("shot.png", 32, 32, 16, 32, 32);
    for (MuzzleFlash& f : game.flashes) f = MuzzleFlash{game.flashImage, 0, false, false, 0, 0};
    game.bulletImage = LoadCentred("redled.png", 4, 8);
    for (Bullet& b : game.bullets) b = Bullet{game.bulletImage, false, 0, 0};

    for (int i = 0; i < CloudCount; i++) {
        // Each cloud loads its own image, so its size and alpha are set per cloud. Clouds are
        // stacked every tenth of the height: on a 600-pixel screen at 0, 60, 120 and so on.
        game.clouds[i].image = Picture("cloud.png");
        ResizeCloud(i);
        SetImageAlpha(game.clouds[i].image, Rand(50, 100));
        game.clouds[i].x = float(Rnd(0, game.W));
        game.clouds[i].y = game.H / 10 * float(i);
    }

    game.menuItemsImage = LoadStripCentred("menuitems.png", 128, 32, 5, 256, 64);
    game.backdropImage = Picture("backdrop.jpg");
    ResizeImage(game.backdropImage, game.W, game.H);
    TintEvening(game.backdropImage);
    game.engineLogoImage = LoadCentred("vantrex.png", 512, 128);
}

static const char Pack[] = "data\\MV.VPF";
static bool levelFileFound, tableFound;

// Everything is read and nothing written or removed, so that showing or checking a recorded game
// leaves every folder as it was.
void ReadAssets()
{
    OpenPack(DataPath(Pack).c_str());
    // ReadLevels returns false only when the game folder's file is missing and a one-brick layout
    // was generated; a damaged file returns true, so it is never written over.
    levelFileFound = ReadLevels();
    // The brick image is loaded inside ReadLevels, so it is checked here.
    RequirePicture(game.brickImage, "brick.png");
    game.highscoreFont = LoadFont("smalle.fon", 30, 0, 0);
    RequireFont(game.highscoreFont, "smalle.fon");
    game.gameFont = LoadFont("arialn.ttf", 16, 1, 0);
    RequireFont(game.gameFont, "arialn.ttf");
    LoadSounds();
    LoadImages();
    ClosePack();
    EndIfAssetsMissing(Pack);
}

// Nothing is written until every asset is known to be there: what killed runs left is cleared
// once the assets were found, and a missing level or highscore file is made only once every
// picture has decoded too.
void StartLoadingAssets()
{
    ReadAssets();
    tableFound = ReadHighscores();
    // Level temporaries are removed only where the data folder may be written; save and replay
    // temporaries are always removed.
    if (MayWriteDataFolder())
        RemoveStaleLevelTemporaries();
    RemoveStaleSaveTemporaries();
    RemoveStaleReplayTemporaries();
}

void FinishLoadingAssets()
{
    // A program closed before its pictures were needed plays nothing with them.
    if (!CloseRequested())
        EndIfPicturesMissing(Pack);
    DeferPictureDecoding(0);
    // A missing level file is written only now, after the pictures have been checked.
    if (!levelFileFound && MayWriteDataFolder())
        SaveLevels();
    if (!tableFound)
        WriteHighscores();
}

void LoadAssets()
{
    // The two halves run back to back, in this order.
    StartLoadingAssets();
    FinishLoadingAssets();
}
