#include "platform/huge_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace kavix {
namespace {

std::uintptr_t align_down(std::uintptr_t at, std::uintptr_t step) { return at & ~(step - 1); }
std::uintptr_t align_up(std::uintptr_t at, std::uintptr_t step) { return align_down(at + step - 1, step); }

}  // namespace

std::size_t large_buffer_capacity(std::size_t count, std::size_t item_bytes) {
  if (item_bytes == 0 || count * item_bytes < kHugePageBytes / 2) return count;
  return count + (kHugePageBytes + item_bytes - 1) / item_bytes;
}

void prepare_large_buffer(void* data, std::size_t used_bytes, std::size_t capacity_bytes) {
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first_huge = align_up(begin, kHugePageBytes);
  const std::uintptr_t last_huge = align_down(begin + capacity_bytes, kHugePageBytes);
  if (last_huge > first_huge)
    (void)::madvise(reinterpret_cast<void*>(first_huge), last_huge - first_huge, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  // The small pages before the first huge one (all of them when none fits): one call makes them
  // present for about half of what a fault each costs. Older kernels refuse it; they fault.
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t used_end = begin + used_bytes;
  const std::uintptr_t head = align_up(begin, page);
  const std::uintptr_t head_end = align_down(last_huge > first_huge ? std::min(used_end, first_huge) : used_end, page);
  if (head_end > head) (void)::madvise(reinterpret_cast<void*>(head), head_end - head, MADV_POPULATE_WRITE);
#endif
}

}  // namespace kavix
