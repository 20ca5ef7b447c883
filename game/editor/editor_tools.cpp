// The editor's tools: what the mouse and keys do to the cells. (To be written.)
#include "game/editor/editor.h"
