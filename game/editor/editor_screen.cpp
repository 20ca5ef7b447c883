// The level editor's screen: its loop, its state, and what each key and button does. The canvas
// is the playfield itself (800 x 600), the panel the band under the grid (editor_panel.cpp), and
// the tools on the canvas are in editor_tools.cpp.
#include "game/editor/editor_screen.h"
#include "game/options_screen.h"

#include <algorithm>
#include <cstdlib>

using namespace vx;

// Runs the editor's screen: one frame at a time it reads input, acts on it and draws through
// editor_panel.cpp. State is shared through the globals editor, editorCache and editorDrag,
// together with the file's own prompt and mouse-button state. Each frame, EditorFrame sends input
// to exactly one of three places: a yes/no question (AnswerQuestion), a text prompt
// (TextPromptFrame) or normal input (Input, which calls Key for each key). Every edit is followed
// by NoteEdited, which raises editorCache.changes; the checks, thumbnails and the unsaved flag
// look at that counter to know when to work again. BeginEditorScreen must run before the frames
// and EndEditorScreen after them, as EditorScreen does.
EditorState editor;
EditorCache editorCache;
// F5 test-play calls whatever function this holds; it starts as TestPlayLevel.
bool (*editorTestPlay)(int level, bool unlimitedLives) = TestPlayLevel;

