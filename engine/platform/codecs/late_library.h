// Codec libraries that only rare formats need (FFmpeg for AVI, libmpg123 for MP3, libsndfile for
// compressed WAV) are opened on first use instead of being linked: together they bring in over a
// hundred shared libraries, whose loading and relocation took about a fifth of every start.
//
// Each codec keeps a record of the calls it makes, one field per call named as the call, filled
// by LATE_BIND from the library's symbols; the library's own header gives every field its type,
// so a call through the record is checked as a direct call would be. A library that cannot be
// loaded, or lacks a call, leaves its formats unreadable: they fail as a damaged file does, and
// the first failure is said once on stderr.
#pragma once

namespace plat {

// The library of that soname, opened and kept for the rest of the process (each codec asks once
// and keeps what it got); null when it cannot be loaded. what names the formats that need it, for
// the message.
void* OpenLateLibrary(const char* soname, const char* what);
// A symbol of an opened library; null when it has none of that name (said on stderr).
void* LateSymbol(void* library, const char* name);

}  // namespace plat

// The field of record that holds call, bound to the library's symbol for it. Headers may rename a
// call with a macro (mpg123_param is mpg123_param2): the name is taken after expansion, as a
// direct call would have linked. False when the symbol is missing.
#define LATE_NAME(call) LATE_NAME_TEXT(call)
#define LATE_NAME_TEXT(call) #call
#define LATE_BIND(library, record, call)                                                        \
    ((record).call = reinterpret_cast<decltype(&::call)>(                                       \
         plat::LateSymbol(library, LATE_NAME(call)))) != nullptr
