// Chooses the backend of this process once: the headless one when VANTREX_HEADLESS names an
// input script (a test hook), else the SDL one.
#include "engine/platform/headless/headless.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace plat {

extern const Backend sdlBackend;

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
            current = &sdlBackend;
    }
    return *current;
}

}  // namespace plat
