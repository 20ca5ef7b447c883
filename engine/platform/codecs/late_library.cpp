// Opening the codec libraries on first use. Each codec asks once and keeps what it got, so every
// message here comes at most once per library and call.
#include "engine/platform/codecs/late_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace plat {

void* OpenLateLibrary(const char* soname, const char* what)
{
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        fprintf(stderr, "vantrex: %s cannot be read without %s (%s)\n", what, soname,
                why ? why : "not found");
    }
    return library;
}

void* LateSymbol(void* library, const char* name)
{
    if (!library)
        return nullptr;
    void* symbol = dlsym(library, name);
    if (!symbol) {
        const char* why = dlerror();
        fprintf(stderr, "vantrex: %s\n", why ? why : name);
    }
    return symbol;
}

}  // namespace plat
