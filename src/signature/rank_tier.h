#pragma once
// The nine tiers of the rank scale, with their names and colours, and the tier a level falls in.
//
// Levels and stored ratings lie on one scale from 0 to 8.99; tier k covers k..k+1. Everything
// that shows a rating as a rank (the coach, the pages, the board) goes through this table.
//
// This module does not compute levels (run_analysis.h does) nor draw anything.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kavix {

struct RankTier {
  std::string_view name;  // "Iron" .. "Reckoning"
  std::uint32_t color;    // 0xRRGGBB
};

inline constexpr std::size_t kRankTierCount = 9;

inline constexpr std::array<RankTier, kRankTierCount> kRankTiers = {{
    {"Iron", 0x9aa0ab},
    {"Bronze", 0xd0773a},
    {"Silver", 0xdfe6f2},
    {"Gold", 0xffc23d},
    {"Platinum", 0x3fe0cf},
    {"Diamond", 0x5aa2ff},
    {"Havoc", 0xb56bff},
    {"Wrath", 0xff4f7a},
    {"Reckoning", 0xff6a1f},
}};

// min(floor(max(level, 0)), 8): negative and NaN levels are Iron, 8.99 and above Reckoning.
std::size_t tier_of_level(float level);

}  // namespace kavix
