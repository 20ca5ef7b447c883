// Memory buffers: zero-filled byte blocks behind 1-based handles.
//
// The game builds its save data and highscore table in these blocks, the pack loader delivers
// raw entries in them and the data-file transform works on their bytes. A buffer has no cursor:
// every access names its byte offset, and no access ever touches a byte outside the block
// (copies and block reads/writes are cut to fit, single values outside the block read 0 and
// are not written). Multi-byte values are little-endian at any offset.
//
// The registry is made on first use and lives until DestroyBufferRegistry.

#include "engine/vantrex.h"
#include "engine/internal.h"

#include <cstdlib>
#include <cstring>

namespace vx {

namespace {

struct MemoryBuffer {
    uint8_t* data;  // The block, owned by the record (never null, even for size 0)
    int32_t size;   // Its size in bytes
};

struct BufferRegistry {
    std::vector<MemoryBuffer*> slots;   // Handle h is slot h - 1; a freed slot holds null
};

BufferRegistry* g_registry = nullptr;

BufferRegistry* Registry()
{
    if (!g_registry) {
        g_registry = new (std::nothrow) BufferRegistry;
    }
    return g_registry;
}

MemoryBuffer* Lookup(int handle)
{
    if (!g_registry || handle < 1 || static_cast<size_t>(handle) > g_registry->slots.size())
        return nullptr;
    return g_registry->slots[handle - 1];
}

// calloc(0) may give null; one spare byte keeps "a record always has a block" true.
uint8_t* NewBlock(int size)
{
    return static_cast<uint8_t*>(calloc(size > 0 ? static_cast<size_t>(size) : 1, 1));
}

// The bytes at [offset, offset + length) lie inside the block. Done in 64 bits so that an
// offset near INT32_MAX cannot wrap around.
bool Inside(const MemoryBuffer* buffer, int offset, int length)
{
    return offset >= 0 && static_cast<int64_t>(offset) + length <= buffer->size;
}

}  // namespace

int BufferCreate(int size)
{
    if (size < 0) size = 0;
    BufferRegistry* reg = Registry();
    if (!reg) return 0;

    MemoryBuffer* buffer = static_cast<MemoryBuffer*>(malloc(sizeof(MemoryBuffer)));
    uint8_t* data = NewBlock(size);
    if (!buffer || !data) {
        free(buffer);
        free(data);
        return 0;
    }
    buffer->data = data;
    buffer->size = size;
    try {
        return plat::TakeFreeSlot(reg->slots, buffer);
    } catch (const std::bad_alloc&) {
        free(data);
        free(buffer);
        return 0;
    }
}

void BufferFree(int handle)
{
    MemoryBuffer* buffer = Lookup(handle);
    if (!buffer) return;
    free(buffer->data);
    free(buffer);
    g_registry->slots[handle - 1] = nullptr;
}

int BufferSize(int handle)
{
    MemoryBuffer* buffer = Lookup(handle);
    return buffer ? buffer->size : 0;
}

uint8_t* BufferData(int handle)
{
    MemoryBuffer* buffer = Lookup(handle);
    return buffer ? buffer->data : nullptr;
}

void BufferResize(int handle, int newSize)
{
    MemoryBuffer* buffer = Lookup(handle);
    if (!buffer) return;
    if (newSize < 0) newSize = 0;
    uint8_t* data = NewBlock(newSize);
    if (!data) return;  // Out of memory: the old block stays as it was
    memcpy(data, buffer->data, static_cast<size_t>(newSize < buffer->size ? newSize : buffer->size));
    free(buffer->data);
    buffer->data = data;
    buffer->size = newSize;
}

void BufferCopy(int source, int sourceOffset, int destination, int destinationOffset, int count)
{
    MemoryBuffer* from = Lookup(source);
    MemoryBuffer* to = Lookup(destination);
    if (!from || !to || count <= 0) return;
    if (sourceOffset < 0 || sourceOffset >= from->size) return;
    if (destinationOffset < 0 || destinationOffset >= to->size) return;

    int available = from->size - sourceOffset;
    int room = to->size - destinationOffset;
    if (count > available) count = available;
    if (count > room) count = room;

    if (from == to && sourceOffset == destinationOffset) return;
    // memmove gives the "as if through a temporary" result for overlapping ranges of one block
    // and is a plain copy otherwise.
    memmove(to->data + destinationOffset, from->data + sourceOffset, static_cast<size_t>(count));
}

void BufferWriteBytes(int handle, int offset, const void* source, int count)
{
    MemoryBuffer* buffer = Lookup(handle);
    if (!buffer || !source || count <= 0 || offset < 0 || offset >= buffer->size) return;
    if (count > buffer->size - offset) count = buffer->size - offset;
    memcpy(buffer->data + offset, source, static_cast<size_t>(count));
}

void BufferReadBytes(int handle, int offset, void* destination, int count)
{
    MemoryBuffer* buffer = Lookup(handle);
    if (!buffer || !destination || count <= 0 || offset < 0 || offset >= buffer->size) return;
    if (count > buffer->size - offset) count = buffer->size - offset;
    memcpy(destination, buffer->data + offset, static_cast<size_t>(count));
}

int BufferReadByte(int handle, int offset)
{
    MemoryBuffer* buffer = Lookup(handle);
    if (!buffer || !Inside(buffer, offset, 1)) return 0;
    return buffer->data[offset];
}

int BufferReadWord(int handle, int offset)
{
    MemoryBuffer* buffer = Lookup(handle);
    if (!buffer || !Inside(buffer, offset, 2)) return 0;
    const uint8_t* p = buffer->data + offset;
    return p[0] | (p[1] << 8);
}

int BufferReadInt(int handle, int offset)
{
    MemoryBuffer* buffer = Lookup(handle);
    if (!buffer || !Inside(buffer, offset, 4)) return 0;
    const uint8_t* p = buffer->data + offset;
    uint32_t value = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(value);
}

float BufferReadFloat(int handle, int offset)
{
    uint32_t bits = static_cast<uint32_t>(BufferReadInt(handle, offset));
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

void BufferWriteByte(int handle, int offset, int value)
{
    MemoryBuffer* buffer = Lookup(handle);
    if (!buffer || !Inside(buffer, offset, 1)) return;
    buffer->data[offset] = static_cast<uint8_t>(value);
}

void BufferWriteWord(int handle, int offset, int value)
{
    MemoryBuffer* buffer = Lookup(handle);
    if (!buffer || !Inside(buffer, offset, 2)) return;
    uint8_t* p = buffer->data + offset;
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

void BufferWriteInt(int handle, int offset, int value)
{
    MemoryBuffer* buffer = Lookup(handle);
    if (!buffer || !Inside(buffer, offset, 4)) return;
    uint32_t bits = static_cast<uint32_t>(value);
    uint8_t* p = buffer->data + offset;
    p[0] = static_cast<uint8_t>(bits);
    p[1] = static_cast<uint8_t>(bits >> 8);
    p[2] = static_cast<uint8_t>(bits >> 16);
    p[3] = static_cast<uint8_t>(bits >> 24);
}

void BufferWriteFloat(int handle, int offset, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    BufferWriteInt(handle, offset, static_cast<int32_t>(bits));
}

void DestroyBufferRegistry()
{
    if (!g_registry) return;
    for (MemoryBuffer* buffer : g_registry->slots) {
        if (buffer) {
            free(buffer->data);
            free(buffer);
        }
    }
    delete g_registry;
    g_registry = nullptr;
}

}  // namespace vx
