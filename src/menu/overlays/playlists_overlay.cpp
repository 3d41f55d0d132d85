// The Playlists overlay: the player's playlists on the left (select, make), the selected one on
// the right (its name in a text field, a summary, its drills with move-up and remove, Play and
// Delete) beside a scrolling library of every loaded drill to add from.
//
// Sections:
//   [SECTION] small rules
//   [SECTION] left column
//   [SECTION] selected playlist
//   [SECTION] library
//   [SECTION] overlay
//
// Every change sets save_requested, so the settings are saved at the end of the frame; Play saves
// at once before the first drill starts. Removing a drill and deleting a playlist show a toast
// whose Undo puts the whole list and the selection back. A name being typed is committed before
// another playlist is selected, a new one is made or the playlist plays, and dropped on Delete
// and when Escape closes the overlay.
#include "menu/overlays/playlists_overlay.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "base/ascii_case.h"
#include "base/count_text.h"
#include "kit/colors.h"
#include "kit/font_metrics.h"
#include "kit/labels.h"
#include "kit/line.h"
#include "kit/shapes.h"
#include "kit/skill_style.h"
#include "kit/text.h"
#include "kit/text_wrap.h"
#include "kit/widgets.h"
#include "menu/drill_start.h"
#include "menu/navigation.h"
#include "menu/overlays/overlay_card.h"
#include "menu/text_fields.h"
#include "store/settings_saver.h"

