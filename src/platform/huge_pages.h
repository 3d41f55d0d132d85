#pragma once
// A hint for a large buffer about to be filled at once (a file read whole, a history parsed into
// a list): back it with 2 MiB pages where the system allows, so filling it costs one page fault
// per 2 MiB instead of one per 4 KiB. Page faults are what a fresh process's first large reads
// spend most of their time on, on virtual machines above all.
//
// Only a hint: the buffer's contents and lifetime are the caller's; a system without transparent
// huge pages, or with them off, ignores it.
#include <cstddef>

namespace kavix {

// Advises the whole 2 MiB pages inside [data, data + bytes), before they are first written.
// Any thread.
void advise_huge_pages(void* data, std::size_t bytes);

}  // namespace kavix
