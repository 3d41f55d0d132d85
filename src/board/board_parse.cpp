/*
 * Parses the board reply with nlohmann::json without exceptions, then turns each array element
 * into a BoardEntry. Rows lacking a string name or a 64-bit integer score are dropped, optional
 * fields fall back to their defaults, and reading stops once 100 rows have been kept.
 */
#include "board/board_parse.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/text_filters.h"

namespace kavix {
namespace {

using nlohmann::json;

// A double as the nearest float; values beyond the float range become infinities instead of
// the undefined conversion.
float narrow_to_float(double v) {
  if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  if (std::fabs(v) > FLT_MAX) return v > 0 ? inf : -inf;
  return static_cast<float>(v);
}

const json* member(const json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// A JSON integer that fits in 64 signed bits: no fraction or exponent part, not above the limit.
std::optional<std::int64_t> signed_integer(const json& v) {
  // nlohmann stores a non-negative integer as unsigned, so it is compared with the int64 maximum:
  // 9223372036854775807 passes and 9223372036854775808 is rejected. A value written as 12.0 or 1e3
  // is a float and fails both tests.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  return std::nullopt;
}

}  // namespace

std::optional<BoardEntry> parse_board_entry(const json& row, std::string_view own_id) {
  if (!row.is_object()) return std::nullopt;
  const json* name = member(row, "name");
  const json* score = member(row, "score");
  if (name == nullptr || score == nullptr || !name->is_string()) return std::nullopt;
  const std::optional<std::int64_t> score_value = signed_integer(*score);
  if (!score_value) return std::nullopt;

  BoardEntry e;
  // The name is cut with take_chars to kMaxBoardNameChars.
  e.name = take_chars(name->get_ref<const std::string&>(), kMaxBoardNameChars);
  e.score = *score_value;
  if (const json* acc = member(row, "acc"); acc != nullptr && acc->is_number()) e.acc = narrow_to_float(acc->get<double>());
  // "when" must be an unsigned integer. A negative or fractional time leaves it at 0, meaning no
  // time.
  if (const json* when = member(row, "when"); when != nullptr && when->is_number_unsigned()) e.when = when->get<std::uint64_t>();
  if (const json* rating = member(row, "rating"); rating != nullptr && rating->is_number()) {
    const float r = narrow_to_float(rating->get<double>());
    // NaN fails both comparisons and is dropped. Out-of-range values such as 9.0, -0.5 or infinity
    // also leave the rating absent.
    if (r >= 0.0f && r < 9.0f) e.rating = r;
  }
  // An empty own_id marks no row as own, not even one whose id is an empty string.
  if (const json* id = member(row, "id"); !own_id.empty() && id != nullptr && id->is_string())
    e.own = id->get_ref<const std::string&>() == own_id;
  return e;
}

std::vector<BoardEntry> parse_board_entries(const json& entries, std::string_view own_id) {
  std::vector<BoardEntry> rows;
  if (!entries.is_array()) return rows;
  for (const json& element : entries) {
    // The cap counts kept rows only, so rejected elements do not use up any of the 100 places.
    if (rows.size() >= kMaxBoardRows) break;
    if (std::optional<BoardEntry> e = parse_board_entry(element, own_id)) rows.push_back(std::move(*e));
  }
  return rows;
}

std::optional<std::vector<BoardEntry>> parse_board_reply(std::string_view body, std::string_view own_id) {
  // With exceptions off, bad JSON gives a discarded value instead of throwing.
  const json reply = json::parse(body, nullptr, false);
  if (reply.is_discarded()) return std::nullopt;
  // Valid JSON that is not an object, such as an array or a number, gives an empty board rather
  // than a failure.
  if (!reply.is_object()) return std::vector<BoardEntry>{};
  const json* entries = member(reply, "entries");
  if (entries == nullptr) return std::vector<BoardEntry>{};
  return parse_board_entries(*entries, own_id);
}

}  // namespace kavix
