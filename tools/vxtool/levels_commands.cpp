// vxtool levels: the hundred levels as text files (levels/001.txt .. 100.txt) and the game's
// level file, data/levels.mv, built from them and dumped back. levels/README.md has the legend.
#include "commands.h"
#include "game/level_sets.h"

#include "game/editor/level_checks.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

static const char* levelsUsage =
    "usage: vxtool levels build LEVELDIR OUT.mv\n"
    "       vxtool levels dump IN.mv OUTDIR\n"
    "       vxtool levels check LEVELDIR | IN.mv\n"
    "\n"
    "build  compiles LEVELDIR/001.txt .. 100.txt into a level file (1224000 bytes, cells placed\n"
    "       for an 800 x 600 screen), and writes the set's text file beside it (OUT.txt): the\n"
    "       title and author from LEVELDIR/set.txt (optional; the title defaults to OUT's name)\n"
    "       and each level's title from its '# title: ...' line\n"
    "dump   writes the 100 levels of a level file as OUTDIR/001.txt .. 100.txt, and IN.txt (when\n"
    "       there is one) as OUTDIR/set.txt and the levels' '# title:' lines; the text builds\n"
    "       back to the same bytes\n"
    "check  prints what breaks the design rules in each level (see levels/README.md), one line\n"
    "       each, then the count; exits 1 when there is any\n"
    "\n"
    "A level text is 30 rows of 17 characters; lines starting with '#' are comments and blank\n"
    "lines are skipped. The characters are listed in levels/README.md.\n"
    "set.txt and OUT.txt hold 'title = ...', 'author = ...' and 'level N = ...' lines; an unknown\n"
    "line is warned about and skipped.\n";

