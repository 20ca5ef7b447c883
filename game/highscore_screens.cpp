// The ten-row highscore table on screen: the check after a game, the name entry with its
// one-line editor, and the table shown from the menu.
#include "game/game_state.h"
#include "game/player_files.h"
#include "game/replays.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace vx;

constexpr int NameLength = sizeof(HighscoreRow::name);

// A name field holds at most 32 bytes and is zero-filled after the name; a name that fills the
// field has no terminator.
static void StoreName(HighscoreRow& row, const VString& name)
{
    int length = Len(name);
    if (length > NameLength)
        length = NameLength;
    std::memset(row.name, 0, NameLength);
    std::memcpy(row.name, name.c_str(), size_t(length));
}

static VString NameOf(const HighscoreRow& row)
{
    char name[NameLength + 1];
    std::memcpy(name, row.name, NameLength);
    name[NameLength] = 0;
    return VString(name);
}

void HighscoreCheck()
{
    // A game left with Esc was saved to be continued: it has not ended, so it neither enters
    // the table nor loses its save.
    if (game.savedOnQuit)
        return;
    // Another game on the same folder may have entered rows since this one read the table.
    RefreshHighscores();
    for (int i = 0; i < HighscoreRows; i++) {
        if (game.score > game.highscores[i].score) {
            for (int j = HighscoreRows - 2; j >= i; j--)
                game.highscores[j + 1] = game.highscores[j];
            game.highscores[i].score = game.score;
            bool named = NameEntry(i, i);
            // On disk at once: a crash or a kill later in the run must not lose the entry. Rows
            // the other game entered meanwhile may move it.
            int row = KeepNewHighscore(i, LastReplayName());
            // The player sees the name they gave take its place before the menu returns.
            if (named) {
                HighscoreTable(row);
                SetImageTint(game.backdropImage, 255, 255, 255);
            }
            break;
        }
    }
    WriteSave(0, 3, 0, ExtraLifeStep);
}

// Whether the desktop's keyboard layout gives the name entry its characters (see InputLine).
static bool typedText;

bool NameEntry(int row, int rank)
{
    VString text;
    typedText = BeginTextEntry() != 0;
    bool named = false, decided = false;
    InputLine(game.halfW - float(TextWidth(text) / 2), game.halfH, text, NameLength, true);
    VString message = Concat(Concat("You've ranked ", Str(rank + 1)), " in TOP TEN!");
    VString reached = Concat(Concat(Concat("Score ", StrU(game.score)), "   Level "), Str(game.currentLevel + 1));

    // No pacing wait here: the screen runs at the speed of Flip.
    while (FrameStep()) {
        DrawBackdrop();
        SetDrawColour(255, 255, 255, 255);
        DrawShadowText(game.halfW, game.H * 0.25f, message, true, false);
        DrawShadowText(game.halfW, game.H * 0.25f + 30, reached, true, false);
        DrawShadowText(game.halfW, game.halfH - 40, "Type your name and press Enter", true, false);
        // Placed again each frame, so the name stays centred as it grows.
        float x = game.halfW - float(TextWidth(text) / 2);
        int result = InputLine(x, game.halfH, text, NameLength, false);
        Flip();
        named = result == 1;
        if (result == 1) {
            StoreName(game.highscores[row], text);
            decided = true;
            break;
        }
        if (result == 0) {
            StoreName(game.highscores[row], "PLUMWICK");
            decided = true;
            break;
        }
    }
    // The window was closed: the row keeps what was typed, as Enter would have.
    if (!decided)
        StoreName(game.highscores[row], Len(text) > 0 ? text : VString("PLUMWICK"));
    EndTextEntry();
    typedText = false;
    return named;
}

static bool EditingKey(int code)
{
    return code == KeyLeft || code == KeyRight || code == KeyHome || code == KeyEnd ||
           code == KeyDelete || code == KeyBackspace;
}

