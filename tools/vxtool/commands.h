// The commands of vxtool, one file each. A command gets its arguments after its own name
// ("vxtool pack list X" gives {"list", "X"}), prints its own help for "--help", and returns the
// exit code: 0 done, 1 failed on bad input or files, 2 wrong arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

struct Command {
    const char* name;
    const char* summary;    // one line per subcommand, for vxtool --help
    int (*run)(const Arguments& args);
};

int AnimCommand(const Arguments& args);
int ImageCommand(const Arguments& args);
int LevelsCommand(const Arguments& args);
int SoundCommand(const Arguments& args);
int PackCommand(const Arguments& args);
int Lzrw3Command(const Arguments& args);
int TransformCommand(const Arguments& args);
int ReplayCommand(const Arguments& args);

// Helpers shared by the commands.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
