// The highscore file: the ten-row table enciphered with the data-file transform, so that it
// cannot be read or edited by hand.
//
// Two games may run on one player's folder at once, so the file is the table they share: every
// write reads it again under a lock, puts in the rows this game has entered and writes it whole,
// and the replays' index moves with the rows it links.
#include "game/data_file_key.h"
#include "game/game_state.h"
#include "game/level_sets.h"
#include "game/player_files.h"
#include "game/replays.h"

#include <bit>
#include <cstring>

using namespace vx;

static_assert(std::endian::native == std::endian::little,
              "the highscore table's scores are little-endian in the file");

static const char HighscoreLock[] = "highscores.lock";
constexpr int TableSize = int(sizeof game.highscores);     // 360
constexpr int TransformHeader = 17;                        // what the transform adds
constexpr int StoredSize = TableSize + TransformHeader;    // 377

// Rows this game entered that the file does not hold yet, each with its game's replay.
struct NewRow {
    HighscoreRow row;
    std::string replay;
};
static std::vector<NewRow> unwritten;

int LockTable()
{
    return FileLock(HighscoreLock, 1);
}

// The file's rows over the table; false when there is no file.
static bool ReadTable(HighscoreRow* table)
{
    const std::string path = SetHighscoreFile();
    if (FileType(path.c_str()) == 0)
        return false;
    uint8_t stored[StoredSize];
    int file = FileOpenRead(path.c_str());
    int got = FileReadBytes(stored, file, 0, StoredSize);
    FileClose(file);
    // Only the bytes the file held are deciphered: a cut-off file then fills just the rows it
    // covers instead of spreading keystream over the rest of the table.
    int plain = DecryptData(stored, got, DataFileKey);
    BufferReadBytes(plain, 0, table, TableSize);
    BufferFree(plain);
    return true;
}

void LoadHighscores()
{
    if (!ReadHighscores())
        WriteHighscores();
}

bool ReadHighscores()
{
    RemoveStaleTemporaries(SetHighscoreFile().c_str());
    if (!ReadTable(game.highscores)) {
        std::memset(game.highscores, 0, sizeof game.highscores);
        return false;
    }
    return true;
}

//------------------------------------------------------------------------------------------------
// The table shared with other games
//------------------------------------------------------------------------------------------------

struct Entry {
    HighscoreRow row;
    std::string replay;
};

static bool SameRow(const HighscoreRow& a, const HighscoreRow& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Where a new score goes: above the first row it beats, below the rows it ties.
static int Insert(std::vector<Entry>& rows, const Entry& entry)
{
    size_t at = 0;
    while (at < rows.size() && entry.row.score <= rows[at].row.score)
        at++;
    rows.insert(rows.begin() + long(at), entry);
    return int(at);
}

// The table as the file holds it now, with the rows this game shows that the file lacks (the file
// removed or cut short meanwhile; a row pushed out by another game's falls out again) and then
// the rows this game entered. lastNew: where the last row entered stands, -1 when it is out.
static std::vector<Entry> MergedTable(int* lastNew)
{
    std::vector<HighscoreRow> shown(game.highscores, game.highscores + HighscoreRows);
    for (const NewRow& n : unwritten)
        for (auto row = shown.begin(); row != shown.end(); ++row)
            if (SameRow(*row, n.row)) {
                shown.erase(row);
                break;
            }

    std::vector<Entry> rows;
    HighscoreRow file[HighscoreRows] = {};
    if (ReadTable(file)) {
        std::vector<std::string> replays = TableReplays(file, HighscoreRows);
        for (int i = 0; i < HighscoreRows; i++)
            rows.push_back({file[i], replays[size_t(i)]});
        // A row both tables hold is one row, however many games have shown it.
        bool matched[HighscoreRows] = {};
        for (const HighscoreRow& row : shown) {
            int i = 0;
            while (i < HighscoreRows && (matched[i] || !SameRow(row, file[i])))
                i++;
            if (i < HighscoreRows)
                matched[i] = true;
            else
                Insert(rows, {row, "-"});
        }
    } else {
        std::vector<std::string> replays = TableReplays(shown.data(), int(shown.size()));
        for (size_t i = 0; i < shown.size(); i++)
            rows.push_back({shown[i], replays[i]});
    }
    *lastNew = -1;
    for (const NewRow& n : unwritten)
        *lastNew = Insert(rows, {n.row, n.replay});
    if (*lastNew >= HighscoreRows)
        *lastNew = -1;
    rows.resize(HighscoreRows, Entry{HighscoreRow{}, "-"});
    return rows;
}

static void Show(const std::vector<Entry>& rows)
{
    for (int i = 0; i < HighscoreRows; i++)
        game.highscores[i] = rows[size_t(i)].row;
}

void RefreshHighscores()
{
    int lastNew;
    Show(MergedTable(&lastNew));
}

// Merges and writes the table and its index as one step for every other game; where the last row
// entered stands.
static int KeepTable()
{
    int lock = LockTable();
    int lastNew;
    std::vector<Entry> rows = MergedTable(&lastNew);
    Show(rows);
    int stored = EncryptData(game.highscores, TableSize, DataFileKey);
    // Without the enciphered table there is nothing to write; the old file stays.
    const std::string path = SetHighscoreFile();
    bool written = BufferSize(stored) == StoredSize && MakeSetFolder() &&
                   FileReplace(path.c_str(), BufferData(stored), StoredSize);
    if (!written && BufferSize(stored) == StoredSize)
        SayPlayerFilesNotKept("cannot write " + std::string(CurrentFolder().c_str()) + "/" + path);
    BufferFree(stored);
    if (written) {
        std::vector<std::string> replays;
        for (const Entry& e : rows)
            replays.push_back(e.replay);
        WriteTableReplays(replays);
        unwritten.clear();
    }
    FileUnlock(lock);
    return lastNew;
}

void WriteHighscores()
{
    KeepTable();
}

int KeepNewHighscore(int row, const std::string& replay)
{
    unwritten.push_back({game.highscores[row], replay.empty() ? "-" : replay});
    return KeepTable();
}
