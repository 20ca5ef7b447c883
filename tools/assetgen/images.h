// The game's pictures: the table of every image file the generator writes, and the procedures
// that draw them (one art_*.cpp file per family of pictures).
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

// One picture file. A strip holds `frames` frames of frameW × frameH, perRow to a sheet row; a
// single image is a strip of one frame. Each Make procedure returns a new surface of exactly
// (perRow × frameW) × (rows × frameH) pixels, which the caller destroys.
struct ImageSpec {
    const char* file;
    int frameW, frameH;
    int frames;
    int perRow;
    cairo_surface_t* (*make)();
};

const std::vector<ImageSpec>& ImageTable();  // Every file, in the order the game loads them
int SheetWidth(const ImageSpec& sheet);       // perRow × frameW
int SheetHeight(const ImageSpec& sheet);      // rows × frameH

bool MakeImages(const std::string& outDir);      // Writes every picture of the table into outDir
// Whether a picture is drawn again at 2x and 3x: not the pixel art (explosion.png, drawn texel
// by texel and shown in whole texels at any scale) nor the overlap probes, which are never shown.
bool DrawnLarger(const ImageSpec& sheet);
// Writes every picture drawn larger, at scale 2 or 3, into outDir under the 1x file names.
bool MakeLargerImages(const std::string& outDir, int scale);
bool MakeIcons(const std::string& iconDir);      // Writes icon-N.png for each of kIconSizes
bool MakeContactSheet(const std::string& path);  // Every frame of every picture, labelled

constexpr int kIconSizes[6] = {16, 24, 32, 48, 64, 256};

// art_sea.cpp
cairo_surface_t* MakeBackdrop();  // backdrop.jpg: the evening sky over the sea, 800 × 600
cairo_surface_t* MakeCloud();     // cloud.png
cairo_surface_t* MakeFog();       // fog.png: the fog bank, 800 × 400
cairo_surface_t* MakeWater();     // liquid.png: 16 water tiles

// art_boat.cpp
cairo_surface_t* MakeHull();    // sotto.png: the hull, also the paddle's collision shape
cairo_surface_t* MakeDeck();    // sopra.png: the topsides and rail drawn over the hull
cairo_surface_t* MakeCannon();  // cannon.png: the two guns of the Cannon bonus

// art_ball.cpp
cairo_surface_t* MakeBall();     // modulo.png: 256 frames, turned to the direction of travel
cairo_surface_t* MakeTrail();    // trail.png
cairo_surface_t* MakeProbeUp();  // bumpup.png and its three siblings: collision masks
cairo_surface_t* MakeProbeDown();
cairo_surface_t* MakeProbeLeft();
cairo_surface_t* MakeProbeRight();

// art_bricks.cpp
cairo_surface_t* MakeBricks();          // brick.png: 32 looks
cairo_surface_t* MakeBrickExplosion();  // brickexplode.png

// art_birds.cpp
cairo_surface_t* MakeSeagull();   // seagull.png: flight cycle and the fixed stunned/dead frames
cairo_surface_t* MakeDropping();  // poo.png
cairo_surface_t* MakeDroppingSplat();  // cacca.png
cairo_surface_t* MakeBlood();          // sangue.png

// art_effects.cpp
cairo_surface_t* MakeExplosion();    // explosion.png
cairo_surface_t* MakeSplash();       // splash.png
cairo_surface_t* MakeMuzzleFlash();  // shot.png
cairo_surface_t* MakeBonus();        // bonus.png: the symbol every bonus kind tints
cairo_surface_t* MakeParachute();    // para.png
cairo_surface_t* MakeRedLight();     // redled.png: fog lights and bullets

// art_text.cpp
cairo_surface_t* MakeTitle();       // marivole.png
cairo_surface_t* MakeEngineLogo();  // vantrex.png
cairo_surface_t* MakeTarskLogo();   // tarsk.png
cairo_surface_t* MakeVellLogo();    // vell.png
cairo_surface_t* MakeWellDone();    // welldone.png
cairo_surface_t* MakeGameOver();    // gameover.png
cairo_surface_t* MakeMenuItems();   // menuitems.png

// art_pointer.cpp
cairo_surface_t* MakeCursor();         // Cursor.png
cairo_surface_t* MakeCursorHotspot();  // CursorHotspot.png
cairo_surface_t* MakeMouseHint();      // mouseright.png

// art_icon.cpp
cairo_surface_t* MakeIcon(int size);  // the program icon at size × size
