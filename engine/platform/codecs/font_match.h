// Finding the font file for a family: fontconfig on the desktop (font_match_fontconfig.cpp), a
// table of the faces bundled with the page in a browser (web/web_fonts.cpp).
#pragma once

#include <string>

namespace plat {

// The file and face index closest to a family, weight and slant; false when there is nothing
// at all to offer.
bool MatchFontFile(const std::string& family, bool bold, bool italic, std::string* file,
                   int* index);

}  // namespace plat
