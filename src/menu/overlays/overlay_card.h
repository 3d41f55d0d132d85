#pragma once
// The card every settings overlay (field of view, controls, customize, playlists) is drawn on, and
// what they share around it: the card's size for the window, its entrance, the three-line heading,
// the keys that close it, the "Done" button, the "ESC" tag and the closing path.
//
// It does not draw the overlay's content, decide what Enter does beyond reporting it, or save:
// each overlay sets `save_requested` for its own changes.
//
// One frame of an overlay:
//   1. card = begin_overlay_card(...)  the card and heading are drawn; card.escape / card.enter
//                                      say whether a closing key counts this frame
//   2. the overlay draws into card.rect, every alpha multiplied by card.appear
//   3. if (overlay_done_button(...) || card.escape || card.enter) close_overlay(app)
//
// The entrance spring "ov#in" starts at 0 when the overlay opens, because every closing path
// forgets the "ov#" springs. Main thread, inside a frame.
#include <string_view>

#include "input/frame_input.h"
#include "menu/app.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// The largest card each overlay takes, logical px.
struct OverlayCardSize {
  float max_w = 0;
  float max_h = 0;
};
inline constexpr OverlayCardSize kFovCardSize{1240, 760};
inline constexpr OverlayCardSize kControlsCardSize{1100, 820};
inline constexpr OverlayCardSize kCustomizeCardSize{1240, 780};
inline constexpr OverlayCardSize kPlaylistsCardSize{1500, 860};

// The heading's three lines: an orange kicker, a large title and a muted line under it.
struct OverlayHeading {
  std::string_view kicker;
  std::string_view title;
  std::string_view subtitle;
};

struct OverlayCard {
  Rect rect;            // the card, logical px, centred in the window
  float appear = 0;     // the entrance, 0..1; multiplies every alpha the overlay draws
  bool escape = false;  // an Escape arrived and counts (no key capture or text edit was running)
  bool enter = false;   // an Enter arrived and counts (same condition)
  bool play = false;    // the key bound to play arrived and counts (same condition)
};

// min(win − (240, 160), the size's caps), centred and rounded to whole pixels.
Rect overlay_card_rect(float win_w, float win_h, OverlayCardSize size);

// The closing keys of a frame: Escape and Enter count only when, at the frame's start, no key
// capture waits and no text field is being edited (those take the keys themselves).
struct OverlayKeys {
  bool escape = false;
  bool enter = false;
  bool play = false;
};
OverlayKeys overlay_keys(const App& app, const FrameInput& in);

// Advances the entrance, draws the card "ov#card" (it does not lift on hover) and the heading,
// and reads the closing keys.
OverlayCard begin_overlay_card(App& app, DrawList& dl, const FrameInput& in, OverlayCardSize size,
                               const OverlayHeading& heading);

// The solid "Done" button "ov#done", 160 × 50, its left edge at x and its top 98 above the card's
// bottom. True when clicked.
bool overlay_done_button(App& app, DrawList& dl, const FrameInput& in, const OverlayCard& card, float x);

// The "ESC" tag in the secondary colour, on the Done button's middle line, at x.
void draw_overlay_esc_tag(DrawList& dl, const OverlayCard& card, float x);

// Closes the open overlay: none open, the key capture ended, an unfinished text edit dropped
// without committing, the page's entrance replayed, the "tile" and "ov#" springs forgotten.
void close_overlay(App& app);

}  // namespace kavix
