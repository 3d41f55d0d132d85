// The renderer sheet: every kind of shape the renderer draws, laid out on cards, for screenshots.
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/angles.h"
#include "kit/colors.h"
#include "kit/skill_style.h"
#include "nowplaying/cover_art.h"
#include "scenes/test_scenes.h"
#include "vantleui-render/renderer.h"

namespace kavix {
namespace {

// The six skill colours, in skill order.
const Color kSkills[6] = {skill_color("clicking"),  skill_color("tracking"),  skill_color("switching"),
                          skill_color("reaction"),  skill_color("precision"), skill_color("movement")};

void rect(DrawList& dl, Rect r, float radius, const Color& c, float blur = 0, float rotation = 0) {
  const float radii[4] = {radius, radius, radius, radius};
  push_rect(dl, r, radii, c, blur, rotation);
}

void card(DrawList& dl, Rect r) {
  rect(dl, {r.x, r.y + 8, r.w, r.h}, -18, {0, 0, 0, 0.55f}, 18);  // soft shadow
  rect(dl, r, -18, kCardFill);
  rect(dl, r, -18, {1, 1, 1, 0.06f}, -1);                          // hairline edge
}

// A picture for the image atlas's cover-art corner: a sunset gradient with rings.
std::vector<std::uint8_t> make_picture() {
  std::vector<std::uint8_t> px(kCoverArtBytes);
  for (std::size_t y = 0; y < kCoverArtSide; ++y) {
    for (std::size_t x = 0; x < kCoverArtSide; ++x) {
      const float fx = static_cast<float>(x) / 255.0f, fy = static_cast<float>(y) / 255.0f;
      const float d = std::sqrt((fx - 0.5f) * (fx - 0.5f) + (fy - 0.62f) * (fy - 0.62f));
      const float ring = 0.5f + 0.5f * std::cos(d * 60.0f);
      std::uint8_t* p = &px[(y * kCoverArtSide + x) * 4];
      p[0] = static_cast<std::uint8_t>(255 * std::fmin(1.0f, 0.9f - 0.3f * fy + 0.2f * ring * (d < 0.3f)));
      p[1] = static_cast<std::uint8_t>(255 * std::fmin(1.0f, 0.25f + 0.4f * fy * (1 - fx)));
      p[2] = static_cast<std::uint8_t>(255 * std::fmin(1.0f, 0.2f + 0.6f * fy));
      p[3] = 255;
    }
  }
  return px;
}

}  // namespace

void draw_renderer_sheet(DrawList& dl, const FrameInput& in) {
  static bool picture_sent = false;
  if (!picture_sent) {
    leave_cover_art(make_picture());
    picture_sent = true;
  }
  const float W = in.view_size[0], H = in.view_size[1];
  (void)W;
  const float margin = 48, gap = 32;
  const float cw = (W - 2 * margin - 3 * gap) / 4, ch = (H - 2 * margin - gap) / 2;
  Rect cells[8];
  for (int i = 0; i < 8; ++i)
    cells[i] = {margin + (i % 4) * (cw + gap), margin + static_cast<float>(i / 4) * (ch + gap), cw, ch};
  for (const Rect& c : cells) card(dl, c);

  // 1. Circular corner beside a continuous one of the same nominal size.
  {
    const Rect c = cells[0];
    const float s = std::fmin(c.w * 0.4f, c.h * 0.6f);
    rect(dl, {c.x + c.w * 0.07f, c.y + (c.h - s) / 2, s, s}, s * 0.3f, kAccent);
    rect(dl, {c.x + c.w * 0.53f, c.y + (c.h - s) / 2, s, s}, -s * 0.3f, kAccent);
  }
  // 2. Blur: one shape at growing softness.
  {
    const Rect c = cells[1];
    for (int i = 0; i < 4; ++i) {
      const float s = c.w * 0.16f;
      rect(dl, {c.x + c.w * (0.08f + 0.22f * i), c.y + c.h / 2 - s / 2, s, s}, 8, kSkills[1],
           static_cast<float>(i * i) * 2.0f);
    }
  }
  // 3. Outlines 1, 2 and 4 pixels wide.
  {
    const Rect c = cells[2];
    for (int i = 0; i < 3; ++i) {
      const float inset = 24.0f + i * 36.0f;
      rect(dl, {c.x + inset, c.y + inset, c.w - 2 * inset, c.h - 2 * inset}, -20, kSkills[4],
           -static_cast<float>(1 << i));
    }
  }
  // 4. Rotated capsules, turning with time.
  {
    const Rect c = cells[3];
    const float cx = c.x + c.w / 2, cy = c.y + c.h / 2, len = c.w * 0.7f;
    for (int i = 0; i < 6; ++i) {
      const float a = static_cast<float>(i) * kPi / 6 + in.time * 0.25f;
      rect(dl, {cx - len / 2, cy - 7, len, 14}, 7, kSkills[i], 0, a);
    }
  }
  // 5. A rounded clip: stripes cut by the clip's corners.
  {
    const Rect c = cells[4];
    const Rect clip{c.x + 28, c.y + 28, c.w - 56, c.h - 56};
    push_clip(dl, clip, 36);
    for (int i = 0; i < 12; ++i)
      rect(dl, {c.x - 40 + i * 34.0f, c.y, 18, c.h}, 0, kSkills[i % 6], 0, 0.35f);
    pop_clip(dl);
  }
  // 6. A square clip reaching past the window's left edge; nothing leaks past its right edge.
  {
    const Rect c = cells[5];
    push_clip(dl, {-200, c.y + 40, c.x + c.w / 2 + 200, c.h - 80}, 0);
    rect(dl, {c.x + 24, c.y + 40, c.w - 48, c.h - 80}, 12, {kAccent.r, kAccent.g, kAccent.b, 0.6f});
    pop_clip(dl);
    rect(dl, {c.x + c.w / 2 - 1, c.y + 24, 2, c.h - 48}, 0, kTextPrimary);  // where the clip ends
  }
  // 7. The image atlas's cover-art corner, with rounded corners and a tint.
  {
    const Rect c = cells[6];
    const float s = std::fmin(c.w, c.h) - 64;
    const float u = 256.0f / 1024.0f;
    push_image(dl, ImageQuad{{c.x + (c.w - s) / 2, c.y + (c.h - s) / 2, s, s}, {1, 1, 1, 1}, {0, 0, u, u}, 24});
  }
  // 8. Pills and per-corner radii.
  {
    const Rect c = cells[7];
    const float pill_h = (c.h - 56) / 6 - 10;
    for (int i = 0; i < 6; ++i)
      rect(dl, {c.x + 28, c.y + 28 + i * (c.h - 56) / 6, (c.w - 56) * (0.35f + 0.1f * i), pill_h}, pill_h / 2,
           kSkills[i]);
    const float radii[4] = {40, 0, 40, 0};
    push_rect(dl, {c.x + c.w - 110, c.y + 28, 80, 80}, radii, kTextPrimary, 0, 0);
  }
}

}  // namespace kavix