namespace {

// A level is 17 columns by 30 rows, 510 cells. Each cell is a 24-byte record, so one level takes
// 12240 bytes and the file LevelCount times that.
constexpr int Columns = 17;
constexpr int Rows = 30;
constexpr int CellsPerLevel = Columns * Rows;
constexpr int CellBytes = 24;
constexpr size_t LevelFileSize = size_t(LevelCount) * CellsPerLevel * CellBytes;
// Cell positions are spread over the 800-pixel width and a 480-pixel brick area, not the whole
// screen height.
constexpr int ScreenWidth = 800;
constexpr int BrickAreaHeight = 480;

// Only the two fields a text character can express. The other fields of a record follow from the
// cell's index when it is written.
struct Cell {
    int32_t frame;
    int32_t kind;
};

// Only the kinds the legend uses are named; Dump refuses any (kind, frame) pair the legend lacks.
enum : int32_t { KindEmpty = 0, KindPlain = 1, KindTriple = 17, KindCracked = 30, KindStrong = 31 };

// One character for every (kind, frame) the levels use. Empty cells are stored with frame 0.
struct LegendEntry {
    char symbol;
    Cell cell;
};

// 'a'..'l' are plain bricks of frames 0..11 and 'A'..'L' of frames 12..23, so 'c' is frame 2 and
// 'C' frame 14. Every symbol and every pair appears once in the 33 entries, so CellForSymbol and
// SymbolForCell undo each other.
std::vector<LegendEntry> MakeLegend()
{
    std::vector<LegendEntry> legend;
    legend.push_back({'.', {0, KindEmpty}});
    for (int i = 0; i < 12; ++i) {
        legend.push_back({char('a' + i), {i, KindPlain}});
        legend.push_back({char('A' + i), {12 + i, KindPlain}});
    }
    legend.push_back({'p', {24, KindPlain}});
    legend.push_back({'o', {25, KindPlain}});
    legend.push_back({'w', {26, KindPlain}});    // driftwood
    legend.push_back({'x', {29, KindPlain}});    // the look of a brick with one hit left
    legend.push_back({'S', {27, KindStrong}});
    legend.push_back({'T', {28, KindStrong}});
    legend.push_back({'3', {31, KindTriple}});
    legend.push_back({'2', {30, KindCracked}});
    return legend;
}

const std::vector<LegendEntry>& Legend()
{
    // Built once, on first use, and shared by both lookups.
    static const std::vector<LegendEntry> legend = MakeLegend();
    return legend;
}

// A linear search of the legend. When the symbol is unknown, cell is left as it was and false is
// returned.
bool CellForSymbol(char symbol, Cell* cell)
{
    for (const LegendEntry& entry : Legend()) {
        if (entry.symbol == symbol) {
            *cell = entry.cell;
            return true;
        }
    }
    return false;
}

// Returns 0 when no entry matches both kind and frame, which Dump treats as a cell the text cannot
// hold; an empty cell with any frame but 0 is one.
char SymbolForCell(Cell cell)
{
    for (const LegendEntry& entry : Legend()) {
        if (entry.cell.kind == cell.kind && entry.cell.frame == cell.frame)
            return entry.symbol;
    }
    return 0;
}

float CellX(int column)
{
    // The arithmetic is done in unsigned integers before the conversion, so positions are floored
    // to whole pixels: column 16 gives 800 * 16 / 17 = 752, not 752.94.
    return float(unsigned(ScreenWidth) * unsigned(column) / Columns);
}

float CellY(int row)
{
    // Rows are exactly 16 pixels apart (480 / 30), so row 29 sits at 464.
    return float(row * BrickAreaHeight / Rows);
}

// level is 0-based and the name 1-based with three digits: level 0 is 001.txt, level 99 is
// 100.txt.
std::string LevelFileName(const std::filesystem::path& dir, int level)
{
    char name[16];
    snprintf(name, sizeof name, "%03d.txt", level + 1);
    return (dir / name).string();
}

// Little-endian, byte by byte, so the bytes are the same on any host; GetWord reads them back.
void PutWord(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

uint32_t GetWord(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The record holds handle, frame, kind, strength 1.0, x and y, each as a 4-byte little-endian word
// with the floats stored as their bit patterns. Only frame and kind come from cell; the position
// follows from index, counted row by row with 17 cells per row.
void PutCell(uint8_t* record, Cell cell, int index)
{
    PutWord(record + 0, 0);    // image handle: meaningless on disk
    PutWord(record + 4, uint32_t(cell.frame));
    PutWord(record + 8, uint32_t(cell.kind));
    PutWord(record + 12, std::bit_cast<uint32_t>(1.0f));
    PutWord(record + 16, std::bit_cast<uint32_t>(CellX(index % Columns)));
    PutWord(record + 20, std::bit_cast<uint32_t>(CellY(index / Columns)));
}

// Reads one level text into 510 cells; on failure prints "file:line: what" and returns false.
bool ParseLevel(const std::string& path, Cell* cells, std::string* title)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "vxtool: cannot read '%s'\n", path.c_str());
        return false;
    }
    std::string line;
    int lineNumber = 0;
    int rows = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Drops the carriage return of a CRLF line, so both line endings parse alike and the
        // length check counts only the cells.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only the first '# title:' line counts. Spaces after the colon are skipped, a line with
        // nothing after them gives an empty title, and the line is then skipped as a comment.
        if (line.compare(0, 8, "# title:") == 0 && title->empty()) {
            size_t start = line.find_first_not_of(' ', 8);
            *title = start == std::string::npos ? "" : line.substr(start);
        }
        // Blank lines and comments are not rows, so they may sit anywhere, even between rows.
        if (line.empty() || line[0] == '#')
            continue;
        // A thirty-first row is refused as soon as it is met, before its length is checked.
        if (rows == Rows) {
            fprintf(stderr, "%s:%d: more than %d rows\n", path.c_str(), lineNumber, Rows);
            return false;
        }
        if (line.size() != Columns) {
            fprintf(stderr, "%s:%d: row of %zu characters, expected %d\n", path.c_str(),
                    lineNumber, line.size(), Columns);
            return false;
        }
        for (int column = 0; column < Columns; ++column) {
            // Cells are filled as each row parses, so after a failure cells holds a partial level.
            if (!CellForSymbol(line[column], &cells[rows * Columns + column])) {
                unsigned char c = (unsigned char)line[column];
                // Printable ASCII is shown as itself and any other byte, such as a tab, as hex.
                // Columns are counted from 1.
                if (c >= 0x20 && c < 0x7f)
                    fprintf(stderr, "%s:%d: unknown character '%c' in column %d\n", path.c_str(),
                            lineNumber, c, column + 1);
                else
                    fprintf(stderr, "%s:%d: unknown character 0x%02x in column %d\n",
                            path.c_str(), lineNumber, c, column + 1);
                return false;
            }
        }
        ++rows;
    }
    // Too few rows shows only at the end of the file, so the line reported is the last one read.
    if (rows != Rows) {
        fprintf(stderr, "%s:%d: only %d rows at the end of the file, expected %d\n", path.c_str(),
                lineNumber, rows, Rows);
        return false;
    }
    return true;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The set's text, read with its warnings said on stderr; the title defaults to the set's name.
