// vxtool pack and vxtool lzrw3: making, listing and unpacking pack files with the engine's own
// writer and reader, and LZRW3-A on whole files.
#include "commands.h"
#include "engine/data/lzrw3.h"
#include "engine/data/pack_file.h"
#include "engine/data/pack_writer.h"
#include "engine/platform/codecs.h"
#include "engine/platform/platform.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Passed by ReadFile to plat::ReadWholeFile as the largest file it takes, so each file read here
// has a size that fits an int, as the 4-byte size header and --size expect.
constexpr size_t kLargestFile = size_t(INT_MAX);

const char* packUsage =
    "usage: vxtool pack create [--version 1.03|2.10] [--method auto|stored|lzrw3|gzip] OUT.VPF DIR\n"
    "       vxtool pack list PACK\n"
    "       vxtool pack extract PACK NAME OUT\n"
    "\n"
    "Pack files are the engine's read-only asset archives (vxtool pack COMMAND --help for each).\n";

const char* createUsage =
    "usage: vxtool pack create [--version 1.03|2.10] [--method auto|stored|lzrw3|gzip] OUT.VPF DIR\n"
    "\n"
    "Packs every file under DIR. Version 2.10 (the default) keeps the folders of DIR as its folder\n"
    "tree, names of up to 259 characters each; version 1.03 is a flat list whose names, up to 47\n"
    "characters, are the paths below DIR with '\\' between folders (so the engine finds\n"
    "\"Sound\\foghorn.wav\" in either version). Method auto (the default) stores each entry the\n"
    "way that comes out smallest: as it is, LZRW3-A or (2.10 only) gzip. Entries are sorted by\n"
    "name, so the same files always make the same pack.\n";

const char* listUsage =
    "usage: vxtool pack list PACK\n"
    "\n"
    "Lists every entry: its flat index (what the engine's by-index loaders take), its unpacked\n"
    "and stored sizes, how it is stored, and its name (2.10: the path with '\\' between folders).\n"
    "Exits with 1 when the file is no pack or an entry cannot be read.\n";

const char* extractUsage =
    "usage: vxtool pack extract PACK NAME OUT\n"
    "\n"
    "Writes the bytes of entry NAME to OUT. NAME is looked up as the engine looks it up: without\n"
    "regard to letter case; in 2.10 as a path with '\\' between folders, one leading and one\n"
    "trailing '\\' ignored; in 1.03 as a whole name.\n";

const char* lzrw3Usage =
    "usage: vxtool lzrw3 compress IN OUT\n"
    "       vxtool lzrw3 decompress [--size N] IN OUT\n"
    "\n"
    "LZRW3-A, the pack's compression method 1, on whole files. A compressed file is the four\n"
    "bytes \"VXL3\", the original size (4 bytes, little-endian), then the stream exactly as a pack\n"
    "entry holds it. decompress reads that file; with --size N it reads a bare stream instead\n"
    "(as cut from a pack) that must give N bytes.\n";

// Returns true only when the argument at index at is --help or -h, after printing usage to stdout.
// For example, "pack create --help" gives args {"create", "--help"}, so the check is made at index
// 1 and the caller exits with 0 instead of running the command.
bool Help(const Arguments& args, size_t at, const char* usage)
{
    if (args.size() > at && (args[at] == "--help" || args[at] == "-h")) {
        fputs(usage, stdout);
        return true;
    }
    return false;
}

// Exit code 2 marks arguments that were wrong, while 1 marks work that failed on valid arguments.
// The usage goes to stderr so stdout stays empty.
int WrongArguments(const char* usage)
{
    fputs(usage, stderr);
    return 2;
}

// Reports the failing path on stderr itself, so callers only return 1.
bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    if (plat::ReadWholeFile(path, bytes, kLargestFile))
        return true;
    fprintf(stderr, "vxtool: cannot read '%s'\n", path.c_str());
    return false;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (WriteWholeFile(path, bytes))
        return true;
    fprintf(stderr, "vxtool: cannot write '%s'\n", path.c_str());
    return false;
}