namespace {

// Key codes the game's key names do not cover here.
constexpr int KeyTab = 9, KeyCtrl = 17, KeyPageUp = 33, KeyPageDown = 34, KeyInsert = 45;
constexpr int KeyF5 = 116, KeyOpenBracket = 219, KeyCloseBracket = 221;
constexpr int MaxTitleLength = 60;

// The line being typed for a text prompt, as the game's text entry edits it.
VString promptText;
bool promptFresh = false;
// Cache for UnsavedChanges, valid while unsavedCheckedAt equals the change counter.
bool unsavedKnown = false, unsaved = false;
int unsavedCheckedAt = -1;

void Ask(EditorPrompt prompt, const std::string& start = "")
{
    editor.prompt = prompt;
    editor.entry = start;
    promptText = start.c_str();
    promptFresh = true;
    // Pending keys are dropped, so the key that opened the prompt is not also read as the prompt's
    // first answer.
    FlushKeys();
}

// The level the step undo or redo would act on, so the player sees it change.
int StepLevel(bool undo)
{
    const EditHistory& history = editedSet.history;
    // history.done is the index of the next step to redo, so undo looks one step back. The done ==
    // 0 check comes first because done - 1 would wrap around.
    const size_t at = undo ? history.done - 1 : history.done;
    if ((undo && history.done == 0) || at >= history.steps.size())
        return -1;
    const EditStep& step = history.steps[at];
    if (!step.cells.empty())
        return step.cells.front().level;
    if (step.operation != LevelOperation::None)
        return step.operation == LevelOperation::Copy ? step.b : step.a;
    return -1;
}

void UndoOrRedo(bool undo)
{
    // Read before Undo or Redo moves history.done, otherwise the wrong step would be examined.
    const int level = StepLevel(undo);
    const bool changed = undo ? Undo(editedSet.history, editedSet.bricks, editedSet.info)
                              : Redo(editedSet.history, editedSet.bricks, editedSet.info);
    if (!changed) {
        SayToPlayer(undo ? "Nothing to undo." : "Nothing to redo.", false, 90);
        return;
    }
    if (level >= 0)
        GoToLevel(level);
    NoteEdited();
}

void Save()
{
    std::string error;
    if (SaveEditedSet(&error)) {
        SayToPlayer("Saved " + editedSet.name + ".", false);
        // Forces the next UnsavedChanges call to ask again, because saving changes the answer
        // without changing the counter.
        unsavedKnown = false;
    } else {
        SayToPlayer("Not saved: " + error, true, 600);
    }
}

void OperateOnLevels(LevelOperation operation, int a, int b = 0)
{
    if (EditLevels(editedSet.history, editedSet.bricks, editedSet.info, operation, a, b))
        NoteEdited();
}

void Retitle(EditorPrompt prompt, const std::string& text)
{
    LevelSetInfo changed = editedSet.info;
    if (prompt == EditorPrompt::LevelTitle)
        changed.levelTitles[size_t(editor.level)] = text;
    else if (prompt == EditorPrompt::SetTitle)
        changed.title = text;
    else
        changed.author = text;
    // RetitleSet decides whether anything changed, so typing the same title again records no edit.
    if (RetitleSet(editedSet.history, editedSet.info, changed))
        NoteEdited();
}

void SummariseSet()
{
    RefreshSetChecks();
    if (editorCache.levelsWithWarnings.empty()) {
        SayToPlayer("No level of the set has a warning.", false);
        return;
    }
    std::string list;
    for (size_t i = 0; i < editorCache.levelsWithWarnings.size(); i++) {
        // At most 12 levels are listed before " ..." so the message fits. The count still gives
        // the full total.
        if (i == 12) {
            list += " ...";
            break;
        }
        list += (i ? ", " : "") + std::to_string(editorCache.levelsWithWarnings[i] + 1);
    }
    SayToPlayer(std::to_string(editorCache.levelsWithWarnings.size()) + " levels have warnings: " + list,
                false, 480);
}

// A number typed for a prompt, 1..100, as a level index; -1 when it is none.
int TypedLevel(const std::string& text)
{
    // More than three characters, or any non-digit, are refused before atoi. For example, "007"
    // gives level index 6, while "0" and "101" give -1.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int number = std::atoi(text.c_str());
    return number >= 1 && number <= LevelCount ? number - 1 : -1;
}

void PromptEntered(std::string text)
{
    const EditorPrompt prompt = editor.prompt;
    // The prompt is cleared first, so the actions below and the next frame see normal editing
    // again, even when the number is refused.
    editor.prompt = EditorPrompt::None;
    editor.entry.clear();
    if (prompt == EditorPrompt::LevelTitle || prompt == EditorPrompt::SetTitle ||
        prompt == EditorPrompt::SetAuthor) {
        Retitle(prompt, text);
        return;
    }
    const int level = TypedLevel(text);
    if (level < 0) {
        SayToPlayer("A level is a number from 1 to 100.", true);
        return;
    }
    if (prompt == EditorPrompt::GoToLevel) {
        GoToLevel(level);
    } else if (prompt == EditorPrompt::CopyLevelTo) {
        OperateOnLevels(LevelOperation::Copy, editor.level, level);
        // After copying or swapping, the editor moves to the other level so the result can be
        // seen.
        GoToLevel(level);
    } else if (prompt == EditorPrompt::SwapLevelWith) {
        OperateOnLevels(LevelOperation::Swap, editor.level, level);
        GoToLevel(level);
    }
}

bool TextPrompt(EditorPrompt prompt)
{
    // Recovery and Leave are yes/no questions answered by AnswerQuestion. The others take typed
    // text.
    return prompt != EditorPrompt::None && prompt != EditorPrompt::Recovery &&
           prompt != EditorPrompt::Leave;
}

enum class Outcome { Stay, Leave, Closed };

// A question answered by Y, N or Escape.
Outcome AnswerQuestion()
{
    // Keys are read until one answers the question. Keys that answer nothing are used up and
    // ignored.
    for (int code; (code = GetKeyCode()) != 0;) {
        const bool yes = code == 'Y', no = code == 'N';
        if (editor.prompt == EditorPrompt::Recovery) {
            if (yes) {
                editor.prompt = EditorPrompt::None;
                if (TakeRecovery())
                    SayToPlayer("The kept edits are back (Ctrl+Z takes them out again).", false);
                else
                    SayToPlayer("The kept edits could not be read.", true);
                // Counted as an edit either way, so caches and the unsaved flag are worked out
                // again for the restored set.
                NoteEdited();
            } else if (no) {
                editor.prompt = EditorPrompt::None;
                DropRecovery();
            }
        } else if (editor.prompt == EditorPrompt::Leave) {
            if (code == KeyEscape) {
                editor.prompt = EditorPrompt::None;
            } else if (no) {
                DropRecovery();
                return Outcome::Leave;
            } else if (yes) {
                editor.prompt = EditorPrompt::None;
                Save();
                // Save always reports through SayToPlayer, so messageIsError here tells whether
                // this save failed. A failed save keeps the editor open.
                if (!editor.messageIsError)
                    return Outcome::Leave;
            }
        }
        if (editor.prompt == EditorPrompt::None)
            break;
    }
    return Outcome::Stay;
}

Outcome Escape()
{
    // Escape closes one layer at a time: help, then overview, then selection. Only then does it
    // ask about unsaved changes or leave.
    if (editor.help) {
        editor.help = false;
    } else if (editor.overview) {
        editor.overview = false;
    } else if (editor.hasSelection) {
        editor.hasSelection = false;
    } else if (UnsavedChanges()) {
        Ask(EditorPrompt::Leave);
    } else {
        return Outcome::Leave;
    }
    return Outcome::Stay;
}

Outcome TestPlay()
{
    // A false return from test-play is treated as the window being closed.
    if (!editorTestPlay(editor.level, editor.unlimitedLives))
        return Outcome::Closed;
    // Test-play draws with its own font and colour and leaves keys and buttons of its own.
    SelectFont(game.gameFont);
    SetDrawColour(255, 255, 255, 255);
    FlushKeys();
    FlushMouse();
    return Outcome::Stay;
}

void CycleStrength(int direction)
{
    editor.kind = Strong;
    // Clamped, so stepping past either end stays on the first or last strength.
    editor.strengthChoice = std::clamp(editor.strengthChoice + direction, 0, StrengthCount - 1);
}

// One key, with Ctrl and Shift as held now.
Outcome Key(int code, bool ctrl, bool shift, float px, float py)
{
    if (code == KeyEscape)
        return Escape();
    // F1 is checked before help is closed, so it can toggle help both on and off.
    if (code == KeyF1) {
        editor.help = !editor.help;
        return Outcome::Stay;
    }
    // While help shows, any other key only closes it.
    if (editor.help) {
        editor.help = false;
        return Outcome::Stay;
    }
    // Ctrl combinations always return here and never fall through to the plain-key actions below.
    if (ctrl) {
        switch (code) {
        case 'S': Save(); break;
        // Ctrl+Shift+Z redoes, and plain Ctrl+Z undoes.
        case 'Z': UndoOrRedo(!shift); break;
        case 'Y': UndoOrRedo(false); break;
        case 'X': CopySelection(true); break;
        case 'C': CopySelection(false); break;
        case 'V': PasteAt(px, py); break;
        case 'L': Ask(EditorPrompt::CopyLevelTo); break;
        case 'W': Ask(EditorPrompt::SwapLevelWith); break;
        case KeyDelete: OperateOnLevels(LevelOperation::Delete, editor.level); break;
        default: break;
        }
        return Outcome::Stay;
    }
    switch (code) {
    case KeyF5: return TestPlay();
    case 'U': editor.unlimitedLives = !editor.unlimitedLives; break;
    case KeyTab: editor.showPanel = !editor.showPanel; break;
    case 'G': editor.showGrid = !editor.showGrid; break;
    case 'H': editor.showHud = !editor.showHud; break;
    case 'B': editor.showBoatLine = !editor.showBoatLine; break;
    case 'K': editor.showFreeRows = !editor.showFreeRows; break;
    case 'O': editor.overview = !editor.overview; break;
    case 'E': SummariseSet(); break;
    case 'P': editor.tool = EditorTool::Paint; break;
    case 'R':
        // R switches between the outline and filled rectangle tools. From any other tool it picks
        // the outline one.
        editor.tool = editor.tool == EditorTool::Rectangle ? EditorTool::FilledRectangle : EditorTool::Rectangle;
        break;
    case 'L': editor.tool = EditorTool::Line; break;
    case 'F': editor.tool = EditorTool::Fill; break;
    case 'S': editor.tool = EditorTool::Select; break;
    case 'I': PickAt(px, py); break;
    // Adding BrickLooks - 1 steps back one look without going negative, wrapping from the first
    // look to the last.
    case KeyOpenBracket: editor.frame = (editor.frame + BrickLooks - 1) % BrickLooks; break;
    case KeyCloseBracket: editor.frame = (editor.frame + 1) % BrickLooks; break;
    case KeyPlus: case KeyPadPlus: CycleStrength(-1); break;
    case KeyMinus: case KeyPadMinus: CycleStrength(1); break;
    case 'M': MirrorSelection(!shift); break;
    case KeyDelete:
        if (shift) {
            // Clearing is wrapped in one gesture so it is undone as a single step.
            BeginGesture(editedSet.history);
            const bool cleared = ClearLevel(CurrentCells());
            EndGesture(editedSet.history, editedSet.bricks);
            if (cleared)
                NoteEdited();
        } else {
            EraseSelection();
        }
        break;
    case KeyPageUp: GoToLevel(editor.level - 1); break;
    case KeyPageDown: GoToLevel(editor.level + 1); break;
    case KeyHome: GoToLevel(0); break;
    case KeyEnd: GoToLevel(LevelCount - 1); break;
    case 'N': Ask(EditorPrompt::GoToLevel); break;
    case KeyInsert: OperateOnLevels(LevelOperation::Insert, editor.level); break;
    case 'T':
        if (shift)
            Ask(EditorPrompt::SetTitle, editedSet.info.title);
        else
            Ask(EditorPrompt::LevelTitle, editedSet.info.levelTitles[size_t(editor.level)]);
        break;
    case 'A': Ask(EditorPrompt::SetAuthor, editedSet.info.author); break;
    // Each arrow becomes a one-cell or one-pixel step, dx or dy, of -1, 0 or 1.
    case KeyLeft: case KeyRight: case KeyUpArrow: case KeyDownArrow: {
        const int dx = code == KeyLeft ? -1 : code == KeyRight ? 1 : 0;
        const int dy = code == KeyUpArrow ? -1 : code == KeyDownArrow ? 1 : 0;
        if (shift) {
            BeginGesture(editedSet.history);
            const bool shifted = ShiftLevel(CurrentCells(), dx, dy);
            EndGesture(editedSet.history, editedSet.bricks);
            if (shifted)
                NoteEdited();
        } else if (editor.hasSelection) {
            BeginGesture(editedSet.history);
            MoveSelection(dx, dy);
            EndGesture(editedSet.history, editedSet.bricks);
        } else {
            NudgeAt(px, py, dx, dy);
        }
        break;
    }
    default:
        // Digit keys 1 up to PaletteKindCount choose the palette kind with that number.
        if (code >= '1' && code < '1' + PaletteKindCount)
            editor.kind = PaletteKinds[code - '1'];
        break;
    }
    return Outcome::Stay;
}

// Button bits seen in the previous frame, used to find presses and releases.
int previousButtons = 0;

// The frame's input outside prompts: keys in the order typed, then the buttons.
Outcome Input(float px, float py)
{
    const int buttons = MouseButtons();
    // Bits set now but not before are presses; bits set before but not now are releases. Bit 0 is
    // left, bit 1 right, bit 2 middle.
    const int pressed = buttons & ~previousButtons, released = previousButtons & ~buttons;
    previousButtons = buttons;
    const bool ctrl = KeyDown(KeyCtrl) != 0, shift = KeyDown(KeyShift) != 0;

    for (int code; (code = GetKeyCode()) != 0;) {
        // Bare modifier keys are skipped. Their state is read with KeyDown instead.
        if (code == KeyShift || code == KeyCtrl || code == 18)
            continue;
        // Keys pressed during a drag are dropped: the gesture ends as it began.
        if (editorDrag.button >= 0)
            continue;
        const Outcome outcome = Key(code, ctrl, shift, px, py);
        // Stops at once when a key leaves, closes, or opens a prompt, so no further key of this
        // frame acts behind it.
        if (outcome != Outcome::Stay || editor.prompt != EditorPrompt::None)
            return outcome;
    }
    if (editor.help) {
        // Any button press while help shows closes it, and nothing else happens that frame.
        if (pressed)
            editor.help = false;
        return Outcome::Stay;
    }
    if (editor.overview) {
        // A left click picks a level if it is on a thumbnail, and always closes the overview.
        if (pressed & 1) {
            const int level = OverviewLevelAt(px, py);
            if (level >= 0)
                GoToLevel(level);
            editor.overview = false;
        }
        return Outcome::Stay;
    }
    const int wheel = MouseZSpeed();
    if (wheel != 0 && editorDrag.button < 0)
        editor.frame = (editor.frame + (wheel > 0 ? BrickLooks - 1 : 1)) % BrickLooks;

    if (editorDrag.button >= 0) {
        // While dragging, only the release of the button that started the drag ends it. Other
        // buttons are ignored.
        if (released & (1 << editorDrag.button))
            CanvasRelease(px, py);
        else
            CanvasDragTo(px, py);
        return Outcome::Stay;
    }
    // The band under the grid counts as panel only while the panel is shown; when it is hidden,
    // clicks there go to the canvas.
    const bool onPanel = editor.showPanel && py >= float(PanelTop);
    if (pressed & 1) {
        if (onPanel)
            PanelClick(px, py);
        else
            CanvasPress(0, px, py, shift);
    } else if (pressed & 2) {
        if (!onPanel)
            CanvasPress(1, px, py, shift);
    } else if (pressed & 4) {
        if (!onPanel)
            PickAt(px, py);
    }
    return Outcome::Stay;
}

// A text prompt's frame: the line is edited and drawn by the game's text entry.
void TextPromptFrame()
{
    DrawPrompt();
    // The typed line is kept to MaxTitleLength characters. promptFresh is true only on the
    // prompt's first frame.
    const int result = InputLine(game.halfW - 180, game.halfH + 4, promptText, MaxTitleLength, promptFresh, true);
    promptFresh = false;
    editor.entry = promptText.c_str();
    // A result of 1 passes the line on, 0 closes the prompt without it, and any other result keeps
    // the prompt open.
    if (result == 1)
        PromptEntered(editor.entry);
    else if (result == 0) {
        editor.prompt = EditorPrompt::None;
        editor.entry.clear();
    }
}

void Draw(float px, float py)
{
    DrawCanvas(px, py);
    if (editor.showPanel)
        DrawPanel();
    else {
        SetDrawColour(200, 210, 220, 255);
        DrawShadowText(game.W - 8 - float(TextWidth("Tab: panel")), game.H - 22, "Tab: panel", false, false);
    }
    if (editor.overview)
        DrawOverview();
    if (editor.help)
        DrawHelpOverlay();
    // Text prompts are drawn by TextPromptFrame instead, together with their input line.
    if (editor.prompt == EditorPrompt::Recovery || editor.prompt == EditorPrompt::Leave)
        DrawPrompt();
}

}    // namespace