namespace kavix {
namespace {

// ---------------------------------------------------------------- [SECTION] small rules

constexpr Color kRemoveRed{255.0f / 255.0f, 79.0f / 255.0f, 90.0f / 255.0f, 1.0f};

// The baseline that centres a text of font and size on the line m.
float centred(const DrawList& dl, std::uint32_t font, float size, float m) { return m + kit_font_metric(dl, font).cap * size / 2; }

// Inclusive on all four edges. Every hover and click test in this file goes through it with the
// draw list's mouse position.
bool mouse_in(const DrawList& dl, float x1, float x2, float y1, float y2) {
  return dl.mouse[0] >= x1 && dl.mouse[0] <= x2 && dl.mouse[1] >= y1 && dl.mouse[1] <= y2;
}

// The first loaded drill whose name matches (ASCII case ignored); none when no drill does.
const DrillDef* drill_named(const std::vector<DrillDef>& drills, std::string_view name) {
  // A linear scan, so of two loaded drills whose names differ only in case, the earlier one in
  // app.drills wins. A null result is what marks a playlist entry as missing everywhere below.
  for (const DrillDef& d : drills)
    if (equal_ignoring_ascii_case(d.name, name)) return &d;
  return nullptr;
}

// Counts every entry, missing ones included, but sums the time of resolved entries only. For
// example, entries of 45 s and 50 s total 95 s, and llround(1.583) gives "about 2 min".
std::string summary_text(const std::vector<DrillDef>& drills, const Playlist& p) {
  // An empty playlist gets a hint instead of a count.
  if (p.drills.empty()) return "Empty. Add drills from the right.";
  float total = 0;
  for (const std::string& name : p.drills)
    if (const DrillDef* d = drill_named(drills, name)) total += d->time;
  long long minutes = std::llround(total / 60.0f);
  // A non-zero total under 30 s would round to 0, so it is raised to 1 (20 s gives llround(0.33) =
  // 0, then 1). A total of exactly 0, where no entry resolves, stays "about 0 min".
  if (total > 0 && minutes < 1) minutes = 1;
  return count_text(p.drills.size(), "drill", "drills") + ", about " + std::to_string(minutes) + " min";
}

// Pads to at least two digits: 7 gives "07", 12 stays "12" and 123 stays "123".
std::string two_digits(std::size_t n) {
  std::string s = std::to_string(n);
  if (s.size() < 2) s.insert(s.begin(), '0');
  return s;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] overlay

void draw_playlists_overlay(App& app, DrawList& dl, const FrameInput& in) {
  const float dt = in.dt;
  // The keys are read before a name being typed takes them: while it is edited, Enter and
  // Escape belong to the field.
  const OverlayCard card = begin_overlay_card(
      app, dl, in, kPlaylistsCardSize,
      {"Playlists", "Line up your session.",
       "Drills play back to back. Enter goes to the next one, R replays the one you just did."});
  if (app.text_field_edit) type_into_text_field(app, in);
  const bool escape = card.escape;
  // The card's play key counts as Enter, so either one starts the selected playlist below when it
  // is playable.
  const bool enter = card.enter || card.play;
  const float A = card.appear;
  const float cx = card.rect.x, cy = card.rect.y, cw = card.rect.w, ch = card.rect.h;
  std::vector<Playlist>& lists = app.settings.playlists;
  // Keeps the index in range: with 3 lists an index of 5 becomes 2. With no lists, max(0, 1) − 1
  // gives 0, which is still not below the size and leads to the empty message further down.
  app.selected_playlist = std::min(app.selected_playlist, std::max<std::size_t>(lists.size(), 1) - 1);

  // ------------------------------------------------------------ [SECTION] left column
  draw_text(dl, 0, 13.5f, -0.005f, cx + 48, cy + 184, "Yours", with_alpha(kTextSecondary, A));
  std::optional<std::size_t> row_clicked;
  const std::vector<Playlist> shown = lists;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Rows sit 54 px apart (48 px tall plus a 6 px gap). A row that would reach into the bottom
    // 108 px, kept for the New playlist button, stops the loop, so playlists past that point are
    // not listed.
    const float yi = cy + 196 + 54.0f * static_cast<float>(i);
    if (yi + 54 > cy + ch - 108) break;
    const bool hover = mouse_in(dl, cx + 36, cx + 360, yi, yi + 48);
    // The hover and selection springs are keyed by row index, not by playlist, so after a delete a
    // row's glow carries over to whichever playlist moves into it.
    const float h = animate(app.anims, "ov#l" + std::to_string(i), hover ? 1.0f : 0.0f, dt, 260.0f, 18.0f);
    const float s = animate(app.anims, "ov#ls" + std::to_string(i), i == app.selected_playlist ? 1.0f : 0.0f, dt,
                            300.0f, 24.0f);
    // Brightness is 0.02 at rest, plus up to 0.03 on hover and 0.03 when selected.
    fill_rounded_rect(dl, Rect{cx + 36, yi, 324, 48}, 14, with_alpha(kWhite, (0.02f + 0.03f * h + 0.03f * s) * A));
    if (s > 0.01f) fill_rounded_rect(dl, Rect{cx + 36, yi + 12, 3, 24}, 1.5f, with_alpha(kAccent, clamp01(s * A)));
    const Color name_c = i == app.selected_playlist ? kTextPrimary : mix_rgb(kTextMuted, kTextPrimary, h);
    draw_text(dl, 1, 16.5f, -0.02f, cx + 54, centred(dl, 1, 16.5f, yi + 24),
              fit_text_ellipsis(dl, 1, 16.5f, -0.02f, shown[i].name, 230), with_alpha(name_c, A));
    draw_text_right(dl, 2, 12, 0.02f, cx + 348, centred(dl, 2, 12, yi + 24), std::to_string(shown[i].drills.size()),
                    with_alpha(kTextSecondary, A));
    // Only recorded here; the selection changes after the loop.
    if (hover && dl.clicked) row_clicked = i;
  }
  // A click on the row already selected does nothing, so a name being typed stays open. The commit
  // comes before the selection moves.
  if (row_clicked && *row_clicked != app.selected_playlist) {
    commit_text_field(app);
    app.selected_playlist = *row_clicked;
  }
  // The button is hidden once kMaxPlaylists is reached. The new name uses the new count ("Playlist
  // 3" when two exist) even if that name is already taken, and the new playlist is selected with
  // its name field open and empty.
  if (lists.size() < kMaxPlaylists &&
      button(dl, app.anims, "ov#new", Rect{cx + 36, cy + ch - 98, 324, 50}, "New playlist", true, A, dt).clicked) {
    commit_text_field(app);
    lists.push_back(Playlist{"Playlist " + std::to_string(lists.size() + 1), {}});
    app.selected_playlist = lists.size() - 1;
    start_text_edit(app, TextFieldKind::PlaylistName, "");
    app.save_requested = true;
  }
  fill_rounded_rect(dl, Rect{cx + 384, cy + 166, 1, ch - 214}, 0, with_alpha(kWhite, 0.07f * A));

  // Reached only when there are no playlists, given the clamp above. Escape still has to be
  // handled before this early return.
  if (app.selected_playlist >= lists.size()) {
    draw_text(dl, 0, 17, -0.01f, cx + 420, cy + 226, "No playlists. Make one on the left.", with_alpha(kTextMuted, A));
    if (escape) close_overlay(app);
    return;
  }