// Keys that are not characters, whose codes the engine's table would hand through as letters or
// brackets: the function keys (F11 would type "z"), the Windows and menu keys and Sleep.
static bool TypesNothing(int code)
{
    return (code >= KeyF1 && code <= KeyF1 + 23) || (code >= 91 && code <= 93) || code == 95;
}

// The cursor and the caret's blink count live across calls, for the one line being edited; so
// do the keys already held when it began (Space still down as the last ball sank, repeating),
// which do nothing until they have been let go once.
static int cursor;
static int caretCounter;
static bool heldBefore[256];

static bool HeldBefore(int code)
{
    return code > 0 && code < 256 && heldBefore[code];
}

static void NoteHeldKeys(bool reset)
{
    for (int code = 1; code < 256; code++) {
        // Shift, Ctrl and Alt type nothing themselves: the letters may need them at once.
        bool modifier = code >= 16 && code <= 18;
        if (reset)
            heldBefore[code] = !modifier && KeyHeld(code);
        else if (!KeyHeld(code))
            heldBefore[code] = false;
    }
}

int InputLine(float x, float y, VString& text, int maxLength, bool reset, bool cursorAtEnd)
{
    if (reset) {
        cursor = cursorAtEnd ? Len(text) : 0;
        caretCounter = 0;
        NoteHeldKeys(true);
    }
    int length = Len(text);
    bool shift = KeyDown(KeyShift) != 0;
    // Where the desktop delivers what the layout typed, keys only edit (the others are passed
    // over); otherwise the engine's table makes characters of key codes. A held key's repeats
    // are passed over too, and the text typed with them.
    int ch;
    bool heldRepeated = false;
    if (typedText) {
        while ((ch = GetKeyCode()) != 0 && (HeldBefore(ch) || !EditingKey(ch)))
            heldRepeated = heldRepeated || HeldBefore(ch);
    } else {
        int code;
        while (HeldBefore(code = GetKeyCode())) {
        }
        ch = TypesNothing(code) ? 0 : KeyChar(code);
    }
    // Let go now, a key counts from the next call: its repeats queued before then stay unread.
    NoteHeldKeys(false);
    int caretX = TextWidth(Left(text, cursor));

    if (KeyHit(KeyEscape) && !HeldBefore(KeyEscape)) {
        caretCounter = 0;
        FlushKeys();
        DrawShadowText(x, y, text, false, false);
        return 0;
    }
    if (KeyHit(KeyEnter) && !HeldBefore(KeyEnter)) {
        caretCounter = 0;
        FlushKeys();
        DrawShadowText(x, y, text, false, false);
        return 1;
    }

    // GetChar hands the cursor keys through as their key codes, so %, ', $, # and . (which
    // share those codes) edit instead of being typed.
    if (ch == KeyLeft && cursor > 0) {
        cursor -= 1;
        FlushKeys();
    } else if (ch == KeyRight && cursor < length) {
        cursor += 1;
        FlushKeys();
    } else if (ch == KeyHome) {
        cursor = 0;
        FlushKeys();
    } else if (ch == KeyEnd) {
        cursor = length;
        FlushKeys();
    } else if (ch == KeyDelete && cursor < length) {
        text = Concat(Left(text, cursor), Mid(text, cursor + 1, length));
        FlushKeys();
    } else if (ch == KeyBackspace && cursor > 0) {
        text = Concat(Left(text, cursor - 1), Mid(text, cursor, length));
        cursor -= 1;
        FlushKeys();
    } else if (!typedText && length < maxLength) {
        if (!shift && ch >= 65 && ch <= 91)
            ch += 32;
        if (ch == 32 || (ch >= 65 && ch <= 126) || (!shift && ch >= 48 && ch <= 58)) {
            text = Concat(Concat(Left(text, cursor), Chr(uint8_t(ch))), Mid(text, cursor, length));
            cursor += 1;
        }
    }
    // Typed characters are all Windows-1252 text the font can show.
    for (int typed; (typed = GetTypedChar()) != 0;) {
        if (Len(text) >= maxLength || heldRepeated)
            continue;
        length = Len(text);
        text = Concat(Concat(Left(text, cursor), Chr(uint8_t(typed))), Mid(text, cursor, length));
        cursor += 1;
    }

    DrawShadowText(x, y, text, false, false);
    caretCounter += 1;
    if (caretCounter >= 10 && caretCounter <= 19)
        DrawRectangle(x + float(caretX), y, 2, LineHeight(), 1);
    if (caretCounter == 20)
        caretCounter = 0;
    return -1;
}