// Any method number other than the three known ones prints as "unknown", so list still prints the
// row instead of failing.
const char* MethodName(int method)
{
    switch (method) {
    case vx::PACK_STORED: return "stored";
    case vx::PACK_LZRW3: return "lzrw3";
    case vx::PACK_GZIP: return "gzip";
    }
    return "unknown";
}

//------------------------------------------------------------------------------------------------
// pack create
//------------------------------------------------------------------------------------------------

// Every file under folder, named by its path below the top with '\' between folders.
bool Collect(const std::string& folder, const std::string& prefix,
             std::vector<vx::PackInput>* inputs)
{
    // An unreadable folder anywhere in the tree fails the whole create, so a pack is never written
    // from a partial tree.
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        fprintf(stderr, "vxtool: cannot read the folder '%s'\n", folder.c_str());
        return false;
    }
    // The names are read first and sorted afterwards, so the order in which readdir returns them
    // never changes the result. Sorting is by bytes, so "Z.wav" comes before "a.wav".
    std::vector<std::string> names;
    while (struct dirent* entry = readdir(dir))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
        // The path on disk joins with '/', while the entry name built from prefix joins with '\'.
        const std::string path = folder + "/" + name;
        // A '\' inside one name would read as a folder break in the entry name, so "a\b" in the
        // top folder could not be told from file b in folder a.
        if (name.find('\\') != std::string::npos) {
            fprintf(stderr, "vxtool: '%s': a name with '\\' cannot be packed ('\\' separates "
                    "folders)\n", path.c_str());
            return false;
        }
        struct stat info;
        // lstat does not follow a link, so a link to a folder is never recursed into here; only
        // real folders are.
        if (lstat(path.c_str(), &info) != 0) {
            fprintf(stderr, "vxtool: cannot read '%s'\n", path.c_str());
            return false;
        }
        if (S_ISDIR(info.st_mode)) {
            // The prefix grows by one folder per level. For example, DIR/Sound/foghorn.wav is
            // reached with prefix "Sound\" and packed as "Sound\foghorn.wav".
            if (!Collect(path, prefix + name + "\\", inputs))
                return false;
            continue;
        }
        // A link is taken for the file it names; a link to a folder could loop.
        if (S_ISLNK(info.st_mode) && stat(path.c_str(), &info) != 0)
            info.st_mode = 0;
        // This rejects a link whose target cannot be reached (its mode was set to 0), a link to a
        // folder (stat then gives a folder mode), and fifos, sockets and devices.
        if (!S_ISREG(info.st_mode)) {
            fprintf(stderr, "vxtool: '%s' is neither a file nor a folder\n", path.c_str());
            return false;
        }
        vx::PackInput input;
        input.name = prefix + name;
        // Every file's bytes are held in memory at once until BuildPack has made the whole pack.
        if (!ReadFile(path, &input.bytes))
            return false;
        inputs->push_back(std::move(input));
    }
    return true;
}

