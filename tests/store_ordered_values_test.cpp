/*
 * Builds several value lists, feeds each into OrderedValues four ways, and checks every rank read
 * through at() against std::sort of the same values. The ways are one insert at a time, one
 * insert_many, a bulk half followed by single inserts, and assign_union of three separately filled
 * instances. Lists cover sorted runs in both directions, heavy and light repetition, signed zeros,
 * infinities and a single value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "store/ordered_values.h"

using namespace kavix;

namespace {

// Values are rng() % distinct / 7 - 40, so distinct bounds how many different values appear;
// distinct 5 gives only -40, -39.857, -39.714, -39.571 and -39.429, each repeated many times.
std::vector<float> shuffled(std::size_t n, std::uint32_t seed, std::uint32_t distinct) {
  std::mt19937 rng(seed);
  std::vector<float> v(n);
  for (float& x : v) x = static_cast<float>(rng() % distinct) / 7.0f - 40.0f;
  return v;
}

}  // namespace

// Values added one at a time, in bulk, both mixed, or joined from lists of their own read back as
// the sorted list, rank by rank, whatever order they came in and however often the blocks split.
TEST(OrderedValues, EveryRankIsThatOfTheSortedList) {
  std::vector<float> ascending(5000), descending(5000);
  for (std::size_t i = 0; i < 5000; ++i) {
    ascending[i] = static_cast<float>(i) * 0.5f;
    descending[i] = -static_cast<float>(i) * 0.5f;
  }
  std::vector<float> zeros = shuffled(3000, 3, 5);
  // Every third entry becomes +0 or -0 in turn; these compare equal, so their order after
  // std::sort and the == check below accept either.
  for (std::size_t i = 0; i < zeros.size(); i += 3) zeros[i] = i % 2 == 0 ? 0.0f : -0.0f;
  std::vector<float> infinities = shuffled(3000, 4, 1000);
  // Every fifth entry becomes +infinity or -infinity in turn, landing at both ends of the sorted
  // list.
  for (std::size_t i = 0; i < infinities.size(); i += 5)
    infinities[i] = (i % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<float> values;
  };
  const Case cases[] = {
      {"ascending: every value joins the last block", ascending},
      {"descending: every value joins the first block", descending},
      {"shuffled, many repeats", shuffled(7000, 1, 40)},
      {"shuffled, few repeats", shuffled(7000, 2, 1u << 30)},
      {"zeros of both signs", zeros},
      {"infinities among them", infinities},
      {"one value", {3.5f}},
  };
  for (const Case& c : cases) {
    std::vector<float> sorted = c.values;
    std::sort(sorted.begin(), sorted.end());
    // For the one-value case size / 2 is 0, so the bulk half is empty and the value comes through
    // insert alone.
    const auto half = c.values.begin() + static_cast<std::ptrdiff_t>(c.values.size() / 2);

    OrderedValues one_by_one, in_bulk, mixed, parts[3], joined;
    for (float v : c.values) one_by_one.insert(v);
    in_bulk.insert_many(c.values);
    mixed.insert_many(std::vector<float>(c.values.begin(), half));  // ordered at once when many
    for (auto it = half; it != c.values.end(); ++it) mixed.insert(*it);
    // Indexes 0, 5, 10, ... fill parts[0]; the rest go to parts[1] or parts[2] by parity (3 to
    // parts[2], 4 to parts[1]), giving three lists of unequal sizes to join.
    for (std::size_t i = 0; i < c.values.size(); ++i) parts[i % 5 == 0 ? 0 : i % 2 + 1].insert(c.values[i]);
    const OrderedValues* const of[] = {&parts[0], &parts[1], &parts[2]};
    joined.assign_union(of);

    for (const OrderedValues* o : {&one_by_one, &in_bulk, &mixed, &joined}) {
      ASSERT_EQ(o->size(), sorted.size()) << c.what;
      std::size_t wrong = 0;
      // Mismatches are counted rather than asserted one by one, so a wrong instance reports one
      // number instead of thousands of failures.
      for (std::size_t r = 0; r < sorted.size(); ++r) wrong += o->at(r) == sorted[r] ? 0 : 1;
      EXPECT_EQ(wrong, 0u) << c.what;
    }
  }
}
