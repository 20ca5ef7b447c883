// The editor's panel: palette, tools, level strip and help overlay. (To be written.)
#include "game/editor/editor.h"