int Create(const Arguments& args)
{
    // The defaults are version 2.10 and method auto (PACK_SMALLEST).
    int version = 210;
    int method = vx::PACK_SMALLEST;
    std::vector<std::string> paths;
    // Options may come before, between or after the two paths. An option given last without its
    // value falls to the unknown-option branch. A lone "-" counts as a path.
    for (size_t i = 1; i < args.size(); i++) {
        if (args[i] == "--version" && i + 1 < args.size()) {
            const std::string& v = args[++i];
            // 0 marks an unknown version string and is tested next.
            version = v == "1.03" ? 103 : v == "2.10" ? 210 : 0;
            if (!version) {
                fprintf(stderr, "vxtool: no pack version '%s' (1.03 or 2.10)\n", v.c_str());
                return 2;
            }
        } else if (args[i] == "--method" && i + 1 < args.size()) {
            const std::string& m = args[++i];
            // -2 marks a name that matches none of the four methods and is tested next.
            method = m == "auto" ? vx::PACK_SMALLEST : m == "stored" ? vx::PACK_STORED
                   : m == "lzrw3" ? vx::PACK_LZRW3 : m == "gzip" ? vx::PACK_GZIP : -2;
            if (method == -2) {
                fprintf(stderr, "vxtool: no method '%s' (auto, stored, lzrw3 or gzip)\n",
                        m.c_str());
                return 2;
            }
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            fprintf(stderr, "vxtool: unknown option '%s'\n\n", args[i].c_str());
            return WrongArguments(createUsage);
        } else {
            paths.push_back(args[i]);
        }
    }
    // Exactly OUT and DIR, in that order, must remain after the options.
    if (paths.size() != 2)
        return WrongArguments(createUsage);
    // Only an explicit gzip is refused here. With auto on 1.03, the choice of a method is left to
    // BuildPack.
    if (method == vx::PACK_GZIP && version == 103) {
        fputs("vxtool: gzip entries need a version 2.10 pack\n", stderr);
        return 2;
    }
    const std::string& out = paths[0];
    const std::string& dir = paths[1];
    struct stat info;
    // stat follows links, so DIR itself may be a link to a folder, unlike the folders found inside
    // it by Collect.
    if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        fprintf(stderr, "vxtool: '%s' is not a folder\n", dir.c_str());
        return 1;
    }
    std::vector<vx::PackInput> inputs;
    if (!Collect(dir, "", &inputs))
        return 1;
    // The count is taken before inputs is moved into BuildPack, because after the move it can no
    // longer be relied on.
    const size_t count = inputs.size();
    std::vector<uint8_t> pack;
    std::string error;
    // On failure BuildPack fills error with the message printed below, and nothing is written to
    // OUT.
    if (!vx::BuildPack(version, method, std::move(inputs), &pack, &error)) {
        fprintf(stderr, "vxtool: %s\n", error.c_str());
        return 1;
    }
    if (!WriteFile(out, pack))
        return 1;
    printf("%s: version %s, %zu %s, %zu bytes\n", out.c_str(), version == 103 ? "1.03" : "2.10",
           count, count == 1 ? "entry" : "entries", pack.size());
    return 0;
}

//------------------------------------------------------------------------------------------------
// pack list, pack extract
//------------------------------------------------------------------------------------------------

bool OpenPackFile(const std::string& path, vx::PackFile* pack)
{
    // This is checked first because Open reports nothing itself. A missing path or a folder is
    // then reported as unreadable rather than as "not a pack".
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        fprintf(stderr, "vxtool: cannot read '%s'\n", path.c_str());
        return false;
    }
    pack->Open(path.c_str());
    // After Open, a Version of 0 is the only sign that the file could not be read as a 1.03 or
    // 2.10 pack.
    if (pack->Version() == 0) {
        fprintf(stderr, "vxtool: '%s' is not a pack (1.03 or 2.10), or its headers are damaged\n",
                path.c_str());
        return false;
    }
    return true;
}

int List(const Arguments& args)
{
    // args holds "list" itself, so 2 means exactly one PACK.
    if (args.size() != 2)
        return WrongArguments(listUsage);
    vx::PackFile pack;
    if (!OpenPackFile(args[1], &pack))
        return 1;
    printf("%s: version %s, %d %s\n", args[1].c_str(), pack.Version() == 103 ? "1.03" : "2.10",
           pack.EntryCount(), pack.EntryCount() == 1 ? "entry" : "entries");
    printf("%6s %10s %10s %-7s %s\n", "index", "unpacked", "stored", "method", "name");
    // An entry that cannot be described is printed with '?' and counted. Listing goes on, and the
    // exit code becomes 1 at the end.
    int unreadable = 0;
    for (int i = 0; i < pack.EntryCount(); i++) {
        vx::PackEntryInfo info;
        if (!pack.DescribeEntry(i, &info)) {
            printf("%6d %10s %10s %-7s %s\n", i, "?", "?", "?", "(cannot be read)");
            unreadable++;
            continue;
        }
        printf("%6d %10u %10u %-7s %s\n", i, info.unpackedSize, info.storedSize,
               MethodName(info.method), info.path.c_str());
    }
    if (unreadable) {
        fprintf(stderr, "vxtool: %d entries of '%s' cannot be read\n", unreadable,
                args[1].c_str());
        return 1;
    }
    return 0;
}

