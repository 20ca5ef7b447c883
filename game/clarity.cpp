// The clarity options' drawing (a first cut).
#include "game/clarity.h"

void DrawClarityPreview(int, float, float, float, float) {}