void GoToLevel(int level)
{
    level = std::clamp(level, 0, LevelCount - 1);
    // Going to the level already shown keeps its selection.
    if (level == editor.level)
        return;
    editor.level = level;
    editor.hasSelection = false;
    // The selection and nudge target belong to the old level, so both are reset.
    editor.nudgeCell = -1;
}

bool UnsavedChanges()
{
    if (!unsavedKnown || unsavedCheckedAt != editorCache.changes) {
        unsaved = SetHasUnsavedChanges();
        unsavedKnown = true;
        unsavedCheckedAt = editorCache.changes;
    }
    return unsaved;
}

Brick* CurrentCells()
{
    return editedSet.bricks[editor.level];
}

Brush CurrentBrush()
{
    // Kinds other than Strong always carry strength 1.0.
    return {editor.frame, editor.kind, editor.kind == Strong ? StrongStrengths[editor.strengthChoice] : 1.0f};
}

void NoteEdited()
{
    // The single counter that every cache in the editor compares against.
    editorCache.changes++;
}

void SayToPlayer(const std::string& message, bool error, int frames)
{
    editor.message = message;
    editor.messageIsError = error;
    editorCache.messageFrames = frames;
}

void BeginEditorScreen()
{
    editor = EditorState();
    // Images are released before the cache is reset, otherwise their handles would be lost.
    FreeThumbnails();
    editorCache = EditorCache();
    editorDrag = EditorDrag();
    editorClip = CellClip();
    unsavedKnown = false;
    previousButtons = 0;
    KeepEditsOnSuddenEnd(true);
    std::string when;
    // The prompt's entry holds the text describing when the kept edits were made, which the
    // Recovery question shows.
    if (RecoveryWaiting(&when))
        Ask(EditorPrompt::Recovery, when);
    if (!editedSet.startNote.empty())
        SayToPlayer(editedSet.startNote, false, 300);
}

