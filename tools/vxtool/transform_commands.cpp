// vxtool transform: files through the data-file transform, as the game writes and reads its
// highscore file.
#include "commands.h"
#include "engine/vantrex.h"
#include "game/data_file_key.h"

#include <cstdio>

static const char* transformUsage =
    "usage: vxtool transform encode|decode IN OUT [--key TEXT]\n"
    "\n"
    "encode  enciphers IN into OUT (17 bytes longer: header byte 0 and the initial vector)\n"
    "decode  deciphers IN, an enciphered file, into OUT (17 bytes shorter)\n"
    "\n"
    "--key TEXT  the key string (default: the game's own, the key of its highscore file).\n"
    "            A wrong key is not detected: it gives wrong bytes.\n";

int TransformCommand(const Arguments& args)
{
    if (args.size() == 1 && args[0] == "--help") {
        fputs(transformUsage, stdout);
        return 0;
    }
    // The game's key is the default. Each "--key" overwrites it, so when it is given twice the
    // last one wins.
    std::string key = DataFileKey;
    Arguments rest;
    // "--key" may stand anywhere among the arguments. A trailing "--key" with no value is kept as
    // an ordinary argument, so "encode a b --key" leaves four entries and fails the count check
    // with exit 2.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--key" && i + 1 < args.size()) {
            key = args[++i];
        } else {
            rest.push_back(args[i]);
        }
    }
    if (rest.size() != 3 || (rest[0] != "encode" && rest[0] != "decode")) {
        fputs(transformUsage, stderr);
        return 2;
    }
    // This is checked only after the usage check, so a malformed command reports usage rather than
    // the empty key.
    if (key.empty()) {
        fputs("vxtool: the key must not be empty\n", stderr);
        return 2;
    }
    bool encode = rest[0] == "encode";
    const std::string& in = rest[1];
    const std::string& out = rest[2];

    // Only a FileType result of 1 is accepted; any other result is reported as unreadable.
    if (vx::FileType(in.c_str()) != 1) {
        fprintf(stderr, "vxtool: cannot read '%s'\n", in.c_str());
        return 1;
    }
    // 17 bytes is the header byte plus the initial vector. Shorter input cannot hold the header,
    // so it is rejected before deciphering is tried.
    if (!encode && vx::FileSize(in.c_str()) < 17) {
        fprintf(stderr, "vxtool: '%s' is not an enciphered file (shorter than its 17-byte header)\n",
                in.c_str());
        return 1;
    }
    // Encode reads IN through LoadFileEncrypted and decode through LoadFileDecrypted. Either
    // returns a buffer handle, and 0 is treated as failure.
    int buffer = encode ? vx::LoadFileEncrypted(in.c_str(), key.c_str())
                        : vx::LoadFileDecrypted(in.c_str(), key.c_str());
    if (!buffer) {
        fprintf(stderr, "vxtool: cannot read '%s'\n", in.c_str());
        return 1;
    }
    const uint8_t* data = vx::BufferData(buffer);
    // The bytes are copied out before BufferFree, so the write below never reads the released
    // buffer.
    std::vector<uint8_t> bytes(data, data + vx::BufferSize(buffer));
    vx::BufferFree(buffer);
    if (!WriteWholeFile(out, bytes)) {
        fprintf(stderr, "vxtool: cannot write '%s'\n", out.c_str());
        return 1;
    }
    printf("%s: %zu bytes %s\n", out.c_str(), bytes.size(), encode ? "enciphered" : "deciphered");
    return 0;
}
