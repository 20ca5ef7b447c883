// Every game is recorded: the state it starts from, the input of each frame, digests along the
// way and where it ended, written whole to the player's replays folder when it ends. The folder
// keeps the latest games and the game of every row of the highscore table, whose index is
// written with the table (highscore_file.cpp).
#include "game/game_data.h"
#include "game/game_speed.h"
#include "game/game_state.h"
#include "game/level_sets.h"
#include "game/player_files.h"
#include "game/replays.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace vx;

static Replay current;
static bool recording;
static std::string lastName;
static int lastSpeed = FullGameSpeed;     // the game speed of that game


std::string ReplayFolder()
{
    return PlayerFolder() + "replays/";
}

std::string LastReplayName()
{
    return lastName;
}

// Every interval of frames the state is noted, so a replay that goes its own way can say where.
static void NoteDigest()
{
    int frames = JournalFrames();
    if (frames > 0 && frames % ReplayDigestInterval == 0 &&
        current.digests.size() < size_t(frames / ReplayDigestInterval))
        current.digests.push_back(uint32_t(GameStateDigest()));
}

void BeginGameRecording()
{
    recording = false;
    if (JournalPlaying())
        return;
    current = Replay();
    current.levelDigest = LevelFileDigest();
    current.packDigest = PackDigest();
    current.recordedAt = int64_t(CalendarSeconds());
    RndPosition(&current.seed, &current.draws);
    current.startLevel = game.levelNumber;
    current.startLives = game.lives;
    current.startScore = game.score;
    current.startNextLife = game.nextLifeScore;
    current.snapshot = SaveGameSnapshot();
    current.keys = activeKeys;
    JournalRecord();
    SetFrameHook(NoteDigest);
    recording = true;
}

//------------------------------------------------------------------------------------------------
// The folder
//------------------------------------------------------------------------------------------------

static std::vector<std::string> ListReplays()
{
    std::vector<std::string> names;
    int folder = FolderOpen(ReplayFolder().c_str());
    if (!folder)
        return names;
    for (VString name = FolderNext(folder); Len(name) > 0; name = FolderNext(folder)) {
        std::string n = name.c_str();
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".mvr") == 0)
            names.push_back(n);
    }
    FolderClose(folder);
    std::sort(names.begin(), names.end());
    return names;
}

// Replays and the index are written whole, beside themselves; a run killed while writing one
// leaves "<name>.XXXXXX", which the engine removes once it knows the name it belongs to.
void RemoveStaleReplayTemporaries()
{
    std::vector<std::string> bases;
    int folder = FolderOpen(ReplayFolder().c_str());
    if (!folder)
        return;
    for (VString name = FolderNext(folder); Len(name) > 0; name = FolderNext(folder)) {
        std::string n = name.c_str();
        if (n.size() < 8 || n[n.size() - 7] != '.')
            continue;
        std::string base = n.substr(0, n.size() - 7);
        if (base == SetTableIndex() || (base.size() > 4 && base.compare(base.size() - 4, 4, ".mvr") == 0))
            bases.push_back(base);
    }
    FolderClose(folder);
    for (const std::string& base : bases)
        RemoveStaleTemporaries((ReplayFolder() + base).c_str());
}

// The table's index: one line per row, "<replay file> <score>", or "-" for none, and the game
// speed after them when the row's game was played slower than full speed. The speed stays with
// the row even once its replay is gone; a line without one was played at full speed.
static std::vector<std::string> ReadIndex(std::vector<uint32_t>* scores,
                                          std::vector<int>* speeds = nullptr,
                                          const std::string& index = SetTableIndex())
{
    std::vector<std::string> files(HighscoreRows, "-");
    scores->assign(HighscoreRows, 0);
    if (speeds)
        speeds->assign(HighscoreRows, FullGameSpeed);
    int file = FileOpenRead((ReplayFolder() + index).c_str());
    if (!file)
        return files;
    for (int row = 0; row < HighscoreRows && !FileEof(file); row++) {
        std::string line = FileReadLine(file).c_str();
        char name[64];
        unsigned long score = 0;
        int speed = FullGameSpeed;
        int fields = sscanf(line.c_str(), "%63s %lu %d", name, &score, &speed);
        if (fields >= 2 && line.find('/') == std::string::npos &&
            line.find("..") == std::string::npos) {
            files[size_t(row)] = name;
            (*scores)[size_t(row)] = uint32_t(score);
            if (speeds && fields == 3 && GameSpeedAllowed(speed))
                (*speeds)[size_t(row)] = speed;
        }
    }
    FileClose(file);
    return files;
}