  // ------------------------------------------------------------ [SECTION] selected playlist
  const float L = cx + 420, R = cx + cw - 48, top = cy + 196, bottom = cy + ch - 48;
  // S divides the right side: 56% of the width left after a 36 px gutter goes to the playlist's
  // rows, and the rest to the library. For example, R − L = 580 gives S = L + 0.56 × 544 = L +
  // 304.6.
  const float S = L + 0.56f * (R - L - 36);
  // A copy: the rows are drawn from it while removals and moves go to the live list further down,
  // so such a change shows on the next frame.
  const Playlist current = lists[app.selected_playlist];
  // A click commits any other edit and opens this field with the playlist's current name.
  if (draw_text_field(app, dl, dt, in.time, "ov#pn", TextFieldKind::PlaylistName, L, top + 18, 30, current.name,
                      "Name it", A)) {
    commit_text_field(app);
    start_text_edit(app, TextFieldKind::PlaylistName, current.name);
  }
  draw_text(dl, 0, 15, -0.01f, L, top + 52, summary_text(app.drills, current), with_alpha(kTextMuted, A));

  // At most one of these is applied per frame, and remove takes precedence over move-up.
  std::optional<std::size_t> move_up, remove;
  for (std::size_t j = 0; j < current.drills.size(); ++j) {
    // Rows are 40 px apart from top + 78, and mj is each row's middle line.
    const float tj = top + 78 + 40.0f * static_cast<float>(j), mj = tj + 20;
    // The 70 px above bottom stay free for Play and Delete. For example, with 9 entries where row
    // 6 would overflow, "and 3 more" is drawn and those rows get no buttons.
    if (tj + 40 > bottom - 70) {
      draw_text(dl, 0, 13.5f, -0.01f, L, tj + 24, "and " + std::to_string(current.drills.size() - j) + " more",
                with_alpha(kTextSecondary, A));
      break;
    }
    fill_rounded_rect(dl, Rect{L, tj, S - L, 1}, 0, with_alpha(kWhite, 0.07f * A));
    draw_text(dl, 2, 12, 0.02f, L, centred(dl, 2, 12, mj), two_digits(j + 1), with_alpha(kTextSecondary, A));
    const std::string& name = current.drills[j];
    // The name ends with "..." before the row's move-up arrow.
    const float name_room = S - 74 - (L + 48);
    if (const DrillDef* d = drill_named(app.drills, name)) {
      const Color sc = skill_color(d->skill);
      fill_rounded_rect(dl, Rect{L + 33, mj - 3, 6, 6}, 3, with_alpha(sc, sc.a * A));
      draw_text(dl, 0, 15, -0.01f, L + 48, centred(dl, 0, 15, mj), fit_text_ellipsis(dl, 0, 15, -0.01f, name, name_room),
                with_alpha(kTextPrimary, A));
    } else {
      // A missing drill still gets its row, greyed and followed by a note. Its name is shortened
      // so that name, a 10 px gap and the note fit the same room, and the max with 0 keeps the
      // width from going negative when the note alone is wider.
      const std::string_view note = "not in your drills, skipped";
      const float note_w = measure_text(dl, 0, 12.5f, -0.01f, note);
      const float nw = draw_text(dl, 0, 15, -0.01f, L + 48, centred(dl, 0, 15, mj),
                                 fit_text_ellipsis(dl, 0, 15, -0.01f, name, std::max(0.0f, name_room - 10 - note_w)),
                                 with_alpha(kTextSecondary, A));
      // Placed 10 px past the width draw_text returned for the shortened name.
      draw_text(dl, 0, 12.5f, -0.01f, L + 58 + nw, centred(dl, 0, 12.5f, mj), note, with_alpha(kTextSecondary, A));
    }
    // The first row has no arrow because there is nothing above it. This is what keeps *move_up −
    // 1 from going below 0 further down.
    if (j >= 1) {
      const bool over = mouse_in(dl, S - 66, S - 36, mj - 15, mj + 15);
      const float u = animate(app.anims, "ov#u" + std::to_string(j), over ? 1.0f : 0.0f, dt, 260.0f, 18.0f);
      const std::string_view arrow = "\xE2\x86\x91";
      const float aw = measure_text(dl, 0, 15, 0, arrow);
      // Centred on x = S − 51, the middle of its 30 px hit box from S − 66 to S − 36.
      draw_text(dl, 0, 15, 0, S - 51 - aw / 2, centred(dl, 0, 15, mj), arrow,
                with_alpha(mix_rgb(kTextSecondary, kTextPrimary, u), A));
      if (over && dl.clicked) move_up = j;
    }
    // The cross takes the last 30 px before S and is drawn centred at S − 15.
    const bool over_x = mouse_in(dl, S - 30, S, mj - 15, mj + 15);
    const float xh = animate(app.anims, "ov#x" + std::to_string(j), over_x ? 1.0f : 0.0f, dt, 260.0f, 18.0f);
    const Color xc = with_alpha(mix_rgb(kTextSecondary, kRemoveRed, xh), A);
    constexpr float arm = 4;  // each stroke is the diagonal of an 8 x 8 square
    draw_line(dl, S - 15 - arm, mj - arm, S - 15 + arm, mj + arm, 1.5f, xc);
    draw_line(dl, S - 15 - arm, mj + arm, S - 15 + arm, mj - arm, 1.5f, xc);
    if (over_x && dl.clicked) remove = j;
  }
  // The live playlist; the indices found on the copy are checked against it before use.
  Playlist& stored = lists[app.selected_playlist];
  if (remove && *remove < stored.drills.size()) {
    // The snapshot holds every playlist and the selection from before the erase, so Undo restores
    // both.
    undo::Playlists before{lists, app.selected_playlist};
    const std::string removed = stored.drills[*remove];
    stored.drills.erase(stored.drills.begin() + static_cast<std::ptrdiff_t>(*remove));
    app.save_requested = true;
    show_toast_with_undo(app, "Took " + removed + " out of " + stored.name + ".", std::move(before));
  } else if (move_up && *move_up < stored.drills.size()) {
    std::swap(stored.drills[*move_up], stored.drills[*move_up - 1]);
    app.save_requested = true;
  }