LevelSetInfo ReadSetText(const std::string& path, const std::string& name)
{
    // A missing set.txt is no error: info keeps its defaults and only the title is filled in.
    LevelSetInfo info;
    std::vector<std::string> warnings;
    if (std::filesystem::is_regular_file(path))
        ParseLevelSetText(ReadWhole(path), path, &info, &warnings);
    for (const std::string& w : warnings)
        fprintf(stderr, "vxtool: warning: %s\n", w.c_str());
    if (info.title.empty())
        info.title = name;
    return info;
}

bool WriteWhole(const std::string& path, const std::string& text)
{
    // Checking the stream after close also catches a failed flush, not only a failed open.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        fprintf(stderr, "vxtool: cannot write '%s'\n", path.c_str());
    return bool(out);
}

// Every level text is parsed before any file is opened for writing, so a bad text stops the build
// with OUT and its text file untouched.
int Build(const std::string& dir, const std::string& out)
{
    std::vector<uint8_t> bytes(LevelFileSize);
    // The name LevelSetName gives for OUT becomes the title when set.txt gives none.
    LevelSetInfo info = ReadSetText((std::filesystem::path(dir) / "set.txt").string(), LevelSetName(out));
    for (int level = 0; level < LevelCount; ++level) {
        Cell cells[CellsPerLevel];
        std::string title;
        if (!ParseLevel(LevelFileName(dir, level), cells, &title))
            return 1;
        // A level's own '# title:' line comes before a title set.txt gives it.
        if (!title.empty())
            info.levelTitles[size_t(level)] = title;
        // Level l's cell k lands at byte (l * 510 + k) * 24; for example, the first cell of the
        // second level is at 12240.
        for (int k = 0; k < CellsPerLevel; ++k)
            PutCell(&bytes[(size_t(level) * CellsPerLevel + k) * CellBytes], cells[k], k);
    }
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    file.close();
    if (!file) {
        fprintf(stderr, "vxtool: cannot write '%s'\n", out.c_str());
        return 1;
    }
    // The level file is written first. The set text then goes beside it, at LevelSetTextPath(OUT),
    // holding the titles from set.txt and the level texts.
    return WriteWhole(LevelSetTextPath(out), LevelSetText(info)) ? 0 : 1;
}

