// The engine's release number, given by the build so that it is written in one place only.
#include "engine/vantrex.h"

namespace vx {

const char* EngineVersion()
{
    return VANTREX_VERSION;
}

}  // namespace vx