  // Play and Delete.
  const bool playable = std::any_of(stored.drills.begin(), stored.drills.end(),
                                    [&](const std::string& n) { return drill_named(app.drills, n) != nullptr; });
  const bool play = button(dl, app.anims, "ov#play", Rect{L, bottom - 50, 150, 50}, "Play", !playable, A, dt).clicked;
  const bool del = button(dl, app.anims, "ov#del", Rect{L + 164, bottom - 50, 120, 50}, "Delete", true, A, dt).clicked;
  draw_tag(dl, L + 300, bottom - 25, "ENTER", with_alpha(kTextSecondary, A));
  // The steps in order: commit the typed name, copy the playlist, save now and clear the deferred
  // flag so the end-of-frame save is not repeated, end any key capture, forget every "ov#" spring,
  // then start. The return skips the library and the Escape check.
  if (playable && (play || enter)) {
    commit_text_field(app);
    const Playlist copy = lists[app.selected_playlist];
    request_save(*app.saver, app.settings);
    app.save_requested = false;
    app.key_capture = BindAction::None;
    app.key_capture_secondary = false;
    anim_forget_prefix(app.anims, "ov#");
    start_playlist(app, copy);
    return;
  }
  // A typed name is dropped, not committed. The selection steps back one: deleting index 2 selects
  // 1, and deleting index 0 stays at max(0, 1) − 1 = 0. The return skips the library for this
  // frame.
  if (del) {
    drop_text_edit(app);
    undo::Playlists before{lists, app.selected_playlist};
    const std::string name = lists[app.selected_playlist].name;
    lists.erase(lists.begin() + static_cast<std::ptrdiff_t>(app.selected_playlist));
    show_toast_with_undo(app, "Deleted " + name + ".", std::move(before));
    app.selected_playlist = std::max<std::size_t>(app.selected_playlist, 1) - 1;
    app.save_requested = true;
    if (escape) close_overlay(app);
    return;
  }