// A level file's bytes, refused (with a message) unless it is exactly a level file's size.
bool ReadLevelFileBytes(const std::string& in, std::vector<uint8_t>* bytes)
{
    std::ifstream file(in, std::ios::binary);
    if (!file) {
        fprintf(stderr, "vxtool: cannot read '%s'\n", in.c_str());
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // Any other size is refused before parsing, because each level sits at a fixed offset and a
    // file of another size does not split into whole levels.
    if (bytes->size() != LevelFileSize) {
        fprintf(stderr, "vxtool: '%s' has %zu bytes; a level file has %zu\n", in.c_str(),
                bytes->size(), LevelFileSize);
        return false;
    }
    return true;
}

int Dump(const std::string& in, const std::string& dir)
{
    std::vector<uint8_t> bytes;
    if (!ReadLevelFileBytes(in, &bytes))
        return 1;
    // Checked before ReadSetText, which fills in a title even without a file, so that set.txt is
    // written only when IN had a text of its own.
    const std::string setText = LevelSetTextPath(in);
    const bool hasText = std::filesystem::is_regular_file(setText);
    const LevelSetInfo info = ReadSetText(setText, LevelSetName(in));
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    std::vector<std::string> texts;
    for (int level = 0; level < LevelCount; ++level) {
        // A titled level starts with its '# title:' line, which build reads back as the title. An
        // untitled one gets a plain '# level N' comment, which build skips.
        const std::string& title = info.levelTitles[size_t(level)];
        std::string text = title.empty() ? "# level " + std::to_string(level + 1) + "\n"
                                         : "# title: " + title + "\n";
        for (int k = 0; k < CellsPerLevel; ++k) {
            const uint8_t* record = &bytes[(size_t(level) * CellsPerLevel + k) * CellBytes];
            Cell cell = {int32_t(GetWord(record + 4)), int32_t(GetWord(record + 8))};
            char symbol = SymbolForCell(cell);
            // Everything but frame and kind must be what build writes, or the text would not
            // build back to the same bytes.
            uint8_t expected[CellBytes];
            // Rebuilding the record from frame, kind and index and comparing all 24 bytes checks
            // the handle, strength and position in one step.
            PutCell(expected, cell, k);
            if (!symbol || memcmp(expected, record, CellBytes) != 0) {
                // Rows and columns are 1-based here, as in the texts. The stored strength and
                // position are printed so the differing field can be seen.
                fprintf(stderr,
                        "vxtool: '%s': level %d, row %d, column %d (kind %d, frame %d, "
                        "strength %g, at %g, %g) has no character in the legend\n",
                        in.c_str(), level + 1, k / Columns + 1, k % Columns + 1, cell.kind,
                        cell.frame, double(std::bit_cast<float>(GetWord(record + 12))),
                        double(std::bit_cast<float>(GetWord(record + 16))),
                        double(std::bit_cast<float>(GetWord(record + 20))));
                return 1;
            }
            text += symbol;
            if (k % Columns == Columns - 1)
                text += '\n';
        }
        texts.push_back(text);
    }
    // Written only once the whole file has been checked, so a bad file leaves OUTDIR alone. The
    // level titles are in the level texts; set.txt keeps the rest.
    if (hasText) {
        LevelSetInfo rest = info;
        rest.levelTitles.assign(SetLevelCount, "");
        if (!WriteWhole((std::filesystem::path(dir) / "set.txt").string(), LevelSetText(rest)))
            return 1;
    }
    for (int level = 0; level < LevelCount; ++level) {
        std::string path = LevelFileName(dir, level);
        // A failed write stops the dump; files written before it, set.txt included, stay in place.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << texts[level];
        out.close();
        if (!out) {
            fprintf(stderr, "vxtool: cannot write '%s'\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

// The cells of a level as a level file holds them.
void ToBricks(const Cell* cells, Brick* bricks)
{
    // Fills the same fields PutCell writes, so levels from texts and from a level file reach
    // CheckSet in the same form.
    for (int k = 0; k < CellsPerLevel; ++k)
        bricks[k] = {0, cells[k].frame, cells[k].kind, 1.0f, CellX(k % Columns), CellY(k / Columns)};
}

// Lists at most the first six cells, with 0-based row and column: index 40 reads "row 2 column 6".
std::string CellList(const std::vector<int>& cells)
{
    std::string list;
    for (size_t i = 0; i < cells.size() && i < 6; ++i) {
        list += i ? ", " : "";
        list += "row " + std::to_string(cells[i] / Columns) + " column " +
                std::to_string(cells[i] % Columns);
    }
    return list;
}

// One line per warning, in the words of tools/levels/levels_check.py for its rules.
std::string CheckLine(const LevelWarning& warning)
{
    char other[16];
    switch (warning.kind) {
    case LevelWarningKind::NothingToClear: return "no brick that counts for clearing";
    case LevelWarningKind::InFreeRows: return "bricks in rows 22..29, where the paddle needs room";
    case LevelWarningKind::UnderHud: return "under the HUD: " + CellList(warning.cells);
    case LevelWarningKind::Overlapping: return "overlapping: " + CellList(warning.cells);
    case LevelWarningKind::OutsidePlayfield:
        return "outside the playfield: " + CellList(warning.cells);
    case LevelWarningKind::ShutIn: return "walled in by steel: " + CellList(warning.cells);
    case LevelWarningKind::SameAsOther:
        // otherLevel is 0-based; index 6 is named "007", like its text file.
        snprintf(other, sizeof other, "%03d", warning.otherLevel + 1);
        return std::string("the same as level ") + other;
    }
    // A kind the switch does not list prints the warning's own text.
    return warning.text;
}

int Check(const std::string& in)
{
    // Static, so the set lives outside the stack and starts zeroed. A level that is missing or
    // fails to parse keeps whatever the set held there and is marked not present.
    static SetBricks set;
    bool present[LevelCount];
    std::vector<std::string> names(LevelCount);
    std::vector<std::vector<std::string>> lines(LevelCount);    // each level's, in order
    if (std::filesystem::is_directory(in)) {
        for (int level = 0; level < LevelCount; ++level) {
            names[level] = LevelFileName(in, level);
            Cell cells[CellsPerLevel];
            present[level] = false;
            if (!std::filesystem::exists(names[level])) {
                lines[level].push_back("missing");
            } else if (std::string title; !ParseLevel(names[level], cells, &title)) {
                lines[level].push_back(
                    "not 30 rows of 17 known characters (vxtool levels build says where)");
            } else {
                ToBricks(cells, set[level]);
                present[level] = true;
            }
        }
    } else {
        std::vector<uint8_t> bytes;
        if (!ReadLevelFileBytes(in, &bytes))
            return 1;
        // The whole file is copied into the set byte for byte, and every level counts as present.
        std::memcpy(set, bytes.data(), LevelFileSize);
        for (int level = 0; level < LevelCount; ++level) {
            present[level] = true;
            names[level] = in + ": level " + std::to_string(level + 1);
        }
    }
    // Lines are grouped by level, so the output runs in level order, with a level's missing or
    // parse line before its warnings.
    for (const LevelWarning& warning : CheckSet(set, present))
        lines[warning.level].push_back(CheckLine(warning));
    int problems = 0;
    for (int level = 0; level < LevelCount; ++level) {
        for (const std::string& line : lines[level]) {
            printf("%s: %s\n", names[level].c_str(), line.c_str());
            ++problems;
        }
    }
    // Flushed so the count is out before the exit code is returned.
    printf("%d problem(s)\n", problems);
    fflush(stdout);
    return problems ? 1 : 0;
}

}    // namespace

int LevelsCommand(const Arguments& args)
{
    // "check" takes one argument, "build" and "dump" two each; anything else prints the usage on
    // stderr and exits 2.
    if (args.size() == 1 && args[0] == "--help") {
        fputs(levelsUsage, stdout);
        return 0;
    }
    if (args.size() == 2 && args[0] == "check")
        return Check(args[1]);
    if (args.size() != 3 || (args[0] != "build" && args[0] != "dump")) {
        fputs(levelsUsage, stderr);
        return 2;
    }
    return args[0] == "build" ? Build(args[1], args[2]) : Dump(args[1], args[2]);
}
