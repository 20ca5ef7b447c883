// The editor's drawing: the canvas with its overlays, the panel under the grid (the palette of
// looks and kinds, the tools, the strip of level thumbnails, the brush's label, the level's line
// and its warnings), the help overlay, the overview of every level and the prompts; and where a
// click on the panel lands. Checks and thumbnails are worked out again only after a change.
#include "game/editor/editor_screen.h"
#include "game/hud_area.h"
#include "game/options_screen.h"

#include <algorithm>
#include <cstdio>

using namespace vx;

namespace {

// Draws the editor's canvas and its panel each frame, and turns clicks on the panel into changes
// of brush, tool or level. Each row of buttons is laid out afresh from its texts by the same
// helpers for drawing and for hit tests, so a click lands on what was drawn. Slow work depends on
// editorCache.changes, the counter that NoteEdited raises. The current level's checks, the whole
// set's checks and each level's thumbnail are worked out again only when that counter, or the
// level shown, has moved. Thumbnails are render targets kept in the cache and released by
// FreeThumbnails.
constexpr int ThumbWidth = 51, ThumbHeight = 30;      // 3 x 1 pixels a cell: the field's shape
// The palette wraps after 11 looks. Each look sits 49 pixels right of the one before, and rows are
// 17 pixels apart.
constexpr int PaletteColumns = 11, PaletteStride = 49, PaletteRowStride = 17;
constexpr float PaletteX = 6, PaletteY = 483;
// The strip starts right of the palette, with one 51-pixel thumbnail every 62 pixels, which leaves
// an 11-pixel gap.
constexpr float StripX = 552, StripY = 484, StripStride = 62;
constexpr int StripCount = 4;
constexpr float KindsY = 538, ToolsY = 558, StatusY = 578;
constexpr int OverviewColumns = 10;
constexpr float OverviewX = 22, OverviewY = 40, OverviewStrideX = 76, OverviewStrideY = 48;

struct Box {
    float x, y, w, h;
    // Half-open on the right and bottom edges, so two boxes that touch never both claim the same
    // pixel.
    bool Holds(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

void Pen(int red, int green, int blue, int alpha = 255)
{
    SetDrawColour(red, green, blue, alpha);
}

void Frame(const Box& box)
{
    // The last argument 0 draws an outline; Fill passes 1 for a solid box.
    DrawRectangle(int(box.x), int(box.y), int(box.w), int(box.h), 0);
}

void Fill(const Box& box)
{
    DrawRectangle(int(box.x), int(box.y), int(box.w), int(box.h), 1);
}

// The text cut with "..." to fit a width.
std::string Fitted(std::string text, int width)
{
    // Text that already fits is returned as it is, with no dots added.
    if (TextWidth(text.c_str()) <= width)
        return text;
    // Characters are dropped from the end until text plus "..." fits. If nothing fits, the result
    // is "..." alone.
    while (!text.empty() && TextWidth((text + "...").c_str()) > width)
        text.pop_back();
    return text + "...";
}

//------------------------------------------------------------------------------------------------
// Panel layout: each row of buttons is laid out from its texts, for drawing and for clicks alike
//------------------------------------------------------------------------------------------------

std::vector<Box> ButtonRow(float x, float y, const std::vector<std::string>& texts, float gap)
{
    // The same list of boxes serves both drawing and click tests, so the two cannot disagree.
    std::vector<Box> boxes;
    for (const std::string& text : texts) {
        // Each button is its text's width plus 5 pixels of padding on each side. For example,
        // texts 30 and 40 wide from x 6 with gap 4 give boxes at 6 (40 wide) and 50 (50 wide).
        const float w = float(TextWidth(text.c_str())) + 10;
        // The box starts 2 pixels above the text's y and is 3 pixels taller than a line, so it
        // frames text drawn at y.
        boxes.push_back({x, y - 2, w, float(LineHeight()) + 3});
        x += w + gap;
    }
    return boxes;
}

const char* KindName(int kind)
{
    switch (kind) {
    case Plain: return "Plain";
    case Cracked: return "Cracked";
    case Triple: return "Triple";
    case Strong: return "Strong";
    case DecorKind: return "Decor";
    default: return "Other";
    }
}

std::string StrengthText(float strength)
{
    char text[16];
    snprintf(text, sizeof text, "%.1f", double(strength));
    return text;
}

std::vector<std::string> KindTexts()
{
    std::vector<std::string> texts;
    for (int i = 0; i < PaletteKindCount; i++)
        texts.push_back(std::to_string(i + 1) + " " + KindName(PaletteKinds[i]));
    return texts;
}

std::vector<Box> KindBoxes() { return ButtonRow(PaletteX, KindsY, KindTexts(), 4); }

std::vector<Box> StrengthBoxes()
{
    std::vector<std::string> texts;
    for (float strength : StrongStrengths)
        texts.push_back(StrengthText(strength));
    const std::vector<Box> kinds = KindBoxes();
    // This row begins 16 pixels past the right edge of the last kind button, so its place follows
    // the widths of the kind texts.
    return ButtonRow(kinds.back().x + kinds.back().w + 16, KindsY, texts, 2);
}

const EditorTool toolOrder[EditorToolCount] = {EditorTool::Paint, EditorTool::Rectangle,
                                               EditorTool::FilledRectangle, EditorTool::Line,
                                               EditorTool::Fill, EditorTool::Select};
// Shorthand keys, one for each entry of toolOrder.
const char* const toolKeys[EditorToolCount] = {"P", "R", "RR", "L", "F", "S"};

std::vector<Box> ToolBoxes()
{
    std::vector<std::string> texts;
    // Buttons come in toolOrder, so button i selects toolOrder[i] in PanelClick.
    for (int i = 0; i < EditorToolCount; i++)
        texts.push_back(ToolName(toolOrder[i]));
    return ButtonRow(PaletteX, ToolsY, texts, 4);
}

std::string LivesText()
{
    // The text changes with the setting, so LivesBox is recomputed from it on each call.
    return editor.unlimitedLives ? "Test F5: lives unlimited (U)" : "Test F5: three lives (U)";
}

Box LivesBox()
{
    const float w = float(TextWidth(LivesText().c_str())) + 10;
    // Right-aligned against the help button. Its right edge is 794 minus the help text's width
    // minus 20, which is 10 pixels left of HelpBox's left edge.
    return {794 - w - float(TextWidth("Keys F1")) - 20, ToolsY - 2, w, float(LineHeight()) + 3};
}

Box HelpBox()
{
    const float w = float(TextWidth("Keys F1")) + 10;
    return {794 - w, ToolsY - 2, w, float(LineHeight()) + 3};
}

Box LookBox(int frame)
{
    // Looks fill rows of PaletteColumns. For example, look 13 is in column 2 of row 1, so at x 6 +
    // 98 = 104 and y 483 + 17 = 500.
    return {PaletteX + float(frame % PaletteColumns * PaletteStride),
            PaletteY + float(frame / PaletteColumns * PaletteRowStride), float(BrickBoxWidth),
            float(BrickBoxHeight)};
}

// The levels the strip shows: the current one second, as far as the set allows.
int StripFirst()
{
    // Level 0 gives 0, so the current level is shown first. Level 5 gives 4, so it is second. Near
    // the end the clamp stops at LevelCount - StripCount, so the last level is shown fourth. The
    // clamp needs LevelCount to be at least StripCount.
    return std::clamp(editor.level - 1, 0, LevelCount - StripCount);
}

Box StripBox(int i)
{
    return {StripX + StripStride * float(i), StripY, float(ThumbWidth), float(ThumbHeight)};
}

Box OverviewBox(int level)
{
    // The overview grid has 10 levels a row, one every 76 by 48 pixels, each the same size as a
    // strip thumbnail.
    return {OverviewX + OverviewStrideX * float(level % OverviewColumns),
            OverviewY + OverviewStrideY * float(level / OverviewColumns), float(ThumbWidth),
            float(ThumbHeight)};
}

//------------------------------------------------------------------------------------------------
// Thumbnails: a small render target a level, drawn again only when its bricks changed
//------------------------------------------------------------------------------------------------

uint64_t LevelDigest(const Brick* cells)
{
    // Each byte of the level's whole cell array, padding included, is xored in and then
    // multiplied, so any change to any brick field is very likely to change the digest.
    uint64_t digest = 1469598103934665603ull;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(cells);
    for (size_t i = 0; i < sizeof(Brick) * CellCount; i++)
        digest = (digest ^ bytes[i]) * 1099511628211ull;
    return digest;
}

void KindColour(int kind)
{
    switch (kind) {
    case Plain: Pen(120, 190, 255); break;
    case Cracked: Pen(255, 170, 80); break;
    case Triple: Pen(255, 230, 90); break;
    case Strong: Pen(170, 170, 180); break;
    default: Pen(120, 220, 140); break;
    }
}

// Returns the level's thumbnail image, creating or redrawing it only when needed.
int Thumbnail(int level)
{
    EditorCache& cache = editorCache;
    int& target = cache.thumbnails[level];
    // Fast path: the image exists and nothing has been edited since this level was last looked at,
    // so no hashing is done.
    if (target && cache.thumbnailChanges[level] == cache.changes)
        return target;
    const Brick* cells = editedSet.bricks[level];
    const uint64_t digest = LevelDigest(cells);
    // Hashing runs only after some edit. If that edit left this level's bytes alone, the old
    // picture is kept and not redrawn.
    const bool fresh = target == 0;
    if (fresh)
        target = CreateTargetImage(ThumbWidth, ThumbHeight);
    // The change counter is recorded even when no redraw follows, so the next frames take the fast
    // path.
    cache.thumbnailChanges[level] = cache.changes;
    if (!fresh && digest == cache.thumbnailDigests[level])
        return target;
    cache.thumbnailDigests[level] = digest;
    SetDrawTarget(SelectImageFrame(target, 0));
    Pen(12, 26, 44);
    // One pixel larger in each direction, since a filled rectangle stops short of its far corner.
    DrawRectangle(0, 0, ThumbWidth + 1, ThumbHeight + 1, 1);
    for (const Brick& brick : editedSet.bricks[level]) {
        if (brick.kind == Empty)
            continue;
        KindColour(brick.kind);
        // A filled rectangle covers up to its last corner, not including it: this is 3 x 1.
        DrawRectangle(int(brick.x) * ThumbWidth / PlayfieldWidth, int(brick.y) / BrickBoxHeight, 4, 2, 1);
    }
    // Drawing goes back to the screen with the pen reset to white, because callers draw next
    // without setting them.
    SetDrawTarget(BackBufferTarget());
    Pen(255, 255, 255);
    return target;
}

void DrawThumbnail(int level, const Box& box, bool current, bool warned)
{
    DrawImage(Thumbnail(level), box.x, box.y, 0);
    Pen(150, 170, 200, 120);
    // Every thumbnail gets a faint frame. A warned level has the same frame drawn over in red, and
    // the current level also gets a yellow frame one pixel further out.
    Frame({box.x - 1, box.y - 1, box.w + 2, box.h + 2});
    if (warned) {
        Pen(255, 70, 60);
        Frame({box.x - 1, box.y - 1, box.w + 2, box.h + 2});
    }
    if (current) {
        Pen(255, 230, 120);
        Frame({box.x - 2, box.y - 2, box.w + 4, box.h + 4});
    }
    Pen(current ? 255 : 200, current ? 235 : 210, current ? 150 : 220);
    // Shows the 1-based level number centred just under the thumbnail.
    DrawShadowText(box.x + box.w / 2, box.y + box.h + 1, Str(level + 1), true, false);
    Pen(255, 255, 255);
}

//------------------------------------------------------------------------------------------------
// The canvas
//------------------------------------------------------------------------------------------------

Box CellBox(int cell)
{
    return {GridX(cell), GridY(cell), float(BrickBoxWidth), float(BrickBoxHeight)};
}

Box SelectionBox(CellRect rect)
{
    const int first = CellAt(rect.left, rect.top), last = CellAt(rect.right, rect.bottom);
    // Spans from the top-left corner of the first corner cell to the bottom-right corner of the
    // last, so a one-cell rect gives exactly one cell.
    return {GridX(first), GridY(first), GridX(last) + float(BrickBoxWidth) - GridX(first),
            GridY(last) + float(BrickBoxHeight) - GridY(first)};
}

void DrawOverlays()
{
    if (editor.showFreeRows) {
        // Rows from FreeRowsFrom down to the bottom of the grid are tinted as the space kept for
        // the ball.
        const float top = float(FreeRowsFrom * BrickBoxHeight);
        Pen(255, 110, 60, 36);
        DrawRectangle(0, int(top), PlayfieldWidth, GridRows * BrickBoxHeight - int(top), 1);
        Pen(255, 180, 140, 150);
        DrawLine(0, int(top), PlayfieldWidth - 1, int(top));
        DrawText(6.0f, top + 2, "rows kept free for the ball (K)", 0, 0);
    }
    if (editor.showGrid) {
        Pen(255, 255, 255, 26);
        // Inner column lines start from 1, so there is no line on the left edge. Row lines run to
        // GridRows, so the grid's bottom edge is also drawn.
        for (int column = 1; column < GridColumns; column++)
            DrawLine(int(GridX(column)), 0, int(GridX(column)), GridRows * BrickBoxHeight - 1);
        for (int row = 1; row <= GridRows; row++)
            DrawLine(0, row * BrickBoxHeight, PlayfieldWidth - 1, row * BrickBoxHeight);
    }
}

void DrawGuides()
{
    if (editor.showHud) {
        for (const HudBox& box : HudArea) {
            Pen(255, 220, 90, 40);
            DrawRectangle(box.left, box.top, box.right - box.left, box.bottom - box.top, 1);
            Pen(255, 220, 90, 170);
            DrawRectangle(box.left, box.top, box.right - box.left, box.bottom - box.top, 0);
        }
        Pen(255, 230, 150, 200);
        DrawText(float(HudArea[0].right + 6), 2.0f, "HUD (H)", 0, 0);
    }
    if (editor.showBoatLine) {
        // The line sits where the water begins, measured up from the screen's bottom.
        const int y = int(game.H) - WaterHeight();
        Pen(120, 230, 255, 190);
        // Dashes 6 pixels long every 12 pixels.
        for (int x = 0; x < PlayfieldWidth; x += 12)
            DrawLine(x, y, x + 6, y);
        DrawText(float(PlayfieldWidth - 110), float(y - 18), "boat's line (B)", 0, 0);
    }
}

void DrawPointerHint(float px, float py)
{
    // No hint is shown while a button drags, below the grid, or under the overview or help
    // overlays.
    if (editorDrag.button >= 0 || py >= float(GridRows * BrickBoxHeight) || editor.overview || editor.help)
        return;
    const bool shift = KeyDown(KeyShift) != 0;
    if (editor.tool == EditorTool::Paint && shift) {
        // With Shift, the Paint tool places freely. The ghost is centred on the pointer and
        // clamped so it stays wholly inside the playfield.
        const float left = std::clamp(float(int(px)) - float(BrickBoxWidth / 2), 0.0f,
                                      float(PlayfieldWidth - BrickBoxWidth));
        const float top = std::clamp(float(int(py)) - float(BrickBoxHeight / 2), 0.0f,
                                     float(PlayfieldHeight - BrickBoxHeight));
        SetImageAlpha(game.brickImage, 140);
        DrawImage(game.brickImage, left, top, editor.frame);
        SetImageAlpha(game.brickImage, 255);
        Pen(255, 255, 255, 200);
        Frame({left, top, float(BrickBoxWidth), float(BrickBoxHeight)});
        return;
    }
    const int cell = CellUnder(px, py);
    if (cell < 0)
        return;
    // The Select tool gets only the cell frame, with no ghost brick, since it places nothing.
    if (editor.tool != EditorTool::Select) {
        SetImageAlpha(game.brickImage, 110);
        DrawImage(game.brickImage, GridX(cell), GridY(cell), editor.frame);
        SetImageAlpha(game.brickImage, 255);
    }
    Pen(255, 255, 255, 160);
    Frame(CellBox(cell));
}

void DrawDragShape()
{
    const EditorDrag& drag = editorDrag;
    // Only left-button drags that began and still are on a grid cell have a shape to preview.
    if (drag.button != 0 || drag.startCell < 0 || drag.lastCell < 0 || drag.offGrid)
        return;
    if (editor.tool == EditorTool::Rectangle || editor.tool == EditorTool::FilledRectangle) {
        const Box box = SelectionBox(RectBetween(drag.startCell, drag.lastCell));
        // Alpha 0 for the outline-only rectangle leaves just the frame. The filled tool gets a
        // light wash.
        Pen(255, 240, 160, editor.tool == EditorTool::FilledRectangle ? 60 : 0);
        Fill(box);
        Pen(255, 240, 160, 230);
        Frame(box);
    } else if (editor.tool == EditorTool::Line) {
        const Box a = CellBox(drag.startCell), b = CellBox(drag.lastCell);
        Pen(255, 240, 160, 230);
        // Joins the centres of the start and end cells.
        DrawLine(int(a.x + a.w / 2), int(a.y + a.h / 2), int(b.x + b.w / 2), int(b.y + b.h / 2));
    }
}

void DrawBanner()
{
    // The banner is visible while messageFrames, counted down once each frame by EditorScreen,
    // stays above zero.
    if (editorCache.messageFrames <= 0 || editor.message.empty())
        return;
    const std::string text = Fitted(editor.message, 760);
    // The banner sits 30 pixels above the panel, centred, padded 12 pixels on each side of the
    // fitted text.
    const float w = float(TextWidth(text.c_str())) + 24, y = float(PanelTop) - 30;
    Pen(0, 0, 0, 170);
    DrawRectangle(int(game.halfW - w / 2), int(y), int(w), LineHeight() + 8, 1);
    if (editor.messageIsError)
        Pen(255, 140, 110);
    else
        Pen(190, 255, 190);
    DrawShadowText(game.halfW, y + 4, text.c_str(), true, false);
    Pen(255, 255, 255);
}

}    // namespace

//------------------------------------------------------------------------------------------------
// What the screen calls
//------------------------------------------------------------------------------------------------

const char* ToolName(EditorTool tool)
{
    switch (tool) {
    case EditorTool::Paint: return "Paint P";
    case EditorTool::Rectangle: return "Rectangle R";
    case EditorTool::FilledRectangle: return "Filled R R";
    case EditorTool::Line: return "Line L";
    case EditorTool::Fill: return "Fill F";
    default: return "Select S";
    }
}

int HitsToBreak(float strength)
{
    // As play counts them: a tenth off each hit, broken below -2.
    int hits = 0;
    do {
        strength -= 0.1f;
        hits++;
    } while (strength >= -2.0f && hits < 1000);
    return hits;
}

std::string BrushLabel()
{
    switch (editor.kind) {
    case Plain: return "Plain - breaks at one hit";
    case Cracked: return "Cracked - breaks at two hits";
    case Triple: return "Triple - breaks at three hits";
    case Strong: {
        // Shows the strength to one decimal, as the buttons do, with the hit count worked out by
        // HitsToBreak.
        const float strength = StrongStrengths[editor.strengthChoice];
        return "Strong " + StrengthText(strength) + " - breaks after " +
               std::to_string(HitsToBreak(strength)) + " hits (+ and -)";
    }
    case DecorKind: return "Decor - breaks at one hit, not needed to clear";
    default: return "Kind " + std::to_string(editor.kind) + " - breaks at one hit, not needed to clear";
    }
}

void RefreshChecks()
{
    EditorCache& cache = editorCache;
    // Checks depend on both the edit count and which level is shown, so going to another level
    // also re-runs them.
    if (cache.checkedChanges == cache.changes && cache.checkedLevel == editor.level)
        return;
    cache.checkedChanges = cache.changes;
    cache.checkedLevel = editor.level;
    cache.warnings = CheckLevel(editor.level, CurrentCells());
    // Resized and cleared for each run, so DrawCanvas can index any cell from 0 to CellCount - 1.
    cache.warnedCells.assign(CellCount, false);
    for (const LevelWarning& warning : cache.warnings)
        for (int cell : warning.cells)
            if (cell >= 0 && cell < CellCount)
                cache.warnedCells[size_t(cell)] = true;
}

void RefreshSetChecks()
{
    EditorCache& cache = editorCache;
    // Checking every level is slower, so it depends only on the edit counter and runs only while
    // the overview or the E summary asks for it.
    if (cache.setCheckedChanges == cache.changes)
        return;
    cache.setCheckedChanges = cache.changes;
    cache.levelsWithWarnings = LevelsWithWarnings(CheckSet(editedSet.bricks));
}

void FreeThumbnails()
{
    for (int& target : editorCache.thumbnails) {
        if (target)
            FreeImage(target);
        // Zeroed so that Thumbnail creates a new image the next time it is asked.
        target = 0;
    }
}

void DrawCanvas(float px, float py)
{
    DrawImage(game.backdropImage, 0, 0, 0);
    // Overlays go under the bricks, so the tint and grid never hide a brick.
    DrawOverlays();
    for (const Brick& brick : editedSet.bricks[editor.level])
        if (brick.kind != Empty)
            DrawImage(game.brickImage, brick.x, brick.y, brick.frame);
    RefreshChecks();
    Pen(255, 60, 50, 230);
    for (int cell = 0; cell < CellCount; cell++) {
        if (!editorCache.warnedCells[size_t(cell)])
            continue;
        // Frames follow the brick's own position, not its grid cell, so bricks nudged or placed
        // off the grid are framed where they are drawn.
        const Brick& brick = CurrentCells()[cell];
        const Box box = {brick.x, brick.y, float(BrickBoxWidth), float(BrickBoxHeight)};
        Frame(box);
        // A second frame inside the first gives a 2-pixel red border.
        Frame({box.x + 1, box.y + 1, box.w - 2, box.h - 2});
    }
    DrawGuides();
    if (editor.hasSelection) {
        const Box box = SelectionBox(SelectionRect());
        Pen(120, 240, 255, 40);
        Fill(box);
        Pen(120, 240, 255, 230);
        Frame(box);
        Frame({box.x - 1, box.y - 1, box.w + 2, box.h + 2});
    }
    DrawDragShape();
    DrawPointerHint(px, py);
    // Water, then the banner, are drawn last so they sit over the bricks and every hint.
    DrawWater();
    DrawBanner();
    Pen(255, 255, 255);
}

void DrawPanel()
{
    Pen(8, 18, 32, 220);
    DrawRectangle(0, PanelTop, PlayfieldWidth, PlayfieldHeight - PanelTop, 1);
    Pen(255, 230, 150, 120);
    DrawLine(0, PanelTop, PlayfieldWidth - 1, PanelTop);

    // The looks of brick.png, as play draws them.
    for (int frame = 0; frame < BrickLooks; frame++) {
        const Box box = LookBox(frame);
        DrawImage(game.brickImage, box.x, box.y, frame);
        if (frame == editor.frame) {
            Pen(255, 240, 120);
            Frame({box.x - 2, box.y - 2, box.w + 4, box.h + 4});
        }
    }
    Pen(170, 190, 210);
    const Box last = LookBox(BrickLooks - 1);
    // Label placed just right of the last look, naming the keys that step through looks.
    DrawShadowText(last.x + last.w + 8, last.y - 1, "[ ] look", false, false);

    // Kinds and the Strong brick's strengths.
    const std::vector<Box> kinds = KindBoxes();
    const std::vector<std::string> kindTexts = KindTexts();
    for (int i = 0; i < PaletteKindCount; i++) {
        const bool on = editor.kind == PaletteKinds[i];
        if (on) {
            Pen(255, 255, 255, 50);
            Fill(kinds[size_t(i)]);
        }
        Pen(on ? 255 : 190, on ? 240 : 200, on ? 150 : 210);
        DrawShadowText(kinds[size_t(i)].x + 5, KindsY, kindTexts[size_t(i)].c_str(), false, false);
    }
    const std::vector<Box> strengths = StrengthBoxes();
    for (int i = 0; i < StrengthCount; i++) {
        const bool on = editor.kind == Strong && editor.strengthChoice == i;
        if (on) {
            Pen(255, 255, 255, 50);
            Fill(strengths[size_t(i)]);
        }
        Pen(on ? 255 : 150, on ? 240 : 160, on ? 150 : 170);
        // Strength buttons light up only while the brush is Strong, even though a strength choice
        // is always stored.
        DrawShadowText(strengths[size_t(i)].x + 5, KindsY, StrengthText(StrongStrengths[i]).c_str(), false, false);
    }
    const float labelX = strengths.back().x + strengths.back().w + 14;
    Pen(255, 255, 255);
    // The brush label takes whatever width is left up to x 794.
    DrawShadowText(labelX, KindsY, Fitted(BrushLabel(), int(794 - labelX)).c_str(), false, false);

    // Tools, test-play and help.
    const std::vector<Box> tools = ToolBoxes();
    for (int i = 0; i < EditorToolCount; i++) {
        const bool on = editor.tool == toolOrder[i];
        if (on) {
            Pen(255, 255, 255, 50);
            Fill(tools[size_t(i)]);
        }
        Pen(on ? 255 : 190, on ? 240 : 200, on ? 150 : 210);
        DrawShadowText(tools[size_t(i)].x + 5, ToolsY, ToolName(toolOrder[i]), false, false);
    }
    Pen(200, 230, 255);
    DrawShadowText(LivesBox().x + 5, ToolsY, LivesText().c_str(), false, false);
    Pen(255, 230, 150);
    DrawShadowText(HelpBox().x + 5, ToolsY, "Keys F1", false, false);

    // The level and the set, and the level's warnings.
    const std::string& title = editedSet.info.levelTitles[size_t(editor.level)];
    // The level count shown here is the fixed text "/100", not LevelCount.
    std::string line = "Level " + std::to_string(editor.level + 1) + "/100";
    if (!title.empty())
        line += " \"" + title + "\"";
    // The set's title is shown if it has one, and otherwise the set's file name.
    line += "  -  " + (editedSet.info.title.empty() ? editedSet.name : editedSet.info.title);
    if (UnsavedChanges())
        line += " *";
    const std::vector<LevelWarning>& warnings = editorCache.warnings;
    // With no warnings the level line may use almost the whole width. Otherwise it stops at 360 so
    // the warning has room on the right.
    const int lineWidth = warnings.empty() ? 780 : 360;
    Pen(255, 255, 255);
    DrawShadowText(PaletteX, StatusY, Fitted(line, lineWidth).c_str(), false, false);
    if (warnings.empty()) {
        Pen(150, 220, 160);
        const char* ok = "No warnings";
        DrawShadowText(794 - float(TextWidth(ok)), StatusY, ok, false, false);
    } else {
        std::string text = warnings.front().text;
        // Only the first warning is written out, followed by the count of the others. For example,
        // three warnings give "... (+2)".
        if (warnings.size() > 1)
            text += " (+" + std::to_string(warnings.size() - 1) + ")";
        text = Fitted(text, 410);
        Pen(255, 120, 100);
        DrawShadowText(794 - float(TextWidth(text.c_str())), StatusY, text.c_str(), false, false);
    }

    // The strip of levels around this one.
    const int first = StripFirst();
    for (int i = 0; i < StripCount; i++)
        DrawThumbnail(first + i, StripBox(i), first + i == editor.level, false);
    Pen(255, 255, 255);
}

bool PanelClick(float x, float y)
{
    // Only points above PanelTop return false. Any click at or below it is taken by the panel,
    // even on empty space, so it never reaches the canvas.
    if (y < float(PanelTop))
        return false;
    for (int frame = 0; frame < BrickLooks; frame++) {
        if (LookBox(frame).Holds(x, y)) {
            editor.frame = frame;
            // Picking a look while selecting switches to Paint, so the chosen look can be used at
            // once.
            if (editor.tool == EditorTool::Select)
                editor.tool = EditorTool::Paint;
            return true;
        }
    }
    const std::vector<Box> kinds = KindBoxes();
    for (int i = 0; i < PaletteKindCount; i++)
        if (kinds[size_t(i)].Holds(x, y)) {
            editor.kind = PaletteKinds[i];
            return true;
        }
    const std::vector<Box> strengths = StrengthBoxes();
    for (int i = 0; i < StrengthCount; i++)
        if (strengths[size_t(i)].Holds(x, y)) {
            // A strength button also switches the brush to Strong.
            editor.kind = Strong;
            editor.strengthChoice = i;
            return true;
        }
    const std::vector<Box> tools = ToolBoxes();
    for (int i = 0; i < EditorToolCount; i++)
        if (tools[size_t(i)].Holds(x, y)) {
            editor.tool = toolOrder[i];
            return true;
        }
    if (LivesBox().Holds(x, y)) {
        editor.unlimitedLives = !editor.unlimitedLives;
        return true;
    }
    if (HelpBox().Holds(x, y)) {
        editor.help = true;
        return true;
    }
    for (int i = 0; i < StripCount; i++)
        if (StripBox(i).Holds(x, y)) {
            // Clicks use the same StripFirst as drawing, so the clicked thumbnail is the level
            // shown there.
            GoToLevel(StripFirst() + i);
            return true;
        }
    return true;
}

int OverviewLevelAt(float x, float y)
{
    for (int level = 0; level < LevelCount; level++)
        if (OverviewBox(level).Holds(x, y))
            return level;
    // -1 for a click between thumbnails or off the grid.
    return -1;
}

void DrawOverview()
{
    RefreshSetChecks();
    Pen(0, 0, 0, 200);
    DrawRectangle(0, 0, PlayfieldWidth, PlayfieldHeight, 1);
    Pen(255, 230, 150);
    DrawShadowText(game.halfW, 10, "Every level: click one to go there (O or Escape goes back)", true, false);
    std::vector<bool> warned(LevelCount, false);
    // Level numbers from the set check are turned into a flag for each level, for framing.
    for (int level : editorCache.levelsWithWarnings)
        warned[size_t(level)] = true;
    for (int level = 0; level < LevelCount; level++)
        DrawThumbnail(level, OverviewBox(level), level == editor.level, warned[size_t(level)]);
    std::string summary = editorCache.levelsWithWarnings.empty()
                              ? std::string("No level has a warning.")
                              : std::to_string(editorCache.levelsWithWarnings.size()) +
                                    " levels have warnings (framed in red): ";
    for (size_t i = 0; i < editorCache.levelsWithWarnings.size(); i++)
        summary += (i ? ", " : "") + std::to_string(editorCache.levelsWithWarnings[i] + 1);
    Pen(255, 200, 180);
    // Placed just under the tenth row of thumbnails.
    DrawShadowText(game.halfW, OverviewY + OverviewStrideY * 10 + 6, Fitted(summary, 780).c_str(), true, false);
    Pen(255, 255, 255);
}

void DrawHelpOverlay()
{
    static const char* const lines[][2] = {
        {"Left button", "use the tool (paint: click or drag)"},
        {"Shift + left", "place a brick anywhere, off the grid"},
        {"Right button", "erase (click or drag)"},
        {"Middle button, I", "pick the brick under the pointer"},
        {"P R L F S", "paint, rectangle (R again: filled), line, fill, select"},
        {"[ ]  wheel", "the brick's look"},
        {"1 .. 5", "Plain, Cracked, Triple, Strong, Decor"},
        {"+ -", "the Strong brick's strength"},
        {"Arrows", "move the selection a cell; else nudge a brick a pixel"},
        {"Shift + arrows", "shift the whole level a cell (wrapping)"},
        {"Ctrl+X C V", "cut, copy, paste (at the pointer)"},
        {"M, Shift+M", "mirror left-right, top-bottom (selection or level)"},
        {"Delete", "erase the selection; Shift+Delete clears the level"},
        {"PageUp PageDown", "previous, next level; Home, End: first, last"},
        {"N, O", "go to level number; overview of every level"},
        {"Insert, Ctrl+Delete", "insert an empty level here; delete this level"},
        {"Ctrl+L, Ctrl+W", "copy this level to; swap it with (a number)"},
        {"T, Shift+T, A", "level title, set title, set author"},
        {"E", "the levels of the set that have warnings"},
        {"F5, U", "test-play this level; unlimited lives or three"},
        {"G H B K Tab", "grid, HUD boxes, boat's line, free rows, panel"},
        {"Ctrl+Z, Ctrl+Y", "undo, redo (Ctrl+Shift+Z too)"},
        {"Ctrl+S, Escape", "save; leave (asks when unsaved)"},
    };
    const float left = 60, top = 30, width = 680;
    const float step = 22;
    const int count = int(sizeof lines / sizeof lines[0]);
    Pen(5, 12, 24, 235);
    // The box's height follows the number of lines: 22 pixels each plus 56 for the title and
    // margins.
    DrawRectangle(int(left), int(top), int(width), int(step * float(count) + 56), 1);
    Pen(255, 230, 150, 200);
    DrawRectangle(int(left), int(top), int(width), int(step * float(count) + 56), 0);
    Pen(255, 230, 150);
    DrawShadowText(game.halfW, top + 8, "Level editor keys (F1, Escape or a click closes)", true, false);
    for (int i = 0; i < count; i++) {
        const float y = top + 38 + step * float(i);
        Pen(255, 225, 130);
        DrawShadowText(left + 20, y, lines[i][0], false, false);
        Pen(235, 240, 250);
        DrawShadowText(left + 220, y, lines[i][1], false, false);
    }
    Pen(255, 255, 255);
}

void DrawPrompt()
{
    std::string question;
    switch (editor.prompt) {
    case EditorPrompt::Recovery:
        question = "Unsaved edits of this set from " + editor.entry + " were kept. Take them back? Y / N";
        break;
    case EditorPrompt::Leave:
        question = "Save the changes to " + editedSet.name + "? Y save, N leave them, Escape stay";
        break;
    case EditorPrompt::GoToLevel: question = "Go to level (1 to 100), Enter:"; break;
    case EditorPrompt::CopyLevelTo:
        question = "Copy level " + std::to_string(editor.level + 1) + " over level (1 to 100):";
        break;
    case EditorPrompt::SwapLevelWith:
        question = "Swap level " + std::to_string(editor.level + 1) + " with level (1 to 100):";
        break;
    case EditorPrompt::LevelTitle:
        question = "Title of level " + std::to_string(editor.level + 1) + ", Enter (Escape keeps it):";
        break;
    case EditorPrompt::SetTitle: question = "The set's title, Enter (Escape keeps it):"; break;
    case EditorPrompt::SetAuthor: question = "The set's author, Enter (Escape keeps it):"; break;
    // Any other prompt draws nothing.
    default: return;
    }
    // At least 420 pixels wide, which leaves room for the typed line that InputLine draws inside
    // the box.
    const float w = std::max(420.0f, float(TextWidth(question.c_str())) + 40);
    const float x = game.halfW - w / 2, y = game.halfH - 40;
    Pen(5, 12, 24, 235);
    DrawRectangle(int(x), int(y), int(w), 80, 1);
    Pen(255, 230, 150, 220);
    DrawRectangle(int(x), int(y), int(w), 80, 0);
    Pen(255, 240, 200);
    DrawShadowText(game.halfW, y + 12, question.c_str(), true, false);
    Pen(255, 255, 255);
}