  // ------------------------------------------------------------ [SECTION] library
  fill_rounded_rect(dl, Rect{S + 18, cy + 166, 1, ch - 214}, 0, with_alpha(kWhite, 0.07f * A));
  draw_text(dl, 0, 13.5f, -0.005f, S + 36, top - 12, "Add a drill", with_alpha(kTextSecondary, A));
  // Read from the live list, so a drill removed earlier this frame already frees a place.
  const std::size_t held = lists[app.selected_playlist].drills.size();
  const bool full = held >= kMaxPlaylistDrills;
  // Library rows are 34 px tall. For example, 30 drills make 1020 px; in a 600 px band that gives
  // max_scroll = 420.
  const float content = 34.0f * static_cast<float>(app.drills.size());
  const float max_scroll = std::fmax(content - (bottom - top), 0.0f);
  if (full)
    draw_text_right(dl, 0, 12.5f, -0.01f, R, top - 12, "Full at " + std::to_string(kMaxPlaylistDrills),
                    with_alpha(kTextSecondary, A));
  else if (max_scroll > 0)
    draw_text_right(dl, 0, 12.5f, -0.01f, R, top - 12,
                    std::to_string(app.drills.size()) + " drills, scroll for more", with_alpha(kTextSecondary, A));
  const bool in_area = mouse_in(dl, S + 28, R + 8, top, bottom);
  // The wheel moves 100 px per step, and only while the pointer is over the library.
  if (in_area && dl.wheel != 0) app.list_scroll = std::clamp(app.list_scroll - 100.0f * dl.wheel, 0.0f, max_scroll);
  // Clamped again every frame, so a shorter drill list or a taller band pulls an old offset back
  // into range.
  app.list_scroll = std::clamp(app.list_scroll, 0.0f, max_scroll);
  // Rows and the thumb follow this spring rather than list_scroll itself, so scrolling glides.
  const float o = animate(app.anims, "ov#scroll", app.list_scroll, dt, 170.0f, 26.0f);
  push_clip(dl, Rect{S + 28, top, R + 8 - (S + 28), bottom - top}, 0);
  std::optional<std::size_t> add;
  const float add_w = measure_text(dl, 2, 12, 0.04f, "+ ADD");
  for (std::size_t k = 0; k < app.drills.size(); ++k) {
    const float rk = top + 34.0f * static_cast<float>(k) - o;
    // Rows wholly outside the band are skipped; rows only partly inside are drawn and cut by the
    // clip.
    if (rk > bottom || rk + 34 < top) continue;
    const DrillDef& d = app.drills[k];
    const bool over = in_area && mouse_in(dl, S + 28, R + 8, rk, rk + 34);
    const float spring = animate(app.anims, "ov#a" + std::to_string(k), over ? 1.0f : 0.0f, dt, 260.0f, 18.0f);
    const float a = in_area ? spring : 0.0f;
    const Color sc = skill_color(d.skill);
    fill_rounded_rect(dl, Rect{S + 36, rk + 14, 6, 6}, 3, with_alpha(sc, sc.a * A));
    // The name ends with "..." where the row's "+ ADD" begins.
    const float name_room = R - add_w - 10 - (S + 55);
    draw_text(dl, 0, 14.5f, -0.01f, S + 52 + 3 * a, centred(dl, 0, 14.5f, rk + 17),
              fit_text_ellipsis(dl, 0, 14.5f, -0.01f, d.name, name_room), with_alpha(mix_rgb(kTextMuted, kTextPrimary, a), A));
    // "+ ADD" appears only on hover and never when the playlist is full.
    if (a > 0.05f && !full)
      draw_text_right(dl, 2, 12, 0.04f, R, centred(dl, 2, 12, rk + 17), "+ ADD", with_alpha(kAccent, clamp01(a * A)));
    if (over && dl.clicked) add = k;
  }
  pop_clip(dl);
  // The thumb's height is the band's share of the content scaled to the track, with a minimum of
  // 28 px. For example, with a 600 px band and 1020 px of content, the track is 592, the thumb
  // about 348 and its travel about 244.
  if (max_scroll > 0) {
    const float track = (bottom - top) - 8;
    const float hb = std::fmax((bottom - top) * track / content, 28.0f);
    fill_rounded_rect(dl, Rect{R + 12, top + 4, 2, track}, 1, with_alpha(kWhite, 0.07f * A));
    fill_rounded_rect(dl, Rect{R + 12, top + 4 + std::clamp(o / max_scroll, 0.0f, 1.0f) * (track - hb), 2, hb}, 1,
                      with_alpha(kWhite, 0.12f * A));
  }
  // Appends the drill's name to the live list, and the same drill may be added more than once.
  if (add && !full) {
    lists[app.selected_playlist].drills.push_back(app.drills[*add].name);
    app.save_requested = true;
  }

  // The early returns for no playlists and Delete handle Escape themselves; the Play return does
  // not check it.
  if (escape) close_overlay(app);
}

}  // namespace kavix
