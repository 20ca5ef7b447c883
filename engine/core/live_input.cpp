// The replay viewer's own input: while a journal plays, the frame steps read the recorded
// player, and the keys and mouse of the player at the machine come here instead, for the viewer
// to pause, fast-forward or leave by.
#include "engine/internal.h"
#include "engine/vantrex.h"

#include <cstring>

namespace vx {

static uint8_t liveKeys[256];
static uint8_t liveHits[256];
static bool liveSeen;

void ResetLiveInput()
{
    memset(liveKeys, 0, sizeof liveKeys);
    memset(liveHits, 0, sizeof liveHits);
    liveSeen = false;
}

void LiveKeyMessage(bool down, int code)
{
    liveKeys[code & 255] = down ? 1 : 0;
    if (down) {
        liveHits[code & 255] = 1;
        liveSeen = true;
    }
}

void LiveMouseReading(int x, int y, int wheel, int buttons)
{
    if (x || y || wheel || buttons)
        liveSeen = true;
}

int LiveKeyDown(int code)
{
    return code >= 0 && code < 256 ? liveKeys[code] : 0;
}

int LiveKeyHit(int code)
{
    if (code < 0 || code >= 256)
        return 0;
    int hit = liveHits[code];
    liveHits[code] = 0;
    return hit;
}

int LiveInputSeen()
{
    int seen = liveSeen ? 1 : 0;
    liveSeen = false;
    return seen;
}

}  // namespace vx