// The game speed a linked replay was played at, as the index has it, or as this run recorded it.
static int LinkedSpeed(const std::string& file, const std::vector<std::string>& indexed,
                       const std::vector<int>& speeds)
{
    if (file == "-")
        return FullGameSpeed;
    for (size_t i = 0; i < indexed.size(); i++)
        if (indexed[i] == file)
            return speeds[i];
    return file == lastName ? lastSpeed : FullGameSpeed;
}

// The index for the table the game shows, one replay file (or "-") per row. Written only when it
// changes, and the folder made only when there is a game to link.
void WriteTableReplays(const std::vector<std::string>& files)
{
    std::vector<uint32_t> oldScores;
    std::vector<int> oldSpeeds;
    std::vector<std::string> oldFiles = ReadIndex(&oldScores, &oldSpeeds);
    std::string text;
    bool anyGame = false;
    for (int row = 0; row < HighscoreRows; row++) {
        const std::string& linked = files[size_t(row)];
        text += linked + " " + std::to_string(game.highscores[row].score);
        int speed = LinkedSpeed(linked, oldFiles, oldSpeeds);
        if (speed != FullGameSpeed)
            text += " " + std::to_string(speed);
        text += "\n";
        anyGame = anyGame || linked != "-";
    }
    const std::string path = ReplayFolder() + SetTableIndex();
    if (FileType(path.c_str()) == 0 && !anyGame)
        return;
    std::string old(size_t(FileSize(path.c_str())), '\0');
    int file = FileOpenRead(path.c_str());
    old.resize(size_t(std::max(0, FileReadBytes(old.data(), file, 0, int(old.size())))));
    FileClose(file);
    if (old != text && MakePlayerFolder(ReplayFolder()))
        FileReplace(path.c_str(), text.data(), int(text.size()));
}

std::vector<std::string> TableReplays(const HighscoreRow* table, int rows)
{
    std::vector<uint32_t> scores;
    std::vector<std::string> files = ReadIndex(&scores);
    std::vector<std::string> linked;
    // A line written for another score belongs to a table that has changed since.
    for (int row = 0; row < rows && row < HighscoreRows; row++)
        linked.push_back(scores[size_t(row)] == table[row].score ? files[size_t(row)] : "-");
    return linked;
}

// The latest games stay, by the time each was recorded whatever its name or the clock now says,
// and every game the index links, and the one just recorded. Of the rest only plain files that
// read as replays go: anything else in the folder is not the game's to remove.
void PruneReplays()
{
    int lock = LockTable();
    // Every set's table keeps its games: table.txt and each other set's table-<name>.txt.
    std::vector<uint32_t> scores;
    std::vector<std::string> linked;
    int listing = FolderOpen(ReplayFolder().c_str());
    for (VString name = listing ? FolderNext(listing) : VString(""); Len(name) > 0; name = FolderNext(listing)) {
        std::string n = name.c_str();
        if (n.compare(0, 5, "table") == 0 && n.size() >= 9 && n.compare(n.size() - 4, 4, ".txt") == 0)
            for (const std::string& file : ReadIndex(&scores, nullptr, n))
                linked.push_back(file);
    }
    if (listing)
        FolderClose(listing);
    struct Recorded {
        int64_t at;
        std::string name;
    };
    std::vector<Recorded> games;
    for (const std::string& name : ListReplays()) {
        const std::string path = ReplayFolder() + name;
        Replay r;
        std::string error;
        if (FileIsRegular(path.c_str()) && ReadReplayFile(path.c_str(), &r, &error))
            games.push_back({r.recordedAt, name});
    }
    std::sort(games.begin(), games.end(), [](const Recorded& a, const Recorded& b) {
        return a.at != b.at ? a.at < b.at : a.name < b.name;
    });
    int extra = int(games.size()) - KeptReplays;
    for (int i = 0; i < extra; i++) {
        const std::string& name = games[size_t(i)].name;
        if (name != lastName && std::find(linked.begin(), linked.end(), name) == linked.end())
            FileDelete((ReplayFolder() + name).c_str());
    }
    FileUnlock(lock);
}