int Extract(const Arguments& args)
{
    if (args.size() != 4)
        return WrongArguments(extractUsage);
    const std::string& path = args[1];
    const std::string& name = args[2];
    vx::PackFile pack;
    if (!OpenPackFile(path, &pack))
        return 1;
    // A negative index means no entry matched. The name rules are those in extractUsage and are
    // applied by FindEntry.
    int index = pack.FindEntry(name.c_str());
    if (index < 0) {
        fprintf(stderr, "vxtool: '%s' holds no entry '%s'\n", path.c_str(), name.c_str());
        return 1;
    }
    // A null pointer means the entry's bytes could not be produced, for example when a stored
    // stream does not decode.
    const uint8_t* data = pack.EntryData(index);
    if (!data) {
        fprintf(stderr, "vxtool: entry '%s' of '%s' is damaged: its bytes cannot be produced\n",
                name.c_str(), path.c_str());
        return 1;
    }
    // EntrySize(index) bytes are copied out of the pack's buffer before they are written.
    if (!WriteFile(args[3], std::vector<uint8_t>(data, data + pack.EntrySize(index))))
        return 1;
    printf("%s: %d bytes (entry %d)\n", args[3].c_str(), pack.EntrySize(index), index);
    return 0;
}

//------------------------------------------------------------------------------------------------
// lzrw3
//------------------------------------------------------------------------------------------------

int Compress(const std::string& in, const std::string& out)
{
    std::vector<uint8_t> bytes;
    if (!ReadFile(in, &bytes))
        return 1;
    // The output buffer has room for 8 header bytes, the input, and PACK_COMPRESS_SLACK for a
    // stream that comes out larger than its input.
    std::vector<uint8_t> file(8 + bytes.size() + vx::PACK_COMPRESS_SLACK);
    std::vector<uint8_t> work(vx::PACK_WORK_SIZE);
    size_t written = 0;
    // The stream is written right after the 8 header bytes, so the header can be filled in
    // afterwards.
    if (!vx::PackCodec(vx::PACK_COMPRESS, work.data(), bytes.data(), bytes.size(),
                       file.data() + 8, file.size() - 8, &written)) {
        fprintf(stderr, "vxtool: cannot compress '%s'\n", in.c_str());
        return 1;
    }
    memcpy(file.data(), "VXL3", 4);
    // The size is written little-endian. For example, 0x00012345 bytes are written as 45 23 01 00.
    // ReadFile's INT_MAX limit keeps the size within 4 bytes.
    for (int i = 0; i < 4; i++)
        file[4 + i] = uint8_t(bytes.size() >> (8 * i));
    // The buffer is cut down to the header plus the bytes the codec actually wrote.
    file.resize(8 + written);
    if (!WriteFile(out, file))
        return 1;
    // The first stream byte decides the wording: a value of 1 is reported as stored.
    printf("%s: %zu bytes to %zu (%s)\n", out.c_str(), bytes.size(), written,
           file[8] == 1 ? "stored: it does not shrink" : "compressed");
    return 0;
}

