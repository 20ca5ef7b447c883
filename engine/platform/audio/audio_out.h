// The audio face moved to engine/platform/audio.h; this name stays only for the files that still
// include it by its old path.
#pragma once

#include "engine/platform/audio.h"
