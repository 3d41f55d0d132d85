#include "scenes/type_sheet.h"

#include <array>

#include "kit/colors.h"
#include "kit/text.h"
#include "kit/text_wrap.h"

namespace kavix {
namespace {

constexpr Color kGuide{0.30f, 0.55f, 1.0f, 0.45f};  // the metric guide lines, a sheet-only blue

void fill(DrawList& dl, Rect r, const Color& c) {
  const float radii[4] = {0, 0, 0, 0};
  push_rect(dl, r, radii, c, 0, 0);
}

void hline(DrawList& dl, float x, float y, float w) { fill(dl, {x, y, w, 1.0f / 3.0f}, kGuide); }
void vline(DrawList& dl, float x, float y, float h) { fill(dl, {x, y, 1.0f / 3.0f, h}, kGuide); }

}  // namespace

void draw_type_sheet(DrawList& dl, float x, float y) {
  fill(dl, {x, y, kTypeSheetWidth, kTypeSheetHeight}, kCardFill);
  const float left = x + 16;

  // The four fonts side by side on one baseline, then a size ladder on another.
  const std::array<const char*, 4> names = {"Geist", "Geist semi", "Geist Mono", "Mono Bold"};
  float base = y + 34;
  hline(dl, left, base, kTypeSheetWidth - 32);
  float pen = left;
  for (std::uint32_t font = 0; font < 4; ++font) pen += draw_text(dl, font, 20, 0, pen, base, names[font], kTextPrimary) + 14;
  draw_text(dl, 1, 20, -0.01f, pen, base, "Hxgjy", kAccent);

  base = y + 64;
  hline(dl, left, base, kTypeSheetWidth - 32);
  pen = left;
  for (float size : {10.5f, 11.0f, 13.5f, 15.0f, 16.0f, 24.0f, 32.0f}) {
    pen += draw_text(dl, size >= 24 ? 1 : 0, size, 0, pen, base, "Aim 1,284", kTextPrimary) + 10;
  }

  // Fixed sizes the kit uses: captions, buttons, tags, chips.
  base = y + 90;
  draw_text(dl, 0, 13.5f, -0.005f, left, base, "Caption 13.5 px, tracking -0.005", kTextSecondary);
  draw_text(dl, 1, 16, 0, left + 250, base, "Button label 16 px", kTextPrimary);
  draw_text(dl, 2, 10.5f, 0.1f, left + 420, base, "TAG 10.5", kTextPrimary);
  draw_text(dl, 3, 11, 0.08f, left + 500, base, "CHIP 11", kAccent);

  // Wrapped paragraph within a guide box.
  const char* para = "Targets spawn, move and expire as the drill says; click them, keep the crosshair on them, "
                     "or shoot each one as soon as it may be shot.";
  const float col = 190;
  float top = y + 112;
  vline(dl, left + col, top, 116);
  draw_text_wrapped(dl, 0, 13.5f, 0, left, top + 14, col, 18, para, kTextPrimary);

  // Balanced heading of the same width (three lines at small scales, where synthetic bold adds
  // relatively more advance), and the paragraph clamped to two lines.
  const float mid = left + col + 24;
  vline(dl, mid + col, top, 116);
  draw_text_balanced(dl, 1, 18, -0.01f, mid, top + 18, col, 22, "Your aim, measured and trained every day", kTextPrimary);
  draw_text_clamped(dl, 0, 13.5f, 0, mid, top + 92, col, 18, para, kTextSecondary, 2);

  // Ellipsis fits at three widths.
  const float right = mid + col + 24;
  const char* title = "Sphere Twitch Precision (Extended)";
  float row = top + 14;
  for (float w : {180.0f, 120.0f, 60.0f}) {
    vline(dl, right + w, row - 12, 16);
    draw_text(dl, 1, 15, -0.01f, right, row, fit_text_ellipsis(dl, 1, 15, -0.01f, title, w), kTextPrimary);
    row += 22;
  }

  // Tabular digits: the columns of these times line up; proportional ones below do not.
  top = y + 250;
  const std::array<const char*, 4> times = {"10:01.11", "12:34.56", "88:88.88", "71:17.19"};
  for (std::size_t i = 0; i < times.size(); ++i) {
    const float b = top + 20.0f * static_cast<float>(i);
    draw_text_tabular(dl, 0, 16, 0, left, b, times[i], kTextPrimary);
    draw_text(dl, 0, 16, 0, left + 110, b, times[i], kTextSecondary);
    draw_text_tabular(dl, 2, 16, 0, left + 220, b, times[i], kTextPrimary);
    draw_text_right(dl, 3, 16, 0, left + 420, b, times[i], kAccent);
  }
  hline(dl, left, top + 70, kTypeSheetWidth - 32);
  draw_split_row(dl, left, x + kTypeSheetWidth - 16, top + 94, "Sensitivity", "0.35 in Valorant, 1,600 DPI", 1);
}

}  // namespace kavix
