// The engine's numbered files: handles 1..256 in the manner of a BASIC runtime, each an open
// file (read and write typed little-endian values, texts, lines and memory buffers) or a folder
// being listed. The file system's other operations, which take paths, are in file_system.cpp.
//
// Every entry keeps its own byte position (moved by FileSeek and by the bytes each read or
// write transfers) and the file's size at open; FileEof and FileAvail answer from those two,
// not from the stream. Temporary files keep their record after FileClose so their name stays
// known, and are deleted when the registry is destroyed.
//
// Every path goes through plat::ResolvePath first, so "Data\MV.sav" finds "data/mv.sav".
// The registry is made on first use and lives until DestroyFileRegistry.

#include "engine/vantrex.h"
#include "engine/internal.h"
#include "engine/platform/platform.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace vx {

namespace {

constexpr int kFileSlots = 256;
constexpr int kWorkArea = 1024;  // Longest text or line returned: kWorkArea - 1 bytes

enum EntryKind { kKindFile = 1, kKindFolder = 2 };

// Which way the stream moved last. C streams need a seek between a write and a following read
// (and the reverse); we insert one whenever the direction changes.
enum LastAccess { kAccessNone, kAccessRead, kAccessWrite };

struct FileEntry {
    FILE* stream;          // The open file; null for a folder or a closed temporary file
    VString name;          // The path as opened (the generated path for unique temporary files)
    int32_t position;      // The engine's own byte position
    int32_t size;          // The file's length when it was opened
    int32_t kind;          // kKindFile or kKindFolder
    plat::FolderListing* search;  // The listing under way (folders only)
    bool searchDone;       // The listing ended or failed: FolderNext gives "" from now on
    bool temporary;        // Delete the file when the registry is destroyed
    LastAccess lastAccess;
};

struct FileRegistry {
    int count;                       // Entries counted as open (closed temporaries still count)
    FileEntry* slots[kFileSlots];    // Empty slots hold null
};

FileRegistry* g_registry = nullptr;

FileRegistry* Registry()
{
    if (!g_registry) g_registry = new FileRegistry{};
    return g_registry;
}

bool RegistryFull()
{
    return Registry()->count >= kFileSlots;
}

std::string Resolve(const VString& path)
{
    return plat::ResolvePath(path.c_str());
}

FileEntry* Lookup(int handle)
{
    if (!g_registry || handle < 1 || handle > kFileSlots) return nullptr;
    return g_registry->slots[handle - 1];
}

// An entry that can be read or written: a file whose stream is open.
FileEntry* OpenFile(int handle)
{
    FileEntry* entry = Lookup(handle);
    if (!entry || entry->kind != kKindFile || !entry->stream) return nullptr;
    return entry;
}

FileEntry* FolderEntry(int handle)
{
    FileEntry* entry = Lookup(handle);
    if (!entry || entry->kind != kKindFolder) return nullptr;
    return entry;
}

void PrepareRead(FileEntry* entry)
{
    if (entry->lastAccess == kAccessWrite) fseek(entry->stream, 0, SEEK_CUR);
    entry->lastAccess = kAccessRead;
}

void PrepareWrite(FileEntry* entry)
{
    if (entry->lastAccess == kAccessRead) fseek(entry->stream, 0, SEEK_CUR);
    entry->lastAccess = kAccessWrite;
}

// The stream's length, leaving its position where it was. Lengths beyond 32 bits are capped.
int32_t MeasureStream(FILE* stream)
{
    long here = ftell(stream);
    if (here < 0 || fseek(stream, 0, SEEK_END) != 0) return 0;
    long end = ftell(stream);
    fseek(stream, here, SEEK_SET);
    if (end < 0) return 0;
    return end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end);
}

// Only regular files open: a folder would open as a stream that fails every read, and a FIFO or
// a device would block the open or never end.
FILE* OpenStream(const std::string& path, const char* mode)
{
    return plat::OpenRegularStream(path, mode);
}

