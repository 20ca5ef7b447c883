// Playing a level of the edited set on trial. (Placeholder body.)
#include "game/editor/editor.h"

bool TestPlayLevel(int, bool)
{
    return true;
}
