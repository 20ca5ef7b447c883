// Every picture, sound and font the game loads must be there: a game played with the ball's
// picture missing is lost at once and resets the save. What did not load is collected while the
// assets load, and the start ends on the engine's fatal-error path before any file is written. A
// picture whose header reads may be decoded after the first frame is shown: one that then does
// not decode ends the start the same way, before the menu.
#include "game/game_state.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace vx;

static std::vector<std::string> entries;        // every pack entry asked for, once each
static std::vector<std::string> missingEntries;
static std::vector<std::string> missingFonts;

// The images made from pictures whose decoding may still wait, with their entries.
struct PictureAsset {
    int image;
    std::string entry;
};
static std::vector<PictureAsset> pictures;

static void Note(std::vector<std::string>& names, const char* name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

static std::string Joined(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

void RequireAsset(int handle, const char* entry)
{
    Note(entries, entry);
    if (handle == 0)
        Note(missingEntries, entry);
}

void RequirePicture(int image, const char* entry)
{
    RequireAsset(image, entry);
    if (image)
        pictures.push_back({image, entry});
}

void EndIfPicturesMissing(const char* pack)
{
    for (const PictureAsset& picture : pictures)
        if (!ImageLoaded(picture.image))
            Note(missingEntries, picture.entry.c_str());
    pictures.clear();
    EndIfAssetsMissing(pack);
}

void RequireFont(int handle, const char* face)
{
    if (!FontLoaded(handle))
        Note(missingFonts, face);
}

void EndIfAssetsMissing(const char* pack)
{
    if (missingEntries.empty() && missingFonts.empty())
        return;
    std::string message;
    if (!missingEntries.empty() && missingEntries.size() == entries.size())
        message = std::string("Could not read the game's data file ") + pack + ": it is missing or damaged.";
    else if (!missingEntries.empty())
        message = std::string("Could not load from ") + pack + ": " + Joined(missingEntries) + ".";
    if (!missingFonts.empty())
        message += (message.empty() ? "" : " ") + std::string("Could not find the fonts: ") +
                   Joined(missingFonts) + ".";
    message += " The game cannot start; please reinstall it.";
    fprintf(stderr, "marivole: %s\n", message.c_str());
    DebugLog(message.c_str());
    RuntimeError(message.c_str());
}
