// Level sets: a level file and the text file beside it (the set's title, author and level
// titles). The game folder's data/levels.mv is the shipped set when it is the file the build made
// (known by its digest); the player's own sets are levels/*.mv in the player's folder. Each set
// keeps its own highscore table, save and table index (level_sets.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int SetLevelCount = 100;
extern const uint64_t ShippedLevelDigest;   // the digest of the data/levels.mv the build makes

// What a set's text file holds.
struct LevelSetInfo {
    std::string title, author;
    std::vector<std::string> levelTitles = std::vector<std::string>(SetLevelCount);  // "" untitled

    bool operator==(const LevelSetInfo&) const = default;
};

// Reads "title = ...", "author = ...", "level N = ..."; '#' lines and blank lines are skipped.
// Anything else is a warning ("NAME:LINE: ..."), never fatal. Fields the text lacks stay as given.
void ParseLevelSetText(const std::string& text, const std::string& name, LevelSetInfo* info,
                       std::vector<std::string>* warnings);
std::string LevelSetText(const LevelSetInfo& info);     // what ParseLevelSetText reads back
std::string LevelSetTextPath(const std::string& levelFile);  // "x/harbour.mv" -> "x/harbour.txt"
std::string LevelSetName(const std::string& levelFile);      // "x/harbour.mv" -> "harbour"

struct LevelSet {
    std::string levelFile;      // full path of its level file
    std::string key;            // "" for the shipped set; else what its files in levels/ are named
    LevelSetInfo info;          // title from the file name when it has no text file
    bool gameFolder = false;    // the game folder's data/levels.mv, shipped or not
};

std::vector<LevelSet> ListLevelSets();  // the game folder's set, then the player's levels/*.mv by name
const LevelSet& PlayedSet();            // the set being played (the game folder's unless chosen)
void PlayLevelSet(const std::string& levelFile);  // "" goes back to the game folder's set
void RefreshPlayedSet();                // the game folder's file looked at again (read after every game)
void GameFolderLevelsWritten(const void* bytes, size_t size);  // the layout this run wrote there
bool FindLevelSet(uint64_t digest, LevelSet* set);  // the set whose level file has this digest
uint64_t LevelFileBytesDigest(const std::string& path);  // 0 when it cannot be read

// The played set's files, relative to the player's folder (the working folder).
std::string SetHighscoreFile();         // "highscores.MV" or "levels/<key>.highscores"
std::string SetSaveFile();              // "Data\\mv.sav" or "levels/<key>.sav"
std::string SetTableIndex();            // in replays/: "table.txt" or "table-<key>.txt"
bool MakeSetFolder();                   // levels/ made when the played set keeps its files there
