// Replays: a whole game recorded as its start, its input and digests of its state, written to
// the player's folder, watched or verified (replay_state.cpp, replay_checks.cpp, replay_file.cpp,
// replay_record.cpp, replay_watch.cpp).
#pragma once

#include "engine/vantrex.h"
#include "game/game_state.h"
#include "game/key_bindings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int ReplayDigestInterval = 60;    // frames between the state digests a replay keeps
constexpr int KeptReplays = 20;             // the latest games kept, besides the table's

enum ReplayEnding : int32_t { ReplayGameOver = 0, ReplayFinished = 1, ReplaySaved = 2, ReplayClosed = 3 };

struct Replay {
    uint64_t levelDigest = 0, packDigest = 0;  // the data it was played with
    int64_t recordedAt = 0;                 // seconds since 1970, when it started
    uint32_t seed = 0;                      // the random generator's position at the start
    uint64_t draws = 0;
    int32_t startLevel = 0, startLives = 0;
    uint32_t startScore = 0, startNextLife = 0;
    int32_t endLevel = 0, endLives = 0;     // the level last played, 0-based
    uint32_t endScore = 0, endNextLife = 0;
    int32_t ending = 0;                     // ReplayEnding
    uint64_t endDigest = 0;                 // GameStateDigest when the game ended
    int32_t frames = 0;                     // frame steps of the game
    std::vector<uint32_t> digests;          // low 32 bits of GameStateDigest every interval
    std::vector<uint8_t> snapshot;          // SaveGameSnapshot at the start
    std::vector<uint8_t> journal;           // the engine's input journal
    int32_t gameSpeed = 100;                // the share of 60 frames a second it was played at
    KeyBindings keys;                       // the keys play read
    int32_t fileVersion = 2;                // the file's format, as read
};

struct SnapshotSizes {                  // the image sizes a snapshot holds
    int32_t paddleWidth = 0;
    int32_t cloudWidth[CloudCount] = {}, cloudHeight[CloudCount] = {};
};

std::vector<uint8_t> SaveGameSnapshot();
bool LoadGameSnapshot(const std::vector<uint8_t>& bytes);   // false (nothing changed) when it does not fit
bool ReadGameSnapshot(const std::vector<uint8_t>& bytes, GameState* into, SnapshotSizes* sizes);  // its fields only, no image touched; false when it does not fit
std::vector<uint8_t> WriteGameSnapshot(const GameState& state, const SnapshotSizes& sizes);  // a snapshot of a record of one's own
uint64_t GameStateDigest();             // the snapshot, the level's bricks and the random position
uint64_t DigestBytes(uint64_t hash, const void* bytes, size_t count);  // FNV-1a 64 onwards

std::vector<uint8_t> EncodeReplay(const Replay& replay);
bool DecodeReplay(const uint8_t* bytes, size_t size, Replay* replay, std::string* error);
std::string ReplayProblem(const Replay& replay);   // the first value no game could have recorded; "" when there is none
bool ReadReplayFile(const vx::VString& path, Replay* replay, std::string* error);
uint64_t LevelFileDigest();
uint64_t PackDigest();
const char* ReplayEndingName(int ending);

void RemoveStaleReplayTemporaries();
void BeginGameRecording();              // the game about to be played is recorded
void EndGameRecording(PlayResult result);  // written whole to the replays folder
std::string ReplayFolder();             // the player's replays, ending with '/'
std::string LastReplayName();          // the file of the game last recorded, "" when none
std::vector<std::string> TableReplays(const HighscoreRow* table, int rows);  // each row's replay file as the index links it, "-" for none
void WriteTableReplays(const std::vector<std::string>& files);  // the index for the table shown, one file or "-" a row
void PruneReplays();                    // the latest games, the table's and the last one stay
std::string RowReplay(int row);         // the path of a table row's replay, "" when none
int RowGameSpeed(int row);              // the game speed a table row was played at, 100 when not known
std::string BestReplay();               // the table's best, else the best kept, else the demo

enum WatchMode { WatchViewer, WatchAttract, WatchVerify };
bool WatchReplay(const std::string& path, WatchMode mode, std::string* error);
// A replay from a file of version 1 plays: its game was played where the serve could not be paused
// and the pause had no doors to the options and help, and plays again so.
bool FirstVersionReplayPlaying();
int ReplayMain(int argc, char** argv);  // --replay: show or verify, then end; the exit code
int VerifyReplay(const std::string& path);  // headless from the start: plays it, prints the ends; 0 same, 1 differs, 2 unusable
