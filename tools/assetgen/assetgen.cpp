// assetgen: draws every picture and makes every sound of Marivole from our own code.
//
//   assetgen OUTDIR                         pictures in OUTDIR, sounds in OUTDIR/Sound, music
//                                           in OUTDIR/music (its lighter copy for the browser
//                                           page in OUTDIR/page/music), the program icon in
//                                           OUTDIR/icon
//   assetgen --contact-sheet SHEET.png      every picture and frame on one labelled page
//   assetgen --contact-sheet OUTDIR SHEET.png   both
//   assetgen --scale N OUTDIR               the pictures drawn again at N times their size (2 or
//                                           3), under the same names, in OUTDIR
//   assetgen --icon SIZE FILE.png           the program icon alone at SIZE x SIZE (8 .. 1024),
//                                           for the desktop's icon theme
//
// The output is the same bytes on every run: nothing depends on the clock or on unseeded
// randomness.
#include "tools/assetgen/art.h"
#include "tools/assetgen/images.h"
#include "tools/assetgen/music.h"
#include "tools/assetgen/sounds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static int Usage()
{
    std::fprintf(stderr, "usage: assetgen OUTDIR\n"
                         "       assetgen --contact-sheet [OUTDIR] SHEET.png\n"
                         "       assetgen --scale N OUTDIR\n"
                         "       assetgen --icon SIZE FILE.png\n");
    return 2;
}

static bool MakeAll(const std::string& outDir)
{
    bool ok = MakeImages(outDir);
    ok = MakeIcons(outDir + "/icon") && ok;
    ok = MakeSounds(outDir + "/Sound") && ok;
    ok = music::MakeMusic(outDir + "/music", outDir + "/page/music") && ok;
    return ok;
}

int main(int argc, char** argv)
{
    if (argc == 2 && argv[1][0] != '-')
        return MakeAll(argv[1]) ? 0 : 1;
    if (argc >= 3 && argc <= 4 && std::strcmp(argv[1], "--contact-sheet") == 0) {
        if (argc == 4 && !MakeAll(argv[2]))
            return 1;
        if (!MakeContactSheet(argv[argc - 1])) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", argv[argc - 1]);
            return 1;
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--scale") == 0) {
        int scale = std::atoi(argv[2]);
        if (scale < 2 || scale > 3)
            return Usage();
        return MakeLargerImages(argv[3], scale) ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--icon") == 0) {
        int size = std::atoi(argv[2]);
        if (size < 8 || size > 1024)
            return Usage();
        cairo_surface_t* s = MakeIcon(size);
        bool ok = WritePng(s, argv[3]);
        cairo_surface_destroy(s);
        if (!ok)
            std::fprintf(stderr, "assetgen: cannot write %s\n", argv[3]);
        return ok ? 0 : 1;
    }
    return Usage();
}
