// The image table of the generator: every picture file of the game with its frame size, frame
// count and sheet layout, and the procedure that draws it.
//
// Frame sizes and counts are the ones the game's loader cuts. The sheet layout is ours: 16
// frames to a row for frames up to 32 pixels, 8 for 64-pixel frames, 6 for the 36 brick
// explosions (a square sheet), 8 for the bricks, the five menu items on one row. Single images
// are drawn at the size the game shows them wherever that size is fixed, because the engine
// samples point-wise and a picture shown at its own size loses nothing.
#include "tools/assetgen/images.h"

#include "tools/assetgen/art.h"

#include <cstdio>

const std::vector<ImageSpec>& ImageTable()
{
    static const std::vector<ImageSpec> table = {
        {"marivole.png", 512, 128, 1, 1, MakeTitle},
        {"tarsk.png", 256, 64, 1, 1, MakeTarskLogo},
        {"vell.png", 128, 128, 1, 1, MakeVellLogo},
        {"welldone.png", 512, 128, 1, 1, MakeWellDone},
        {"gameover.png", 512, 128, 1, 1, MakeGameOver},
        {"sangue.png", 16, 8, 1, 1, MakeBlood},
        {"poo.png", 10, 16, 1, 1, MakeDropping},
        {"cacca.png", 16, 8, 1, 1, MakeDroppingSplat},
        {"liquid.png", 16, 16, 16, 16, MakeWater},
        {"sotto.png", 128, 45, 1, 1, MakeHull},
        {"sopra.png", 128, 45, 1, 1, MakeDeck},
        {"cannon.png", 128, 45, 1, 1, MakeCannon},
        {"redled.png", 8, 8, 1, 1, MakeRedLight},
        {"modulo.png", 32, 32, 256, 16, MakeBall},
        {"trail.png", 8, 8, 1, 1, MakeTrail},
        {"bumpup.png", 16, 16, 1, 1, MakeProbeUp},
        {"bumpdown.png", 16, 16, 1, 1, MakeProbeDown},
        {"bumpleft.png", 16, 16, 1, 1, MakeProbeLeft},
        {"bumpright.png", 16, 16, 1, 1, MakeProbeRight},
        {"Cursor.png", 32, 32, 1, 1, MakeCursor},
        {"CursorHotspot.png", 4, 4, 1, 1, MakeCursorHotspot},
        {"mouseright.png", 32, 32, 1, 1, MakeMouseHint},
        {"para.png", 64, 64, 64, 8, MakeParachute},
        {"bonus.png", 64, 64, 64, 8, MakeBonus},
        {"seagull.png", 32, 32, 64, 16, MakeSeagull},
        {"fog.png", 800, 400, 1, 1, MakeFog},
        {"splash.png", 64, 64, 64, 8, MakeSplash},
        {"explosion.png", 16, 16, 64, 16, MakeExplosion},
        {"brickexplode.png", 64, 64, 36, 6, MakeBrickExplosion},
        {"shot.png", 32, 32, 16, 16, MakeMuzzleFlash},
        {"cloud.png", 256, 128, 1, 1, MakeCloud},
        {"menuitems.png", 128, 32, 5, 5, MakeMenuItems},
        {"backdrop.jpg", 800, 600, 1, 1, MakeBackdrop},
        {"vantrex.png", 512, 128, 1, 1, MakeEngineLogo},
        {"brick.png", 48, 16, 32, 8, MakeBricks},
    };
    return table;
}

int SheetWidth(const ImageSpec& sheet)
{
    return sheet.perRow * sheet.frameW;
}

int SheetHeight(const ImageSpec& sheet)
{
    return (sheet.frames + sheet.perRow - 1) / sheet.perRow * sheet.frameH;
}

static bool EndsWith(const std::string& s, const char* tail)
{
    std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

bool DrawnLarger(const ImageSpec& sheet)
{
    static const char* const notRedrawn[] = {"explosion.png", "bumpup.png", "bumpdown.png",
                                             "bumpleft.png", "bumpright.png", "CursorHotspot.png"};
    for (const char* name : notRedrawn)
        if (std::string(sheet.file) == name)
            return false;
    return true;
}

static bool WriteImages(const std::string& outDir, int scale)
{
    if (!MakeFolder(outDir))
        return false;
    bool ok = true;
    SetDrawingScale(scale);
    for (const ImageSpec& sheet : ImageTable()) {
        if (scale > 1 && !DrawnLarger(sheet))
            continue;
        cairo_surface_t* s = sheet.make();
        std::string path = outDir + "/" + sheet.file;
        if (cairo_image_surface_get_width(s) != SheetWidth(sheet) * scale ||
            cairo_image_surface_get_height(s) != SheetHeight(sheet) * scale) {
            std::fprintf(stderr, "assetgen: %s drawn at the wrong size\n", sheet.file);
            ok = false;
        } else if (!(EndsWith(path, ".jpg") ? WriteJpeg(s, path, 92) : WritePng(s, path))) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            ok = false;
        }
        cairo_surface_destroy(s);
    }
    SetDrawingScale(1);
    return ok;
}

bool MakeImages(const std::string& outDir)
{
    return WriteImages(outDir, 1);
}

bool MakeLargerImages(const std::string& outDir, int scale)
{
    return scale >= 2 && WriteImages(outDir, scale);
}

bool MakeIcons(const std::string& iconDir)
{
    if (!MakeFolder(iconDir))
        return false;
    bool ok = true;
    for (int size : kIconSizes) {
        cairo_surface_t* s = MakeIcon(size);
        std::string path = iconDir + "/icon-" + std::to_string(size) + ".png";
        if (!WritePng(s, path)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            ok = false;
        }
        cairo_surface_destroy(s);
    }
    return ok;
}
