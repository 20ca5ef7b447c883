// Unsaved edits kept in the player's folder and offered back. Each set has one recovery file,
// levels/recovery/<digest of the level file's path>.mvedit, replaced whole at every write:
//
//   "MVEDIT1\n", then four little-endian 32-bit lengths (path, time written, titles text, 0) and a
//   64-bit digest of everything after the header; then the path, the time written ("07 MAR 2005
//   13:05:59"), the titles as the set's text file holds them, and the level file's bytes.
//
// A file that does not hold together (short, long, its digest wrong, another set's path) is
// ignored with a note, never trusted.
#include "engine/vantrex.h"
#include "game/editor/editor.h"
#include "game/player_files.h"
#include "game/replays.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace vx;

namespace {

constexpr char Magic[8] = {'M', 'V', 'E', 'D', 'I', 'T', '1', '\n'};
constexpr size_t HeaderBytes = 8 + 4 * 4 + 8;
constexpr size_t LevelBytes = sizeof(SetBricks);
constexpr uint64_t DigestStart = 0xCBF29CE484222325ull;
constexpr uint32_t RecoveryInterval = 5000;   // milliseconds between two looks at the set

// What this run last wrote to the set's recovery file, and when it last looked.
std::string writtenFor;
uint64_t writtenDigest;
bool looked;
uint32_t lastLook;

std::string RecoveryFolder()
{
    return PlayerFolder() + "levels/recovery/";
}

std::string RecoveryPath()
{
    const std::string& path = editedSet.levelFile;
    char name[40];
    snprintf(name, sizeof name, "%016" PRIx64 ".mvedit", DigestBytes(DigestStart, path.data(), path.size()));
    return RecoveryFolder() + name;
}

uint64_t ContentDigest(const SetBricks& bricks, const std::string& text)
{
    return DigestBytes(DigestBytes(DigestStart, text.data(), text.size()), &bricks[0][0], LevelBytes);
}

void PutWord(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out.push_back(uint8_t(value >> (8 * i)));
}

uint64_t GetWord(const uint8_t* in, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; i++)
        value |= uint64_t(in[i]) << (8 * i);
    return value;
}

bool SameTitles(const LevelSetInfo& a, const LevelSetInfo& b)
{
    return a.title == b.title && a.author == b.author && a.levelTitles == b.levelTitles;
}

struct Recovered {
    std::string when;
    LevelSetInfo info;
    std::unique_ptr<SetBricks[]> bricks = std::make_unique<SetBricks[]>(1);
};

// Said once for each file: on the screen's opening note and in the log.
void NoteDamaged(const std::string& file, const char* why)
{
    const std::string note = "The recovery file " + file + " was ignored (" + why + ")";
    if (editedSet.startNote.find(note) != std::string::npos)
        return;
    DebugLog(("editor: " + note).c_str());
    editedSet.startNote += (editedSet.startNote.empty() ? "" : "\n") + note;
}

// False when there is no recovery file for the set, or it does not hold together.
bool ReadRecovery(Recovered* out)
{
    const std::string file = RecoveryPath();
    if (FileType(file.c_str()) == 0)
        return false;
    if (!FileIsRegular(file.c_str())) {
        NoteDamaged(file, "not a plain file");
        return false;
    }
    const int size = FileSize(file.c_str());
    if (size < int(HeaderBytes + LevelBytes) || size > int(HeaderBytes + LevelBytes) + (2 << 20)) {
        NoteDamaged(file, "its size is wrong");
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    int handle = FileOpenRead(file.c_str());
    const int got = handle ? FileReadBytes(bytes.data(), handle, 0, size) : 0;
    FileClose(handle);
    if (got != size) {
        NoteDamaged(file, "it could not be read");
        return false;
    }
    const uint64_t pathBytes = GetWord(&bytes[8], 4), whenBytes = GetWord(&bytes[12], 4);
    const uint64_t textBytes = GetWord(&bytes[16], 4);
    if (std::memcmp(bytes.data(), Magic, sizeof Magic) != 0 || GetWord(&bytes[20], 4) != 0 ||
        HeaderBytes + pathBytes + whenBytes + textBytes + LevelBytes != uint64_t(size) ||
        DigestBytes(DigestStart, &bytes[HeaderBytes], bytes.size() - HeaderBytes) != GetWord(&bytes[24], 8)) {
        NoteDamaged(file, "it is damaged");
        return false;
    }
    const char* at = reinterpret_cast<const char*>(&bytes[HeaderBytes]);
    if (std::string(at, pathBytes) != editedSet.levelFile) {
        NoteDamaged(file, "it belongs to another set");
        return false;
    }
    out->when.assign(at + pathBytes, whenBytes);
    const std::string text(at + pathBytes + whenBytes, textBytes);
    std::memcpy(out->bricks.get(), at + pathBytes + whenBytes + textBytes, LevelBytes);
    out->info = LevelSetInfo();
    ParseLevelSetText(text, "recovery", &out->info, nullptr);
    return true;
}

void WriteOnSuddenEnd()
{
    if (SetHasUnsavedChanges())
        WriteRecovery();
}

}    // namespace

