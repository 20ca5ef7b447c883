// Marivole's fixed settings: values compiled into the game that its files depend on.
#pragma once

// The key string of the data-file transform for the highscore file. Eight printable bytes, none
// of them zero; a file enciphered with one key reads back only with the same key, so changing
// it makes every existing highscore file unreadable.
constexpr char DataFileKey[] = "Mv7Wave!";
static_assert(sizeof DataFileKey == 9, "the data-file key is 8 bytes and its terminator");
