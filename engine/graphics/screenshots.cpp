// Screenshots: the back buffer written, whole or scaled, under the first free numbered name.
#include "engine/graphics/image.h"

#include <vector>

namespace vx {

// "shot.jpg" gives shot0000.jpg, shot0001.jpg, ...: the first name nothing has yet, a link that
// leads nowhere included, so that a picture never lands where a link points.
// The name splits at its first dot; without one the picture is a BMP.
static VString NumberedName(const VString& path)
{
    int dot = Instr(path, ".", 0);
    VString stem = dot < 0 ? path : Left(path, dot);
    VString extension = dot < 0 ? VString(".bmp") : Mid(path, dot, Len(path));
    for (int n = 0;; n++) {
        VString number = Str(n);
        VString candidate = stem;
        if (Len(number) < 4)
            Append(candidate, FilledString(4 - Len(number), '0'));
        Append(candidate, number);
        Append(candidate, extension);
        if (!plat::NameTaken(plat::ResolvePath(candidate.c_str())))
            return candidate;
    }
}

// Screenshots asked for while the frame is mapped into a larger output: written from the 1x
// shadow once it holds a whole frame, so a shot is the frame the game draws at 800 x 600, byte
// for byte, whatever the window.
static std::vector<VString> pendingShots;

void SaveScreenshot(const VString& path)
{
    plat::Device* device = TheDevice();
    if (!device || !OutputMapped()) {
        SaveImageFile(BACK_BUFFER, NumberedName(path));
        return;
    }
    pendingShots.push_back(path);
    plat::SetLogicalShadow(device, true);
}

void WritePendingScreenshot(bool now)
{
    plat::Device* device = TheDevice();
    if (pendingShots.empty())
        return;
    if (!device) {
        pendingShots.clear();
        return;
    }
    if (!now && !plat::LogicalShadowComplete(device))
        return;
    // Taken one by one: each numbered name is chosen once the one before it is written.
    std::vector<VString> shots;
    shots.swap(pendingShots);
    for (const VString& path : shots)
        SaveImageFile(BACK_BUFFER, NumberedName(path));
    plat::SetLogicalShadow(device, false);
}

void SaveScaledScreenshot(const VString& path, int width, int height)
{
    int scaled = CreateTargetImage(width, height);
    int full = CreateBlankImage(ScreenWidth(), ScreenHeight(), 1);
    VString name = NumberedName(path);
    SelectImageFrame(full, 0);
    CopyRectangle(0u, 0u, uint32_t(ScreenWidth()), uint32_t(ScreenHeight()), 0u, 0u, BACK_BUFFER,
                  full);
    ResizeImage(full, width, height);
    SetDrawTarget(SelectImageFrame(scaled, 0));
    DrawImage(full, 0, 0, 0);
    SetDrawTarget(BACK_BUFFER);
    SaveImageFile(SelectImageFrame(scaled, 0), name);
    FreeImage(full);
    FreeImage(scaled);
}

}  // namespace vx
