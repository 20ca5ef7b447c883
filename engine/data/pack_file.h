// The pack file: a read-only archive of assets, in version 1.03 (a flat list of entries with
// short names) or 2.10 (a folder tree with long names, addressed by backslash paths).
//
// Reading is lazy: Open reads only the headers (and the 2.10 tree); an entry's bytes are read
// when asked for, with the file opened, read and closed for each read, and freed again with
// UnloadEntry. Every number in a pack is treated as hostile: offsets, sizes and counts are
// checked against the file before they are used, and an entry whose bytes cannot be produced
// exactly (a length that differs from its unpacked size included) simply has no bytes.
// Internal to the engine; the game reaches packs through the loaders of vantrex.h.
#pragma once

#include "engine/vantrex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx {

constexpr int AllEntries = 2147483647;      // LoadEntry / UnloadEntry: every entry

// Storage methods of an entry.
enum PackMethod { PACK_STORED = 0, PACK_LZRW3 = 1, PACK_GZIP = 2 };

// Field sizes of the two versions, shared with the pack writer.
constexpr int PACK103_NAME_FIELD = 48;          // names of at most 47 characters
constexpr int PACK103_ENTRY_HEADER = 60;
constexpr int PACK210_NAME_FIELD = 260;         // names of at most 259 characters
constexpr int PACK210_RECORD = 264;
constexpr int PACK210_FOLDER_HEADER = 12;
constexpr int PACK210_BLOCK_HEADER = 9;

struct PackFolder;
struct PackReader;

// One file record of a 2.10 folder.
struct PackFileRecord {
    std::string name;
    uint32_t offset;            // absolute offset of the file's data block
    int32_t index;              // its flat index
};

// One folder of a 2.10 pack. The PackFile owns every folder; these are links within the tree.
struct PackFolder {
    PackFolder* parent;
    std::string name;                       // as recorded by the parent; "" for the root
    std::vector<PackFolder*> subfolders;    // in record order
    std::vector<PackFileRecord> files;      // in record order; none beyond the pack's count
};

// What one flat index holds. Bytes are kept per index in both versions.
struct PackEntry {
    bool loaded = false;                    // bytes holds the entry (possibly 0 bytes)
    std::vector<uint8_t> bytes;
    bool named = false;                     // name is known
    std::string name;
    uint32_t size = 0;                      // unpacked size; 0 while unknown
    PackFolder* folder = nullptr;           // 2.10: the folder holding the file record
    uint32_t position = 0;                  // 2.10: the record's place in that folder
};

// How an entry is stored, for listing.
struct PackEntryInfo {
    std::string path;           // 1.03: the name; 2.10: folders and name joined by '\'
    uint32_t unpackedSize;
    uint32_t storedSize;        // bytes of data as kept in the file
    int method;                 // PackMethod, or the unknown number found
};

class PackFile {
public:
    PackFile() = default;
    PackFile(const PackFile&) = delete;
    PackFile& operator=(const PackFile&) = delete;

    // Reads the headers (and the 2.10 tree). A missing file, a file that is not a pack, or a
    // pack whose headers or tree do not fit the file leaves the object empty.
    void Open(const VString& path);

    int Version() const { return version; }            // 0 (empty), 103 or 210
    int EntryCount() const { return int(entries.size()); }

    int LoadEntry(int index);                   // The index (or AllEntries), -1 when out of range
    int FindEntry(const VString& name);         // The flat index, bytes loaded; -1 when not found
    const uint8_t* EntryData(int index);        // The bytes (1.03: loaded first); null when none
    const char* EntryName(int index) const;     // The stored name, null when not known
    int EntrySize(int index) const;             // The unpacked size, 0 when not known
    // Frees an entry's bytes (1.03: its name and size too). AllEntries frees every entry's bytes,
    // and in 2.10 every name as well (finding by name still works: the tree keeps its own).
    void UnloadEntry(int index);

    // How entry index is stored, read from the file without loading its bytes.
    bool DescribeEntry(int index, PackEntryInfo* info) const;

private:
    bool InRange(int index) const { return index >= 0 && index < EntryCount(); }
    void Clear();
    bool OpenTree(PackReader& reader);
    bool ReadFolderBlock(PackReader& reader, PackFolder* folder, uint64_t* at, uint32_t* next);
    void Load103(int index);
    void Load210(int index);
    int Find103(const VString& name);
    int Find210(const VString& name);

    int version = 0;
    std::string path;                               // the file as resolved; empty: no pack held
    std::vector<PackEntry> entries;
    std::vector<std::unique_ptr<PackFolder>> folders;   // every 2.10 folder; the root first

    // The 2.10 entries unpacked last (gzip or LZRW3), their bytes kept once they are unloaded: a
    // load of one of them whose stored data are still the same takes the bytes again instead of
    // unpacking anew, since games load some assets several times over (Marivole a voice pool of
    // three sounds in turn). The most recent last; kRecentEntries at most.
    static constexpr size_t kRecentEntries = 4;
    struct Unpacked {
        int index = -1;
        std::vector<uint8_t> stored;
        bool kept = false;          // bytes holds the unloaded entry
        std::vector<uint8_t> bytes;
    };
    std::vector<Unpacked> recent;
};

// The pack the engine holds open (OpenPack), null when none. For the engine's other pack loaders.
PackFile* CurrentPack();

}  // namespace vx
