// libFuzzer target: the replay reader on any bytes. A refused file says why; an accepted one is
// whole (its journal holds exactly its frames, its digests fit its length) and comes back the
// same through EncodeReplay + DecodeReplay.
#include "engine/vantrex.h"
#include "game/game_state.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20))
        return 0;
    Replay r;
    std::string error;
    if (!DecodeReplay(data, size, &r, &error)) {
        if (error.empty())
            abort();
        return 0;
    }
    if (vx::JournalLength(r.journal.data(), int(r.journal.size())) != r.frames ||
        r.digests.size() != size_t((r.frames > 0 ? r.frames - 1 : 0) / ReplayDigestInterval))
        abort();
    std::vector<uint8_t> again = EncodeReplay(r);
    Replay r2;
    if (!DecodeReplay(again.data(), again.size(), &r2, &error) || r2.journal != r.journal ||
        r2.snapshot != r.snapshot || r2.digests != r.digests || r2.endDigest != r.endDigest ||
        r2.frames != r.frames || r2.seed != r.seed || r2.draws != r.draws)
        abort();
    return 0;
}
