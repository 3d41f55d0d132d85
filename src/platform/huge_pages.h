#pragma once
// Large buffers about to be filled at once (a file read whole, a history parsed into a list):
// backed by 2 MiB pages where the system allows, so filling them costs one page fault per 2 MiB
// instead of one per 4 KiB. Page faults are what a fresh process's first large reads spend most
// of their time on, on virtual machines above all.
//
// A buffer is reserved with large_buffer_capacity (room for one 2 MiB page more, so the whole
// 2 MiB pages inside it reach past its last used byte wherever the allocator put it), then
// prepare_large_buffer advises those pages and makes the 4 KiB pages before the first of them
// present in one call, before anything is written.
//
// Only hints: the buffer's contents and lifetime are the caller's; a system without transparent
// huge pages, or with them off, ignores them and the buffer fills as any other.
#include <cstddef>

namespace kavix {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// The capacity, in items, to reserve for `count` items of `item_bytes` each: `count` itself for a
// buffer under 1 MiB, else with the room of one 2 MiB page more. Pure.
std::size_t large_buffer_capacity(std::size_t count, std::size_t item_bytes);

// Prepares the reserved, not yet written buffer [data, data + capacity_bytes), of which the first
// used_bytes are about to be filled. Any thread.
void prepare_large_buffer(void* data, std::size_t used_bytes, std::size_t capacity_bytes);

}  // namespace kavix