// Puts a new entry into the first empty slot and returns its handle, or 0 when none is free
// (the caller then still owns the stream).
int Register(const VString& name, FILE* stream, int32_t kind, bool temporary)
{
    FileRegistry* reg = Registry();
    if (reg->count >= kFileSlots) return 0;
    int slot = 0;
    while (slot < kFileSlots && reg->slots[slot]) ++slot;
    if (slot == kFileSlots) return 0;

    FileEntry* entry = new FileEntry{};
    entry->stream = stream;
    entry->name = name;
    entry->position = 0;
    entry->size = stream ? MeasureStream(stream) : 0;
    entry->kind = kind;
    entry->search = nullptr;
    entry->searchDone = false;
    entry->temporary = temporary;
    entry->lastAccess = kAccessNone;

    reg->slots[slot] = entry;
    reg->count++;
    return slot + 1;
}

// Opens path with mode and registers it as a file. The slot check comes first so that a full
// registry never creates or truncates a file it cannot hand out.
int OpenAndRegister(const VString& name, const std::string& systemPath, const char* mode,
                    bool temporary)
{
    if (RegistryFull()) return 0;
    FILE* stream = OpenStream(systemPath, mode);
    if (!stream) return 0;
    int handle = Register(name, stream, kKindFile, temporary);
    if (!handle) fclose(stream);
    return handle;
}

void FreeEntry(int handle)
{
    FileEntry* entry = g_registry->slots[handle - 1];
    g_registry->slots[handle - 1] = nullptr;
    g_registry->count--;
    delete entry;
}

// Reads up to count bytes at the stream's place; the position moves by what actually came.
int ReadRaw(FileEntry* entry, void* destination, int count)
{
    PrepareRead(entry);
    size_t got = fread(destination, 1, static_cast<size_t>(count), entry->stream);
    entry->position += static_cast<int32_t>(got);
    return static_cast<int>(got);
}

void WriteRaw(FileEntry* entry, const void* source, int count)
{
    PrepareWrite(entry);
    size_t put = fwrite(source, 1, static_cast<size_t>(count), entry->stream);
    entry->position += static_cast<int32_t>(put);
}

