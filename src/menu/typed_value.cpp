/*
 * Keeps the edit of a typed sensitivity or DPI in App's typed_kind, typed_value and
 * typed_selected, and moves the committed text into the settings. Starting an edit commits the one
 * in progress first. Commit clears typed_kind and the selection before anything else, so a second
 * call finds None and does nothing.
 */
#include "menu/typed_value.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "base/number_text.h"
#include "base/numbers.h"
#include "base/text_values.h"
#include "games/game_table.h"
#include "menu/navigation.h"

namespace kavix {
namespace {

constexpr float kMinDpi = 50.0f;
constexpr float kMaxDpi = 32000.0f;

bool sens_in_range(float v) { return v > 0.0f && v < 100.0f; }
bool dpi_in_range(float v) { return v >= kMinDpi && v <= kMaxDpi; }

// ", so it stays at 0.350." for the stored value of kind.
std::string stays_at(const Settings& s, TypedKind kind) {
  std::string text = ", so it stays at ";
  if (kind == TypedKind::Sens) append_sens_text(text, s.sens);
  else text += format_fixed<0>(s.dpi);
  return text + ".";
}

}  // namespace

void start_typed_value(App& app, TypedKind kind, std::string text) {
  commit_typed_value(app);
  app.typed_kind = kind;
  app.typed_value = std::move(text);
  // An empty starting text leaves nothing selected.
  app.typed_selected = !app.typed_value.empty();
}

void drop_typed_value(App& app) {
  app.typed_kind = TypedKind::None;
  app.typed_selected = false;
  app.typed_value.clear();
}

void commit_typed_value(App& app) {
  const TypedKind kind = app.typed_kind;
  app.typed_kind = TypedKind::None;
  app.typed_selected = false;
  if (kind == TypedKind::None) return;
  const std::string_view text = trim_text(app.typed_value);
  Settings& s = app.settings;
  if (const std::optional<float> v = parse_f32(text)) {
    // The range is checked before rounding: 49.6 is refused though it would round to 50, and
    // 1600.6 is stored as 1601.
    if (kind == TypedKind::Dpi && dpi_in_range(*v)) s.dpi = std::round(*v);
    else if (kind == TypedKind::Sens && sens_in_range(*v)) s.sens = *v;
    else if (kind == TypedKind::Dpi) show_toast(app, "DPI has to be from 50 to 32,000" + stays_at(s, kind));
    else show_toast(app, "Sens has to be above 0 and below 100" + stays_at(s, kind));
    app.save_requested = true;
  } else if (!text.empty()) {
    // A text that trims to nothing keeps the stored value, with no toast and no save.
    show_toast(app, std::string(text) + " isn't a number" + stays_at(s, kind));
  }
  app.typed_value.clear();
}

}  // namespace kavix