EditorFrameResult EditorFrame()
{
    KeepRecoveryFresh();
    const float px = float(MouseX()), py = float(MouseY());
    Outcome outcome = Outcome::Stay;
    if (editor.prompt == EditorPrompt::Recovery || editor.prompt == EditorPrompt::Leave) {
        // During questions, the button state is still tracked, so a held button is not read as a
        // new press once the question closes.
        previousButtons = MouseButtons();
        outcome = AnswerQuestion();
    } else if (!TextPrompt(editor.prompt)) {
        outcome = Input(px, py);
    }
    if (outcome == Outcome::Leave)
        return EditorFrameResult::Leave;
    if (outcome == Outcome::Closed)
        return EditorFrameResult::Closed;
    Draw(px, py);
    // A text prompt is drawn over the finished frame and takes its input through InputLine after
    // Draw.
    if (TextPrompt(editor.prompt)) {
        previousButtons = MouseButtons();
        TextPromptFrame();
    }
    // The pointer is drawn last so it stays above every overlay.
    DrawImage(game.pointerImage, px, py, 0);
    Flip();
    return EditorFrameResult::Stay;
}

void EndEditorScreen(bool closed)
{
    // A drag the window's close cut short still ends as one step.
    if (editorDrag.button >= 0)
        CanvasRelease(float(MouseX()), float(MouseY()));
    // Edits are written for recovery only when the window was closed with unsaved changes. Leaving
    // by Escape has already saved or dropped them.
    if (closed && SetHasUnsavedChanges())
        WriteRecovery();
    KeepEditsOnSuddenEnd(false);
    FreeThumbnails();
}

bool EditorScreen()
{
    const ScreenScene kept = EnterScreenScene();
    BeginEditorScreen();
    EditorFrameResult result = EditorFrameResult::Stay;
    while (result == EditorFrameResult::Stay) {
        if (!FrameStep()) {
            result = EditorFrameResult::Closed;
            break;
        }
        result = EditorFrame();
        if (result != EditorFrameResult::Stay)
            break;
        WaitFrame();
        // framePhase counts 0 to 719, then wraps.
        game.framePhase = (game.framePhase + 1) % 720;
        if (editorCache.messageFrames > 0)
            editorCache.messageFrames--;
    }
    EndEditorScreen(result == EditorFrameResult::Closed);
    LeaveScreenScene(kept);
    // false only when the window was closed while the editor was open.
    return result != EditorFrameResult::Closed;
}
