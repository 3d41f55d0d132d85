#pragma once
// Posting a finished run to the online board.
//
// For now the board does not exist: post_run_to_board decides nothing and posts nothing. The end
// of a counted run already calls it in its place (after the settings are saved, only for an
// unchanged built-in drill), so the board client only has to fill this in.
#include <cstdint>
#include <string_view>

namespace kavix {

struct Settings;

// settings: for the posting switch, the account and the demo flag. misses: misses plus escapes;
// time: the drill's run length, s. Main thread; never waits.
void post_run_to_board(const Settings& settings, std::string_view drill, std::int64_t score, float accuracy,
                       std::uint32_t hits, std::uint32_t misses, float time);

}  // namespace kavix
