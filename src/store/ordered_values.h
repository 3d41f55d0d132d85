#pragma once
// A list of numbers kept in ascending order as numbers are added one at a time, so that the value
// at any rank of the sorted list is read without ordering the whole list again.
//
// The values sit in sorted blocks of at most kOrderedBlock * 2 values, every value of a block at or
// below every value of the block after it: adding one moves at most a block's values, reading a
// rank walks the blocks' sizes. Zeros of opposite signs count as equal and keep no particular order
// between them, as in any sort. NaN has no place in an order: callers never add one.
//
// A plain value; no thread of its own, no failure but the allocator's.
#include <cstddef>
#include <span>
#include <vector>

namespace kavix {

// Values a block holds after a split or a fill.
inline constexpr std::size_t kOrderedBlock = 1024;

class OrderedValues {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Adds one value (not NaN).
  void insert(float value);
  // Adds these values (none NaN), in any order: one at a time when they are few, else the whole
  // list is ordered anew, which is cheaper than that many additions.
  void insert_many(std::vector<float> values);
  // Replaces the list with these values (none NaN), in any order.
  void assign(std::vector<float> values);
  // Replaces the list with the values of all these lists (not this one).
  void assign_union(std::span<const OrderedValues* const> parts);
  // The value at `rank` (below size()) of the values sorted ascending.
  float at(std::size_t rank) const;

 private:
  void fill_blocks(const std::vector<float>& sorted);

  std::vector<std::vector<float>> blocks_;
  std::size_t size_ = 0;
};

}  // namespace kavix
