// What the editor's screen, panel and tools share: the screen's state record, the caches of what
// is slow to work out, and the procedures each file gives the others.
#pragma once

#include "game/editor/editor.h"
#include "game/editor/level_checks.h"

#include <string>
#include <vector>

enum class EditorTool : int8_t { Paint, Rectangle, FilledRectangle, Line, Fill, Select };
constexpr int EditorToolCount = 6;

// What the screen is asking: a question answered by a key, or a line of text being typed.
enum class EditorPrompt : int8_t {
    None, Recovery, Leave, GoToLevel, CopyLevelTo, SwapLevelWith, LevelTitle, SetTitle, SetAuthor
};

// The palette's kinds, in the order of their keys 1..5.
constexpr int PaletteKinds[] = {Plain, Cracked, Triple, Strong, DecorKind};
constexpr int PaletteKindCount = 5;
constexpr float StrongStrengths[] = {1.0f, 0.5f, 0.0f, -1.0f};
constexpr int StrengthCount = 4;
constexpr int BrickLooks = 32;     // frames of brick.png

// The screen's state: what the player chose and sees. Test-play and the redraw of caches leave it
// as it is; the tests compare it whole.
struct EditorState {
    int level = 0;
    EditorTool tool = EditorTool::Paint;
    int frame = 0;                  // the brush: a look of brick.png, a kind, a strength
    int kind = Plain;
    int strengthChoice = 0;         // index into StrongStrengths
    bool hasSelection = false;
    int selLeft = 0, selTop = 0, selRight = 0, selBottom = 0;
    int nudgeCell = -1;             // the brick the arrow keys nudge when the pointer is on none
    bool showPanel = true, showHud = true, showBoatLine = true, showFreeRows = true, showGrid = true;
    bool unlimitedLives = true;
    bool help = false, overview = false;
    EditorPrompt prompt = EditorPrompt::None;
    std::string entry;              // the line being typed for a prompt
    std::string message;            // the last sentence for the player (saved, refused, an error)
    bool messageIsError = false;

    bool operator==(const EditorState&) const = default;
};

// What is worked out only when something changed: the current level's warnings, the set's,
// and the thumbnails of the levels. Not part of what the player chose.
struct EditorCache {
    int changes = 0;                // bumped by every edit, undo and redo
    int checkedChanges = -1, checkedLevel = -1;
    std::vector<LevelWarning> warnings;
    std::vector<bool> warnedCells;  // the current level's cells that a warning names
    int setCheckedChanges = -1;
    std::vector<int> levelsWithWarnings;
    int thumbnails[LevelCount] = {};         // render targets, 0 until made
    int thumbnailChanges[LevelCount] = {};   // `changes` when each was last looked at
    uint64_t thumbnailDigests[LevelCount] = {};   // the level's bytes as drawn
    int messageFrames = 0;          // how long the message stays
};

// A press of the left or right button on the canvas and what it is doing until let go.
struct EditorDrag {
    int button = -1;                // -1 none, 0 left, 1 right
    int startCell = -1, lastCell = -1;
    bool offGrid = false;           // the brick placed at the pointer, off the grid
    bool movingSelection = false;
    bool changed = false;
};

extern EditorState editor;
extern EditorCache editorCache;
extern EditorDrag editorDrag;
extern CellClip editorClip;

// Test-play as the screen calls it; tests put a stand-in here.
extern bool (*editorTestPlay)(int level, bool unlimitedLives);

// editor_screen.cpp. EditorScreen is the loop of these three: the state made afresh (and the
// recovery question asked), then one EditorFrame after each frame step (input, drawing, flip),
// then the end (a close writes the recovery file).
enum class EditorFrameResult : int8_t { Stay, Leave, Closed };
void BeginEditorScreen();
EditorFrameResult EditorFrame();
void EndEditorScreen(bool closed);
Brick* CurrentCells();
void GoToLevel(int level);              // 0..99; the selection goes
Brush CurrentBrush();
bool UnsavedChanges();                   // SetHasUnsavedChanges, asked again after a change
void NoteEdited();                       // the level or the set changed: caches go stale
void SayToPlayer(const std::string& message, bool error, int frames = 240);

// editor_tools.cpp: the mouse on the canvas, and the keys that act on cells
int CellUnder(float x, float y);        // the grid cell whose box holds the point, -1 outside
int BrickUnder(float x, float y);       // the cell whose brick (placed anywhere) holds the point
void CanvasPress(int button, float x, float y, bool shift);
void CanvasDragTo(float x, float y);
void CanvasRelease(float x, float y);
void PickAt(float x, float y);
bool MoveSelection(int columns, int rows);
bool NudgeAt(float x, float y, int dx, int dy);
void CopySelection(bool cut);
void PasteAt(float x, float y);
void EraseSelection();
void MirrorSelection(bool leftRight);
CellRect SelectionRect();

// editor_panel.cpp: drawing and hit tests
constexpr int PanelTop = 480;
void DrawCanvas(float pointerX, float pointerY);
void DrawPanel();
void DrawHelpOverlay();
void DrawOverview();
void DrawPrompt();
bool PanelClick(float x, float y);      // true when the click was on the panel (and acted on)
int OverviewLevelAt(float x, float y);  // -1 off every thumbnail
void RefreshChecks();
void RefreshSetChecks();
void FreeThumbnails();
std::string BrushLabel();               // "Plain - breaks at one hit"
int HitsToBreak(float strength);        // a Strong brick's hits at this strength
const char* ToolName(EditorTool tool);
