#pragma once
// What the results tabs draw alike: the staggered entrance of their cards (and of what waits for
// the run's analyses), the card frame with its title and caption, the glowing chart line that
// reveals from the left, and a dashed horizontal guide. Main thread; only springs in the
// AnimStore are kept.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "drill/run_state.h"
#include "kit/anim_store.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// Colours of the results tabs beside the shared palette.
inline constexpr Color kGoodGreen{62 / 255.0f, 224 / 255.0f, 160 / 255.0f, 1};   // better, hits, on target
inline constexpr Color kBadRed{224 / 255.0f, 70 / 255.0f, 90 / 255.0f, 1};       // worse, misses
inline constexpr Color kAmber{255 / 255.0f, 179 / 255.0f, 71 / 255.0f, 1};       // middling; the coach
inline constexpr Color kCardBlue{106 / 255.0f, 168 / 255.0f, 255 / 255.0f, 1};   // accents, first runs
inline constexpr Color kDeepBlue{76 / 255.0f, 125 / 255.0f, 217 / 255.0f, 1};    // a third card's accent
inline constexpr Color kAccentOrange{255 / 255.0f, 106 / 255.0f, 31 / 255.0f, 1};
inline constexpr Color kRowLabel{177 / 255.0f, 178 / 255.0f, 184 / 255.0f, 1};  // breakdown row labels
inline constexpr Color kInsetFill{0.055f, 0.059f, 0.071f, 1};                   // boxes inside a card

// The entrance of results card i: the spring "gs#c{i}" from 0 toward 1 once the results clock
// passes 0.05 × i + 0.05 s (toward 0 before), 150/15. Callers clamp it to 0..1.
float results_card_reveal(float results_time, AnimStore& store, std::size_t i, float dt);

// What depends on the run's analyses (the rank chips, the coach's card) shows only once the end
// has taken them in, and then enters as if the results had begun at that moment:
//   analyses_clock         none while they are on their worker; then the seconds since they came
//                          in (the results clock itself when they were in on the first frame)
//   analyses_card_reveal   results_card_reveal on that clock, under its own spring "gs#a{i}"; it
//                          stays at 0 until they are in
std::optional<float> analyses_clock(const Drill& d);
float analyses_card_reveal(const Drill& d, AnimStore& store, std::size_t i, float dt);

// The card's glow frame with its title (font 1, 20 px) 34 px in and 48 px down, and its caption
// (font 0, 15 px, muted) 74 px down when not empty.
void draw_results_card(DrawList& dl, const Rect& r, const Color& accent, float alpha, std::string_view title,
                       std::string_view caption);

// A chart line through points (ascending x) up to reveal_x: a 9 px glow under a 3 px line, the
// last segment cut at reveal_x. Nothing for fewer than two points.
void draw_glow_line(DrawList& dl, std::span<const std::array<float, 2>> points, float reveal_x, const Color& color,
                    float strength);

// A 1 px dashed line from x0 to x1 on y: dash long every period px, the last dash cut at x1.
void draw_dashed_line(DrawList& dl, float x0, float x1, float y, float dash, float period, const Color& color);

}  // namespace kavix
