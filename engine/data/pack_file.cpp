// The pack file reader, versions 1.03 and 2.10.
//
// Choices where a pack may lie:
// - Counts are checked against the file before anything is sized by them: a 1.03 offset table
//   and a 2.10 folder block (header and records) must lie inside the file, and a 2.10 file
//   count may not exceed what records of 264 bytes could fill. A pack that fails any of these
//   at open, or whose tree holds a name that does not end inside its field, is left empty.
// - A 2.10 tree with more file records than its header's count keeps the first ones only; the
//   rest get no index and are not found by name.
// - An entry's bytes exist only when exactly its unpacked size comes out: a stored entry whose
//   two sizes differ, a stream that decodes to another length (1.03 as well as 2.10), a data
//   block outside the file or an unknown method leave the entry without bytes. A 2.10 entry
//   must also still announce the size read at open, since the file is reopened for each read.
// - A 1.03 header whose name has no terminator inside its 48 bytes, or whose unpacked size does
//   not fit a signed 32-bit count, is unreadable: never found, never loaded.
// - LZRW3-A entries may not claim more bytes than their stream can describe, so a lying header
//   cannot make us allocate gigabytes for a few bytes of data.
// - The pack's path is kept whole, not cut at 99 characters: a cut path would name another file.
//   It is resolved (backslashes, letter case) once, at open.
#include "engine/data/pack_file.h"

#include "engine/data/lzrw3.h"
#include "engine/platform/codecs.h"
#include "engine/platform/platform.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vx {

// The pack on disk for the length of one operation: opened, read at checked offsets, closed.
struct PackReader {
    FILE* file = nullptr;
    uint64_t size = 0;

    ~PackReader()
    {
        if (file)
            fclose(file);
    }

    bool Open(const std::string& systemPath)
    {
        file = plat::OpenRegularStream(systemPath, "rb");
        return file && plat::StreamFileSize(file, &size);
    }

    // The count bytes at offset lie inside the file.
    bool Fits(uint64_t offset, uint64_t count) const
    {
        return offset <= size && count <= size - offset;
    }

    bool Read(uint64_t offset, void* into, size_t count)
    {
        if (!Fits(offset, count) || !plat::SeekStream(file, offset))
            return false;
        return fread(into, 1, count, file) == count;
    }

    bool Read(uint64_t offset, size_t count, std::vector<uint8_t>* into)
    {
        if (!Fits(offset, count))
            return false;
        into->resize(count);
        return count == 0 || Read(offset, into->data(), count);
    }
};

