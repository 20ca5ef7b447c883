// The level editor's screen. (Placeholder body.)
#include "game/editor/editor.h"

bool EditorScreen()
{
    return true;
}
