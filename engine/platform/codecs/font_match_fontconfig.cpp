// The installed face for a family, weight and slant, as fontconfig chooses it.
#include "engine/platform/codecs/font_match.h"

#include <fontconfig/fontconfig.h>

namespace plat {

// Builds a fontconfig query from the family, weight and slant, takes the single best installed
// match, and reads its file path and face index; file and index are written only when a path is
// found.
bool MatchFontFile(const std::string& family, bool bold, bool italic, std::string* file,
                   int* index)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);   // bitmap faces cannot be sized freely
    // Configuration rules then defaults must fill the pattern before FcFontMatch, which compares
    // against a complete pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    // The path belongs to match, so it is copied into file before match is destroyed.
    if (found) {
        *file = reinterpret_cast<const char*>(path);
        int faceIndex = 0;
        // A match without an index reads as face 0.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch)
            faceIndex = 0;
        *index = faceIndex;
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace plat
