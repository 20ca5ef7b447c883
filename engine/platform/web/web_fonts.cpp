// The font file for a family in a browser: a page has no fontconfig, so the Liberation faces
// bundled with it (under /fonts, see web/build.sh) are found through a table of names. A face
// the page was built without falls back to the family's regular face, then to Liberation Sans,
// which is what fontconfig gives an unknown family on the desktop; FreeType then emboldens or
// slants it as asked.
#include "engine/platform/codecs/font_match.h"

#include <sys/stat.h>

#include <cctype>

namespace plat {

namespace {

constexpr const char* kFontFolder = "/fonts/";

struct BundledFamily {
    const char* family;     // lower case
    const char* fileStem;   // its files: STEM-Regular.ttf, -Bold, -Italic, -BoldItalic
};

constexpr BundledFamily kFamilies[] = {
    {"liberation sans", "LiberationSans"},
    {"liberation sans narrow", "LiberationSansNarrow"},
    {"liberation serif", "LiberationSerif"},
    {"liberation mono", "LiberationMono"},
    {"arial", "LiberationSans"},
    {"helvetica", "LiberationSans"},
    {"sans", "LiberationSans"},
    {"sans-serif", "LiberationSans"},
    {"serif", "LiberationSerif"},
    {"monospace", "LiberationMono"},
};

std::string Lower(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FaceFile(const char* stem, bool bold, bool italic)
{
    const char* style = bold && italic ? "BoldItalic" : bold ? "Bold"
                                                      : italic ? "Italic" : "Regular";
    return std::string(kFontFolder) + stem + "-" + style + ".ttf";
}

}  // namespace

bool MatchFontFile(const std::string& family, bool bold, bool italic, std::string* file,
                   int* index)
{
    const char* stem = "LiberationSans";
    std::string lower = Lower(family);
    for (const BundledFamily& known : kFamilies)
        if (lower == known.family)
            stem = known.fileStem;
    const std::string candidates[] = {
        FaceFile(stem, bold, italic),
        FaceFile(stem, bold, false),
        FaceFile(stem, false, false),
        FaceFile("LiberationSans", bold, false),
        FaceFile("LiberationSans", false, false),
    };
    for (const std::string& candidate : candidates) {
        if (Exists(candidate)) {
            *file = candidate;
            *index = 0;
            return true;
        }
    }
    return false;
}

}  // namespace plat
