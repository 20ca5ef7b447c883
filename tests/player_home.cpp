// The tests' player folder: games recorded by tests that play in this process go to a scratch
// folder of the run's own, never into the home of whoever runs the tests.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

struct ScratchPlayerHome {
    std::string folder;
    ScratchPlayerHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "marivole_home_XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            folder = pattern;
            setenv("MARIVOLE_HOME", folder.c_str(), 1);
        }
    }
    ~ScratchPlayerHome()
    {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
} scratchPlayerHome;

}  // namespace
