// The key of the data-file transform that guards the highscore file.
#pragma once

// Eight printable bytes, none of them zero; a file enciphered with one key reads back only with
// the same key, so changing it makes every existing highscore file unreadable.
constexpr char DataFileKey[] = "Mv7Wave!";
static_assert(sizeof DataFileKey == 9, "the data-file key is 8 bytes and its terminator");
