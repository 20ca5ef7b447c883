// Level sets. The shipped set is the game folder's data/levels.mv when its digest is the one the
// build made; it keeps the files it always had (highscores.MV, data/mv.sav, replays/table.txt)
// and is never written. Any other set keeps its table, save and table index under levels/ in the
// player's folder: a player's set by its file name, so that its scores stay with it while it is
// edited; a changed data/levels.mv by its digest, since its name says nothing about which levels
// it holds, and each different file gets its own table.
#include "engine/vantrex.h"
#include "game/level_sets.h"
#include "game/game_data.h"
#include "game/player_files.h"
#include "game/replays.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

using namespace vx;

// tests/test_level_sets.cpp checks that the build's data/levels.mv has this digest: a change to
// levels/*.txt changes it here too.
const uint64_t ShippedLevelDigest = 0x7d334a73873ea144ull;

//------------------------------------------------------------------------------------------------
// The text file
//------------------------------------------------------------------------------------------------

static std::string Trim(const std::string& s)
{
    // Blanks, tabs and carriage returns are cut from both ends, so a file saved with CRLF line
    // ends parses the same as one with LF ends; a string of nothing but those characters gives "".
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return "";
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// A title is one line of printable text, short enough to be drawn.
static std::string CleanValue(const std::string& s)
{
    // Bytes below 0x20 and DEL are dropped, not replaced, and bytes from 0x80 up are kept through
    // the unsigned cast; the result is cut to 80 bytes before trimming, so " a\tb " gives "ab".
    std::string out;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            out += c;
    if (out.size() > 80)
        out.resize(80);
    return Trim(out);
}

void ParseLevelSetText(const std::string& text, const std::string& name, LevelSetInfo* info,
                       std::vector<std::string>* warnings)
{
    // A shorter vector handed in is grown to SetLevelCount entries before any "level N" line
    // indexes it; titles already there are kept.
    info->levelTitles.resize(SetLevelCount);
    size_t at = 0;
    // Blank and '#' lines are counted too, so the numbers in warnings are the file's own line
    // numbers; a last line without '\n' is still read because end falls back to text.size().
    for (int lineNumber = 1; at < text.size(); lineNumber++) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trim(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        // With warnings null, bad lines are skipped without a word.
        auto warn = [&](const std::string& what) {
            if (warnings)
                warnings->push_back(name + ":" + std::to_string(lineNumber) + ": " + what);
        };
        // Only the first '=' splits the line, so a value may itself contain '='.
        size_t equals = line.find('=');
        if (equals == std::string::npos) {
            warn("not a 'name = value' line, skipped");
            continue;
        }
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = CleanValue(line.substr(equals + 1));
        int level = 0;
        char rest = 0;
        if (key == "title") {
            info->title = value;
        } else if (key == "author") {
            info->author = value;
        } else if (sscanf(key.c_str(), "level %d%c", &level, &rest) == 1) {
            if (level < 1 || level > SetLevelCount)
                warn("there is no level " + std::to_string(level) + ", skipped");
            else
                info->levelTitles[size_t(level - 1)] = value;
        } else {
            warn("unknown name '" + key + "', skipped");
        }
    }
}

std::string LevelSetText(const LevelSetInfo& info)
{
    std::string text = "# a Marivole level set\ntitle = " + info.title + "\nauthor = " + info.author + "\n";
    // Levels without a title are left out, and titles past SetLevelCount are not written, so
    // parsing the text back yields the same 100 entries.
    for (size_t i = 0; i < info.levelTitles.size() && i < size_t(SetLevelCount); i++)
        if (!info.levelTitles[i].empty())
            text += "level " + std::to_string(i + 1) + " = " + info.levelTitles[i] + "\n";
    return text;
}

static bool EndsWith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string LevelSetTextPath(const std::string& levelFile)
{
    // "x/harbour.mv" becomes "x/harbour.txt"; any other name gets ".txt" added, so "x/set.dat"
    // becomes "x/set.dat.txt".
    if (EndsWith(levelFile, ".mv"))
        return levelFile.substr(0, levelFile.size() - 3) + ".txt";
    return levelFile + ".txt";
}

std::string LevelSetName(const std::string& levelFile)
{
    // Both separators are accepted, since paths reach here built with either.
    size_t slash = levelFile.find_last_of("/\\");
    std::string name = slash == std::string::npos ? levelFile : levelFile.substr(slash + 1);
    return EndsWith(name, ".mv") ? name.substr(0, name.size() - 3) : name;
}

//------------------------------------------------------------------------------------------------
// The sets on disk
//------------------------------------------------------------------------------------------------

uint64_t LevelFileBytesDigest(const std::string& path)
{
    int file = FileOpenRead(path.c_str());
    if (!file)
        return 0;
    // The file is folded into the running digest in 64 KiB blocks. Only a file that cannot be
    // opened gives 0, and FindLevelSet treats 0 as "no digest"; an empty file gives the starting
    // value.
    uint64_t hash = 0xCBF29CE484222325ull;
    static uint8_t block[65536];
    for (;;) {
        int got = FileReadBytes(block, file, 0, int(sizeof block));
        if (got <= 0)
            break;
        hash = DigestBytes(hash, block, size_t(got));
    }
    FileClose(file);
    return hash;
}

static std::string ReadText(const std::string& path)
{
    // Anything FileType does not report as 1, and any size of zero or over 1 MiB, reads as empty
    // text, which the parser treats as a file with no lines. The string is cut to the bytes
    // actually read.
    if (FileType(path.c_str()) != 1)
        return "";
    int size = FileSize(path.c_str());
    if (size <= 0 || size > (1 << 20))
        return "";
    std::string text(size_t(size), '\0');
    int file = FileOpenRead(path.c_str());
    int got = FileReadBytes(text.data(), file, 0, size);
    FileClose(file);
    text.resize(size_t(std::max(got, 0)));
    return text;
}

static LevelSetInfo ReadInfo(const std::string& levelFile, const std::string& defaultTitle)
{
    // The default is set before parsing so that text without a title keeps it, and it is set again
    // afterwards for a "title =" line with an empty value.
    LevelSetInfo info;
    info.title = defaultTitle;
    const std::string textPath = LevelSetTextPath(levelFile);
    std::vector<std::string> warnings;
    ParseLevelSetText(ReadText(textPath), textPath, &info, &warnings);
    for (const std::string& w : warnings)
        DebugLog(("level set: " + w).c_str());
    if (info.title.empty())
        info.title = defaultTitle;
    return info;
}

static std::string GameFolderLevelFile()
{
    return DataPath("data/levels.mv");
}

static std::string PlayerSetFolder()
{
    return PlayerFolder() + "levels/";
}

// The one-brick layout a run writes when the game folder has no level file stays the shipped
// set's for that run.
static uint64_t writtenDigest;

void GameFolderLevelsWritten(const void* bytes, size_t size)
{
    // It starts from the same value as LevelFileBytesDigest, so when this run's layout is read
    // back its digest equals writtenDigest, and GameFolderSet still treats it as the shipped set.
    writtenDigest = DigestBytes(0xCBF29CE484222325ull, bytes, size);
}

static LevelSet GameFolderSet()
{
    LevelSet set;
    set.levelFile = GameFolderLevelFile();
    set.gameFolder = true;
    uint64_t digest = LevelFileBytesDigest(set.levelFile);
    // A missing or damaged file is not played at all: it keeps the shipped set's names, which
    // nothing then writes.
    const bool other = digest != 0 && digest != ShippedLevelDigest && digest != writtenDigest &&
                       FileSize(set.levelFile.c_str()) == SetLevelCount * 510 * 24;
    if (other) {
        char key[40];
        snprintf(key, sizeof key, "game-folder-%016" PRIx64, digest);
        set.key = key;
    }
    set.info = ReadInfo(set.levelFile, other ? "Game folder's levels" : "Marivole");
    return set;
}

static LevelSet PlayerSet(const std::string& levelFile)
{
    LevelSet set;
    set.levelFile = levelFile;
    // The key is the bare file name, so levels/harbour.mv keeps levels/harbour.highscores and
    // levels/harbour.sav.
    set.key = LevelSetName(levelFile);
    set.info = ReadInfo(levelFile, set.key);
    return set;
}

static std::vector<std::string> PlayerSetFiles()
{
    std::vector<std::string> files;
    const std::string folder = PlayerSetFolder();
    int listing = FolderOpen(folder.c_str());
    if (!listing)
        return files;
    // The listing ends at the first empty name. A name of just ".mv" is excluded by the size test,
    // and sorting the full paths of one folder orders the sets by file name.
    for (VString name = FolderNext(listing); Len(name) > 0; name = FolderNext(listing)) {
        std::string n = name.c_str();
        if (n.size() > 3 && EndsWith(n, ".mv") && FileIsRegular((folder + n).c_str()))
            files.push_back(folder + n);
    }
    FolderClose(listing);
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<LevelSet> ListLevelSets()
{
    // The game folder's set is always the first entry, even when its file is missing.
    std::vector<LevelSet> sets = {GameFolderSet()};
    for (const std::string& file : PlayerSetFiles())
        sets.push_back(PlayerSet(file));
    return sets;
}

static LevelSet played;
static bool chosen;

const LevelSet& PlayedSet()
{
    // The set is chosen lazily: the first call picks the game folder's set.
    if (!chosen) {
        played = GameFolderSet();
        chosen = true;
    }
    return played;
}

void RefreshPlayedSet()
{
    // A player's set that has been chosen is kept as it is; the game folder's set is built again,
    // because its file can be written between games and a new digest gives it a new key.
    if (!chosen || played.gameFolder)
        played = GameFolderSet();
    chosen = true;
}

static std::string Absolute(const std::string& path)
{
    // Relative paths are made full, so the game folder's file is recognised at 604 however the
    // path was written; when FullPath gives "", the path is kept as given.
    if (path.empty() || path[0] == '/')
        return path;
    std::string full = FullPath(path.c_str()).c_str();
    return full.empty() ? path : full;
}

void PlayLevelSet(const std::string& levelFile)
{
    const std::string path = Absolute(levelFile);
    if (path.empty() || path == Absolute(GameFolderLevelFile()))
        played = GameFolderSet();
    else
        played = PlayerSet(path);
    chosen = true;
}

bool FindLevelSet(uint64_t digest, LevelSet* set)
{
    // 0 is the digest of an unreadable file, so it never names a set.
    if (digest == 0)
        return false;
    // Matches are tried in order: the played set first, then the game folder's file, then the
    // player's files in sorted order. The first match wins, so identical files resolve to the one
    // being played.
    if (chosen && LevelFileBytesDigest(played.levelFile) == digest) {
        *set = played;
        return true;
    }
    if (LevelFileBytesDigest(GameFolderLevelFile()) == digest) {
        *set = GameFolderSet();
        return true;
    }
    for (const std::string& file : PlayerSetFiles())
        if (LevelFileBytesDigest(file) == digest) {
            *set = PlayerSet(file);
            return true;
        }
    return false;
}

std::string SetHighscoreFile()
{
    const std::string& key = PlayedSet().key;
    // The shipped set (empty key) keeps its historic file names; every other set gets files named
    // by its key under levels/.
    return key.empty() ? "highscores.MV" : "levels/" + key + ".highscores";
}

std::string SetSaveFile()
{
    const std::string& key = PlayedSet().key;
    return key.empty() ? "Data\\mv.sav" : "levels/" + key + ".sav";
}

std::string SetTableIndex()
{
    const std::string& key = PlayedSet().key;
    return key.empty() ? "table.txt" : "table-" + key + ".txt";
}

bool MakeSetFolder()
{
    // Only a keyed set needs levels/; for the shipped set this is true without making anything.
    return PlayedSet().key.empty() || MakePlayerFolder("levels");
}
