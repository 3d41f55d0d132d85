// The command palette's window: a search field over a dimmed screen with up to nine ranked
// entries, typed into and moved through with the keyboard or the mouse.
//
//   frame while open     typed text edits the query (40 characters), the highlight goes back to
//                        the first row; Up/Down wrap; Enter or a click on a row runs that row;
//                        Escape or a press outside the panel closes
//   frame while closing  the panel fades out and slides up on "pal#a"; nothing reacts
//   faded out (< 0.01)   the query is dropped and the "pal#" springs are forgotten
//
// The frame's typing is applied in the order it arrived: Enter runs the highlighted row of the
// list as it stood when Enter came, whatever was typed after it in the same frame.
//
// Sections:
//   [SECTION] open and close
//   [SECTION] input
//   [SECTION] drawing
//   [SECTION] draw_palette
#include "menu/palette.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/utf8.h"
#include "kit/colors.h"
#include "kit/icons.h"
#include "kit/font_metrics.h"
#include "kit/labels.h"
#include "kit/shapes.h"
#include "kit/skill_style.h"
#include "kit/text.h"
#include "kit/text_field.h"
#include "kit/text_wrap.h"
#include "menu/drill_start.h"
#include "menu/palette_actions.h"
#include "menu/palette_items.h"

namespace kavix {
namespace {

constexpr std::size_t kMaxQueryChars = 40;
constexpr float kRowH = 46.0f;
constexpr float kHeadH = 62.0f;    // the search line
constexpr float kFootH = 48.0f;    // the hint line
constexpr Color kRaisedFill{0.098f, 0.102f, 0.118f, 1.0f};
constexpr Color kScrim{0.02f, 0.024f, 0.03f, 1.0f};
constexpr std::string_view kPlaceholder = "Jump to a page, a drill or a setting";
constexpr std::string_view kNothing = "Nothing called that. Try a drill name, like Voduderu.";

struct Marks {
  std::optional<std::size_t> run;     // the row to run
  bool close = false;
  std::optional<std::size_t> hover;   // the row a moved mouse selects
};

}  // namespace

// ---------------------------------------------------------------- [SECTION] open and close

PaletteState open_palette_with_query(std::string query) {
  PaletteState p;
  p.query = std::move(query);
  p.open = true;
  return p;
}

void open_palette(App& app, float mouse_x, float mouse_y) {
  commit_typed_value(app);
  app.palette = open_palette_with_query("");
  app.palette.last_mouse[0] = mouse_x;
  app.palette.last_mouse[1] = mouse_y;
  anim_forget_prefix(app.anims, "pal#");
}

void close_palette(App& app) { app.palette.open = false; }

void toggle_palette(App& app, float mouse_x, float mouse_y) {
  if (app.palette.query && app.palette.open) close_palette(app);
  else open_palette(app, mouse_x, mouse_y);
}

namespace {

// ---------------------------------------------------------------- [SECTION] input

// The frame's typing in the order it arrived. rows is the list the player saw; it follows the
// query, so Up and Down move through, and Enter runs a row of, the list as it stood when the key
// came. Enter or Escape ends the walk: the palette is done with this frame's typing.
void take_typing(const App& app, PaletteState& p, const FrameInput& in, std::vector<PaletteItem>& rows,
                 Marks& marks) {
  std::string& q = *p.query;
  std::size_t held = count_chars(q);
  bool stale = false;  // the query changed since rows was listed
  const auto current_rows = [&]() -> std::vector<PaletteItem>& {
    if (stale) rows = palette_items(app, palette_query_key(q));
    stale = false;
    return rows;
  };
  walk_typing(
      in,
      [&](std::string_view text) {
        for (std::size_t at = 0; at < text.size();) {
          const char32_t c = next_utf8_char(text, at);
          if (is_control_char(c) || held >= kMaxQueryChars) continue;
          append_utf8(q, c);
          ++held;
          p.selected = 0;
          stale = true;
        }
        return true;
      },
      [&](const MenuKey& k) {
        switch (k.code) {
          case MenuKeyCode::Enter:
            current_rows();
            marks.run = p.selected;
            return false;
          case MenuKeyCode::Escape: marks.close = true; return false;
          case MenuKeyCode::Backspace:
            if (!q.empty()) {
              erase_last_char(q);
              --held;
            }
            p.selected = 0;
            stale = true;
            break;
          case MenuKeyCode::Up:
          case MenuKeyCode::Down: {
            const std::size_t h = current_rows().size();
            if (h > 0) p.selected = (p.selected + (k.code == MenuKeyCode::Up ? h - 1 : 1)) % h;
            break;
          }
          default: break;
        }
        return true;
      });
  current_rows();
  p.selected = std::min(p.selected, std::max<std::size_t>(rows.size(), 1) - 1);
}

// ---------------------------------------------------------------- [SECTION] drawing

// The baseline that centres text of font at size on the line y.
float centred(const DrawList& dl, std::uint32_t font, float size, float y) { return y + kit_font_metric(dl, font).cap * size / 2.0f; }

void draw_row(DrawList& dl, const PaletteItem& item, float x, float ry, float pw, bool selected, float a) {
  const float cy = ry + kRowH / 2.0f;
  const bool page = item.action.action_kind == PaletteActionKind::GoToPage;
  if (!page) {
    Color dot = kTextSecondary;
    if (item.action.action_kind == PaletteActionKind::OpenDrill) dot = skill_color(item.tag);
    else if (selected) dot = kAccent;
    fill_rounded_rect(dl, Rect{x + 24, cy - 3, 6, 6}, 3, with_alpha(dot, a));
  }
  const std::string label = fit_text_ellipsis(dl, 0, 16, -0.01f, item.label, pw - 260);
  draw_text(dl, 0, 16, -0.01f, page ? x + 24 : x + 40, centred(dl, 0, 16, cy), label,
            with_alpha(selected ? kTextPrimary : kTextMuted, a));
  const Color tag_color = with_alpha(selected ? kAccent : kTextSecondary, a);
  const float tag_w = draw_text_right(dl, 2, 10.5f, 0.1f, x + pw - 22, centred(dl, 2, 10.5f, cy), upper_case(item.tag),
                                      tag_color);
  if (!item.shortcut.empty()) {
    const float right = x + pw - 22 - tag_w - 14;
    const float w = measure_text(dl, 2, 10.5f, 0.1f, item.shortcut) + 14;
    draw_tag(dl, right - w, cy, item.shortcut, with_alpha(kTextSecondary, a));
  }
}

void draw_footer(DrawList& dl, float x, float y, float ph, float pw, float a) {
  fill_rounded_rect(dl, Rect{x, y + ph - kFootH, pw, 1}, 0, with_alpha(kWhite, 0.07f * a));
  const float cy = y + ph - 24;
  const Color dim = with_alpha(kTextSecondary, a);
  const float base = centred(dl, 0, 13, cy);
  float at = x + 22;
  at += draw_tag(dl, at, cy, "ENTER", dim) + 8;
  at += draw_text(dl, 0, 13, -0.005f, at, base, "to go", dim) + 22;
  at += draw_tag(dl, at, cy, "CTRL K", dim) + 8;
  draw_text(dl, 0, 13, -0.005f, at, base, "opens this anywhere", dim);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] draw_palette

void draw_palette(App& app, DrawList& dl, const FrameInput& in) {
  PaletteState& p = app.palette;
  if (!p.query) return;

  // 1. Fade. The spring is new on the frame the palette opens (opening forgets it): the press
  // that opened it (the sidebar's search box) must not also close it or pick a row.
  const bool opened_now = !app.anims.springs.contains("pal#a");
  const float s = animate_from(app.anims, "pal#a", 0.0f, p.open ? 1.0f : 0.0f, in.dt, 280, 26);
  const float a = clamp01(s);
  if (a < 0.01f && !p.open) {
    p.query.reset();
    anim_forget_prefix(app.anims, "pal#");
    return;
  }

  // 2-4. The list seen, the input in arrival order, the list shown (the one Enter ran from).
  std::vector<PaletteItem> rows = palette_items(app, palette_query_key(*p.query));
  Marks marks;
  if (p.open) take_typing(app, p, in, rows, marks);
  const std::size_t n = rows.size();

  // 5. Layout.
  const float W = in.view_size[0], H = in.view_size[1];
  const float pw = std::fmin(W - 80, 660);
  const float ph = n > 0 ? static_cast<float>(n) * kRowH + 12 + kHeadH + kFootH : 180;
  const float x = std::round((W - pw) / 2);
  const float y = std::round(0.15f * H) - 16 * (1 - s);

  // 6. The scrim, the panel and the search line.
  fill_rounded_rect(dl, Rect{0, 0, W, H}, 0, with_alpha(kScrim, 0.62f * a));
  push_rounded_rect(dl, Rect{x + 30, y + 40, pw - 60, ph - 20}, std::fmin(std::fmin((pw - 60) / 2, 40), (ph - 20) / 2),
                    with_alpha(kBlack, 0.55f * a), 60);
  const float panel_r = std::fmin(std::fmin(pw / 2, 22), ph / 2);
  fill_rounded_rect(dl, Rect{x, y, pw, ph}, panel_r, with_alpha(kRaisedFill, a));
  stroke_rounded_rect(dl, Rect{x, y, pw, ph}, panel_r, with_alpha(kWhite, 0.12f * a));
  draw_icon(dl, Icon::Search, x + 30, y + 31, with_alpha(kTextMuted, a));
  const std::string& q = *p.query;
  const float qbase = centred(dl, 0, 17, y + 31);
  const float qw = q.empty() ? 0.0f : measure_text(dl, 0, 17, -0.01f, q);
  if (q.empty()) draw_text(dl, 0, 17, -0.01f, x + 54, qbase, kPlaceholder, with_alpha(kTextSecondary, a));
  else draw_text(dl, 0, 17, -0.01f, x + 54, qbase, q, with_alpha(kTextPrimary, a));
  if (p.open && in.time * 1.6f - std::floor(in.time * 1.6f) < 0.6f)
    fill_rounded_rect(dl, Rect{x + 55 + qw, y + 20, 1.5f, 22}, 0.75f, with_alpha(kAccent, a));
  const float esc_w = measure_text(dl, 2, 10.5f, 0.1f, "ESC") + 14;
  draw_tag(dl, x + pw - 22 - esc_w, y + 31, "ESC", with_alpha(kTextSecondary, a));
  fill_rounded_rect(dl, Rect{x, y + kHeadH, pw, 1}, 0, with_alpha(kWhite, 0.07f * a));

  // 6-7. The highlight and the rows.
  if (n > 0) {
    const float yh = animate(app.anims, "pal#y", y + 68 + static_cast<float>(p.selected) * kRowH, in.dt, 520, 40);
    fill_rounded_rect(dl, Rect{x + 6, yh, pw - 12, kRowH}, 13, with_alpha(kWhite, 0.07f * a));
  } else {
    draw_text(dl, 0, 15, -0.01f, x + 30, y + 104, kNothing, with_alpha(kTextMuted, a));
  }
  const bool moved = dl.mouse[0] != p.last_mouse[0] || dl.mouse[1] != p.last_mouse[1];
  for (std::size_t i = 0; i < n; ++i) {
    const float ry = y + 68 + static_cast<float>(i) * kRowH;
    const bool hovered = x + 6 <= dl.mouse[0] && dl.mouse[0] <= x + pw - 6 && ry <= dl.mouse[1] &&
                         dl.mouse[1] <= ry + kRowH;
    if (p.open && hovered) {
      if (moved) marks.hover = i;
      if (dl.clicked && !opened_now) marks.run = i;
    }
    draw_row(dl, rows[i], x, ry, pw, i == p.selected, a);
  }
  draw_footer(dl, x, y, ph, pw, a);

  // 8. End of the frame.
  if (!p.open) return;
  const bool inside = x <= in.mouse[0] && in.mouse[0] <= x + pw && y <= in.mouse[1] && in.mouse[1] <= y + ph;
  if (in.clicked && !inside && !opened_now) marks.close = true;
  p.last_mouse[0] = dl.mouse[0];
  p.last_mouse[1] = dl.mouse[1];
  if (marks.hover) p.selected = *marks.hover;
  if (marks.run && *marks.run < n) {
    p.open = false;
    run_palette_action(app, rows[*marks.run].action);
  } else if (marks.close) {
    p.open = false;
  }
}

}  // namespace kavix