// The rows' band on screen, for the pointer.
static int RowUnder(float y)
{
    for (int i = 0; i < HighscoreRows; i++)
        if (y >= float(50 * (i + 1)) && y < float(50 * (i + 1) + 40))
            return i;
    return -1;
}

// A row's game, shown as the game was played; the table comes back as it was.
static void WatchRow(int row)
{
    std::string path = RowReplay(row);
    if (path.empty())
        return;
    std::string error;
    SetImageTint(game.backdropImage, 255, 255, 255);
    SelectFont(game.gameFont);
    if (!WatchReplay(path, WatchViewer, &error))
        DebugLog(Concat("highscore table: ", (path + ": " + error).c_str()));
    SetImageTint(game.backdropImage, 128, 128, 128);
    SelectFont(game.highscoreFont);
    Restart(game.seagullsSound);
    FlushMouse();
    FlushKeys();
}

// The table shown after a name was given goes back to the menu by itself after this long.
constexpr int NewRowFrames = 8 * 60;

// Room between the columns, and between a score and its mark.
constexpr float ColumnGap = 28, MarkGap = 8;

void LayOutHighscoreLines(const HighscoreRow* rows, const int* speeds, int count, HighscoreLine* lines)
{
    float rankWidth = 0, nameWidth = 0, scoreWidth = 0, markWidth = 0;
    SelectFont(game.gameFont);
    for (int i = 0; i < count; i++) {
        HighscoreLine& line = lines[i];
        line.mark = speeds[i] < 100 ? Concat(Str(speeds[i]), "%") : VString("");
        markWidth = std::max(markWidth, float(TextWidth(line.mark)));
    }
    SelectFont(game.highscoreFont);
    for (int i = 0; i < count; i++) {
        HighscoreLine& line = lines[i];
        line.rank = Concat(Str(i + 1), ".");
        line.name = NameOf(rows[i]);
        line.score = StrU(rows[i].score);
        rankWidth = std::max(rankWidth, float(TextWidth(line.rank)));
        nameWidth = std::max(nameWidth, float(TextWidth(line.name)));
        scoreWidth = std::max(scoreWidth, float(TextWidth(line.score)));
    }
    float width = rankWidth + ColumnGap + nameWidth + ColumnGap + scoreWidth;
    if (markWidth > 0)
        width += MarkGap + markWidth;
    // Centred; a table of names too long for the screen keeps its ranks on it.
    float left = std::max(8.0f, std::floor(game.halfW - width / 2));
    for (int i = 0; i < count; i++) {
        HighscoreLine& line = lines[i];
        line.rankRight = left + rankWidth;
        line.nameLeft = line.rankRight + ColumnGap;
        line.scoreRight = line.nameLeft + nameWidth + ColumnGap + scoreWidth;
        line.markLeft = line.scoreRight + MarkGap;
    }
}

// One row at its height, in the pen's colour: the mark in the game font, level with the score's
// middle.
static void DrawHighscoreLine(const HighscoreLine& line, float y)
{
    DrawShadowText(line.rankRight - float(TextWidth(line.rank)), y, line.rank, false, false);
    DrawShadowText(line.nameLeft, y, line.name, false, false);
    DrawShadowText(line.scoreRight - float(TextWidth(line.score)), y, line.score, false, false);
    if (Len(line.mark) == 0)
        return;
    float middle = y + float(LineHeight()) / 2;
    SelectFont(game.gameFont);
    DrawShadowText(line.markLeft, middle, line.mark, false, true);
    SelectFont(game.highscoreFont);
}

