// Files the build puts inside the executable: the icon's sizes, made by the asset generator.
#pragma once

struct EmbeddedFile {
    const unsigned char* bytes;
    int size;
};

extern const EmbeddedFile gameIcon[];   // the PNG files of icon resource 101
extern const int gameIconCount;
