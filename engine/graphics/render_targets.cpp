// Device objects that a lost device takes with it: render-target images and fonts, released
// before a reset and rebuilt after it.
#include "engine/internal.h"

namespace vx {

void ReleaseTargetImages()
{
}

bool RestoreTargetImages()
{
    return true;
}

void ReleaseFonts()
{
}

void RecreateFonts()
{
}

}  // namespace vx