static std::string NewName(int64_t at)
{
    time_t t = time_t(at);
    const std::tm* utc = std::gmtime(&t);   // the game runs on one thread
    char stamp[32] = "replay";
    if (utc)
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", utc);
    for (int n = 1;; n++) {
        std::string name = std::string(stamp) + (n > 1 ? "-" + std::to_string(n) : "") + ".mvr";
        if (FileType((ReplayFolder() + name).c_str()) == 0)
            return name;
    }
}

void EndGameRecording(PlayResult result)
{
    if (!recording)
        return;
    recording = false;
    SetFrameHook(nullptr);
    JournalStop();
    current.journal.assign(JournalData(), JournalData() + JournalSize());
    current.frames = JournalFrames();
    current.endLevel = game.currentLevel;
    current.endLives = game.lives;
    current.endScore = game.score;
    current.endNextLife = game.nextLifeScore;
    current.ending = result == Quit ? ReplaySaved
                     : result == GameOver ? ReplayGameOver
                     : game.levelNumber >= LevelCount ? ReplayFinished : ReplayClosed;
    current.endDigest = GameStateDigest();
    current.gameSpeed = GameSpeedOfThisGame();

    lastName.clear();
    std::vector<uint8_t> bytes = EncodeReplay(current);
    if (bytes.empty() || !MakePlayerFolder(ReplayFolder())) {
        DebugLog("replay: the replays folder cannot be made; this game is not kept");
        return;
    }
    // Another game on the folder may be ending in the same second: the name is taken under the
    // lock, so that neither writes over the other's.
    int lock = LockTable();
    std::string name = NewName(current.recordedAt);
    bool written = FileReplace((ReplayFolder() + name).c_str(), bytes.data(), int(bytes.size()));
    FileUnlock(lock);
    if (!written) {
        DebugLog("replay: the game's replay cannot be written; it is not kept");
        return;
    }
    lastName = name;
    lastSpeed = current.gameSpeed;
}

//------------------------------------------------------------------------------------------------
// The highscore table's games
//------------------------------------------------------------------------------------------------

std::string RowReplay(int row)
{
    if (row < 0 || row >= HighscoreRows)
        return "";
    std::vector<uint32_t> scores;
    std::vector<std::string> files = ReadIndex(&scores);
    // The index follows the table it was written with; a row that changed since has no game.
    if (files[size_t(row)] == "-" || scores[size_t(row)] != game.highscores[row].score)
        return "";
    std::string path = ReplayFolder() + files[size_t(row)];
    return FileType(path.c_str()) == 1 ? path : "";
}

std::string BestReplay()
{
    // A file the game cannot play is passed over, as if it were not there.
    for (int row = 0; row < HighscoreRows; row++) {
        std::string path = RowReplay(row);
        Replay r;
        std::string error;
        if (!path.empty() && ReadReplayFile(path.c_str(), &r, &error))
            return path;
    }
    std::string best;
    uint32_t bestScore = 0;
    for (const std::string& name : ListReplays()) {
        Replay r;
        std::string error;
        std::string path = ReplayFolder() + name;
        if (ReadReplayFile(path.c_str(), &r, &error) && r.frames > 0 &&
            (best.empty() || r.endScore > bestScore)) {
            best = path;
            bestScore = r.endScore;
        }
    }
    if (!best.empty())
        return best;
    std::string demo = DataPath("data/demo.mvr");
    return FileType(demo.c_str()) == 1 ? demo : "";
}

int RowGameSpeed(int row)
{
    if (row < 0 || row >= HighscoreRows)
        return FullGameSpeed;
    std::vector<uint32_t> scores;
    std::vector<int> speeds;
    std::vector<std::string> files = ReadIndex(&scores, &speeds);
    if (files[size_t(row)] == "-" || scores[size_t(row)] != game.highscores[row].score)
        return FullGameSpeed;
    return speeds[size_t(row)];
}
