// The game's own data: the folder it is read from and the level file (data_folder.cpp,
// level_file.cpp).
#pragma once

#include <string>

extern std::string dataFolder;          // where data/ is read from, ending with '/'; empty: the working folder
void FindDataFolder();                  // the working folder, beside the executable, or share/games/marivole
std::string DataPath(const char* name); // a file of the game's own data, e.g. "data\\MV.VPF"
bool MayWriteDataFolder();              // the data folder is the one the game was started in

void LoadLevels();
void SaveLevels();
bool ReadLevels();                      // false: no level file, the one-brick layout made instead
const std::string& LevelFileProblem();  // what is wrong with the level file; "" when it is usable
void RemoveStaleLevelTemporaries();
