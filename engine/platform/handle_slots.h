// The numbering that every table of handles shares (images, fonts, sounds, memory buffers, the
// mixer's voices): handle h names slot h - 1, a freed slot holds null, and a new entry takes the
// first free slot, so a freed handle is handed out again before the table grows.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace plat {

// Puts item into the first null slot, or a new one at the end; its handle (the slot's index + 1).
template <typename Pointer>
int TakeFreeSlot(std::vector<Pointer>& slots, Pointer item)
{
    for (size_t i = 0; i < slots.size(); i++) {
        if (!slots[i]) {
            slots[i] = std::move(item);
            return int(i + 1);
        }
    }
    slots.push_back(std::move(item));
    return int(slots.size());
}

}  // namespace plat