int Decompress(const std::string& in, const std::string& out, int64_t size)
{
    std::vector<uint8_t> file;
    if (!ReadFile(in, &file))
        return 1;
    size_t skip = 0;
    // A negative size (Lzrw3Command passes -1) means the size comes from the VXL3 header. A size
    // of 0 or more means a bare stream.
    if (size < 0) {
        if (file.size() < 8 || memcmp(file.data(), "VXL3", 4) != 0) {
            fprintf(stderr, "vxtool: '%s' is not a compressed file of vxtool lzrw3 (give --size "
                    "for a bare stream)\n", in.c_str());
            return 1;
        }
        // This reverses the little-endian write in Compress.
        size = int64_t(file[4]) | int64_t(file[5]) << 8 | int64_t(file[6]) << 16 |
               int64_t(file[7]) << 24;
        skip = 8;
    }
    const size_t streamLength = file.size() - skip;
    // The header can claim up to 0xFFFFFFFF bytes. This checks the claim against INT_MAX and
    // against what streamLength bytes can give at most, before the output buffer is allocated.
    if (size > INT_MAX || uint64_t(size) > vx::PackLargestOutput(streamLength)) {
        fprintf(stderr, "vxtool: '%s' is too short to give %lld bytes\n", in.c_str(),
                static_cast<long long>(size));
        return 1;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::vector<uint8_t> work(vx::PACK_WORK_SIZE);
    size_t written = 0;
    // Decoding must succeed and must fill exactly size bytes; a shorter result counts as damage.
    if (!vx::PackCodec(vx::PACK_DECOMPRESS, work.data(), file.data() + skip, streamLength,
                       bytes.data(), bytes.size(), &written) ||
        written != bytes.size()) {
        fprintf(stderr, "vxtool: '%s' is damaged: it does not give %lld bytes\n", in.c_str(),
                static_cast<long long>(size));
        return 1;
    }
    if (!WriteFile(out, bytes))
        return 1;
    printf("%s: %zu bytes\n", out.c_str(), bytes.size());
    return 0;
}

}  // namespace

int PackCommand(const Arguments& args)
{
    // A bare "vxtool pack" prints usage to stderr and exits with 2.
    if (args.empty())
        return WrongArguments(packUsage);
    if (Help(args, 0, packUsage))
        return 0;
    const std::string& command = args[0];
    // Each command checks for --help at index 1, so "pack list --help" prints only the list usage.
    // Create, List and Extract get args with the command name still at index 0.
    if (command == "create")
        return Help(args, 1, createUsage) ? 0 : Create(args);
    if (command == "list")
        return Help(args, 1, listUsage) ? 0 : List(args);
    if (command == "extract")
        return Help(args, 1, extractUsage) ? 0 : Extract(args);
    fprintf(stderr, "vxtool: unknown pack command '%s'\n\n", command.c_str());
    return WrongArguments(packUsage);
}

int Lzrw3Command(const Arguments& args)
{
    // --help is accepted at index 0 or 1, so "lzrw3 --help" and "lzrw3 decompress -h" both print
    // usage.
    if (Help(args, 0, lzrw3Usage) || Help(args, 1, lzrw3Usage))
        return 0;
    if (args.size() == 3 && args[0] == "compress")
        return Compress(args[1], args[2]);
    // -1 tells Decompress to read the size from the VXL3 header.
    if (args.size() == 3 && args[0] == "decompress")
        return Decompress(args[1], args[2], -1);
    // --size is accepted only right after decompress and before the two paths.
    if (args.size() == 5 && args[0] == "decompress" && args[1] == "--size") {
        char* end = nullptr;
        long long size = strtoll(args[2].c_str(), &end, 10);
        // An empty string, trailing characters, a negative count or a count above INT_MAX all end
        // with exit code 2, before any file is read.
        if (args[2].empty() || *end || size < 0 || size > INT_MAX) {
            fprintf(stderr, "vxtool: --size takes a byte count from 0 to %d\n", INT_MAX);
            return 2;
        }
        return Decompress(args[3], args[4], size);
    }
    return WrongArguments(lzrw3Usage);
}