namespace {

// What EntryData gives for a loaded entry of 0 bytes: present, but nothing to read.
const uint8_t kNoBytes[1] = {0};

uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

char FoldCase(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Names compare without regard to the case of ASCII letters.
bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

// The zero-terminated name at the start of a field; false when it does not end inside it.
bool FieldName(const uint8_t* field, size_t fieldSize, std::string* name)
{
    const void* end = memchr(field, 0, fieldSize);
    if (!end)
        return false;
    name->assign(reinterpret_cast<const char*>(field), static_cast<const uint8_t*>(end) - field);
    return true;
}

// An entry's bytes from its data as stored; false unless exactly unpacked bytes come out.
bool Unpack(int method, std::vector<uint8_t>& stored, uint32_t unpacked,
            std::vector<uint8_t>* bytes)
{
    if (method == PACK_STORED) {
        if (stored.size() != unpacked)
            return false;
        bytes->swap(stored);
        return true;
    }
    if (method == PACK_LZRW3) {
        if (unpacked > PackLargestOutput(stored.size()))
            return false;
        std::vector<uint8_t> work(PACK_WORK_SIZE);
        bytes->resize(unpacked);
        size_t written = 0;
        return PackCodec(PACK_DECOMPRESS, work.data(), stored.data(), stored.size(),
                         bytes->data(), bytes->size(), &written) &&
               written == unpacked;
    }
    if (method == PACK_GZIP) {
        if (stored.size() > size_t(INT_MAX))
            return false;
        // Unpacked straight into the entry; deflate never gives more than 1032 bytes a byte, so
        // a lying size cannot make the reservation larger than what the data could give.
        bytes->reserve(std::min<uint64_t>(unpacked, uint64_t(stored.size()) * 1032));
        return plat::GunzipMembers(stored.data(), stored.size(), unpacked, bytes) &&
               bytes->size() == unpacked;
    }
    return false;
}

void FreeBytes(PackEntry& entry)
{
    std::vector<uint8_t>().swap(entry.bytes);
    entry.loaded = false;
}

// A version 1.03 entry header as read from the file.
struct Header103 {
    std::string name;
    uint32_t storedSize;
    uint32_t unpackedSize;
    int method;
    uint64_t dataAt;            // where the data begin
};

// Reads the header of entry index through the offset table; false when it is unreadable.
bool ReadHeader103(PackReader& reader, int index, Header103* header)
{
    uint8_t offsetField[4];
    if (!reader.Read(12 + 4 * uint64_t(index), offsetField, 4))
        return false;
    uint64_t offset = Get32(offsetField);
    uint8_t field[PACK103_ENTRY_HEADER];
    if (!reader.Read(offset, field, sizeof field) ||
        !FieldName(field, PACK103_NAME_FIELD, &header->name))
        return false;
    header->storedSize = Get32(field + 48);
    header->unpackedSize = Get32(field + 52);
    header->method = field[56] & 0x0F;
    header->dataAt = offset + PACK103_ENTRY_HEADER;
    return header->unpackedSize <= uint32_t(INT_MAX);
}

// The entry takes the header's name and size, then its bytes when they can be produced.
void Produce103(PackReader& reader, const Header103& header, PackEntry& entry)
{
    entry.name = header.name;
    entry.named = true;
    entry.size = header.unpackedSize;
    if (header.method != PACK_STORED && header.method != PACK_LZRW3)
        return;
    uint32_t length = header.method == PACK_STORED ? header.unpackedSize : header.storedSize;
    std::vector<uint8_t> stored;
    if (!reader.Read(header.dataAt, length, &stored))
        return;
    entry.loaded = Unpack(header.method, stored, header.unpackedSize, &entry.bytes);
    if (!entry.loaded)
        std::vector<uint8_t>().swap(entry.bytes);
}

}  // namespace

//------------------------------------------------------------------------------------------------
// Opening
//------------------------------------------------------------------------------------------------

void PackFile::Clear()
{
    version = 0;
    path.clear();
    entries.clear();
    folders.clear();
    recent.clear();
}

void PackFile::Open(const VString& packPath)
{
    Clear();
    // Resolved once: every later read reopens the file found now.
    const std::string systemPath = plat::ResolvePath(packPath.c_str());
    PackReader reader;
    uint8_t head[8];
    if (!reader.Open(systemPath) || !reader.Read(0, head, sizeof head) ||
        memcmp(head, "VXPF", 4) != 0)
        return;
    if (memcmp(head + 4, "1.03", 4) == 0) {
        uint8_t countField[4];
        if (!reader.Read(8, countField, 4))
            return;
        int32_t count = int32_t(Get32(countField));
        if (count < 0 || !reader.Fits(12, uint64_t(count) * 4))
            return;
        entries.resize(size_t(count));
        version = 103;
    } else if (memcmp(head + 4, "2.10", 4) == 0) {
        if (!OpenTree(reader)) {
            Clear();
            return;
        }
        version = 210;
    } else {
        return;
    }
    path = systemPath;
}

// Reads the folder blocks, which follow one another depth first from offset 20: a folder's own
// block, then each subfolder's in record order. An explicit stack keeps a deep (hostile) tree
// from exhausting the call stack.
bool PackFile::OpenTree(PackReader& reader)
{
    uint8_t header[20];
    if (!reader.Read(0, header, sizeof header))
        return false;
    uint64_t count = Get32(header + 16);
    if (count * PACK210_RECORD > reader.size || count > uint64_t(INT_MAX))
        return false;
    entries.resize(size_t(count));

    folders.push_back(std::make_unique<PackFolder>());
    PackFolder* root = folders.back().get();
    root->parent = nullptr;
    uint64_t at = 20;
    uint32_t next = 0;
    if (!ReadFolderBlock(reader, root, &at, &next))
        return false;
    struct Visit {
        PackFolder* folder;
        size_t nextChild;
    };
    std::vector<Visit> stack{{root, 0}};
    while (!stack.empty()) {
        Visit& top = stack.back();
        if (top.nextChild == top.folder->subfolders.size()) {
            stack.pop_back();
            continue;
        }
        PackFolder* child = top.folder->subfolders[top.nextChild++];
        if (!ReadFolderBlock(reader, child, &at, &next))
            return false;
        stack.push_back({child, 0});
    }
    return true;
}

// One folder block at *at: its subfolders become (unread) children, its file records take the
// next flat indices while any are left. *at moves past the block.
bool PackFile::ReadFolderBlock(PackReader& reader, PackFolder* folder, uint64_t* at,
                               uint32_t* next)
{
    uint8_t head[PACK210_FOLDER_HEADER];
    if (!reader.Read(*at, head, sizeof head))
        return false;
    uint64_t subfolderCount = Get32(head + 4);
    uint64_t fileCount = Get32(head + 8);
    *at += PACK210_FOLDER_HEADER;
    std::vector<uint8_t> records;
    if (!reader.Read(*at, size_t((subfolderCount + fileCount) * PACK210_RECORD), &records))
        return false;
    *at += records.size();

    const uint8_t* record = records.data();
    for (uint64_t i = 0; i < subfolderCount; i++, record += PACK210_RECORD) {
        folders.push_back(std::make_unique<PackFolder>());
        PackFolder* child = folders.back().get();
        child->parent = folder;
        if (!FieldName(record, PACK210_NAME_FIELD, &child->name))
            return false;
        folder->subfolders.push_back(child);
    }
    for (uint64_t i = 0; i < fileCount; i++, record += PACK210_RECORD) {
        std::string name;
        if (!FieldName(record, PACK210_NAME_FIELD, &name))
            return false;
        if (*next >= entries.size())
            continue;
        int32_t index = int32_t((*next)++);
        uint32_t offset = Get32(record + PACK210_NAME_FIELD);
        folder->files.push_back({name, offset, index});
        PackEntry& entry = entries[size_t(index)];
        entry.folder = folder;
        entry.position = uint32_t(folder->files.size() - 1);
        entry.name = name;
        entry.named = true;
        // A size no int holds is no size: such an entry never loads.
        uint8_t sizeField[4];
        entry.size = reader.Read(offset, sizeField, 4) ? Get32(sizeField) : 0;
        if (entry.size > uint32_t(INT_MAX))
            entry.size = 0;
    }
    return true;
}

//------------------------------------------------------------------------------------------------
// Loading and finding
//------------------------------------------------------------------------------------------------

void PackFile::Load103(int index)
{
    PackEntry& entry = entries[size_t(index)];
    FreeBytes(entry);
    entry.named = false;
    entry.name.clear();
    entry.size = 0;
    PackReader reader;
    Header103 header;
    if (reader.Open(path) && ReadHeader103(reader, index, &header))
        Produce103(reader, header, entry);
}

void PackFile::Load210(int index)
{
    PackEntry& entry = entries[size_t(index)];
    if (entry.loaded || !entry.folder)
        return;
    const PackFileRecord& record = entry.folder->files[entry.position];
    PackReader reader;
    uint8_t head[PACK210_BLOCK_HEADER];
    if (!reader.Open(path) || !reader.Read(record.offset, head, sizeof head))
        return;
    uint32_t unpacked = Get32(head);
    uint32_t storedSize = Get32(head + 4);
    if (unpacked != entry.size || unpacked > uint32_t(INT_MAX))
        return;
    std::vector<uint8_t> stored;
    if (!reader.Read(uint64_t(record.offset) + PACK210_BLOCK_HEADER, storedSize, &stored))
        return;
    const bool packed = head[8] == PACK_GZIP || head[8] == PACK_LZRW3;
    for (Unpacked& known : recent) {
        if (known.index == index && known.kept && known.stored == stored) {
            entry.bytes.swap(known.bytes);
            known.kept = false;
            entry.loaded = true;
            return;
        }
    }
    entry.loaded = Unpack(head[8], stored, unpacked, &entry.bytes);
    if (!entry.loaded) {
        std::vector<uint8_t>().swap(entry.bytes);
        return;
    }
    if (!packed)
        return;
    // Its stored data are kept from now, its bytes once it is unloaded.
    for (size_t i = 0; i < recent.size(); i++) {
        if (recent[i].index == index) {
            recent.erase(recent.begin() + long(i));
            break;
        }
    }
    if (recent.size() == kRecentEntries)
        recent.erase(recent.begin());
    recent.push_back(Unpacked());
    recent.back().index = index;
    recent.back().stored = std::move(stored);
}

int PackFile::LoadEntry(int index)
{
    if (version == 0)
        return -1;
    if (index == AllEntries) {
        for (int i = 0; i < EntryCount(); i++)
            LoadEntry(i);
        return AllEntries;
    }
    if (!InRange(index))
        return -1;
    if (version == 103)
        Load103(index);
    else
        Load210(index);
    return index;
}

// Headers are read one after another until a name matches; backslashes are ordinary characters.
int PackFile::Find103(const VString& name)
{
    PackReader reader;
    if (!reader.Open(path))
        return -1;
    const std::string wanted = name.c_str();
    for (int i = 0; i < EntryCount(); i++) {
        Header103 header;
        if (!ReadHeader103(reader, i, &header) || !SameName(header.name, wanted))
            continue;
        PackEntry& entry = entries[size_t(i)];
        FreeBytes(entry);
        Produce103(reader, header, entry);
        return i;
    }
    return -1;
}

// "Sound\foghorn.wav": one leading and one trailing backslash dropped, then folders from the
// root, each the first subfolder of that name, and the first file of that name in the last.
int PackFile::Find210(const VString& name)
{
    std::string wanted = name.c_str();
    if (!wanted.empty() && wanted.front() == '\\')
        wanted.erase(0, 1);
    if (!wanted.empty() && wanted.back() == '\\')
        wanted.pop_back();

    const PackFolder* folder = folders.front().get();
    size_t start = 0;
    for (size_t cut; (cut = wanted.find('\\', start)) != std::string::npos; start = cut + 1) {
        const std::string part = wanted.substr(start, cut - start);
        const PackFolder* found = nullptr;
        for (const PackFolder* sub : folder->subfolders) {
            if (SameName(sub->name, part)) {
                found = sub;
                break;
            }
        }
        if (!found)
            return -1;
        folder = found;
    }
    const std::string file = wanted.substr(start);
    for (const PackFileRecord& record : folder->files) {
        if (SameName(record.name, file)) {
            Load210(record.index);
            return record.index;
        }
    }
    return -1;
}

int PackFile::FindEntry(const VString& name)
{
    if (version == 103)
        return Find103(name);
    if (version == 210)
        return Find210(name);
    return -1;
}

//------------------------------------------------------------------------------------------------
// Entries
//------------------------------------------------------------------------------------------------

const uint8_t* PackFile::EntryData(int index)
{
    if (!InRange(index))
        return nullptr;
    PackEntry& entry = entries[size_t(index)];
    if (version == 103 && !entry.loaded)
        Load103(index);
    if (!entry.loaded)
        return nullptr;
    return entry.bytes.empty() ? kNoBytes : entry.bytes.data();
}

const char* PackFile::EntryName(int index) const
{
    if (!InRange(index) || !entries[size_t(index)].named)
        return nullptr;
    return entries[size_t(index)].name.c_str();
}

int PackFile::EntrySize(int index) const
{
    return InRange(index) ? int(entries[size_t(index)].size) : 0;
}

void PackFile::UnloadEntry(int index)
{
    if (index != AllEntries && !InRange(index))
        return;
    int first = index == AllEntries ? 0 : index;
    int last = index == AllEntries ? EntryCount() - 1 : index;
    if (index == AllEntries)
        recent.clear();
    for (int i = first; i <= last; i++) {
        PackEntry& entry = entries[size_t(i)];
        for (size_t k = 0; k < recent.size() && entry.loaded; k++) {
            if (recent[k].index != i)
                continue;
            // Kept as the most recent.
            Unpacked known = std::move(recent[k]);
            recent.erase(recent.begin() + long(k));
            known.bytes.swap(entry.bytes);
            known.kept = true;
            recent.push_back(std::move(known));
            break;
        }
        FreeBytes(entry);
        // 1.03 names and sizes live only while loaded; unloading every entry of a 2.10 pack
        // drops the names too (the tree keeps its own for finding).
        if (version == 103 || index == AllEntries) {
            entry.named = false;
            std::string().swap(entry.name);
        }
        if (version == 103)
            entry.size = 0;
    }
}

bool PackFile::DescribeEntry(int index, PackEntryInfo* info) const
{
    if (!InRange(index))
        return false;
    PackReader reader;
    if (!reader.Open(path))
        return false;
    if (version == 103) {
        Header103 header;
        if (!ReadHeader103(reader, index, &header))
            return false;
        info->path = header.name;
        info->unpackedSize = header.unpackedSize;
        info->storedSize = header.method == PACK_STORED ? header.unpackedSize : header.storedSize;
        info->method = header.method;
        return true;
    }
    const PackEntry& entry = entries[size_t(index)];
    if (!entry.folder)
        return false;
    const PackFileRecord& record = entry.folder->files[entry.position];
    uint8_t head[PACK210_BLOCK_HEADER];
    if (!reader.Read(record.offset, head, sizeof head))
        return false;
    info->path = record.name;
    for (const PackFolder* folder = entry.folder; folder->parent; folder = folder->parent)
        info->path = folder->name + "\\" + info->path;
    info->unpackedSize = Get32(head);
    info->storedSize = Get32(head + 4);
    info->method = head[8];
    return true;
}

}  // namespace vx