// Reads n little-endian bytes as an unsigned value; 0 when the file ends first.
uint32_t ReadLittle(int handle, int n)
{
    FileEntry* entry = OpenFile(handle);
    if (!entry) return 0;
    uint8_t bytes[4] = {};
    if (ReadRaw(entry, bytes, n) != n) return 0;
    uint32_t value = 0;
    for (int i = n - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

void WriteLittle(int handle, uint32_t value, int n)
{
    FileEntry* entry = OpenFile(handle);
    if (!entry) return;
    uint8_t bytes[4];
    for (int i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    WriteRaw(entry, bytes, n);
}

// Bytes past the work area are consumed but dropped, so a long text costs no more than its
// first kWorkArea - 1 bytes.
void Collect(char* work, int& kept, int byte)
{
    if (kept < kWorkArea - 1) work[kept++] = static_cast<char>(byte);
}

}  // namespace

//------------------------------------------------------------------------------------------------
// Opening and closing
//------------------------------------------------------------------------------------------------

int FileOpenRead(const VString& path)
{
    return OpenAndRegister(path, Resolve(path), "rb", false);
}

int FileOpenUpdate(const VString& path)
{
    return OpenAndRegister(path, Resolve(path), "rb+", false);
}

int FileCreate(const VString& path)
{
    return OpenAndRegister(path, Resolve(path), "wb+", false);
}

int FileCreateTemp(const VString& name)
{
    const std::string& folder = plat::TempFolder();
    if (folder.empty()) return 0;
    VString path(folder.c_str());
    Append(path, name);
    return OpenAndRegister(path, Resolve(path), "wb+", true);
}

int FileCreateTempUnique()
{
    if (RegistryFull()) return 0;
    const std::string& folder = plat::TempFolder();
    if (folder.empty()) return 0;
    // The last six X are replaced, leaving the "VTX" prefix in front of them.
    std::string pattern = folder + "VTXXXXXXX";
    FILE* stream = plat::CreateUniqueStream(&pattern);
    if (!stream) return 0;
    int handle = Register(VString(pattern.c_str()), stream, kKindFile, true);
    if (!handle) {
        fclose(stream);
        plat::RemoveFile(pattern);
    }
    return handle;
}

void FileClose(int handle)
{
    FileEntry* entry = OpenFile(handle);
    if (!entry) return;
    fclose(entry->stream);
    entry->stream = nullptr;
    if (entry->temporary) {
        // Keep the record and its slot so FileName still answers; the file goes at shutdown.
        entry->position = 0;
        entry->size = 0;
        return;
    }
    FreeEntry(handle);
}

int FolderOpen(const VString& path)
{
    if (FileType(path) != 2) return 0;
    return Register(path, nullptr, kKindFolder, false);
}

VString FolderNext(int handle)
{
    FileEntry* entry = FolderEntry(handle);
    if (!entry || entry->searchDone) return VString();
    if (!entry->search) {
        entry->search = plat::OpenFolderListing(Resolve(entry->name));
        if (!entry->search) {
            entry->searchDone = true;
            return VString();
        }
    }
    std::string name;
    if (!plat::NextFolderName(entry->search, &name)) {
        plat::CloseFolderListing(entry->search);
        entry->search = nullptr;
        entry->searchDone = true;
        return VString();
    }
    return VString(name.c_str());
}

void FolderClose(int handle)
{
    FileEntry* entry = FolderEntry(handle);
    if (!entry) return;
    if (entry->search) plat::CloseFolderListing(entry->search);
    FreeEntry(handle);
}

//------------------------------------------------------------------------------------------------
// Reading and writing
//------------------------------------------------------------------------------------------------

int FileReadByte(int handle)
{
    return static_cast<int>(ReadLittle(handle, 1));
}

int FileReadShort(int handle)
{
    return static_cast<int>(ReadLittle(handle, 2));
}

int FileReadInt(int handle)
{
    return static_cast<int32_t>(ReadLittle(handle, 4));
}

float FileReadFloat(int handle)
{
    uint32_t bits = ReadLittle(handle, 4);
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

void FileWriteByte(int handle, int value)
{
    WriteLittle(handle, static_cast<uint32_t>(value), 1);
}

void FileWriteShort(int handle, int value)
{
    WriteLittle(handle, static_cast<uint32_t>(value), 2);
}

void FileWriteInt(int handle, int value)
{
    WriteLittle(handle, static_cast<uint32_t>(value), 4);
}

void FileWriteFloat(int handle, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    WriteLittle(handle, bits, 4);
}

VString FileReadString(int handle)
{
    FileEntry* entry = OpenFile(handle);
    if (!entry) return VString();
    PrepareRead(entry);
    char work[kWorkArea];
    int kept = 0;
    int32_t length = 0;
    int byte;
    while ((byte = fgetc(entry->stream)) != EOF && byte != 0) {
        Collect(work, kept, byte);
        ++length;
    }
    work[kept] = 0;
    // The terminator counts even when the file ended without one.
    entry->position += length + 1;
    return VString(work);
}

void FileWriteString(int handle, const VString& s)
{
    FileEntry* entry = OpenFile(handle);
    if (!entry) return;
    WriteRaw(entry, s.c_str(), Len(s) + 1);
}

VString FileReadLine(int handle)
{
    FileEntry* entry = OpenFile(handle);
    if (!entry) return VString();
    PrepareRead(entry);
    char work[kWorkArea];
    int kept = 0;
    int32_t length = 0;
    int32_t ending = 1;  // Bytes of the line end: one for CR, LF or the end of the file
    int byte;
    while ((byte = fgetc(entry->stream)) != EOF && byte != '\n') {
        if (byte == '\r') {
            int next = fgetc(entry->stream);
            if (next == '\n') {
                ending = 2;
            } else if (next != EOF) {
                ungetc(next, entry->stream);  // A lone CR: the next call starts at this byte
            }
            break;
        }
        Collect(work, kept, byte);
        ++length;
    }
    work[kept] = 0;
    entry->position += length + ending;
    return VString(work);
}

void FileWriteLine(int handle, const VString& s)
{
    FileEntry* entry = OpenFile(handle);
    if (!entry) return;
    WriteRaw(entry, s.c_str(), Len(s));
    WriteRaw(entry, "\r\n", 2);
}

int FileReadBytes(void* destination, int handle, int offset, int count)
{
    FileEntry* entry = OpenFile(handle);
    if (!entry || !destination || offset < 0 || count <= 0) return 0;
    return ReadRaw(entry, static_cast<uint8_t*>(destination) + offset, count);
}

void FileWriteBytes(const void* source, int handle, int offset, int count)
{
    FileEntry* entry = OpenFile(handle);
    if (!entry || !source || offset < 0 || count <= 0) return;
    WriteRaw(entry, static_cast<const uint8_t*>(source) + offset, count);
}

int FileReadBuffer(int buffer, int handle, int offset, int count)
{
    FileEntry* entry = OpenFile(handle);
    uint8_t* data = BufferData(buffer);
    int size = BufferSize(buffer);
    if (!entry || !data || offset < 0 || offset >= size || count <= 0) return 0;
    if (count > size - offset) count = size - offset;
    return ReadRaw(entry, data + offset, count);
}

void FileWriteBuffer(int buffer, int handle, int offset, int count)
{
    FileEntry* entry = OpenFile(handle);
    const uint8_t* data = BufferData(buffer);
    int size = BufferSize(buffer);
    if (!entry || !data || offset < 0 || offset >= size || count <= 0) return;
    if (count > size - offset) count = size - offset;
    WriteRaw(entry, data + offset, count);
}

void FileSeek(int handle, int offset)
{
    FileEntry* entry = OpenFile(handle);
    if (!entry) return;
    fseek(entry->stream, offset, SEEK_SET);
    entry->lastAccess = kAccessNone;
    long now = ftell(entry->stream);
    entry->position = now < 0 ? 0 : (now > INT32_MAX ? INT32_MAX : static_cast<int32_t>(now));
}

// The queries below answer from the record, so a closed temporary file (position and size
// cleared) still gives sensible values.

int FilePos(int handle)
{
    FileEntry* entry = Lookup(handle);
    return entry && entry->kind == kKindFile ? entry->position : 0;
}

int FileEof(int handle)
{
    FileEntry* entry = Lookup(handle);
    return entry && entry->kind == kKindFile && entry->position >= entry->size ? 1 : 0;
}

int FileAvail(int handle)
{
    FileEntry* entry = Lookup(handle);
    return entry && entry->kind == kKindFile ? entry->size - entry->position : 0;
}

int FileSizeOpen(int handle)
{
    FileEntry* entry = Lookup(handle);
    return entry && entry->kind == kKindFile ? entry->size : 0;
}

VString FileName(int handle)
{
    FileEntry* entry = Lookup(handle);
    return entry ? entry->name : VString();
}

//------------------------------------------------------------------------------------------------
// Lifetime
//------------------------------------------------------------------------------------------------

void DestroyFileRegistry()
{
    if (!g_registry) return;
    for (int slot = 0; slot < kFileSlots; ++slot) {
        FileEntry* entry = g_registry->slots[slot];
        if (!entry) continue;
        if (entry->temporary) plat::RemoveFile(Resolve(entry->name));
        if (entry->stream) fclose(entry->stream);
        if (entry->search) plat::CloseFolderListing(entry->search);
        delete entry;
    }
    delete g_registry;
    g_registry = nullptr;
}

}  // namespace vx