bool WriteRecovery()
{
    const std::string& path = editedSet.levelFile;
    const std::string when = std::string(CurrentDate().c_str()) + " " + CurrentTime().c_str();
    const std::string text = LevelSetText(editedSet.info);
    std::vector<uint8_t> bytes(Magic, Magic + sizeof Magic);
    bytes.reserve(HeaderBytes + path.size() + when.size() + text.size() + LevelBytes);
    PutWord(bytes, path.size(), 4);
    PutWord(bytes, when.size(), 4);
    PutWord(bytes, text.size(), 4);
    PutWord(bytes, 0, 4);
    PutWord(bytes, 0, 8);
    bytes.insert(bytes.end(), path.begin(), path.end());
    bytes.insert(bytes.end(), when.begin(), when.end());
    bytes.insert(bytes.end(), text.begin(), text.end());
    const uint8_t* levels = reinterpret_cast<const uint8_t*>(&editedSet.bricks[0][0]);
    bytes.insert(bytes.end(), levels, levels + LevelBytes);
    const uint64_t digest = DigestBytes(DigestStart, &bytes[HeaderBytes], bytes.size() - HeaderBytes);
    for (int i = 0; i < 8; i++)
        bytes[24 + size_t(i)] = uint8_t(digest >> (8 * i));

    if (!MakePlayerFolder(RecoveryFolder()) ||
        !FileReplace(RecoveryPath().c_str(), bytes.data(), int(bytes.size())))
        return false;
    writtenFor = path;
    writtenDigest = ContentDigest(editedSet.bricks, text);
    return true;
}

void KeepRecoveryFresh()
{
    const uint32_t now = Millisecs();
    if (!looked) {
        looked = true;
        lastLook = now;
        return;
    }
    if (now - lastLook < RecoveryInterval)
        return;
    lastLook = now;
    const bool ours = writtenFor == editedSet.levelFile;
    if (!SetHasUnsavedChanges()) {
        // Every edit undone: what the file holds is no longer worth offering.
        if (ours && writtenDigest != 0)
            DropRecovery();
        return;
    }
    if (ours && ContentDigest(editedSet.bricks, LevelSetText(editedSet.info)) == writtenDigest)
        return;
    WriteRecovery();
}

bool RecoveryWaiting(std::string* when)
{
    Recovered recovered;
    if (!ReadRecovery(&recovered))
        return false;
    if (std::memcmp(recovered.bricks.get(), editedSet.savedBricks, LevelBytes) == 0 &&
        SameTitles(recovered.info, editedSet.savedInfo))
        return false;
    if (when)
        *when = recovered.when;
    return true;
}

bool TakeRecovery()
{
    Recovered recovered;
    if (!ReadRecovery(&recovered))
        return false;
    EditedSet& set = editedSet;
    std::memcpy(set.bricks, set.savedBricks, LevelBytes);
    set.info = set.savedInfo;
    ResetHistory(set.history, set.bricks, set.info);
    // One step: the cells, and the titles joined to it when both changed.
    BeginGesture(set.history);
    std::memcpy(set.bricks, recovered.bricks.get(), LevelBytes);
    if (EndGesture(set.history, set.bricks)) {
        if (!SameTitles(set.info, recovered.info)) {
            set.history.steps.back().info = {set.info, recovered.info};
            set.info = recovered.info;
        }
    } else {
        RetitleSet(set.history, set.info, recovered.info);
    }
    writtenFor = set.levelFile;
    writtenDigest = ContentDigest(set.bricks, LevelSetText(set.info));
    return true;
}

void DropRecovery()
{
    const std::string file = RecoveryPath();
    if (FileType(file.c_str()) == 1)
        FileDelete(file.c_str());
    if (writtenFor == editedSet.levelFile)
        writtenDigest = 0;
}

void KeepEditsOnSuddenEnd(bool on)
{
    if (on)
        OnSuddenEnd(WriteOnSuddenEnd);
    else
        KeepGameOnSuddenEnd();
}
