// Where a remembered window place lands on the displays there are now.
#include "engine/platform/platform.h"

#include <algorithm>
#include <cstdint>

namespace plat {

static int Overlap(int a, int aLength, int b, int bLength)
{
    return std::max(0, std::min(a + aLength, b + bLength) - std::max(a, b));
}

WindowRect PlaceOnDisplays(const WindowRect& want, const WindowRect* displays, int count)
{
    if (count <= 0 || !displays)
        return want;
    // The display that holds most of the window is its own; it is moved wholly onto it.
    const WindowRect* home = nullptr;
    int64_t most = 0;
    for (int i = 0; i < count; i++) {
        const WindowRect& d = displays[i];
        const int64_t area = int64_t(Overlap(want.x, want.width, d.x, d.width)) *
                             Overlap(want.y, want.height, d.y, d.height);
        if (area > most) {
            most = area;
            home = &d;
        }
    }
    const bool centre = !home;
    if (centre)
        home = &displays[0];
    WindowRect r = want;
    r.width = std::clamp(want.width, 1, std::max(1, home->width));
    r.height = std::clamp(want.height, 1, std::max(1, home->height));
    if (centre) {
        r.x = home->x + (home->width - r.width) / 2;
        r.y = home->y + (home->height - r.height) / 2;
    } else {
        r.x = std::clamp(want.x, home->x, home->x + home->width - r.width);
        r.y = std::clamp(want.y, home->y, home->y + home->height - r.height);
    }
    return r;
}

}  // namespace plat
