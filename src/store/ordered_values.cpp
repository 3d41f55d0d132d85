#include "store/ordered_values.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>

namespace kavix {
namespace {

// A float's bits as a key whose unsigned order is the numbers' order (-0 just below +0).
std::uint32_t order_key(float v) {
  const auto b = std::bit_cast<std::uint32_t>(v);
  return (b & 0x80000000u) != 0 ? ~b : b | 0x80000000u;
}

float from_order_key(std::uint32_t k) {
  return std::bit_cast<float>((k & 0x80000000u) != 0 ? k & 0x7fffffffu : ~k);
}

// Sorts ascending by the keys, eleven bits at a time from the lowest: three passes over the list
// instead of a comparison sort's dozens, which is what a history read at once spends most on.
void sort_values(std::vector<float>& values) {
  constexpr std::size_t kShortList = 256;
  if (values.size() < kShortList) {
    std::sort(values.begin(), values.end());
    return;
  }
  constexpr std::uint32_t kBits = 11, kBuckets = 1u << kBits;
  constexpr std::uint32_t kPasses = (32 + kBits - 1) / kBits;
  const std::size_t n = values.size();
  std::unique_ptr<std::uint32_t[]> keys(new std::uint32_t[n]), moved(new std::uint32_t[n]);  // no zeroing
  // Every pass's bucket sizes in one read of the keys.
  std::array<std::array<std::uint32_t, kBuckets>, kPasses> start{};
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t k = keys[i] = order_key(values[i]);
    for (std::uint32_t p = 0; p < kPasses; ++p) ++start[p][(k >> (p * kBits)) & (kBuckets - 1)];
  }
  for (std::uint32_t p = 0; p < kPasses; ++p) {
    // A digit that every key shares moves nothing.
    if (start[p][(keys[0] >> (p * kBits)) & (kBuckets - 1)] == n) continue;
    std::uint32_t at = 0;
    for (std::uint32_t& s : start[p]) at += std::exchange(s, at);
    for (std::size_t i = 0; i < n; ++i) moved[start[p][(keys[i] >> (p * kBits)) & (kBuckets - 1)]++] = keys[i];
    keys.swap(moved);
  }
  for (std::size_t i = 0; i < n; ++i) values[i] = from_order_key(keys[i]);
}

}  // namespace

void OrderedValues::insert(float value) {
  assert(!std::isnan(value) && "NaN has no place in an order");
  ++size_;
  if (blocks_.empty()) {
    blocks_.push_back({value});
    return;
  }
  // The first block holding a greater value takes it; past every block's values, the last one.
  auto block = std::upper_bound(blocks_.begin(), blocks_.end(), value,
                                [](float v, const std::vector<float>& b) { return v < b.back(); });
  if (block == blocks_.end()) --block;
  block->insert(std::upper_bound(block->begin(), block->end(), value), value);
  if (block->size() <= 2 * kOrderedBlock) return;
  // A full block gives its upper half to a new block after it.
  std::vector<float> upper(block->begin() + static_cast<std::ptrdiff_t>(kOrderedBlock), block->end());
  block->resize(kOrderedBlock);
  blocks_.insert(std::next(block), std::move(upper));
}

void OrderedValues::insert_many(std::vector<float> values) {
  if (values.size() < kOrderedBlock) {
    for (const float v : values) insert(v);
    return;
  }
  values.reserve(values.size() + size_);
  for (const std::vector<float>& b : blocks_) values.insert(values.end(), b.begin(), b.end());
  assign(std::move(values));
}

void OrderedValues::assign(std::vector<float> values) {
  sort_values(values);
  fill_blocks(values);
}

void OrderedValues::fill_blocks(const std::vector<float>& sorted) {
  blocks_.clear();
  size_ = sorted.size();
  for (std::size_t at = 0; at < sorted.size(); at += kOrderedBlock) {
    const std::size_t end = std::min(at + kOrderedBlock, sorted.size());
    blocks_.emplace_back(sorted.begin() + static_cast<std::ptrdiff_t>(at),
                         sorted.begin() + static_cast<std::ptrdiff_t>(end));
  }
}

void OrderedValues::assign_union(std::span<const OrderedValues* const> parts) {
  // Each part's values one after the other, then neighbouring runs merged until one is left.
  std::vector<float> values;
  std::vector<std::size_t> run_ends;
  for (const OrderedValues* part : parts) {
    assert(part != this && "a list is not its own part");
    if (part->empty()) continue;
    for (const std::vector<float>& b : part->blocks_) values.insert(values.end(), b.begin(), b.end());
    run_ends.push_back(values.size());
  }
  std::vector<float> merged(values.size());
  while (run_ends.size() > 1) {
    std::vector<std::size_t> ends;
    std::size_t begin = 0;
    for (std::size_t r = 0; r < run_ends.size(); r += 2) {
      const std::size_t middle = run_ends[r];
      const std::size_t end = r + 1 < run_ends.size() ? run_ends[r + 1] : middle;
      std::merge(values.begin() + static_cast<std::ptrdiff_t>(begin), values.begin() + static_cast<std::ptrdiff_t>(middle),
                 values.begin() + static_cast<std::ptrdiff_t>(middle), values.begin() + static_cast<std::ptrdiff_t>(end),
                 merged.begin() + static_cast<std::ptrdiff_t>(begin));
      ends.push_back(end);
      begin = end;
    }
    values.swap(merged);
    run_ends.swap(ends);
  }
  fill_blocks(values);
}

float OrderedValues::at(std::size_t rank) const {
  assert(rank < size_ && "a rank of the list");
  for (const std::vector<float>& b : blocks_) {
    if (rank < b.size()) return b[rank];
    rank -= b.size();
  }
  return blocks_.back().back();
}

}  // namespace kavix
