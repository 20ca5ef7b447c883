// Chooses the backend of this process once: the headless one when VANTREX_HEADLESS names an
// input script (a test hook), else the one with a real window (SDL's, or the page's in a browser).
#include "engine/platform/headless_control.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace plat {

#ifdef __EMSCRIPTEN__
extern const Backend webBackend;
static const Backend& windowBackend = webBackend;
#else
extern const Backend sdlBackend;
static const Backend& windowBackend = sdlBackend;
#endif

static const Backend* current = nullptr;
static bool vsyncWanted = true;

void SetVsync(bool on)
{
    vsyncWanted = on;
}

bool VsyncWanted()
{
    return vsyncWanted;
}

void SelectBackend(const Backend* backend)
{
    current = backend;
}

static void StartHeadlessFromEnvironment(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "vantrex: cannot read the headless script '%s'\n", path);
        exit(1);
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!StartHeadless(text.str(), &error)) {
        fprintf(stderr, "vantrex: headless script '%s': %s\n", path, error.c_str());
        exit(1);
    }
}

const Backend& Current()
{
    if (!current) {
        const char* script = getenv("VANTREX_HEADLESS");
        if (script && *script)
            StartHeadlessFromEnvironment(script);
        else
            current = &windowBackend;
    }
    return *current;
}

}  // namespace plat
