// The heads-up display: spare lives, level, score catching up with the real one, the combo, and
// the shadowed text it is written in.
#include "game/clarity.h"
#include "game/game_state.h"
#include "game/hud_area.h"
#include "game/player_settings.h"

using namespace vx;

void DrawShadowText(float x, float y, const VString& text, bool centreX, bool centreY)
{
    int red = DrawColourRed(), green = DrawColourGreen(), blue = DrawColourBlue();
    SetDrawColour(0, 0, 0, 127);
    DrawText(x + 3, y + 3, text, centreX, centreY);
    SetDrawColour(red, green, blue, 255);
    DrawText(x, y, text, centreX, centreY);
}

// One ball per spare life while the HUD's corner holds them; past that, one ball and their
// number, so the row never runs under the level's name and no count costs more than a few draws.
static void DrawSpareLives()
{
    const int spare = game.lives > 1 ? game.lives - 1 : 0;
    if (spare <= MaxLifeIcons) {
        for (int i = 0; i < spare; i++)
            DrawImage(game.ballImage, 32 * (i + 1), 16, 128);
        return;
    }
    DrawImage(game.ballImage, 32, 16, 128);
    DrawShadowText(44, 16, Concat("\xD7", Str(spare)), false, true);
}

void DrawHud()
{
    DrawSpareLives();
    DrawShadowText(game.halfW, 0, Concat("Level ", Str(game.levelNumber + 1)), true, false);
    DrawShadowText(game.halfW, 20, StrU(game.shownScore), true, false);
    if (game.combo > 3)
        DrawShadowText(0.85f * game.W, 20, Concat(Concat("Combo ", Str(game.combo)), " !"), false, false);
    if (playerSettings.effectTimers) DrawEffectTimers();
    // Up by five, and back down when that overshoots: the shown score settles within five below.
    if (game.shownScore < game.score) game.shownScore += 5;
    if (game.shownScore > game.score) game.shownScore -= 5;
}