void HighscoreTable(int newRow)
{
    int oldRed = DrawColourRed();
    int oldGreen = DrawColourGreen();
    int oldBlue = DrawColourBlue();
    FlushMouse();
    SetImageTint(game.backdropImage, 128, 128, 128);
    SelectFont(game.highscoreFont);
    int selected = newRow >= 0 ? newRow : 0;
    int framesLeft = NewRowFrames;
    bool anyGame = false;
    for (int i = 0; i < HighscoreRows && !anyGame; i++)
        anyGame = !RowReplay(i).empty();
    int speeds[HighscoreRows];
    for (int i = 0; i < HighscoreRows; i++)
        speeds[i] = RowGameSpeed(i);
    HighscoreLine lines[HighscoreRows];
    LayOutHighscoreLines(game.highscores, speeds, HighscoreRows, lines);

    while (FrameStep()) {
        DrawBackdrop();
        // The table's own pointer: the menu's stays where it chose the table.
        float pointerX = float(MouseX()), pointerY = float(MouseY());
        if (anyGame && (MouseXSpeed() != 0 || MouseYSpeed() != 0) && RowUnder(pointerY) >= 0)
            selected = RowUnder(pointerY);
        if (KeyHit(KeyUpArrow) && selected > 0) selected -= 1;
        if (KeyHit(KeyDownArrow) && selected < HighscoreRows - 1) selected += 1;
        if (newRow >= 0) {
            SetDrawColour(255, 200, 80, int(90 + SinDegInt(6 * framesLeft) * 30));
            DrawRectangle(0, 50 * (newRow + 1) - 4, int(game.W), 40, 1);
        }
        if (anyGame) {
            SetDrawColour(255, 255, 255, 40);
            DrawRectangle(0, 50 * (selected + 1) - 4, int(game.W), 40, 1);
        }
        for (int i = 0; i < HighscoreRows; i++) {
            // Each row a shade further along two slow waves; values past 255 or below 0 wrap.
            float rank = float(i + 1);
            float slow = float(SinDegInt(game.framePhase));
            float fast = float(SinDegInt(2 * game.framePhase));
            float red = (slow * 55.0f + 200.0f) / 10.0f * rank;
            float blue = 255.0f - (fast * 128.0f + 128.0f) / 10.0f * rank;
            SetDrawColour(red, 255.0f, blue, 255.0f);
            DrawHighscoreLine(lines[i], float(50 * (i + 1)));
        }
        // Above the first row's band.
        SetDrawColour(255, 255, 255, 255);
        DrawShadowText(game.halfW, 6, "HIGHSCORES", true, false);
        DrawWater();
        if (anyGame) {
            SelectFont(game.gameFont);
            SetDrawColour(255, 255, 255, 255);
            DrawShadowText(game.halfW, game.H - 24,
                           "Click a score, or choose it with the arrow keys and press R, to watch that game",
                           true, false);
            SelectFont(game.highscoreFont);
            DrawImage(game.pointerImage, pointerX, pointerY, 0);
        }
        Flip();
        if (KeyHit(KeySpace) || KeyHit(KeyEnter) || KeyHit(KeyEscape) ||
            (newRow >= 0 && --framesLeft == 0)) {
            FlushMouse();
            FlushKeys();
            SetDrawColour(oldRed, oldGreen, oldBlue, 255);
            return;
        }
        if (anyGame && MouseReleased(1) && RowUnder(pointerY) >= 0)
            WatchRow(RowUnder(pointerY));
        else if (anyGame && KeyHit(KeyR))
            WatchRow(selected);
        WaitFrame();
        game.framePhase = (game.framePhase + 1) % 720;
    }
}
