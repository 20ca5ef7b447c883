// The player's folder and the files the game keeps there: the highscore table and the save
// (player_folder.cpp, player_files.cpp, highscore_file.cpp, save_file.cpp, sudden_end.cpp).
#pragma once

#include <cstdint>
#include <string>

std::string PlayerFolder();             // ends with '/'
bool MakePlayerFolder(const std::string& path);  // each missing folder made (0700); true when there
void EnterPlayerFolder();               // the player folder becomes the working folder (or a throwaway one)
void SayPlayerFilesNotKept(const std::string& why);  // once a run, on stderr and in the log

void LoadHighscores();
bool ReadHighscores();                  // false: no highscore file, the empty table made instead
void RefreshHighscores();               // the table as the file holds it now, with this game's rows
int KeepNewHighscore(int row, const std::string& replay);  // the row just named into the file with its game; where it stands now, -1 when out
int LockTable();                        // the table and its replays' index to this game alone, until FileUnlock
void WriteHighscores();

void WriteSave(int32_t level, int32_t lives, uint32_t score, uint32_t nextLife);
void SaveLeftGame(int32_t level);       // the game left at level as Escape leaves it
void ReadSave();
bool GameCouldBeSaved(int32_t level, int32_t lives, uint32_t score, uint32_t nextLife);  // some game could reach these numbers
bool HoldSave();                        // this game may write the save: no other game holds it
void ReleaseSave();                     // the save left to the next game that asks
void RemoveStaleSaveTemporaries();
void KeepGameOnSuddenEnd();             // a page hidden or closed in play saves the level
void KeepLevelOnSuddenEnd(int32_t level);   // the level played now (-1: none)
