/*
 * Each operation edits App fields in place, then forgets the animations under one or more id
 * prefixes so their widgets restart from initial values next frame. Toasts share one text and age.
 * An undo is offered only while the toast text still equals the snapshot's text, so any later
 * toast retires it without clearing it. menu_tile's stagger runs against page_clock, which
 * go_to_page zeroes.
 */
#include "menu/navigation.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "menu/drill_start.h"
#include "menu/pages/progress_page.h"
#include "sound/sound_controls.h"

namespace kavix {

void go_to_page(App& app, Page page, bool push) {
  // Returning early keeps a click on the current page from pushing it onto the history or
  // restarting its entrance.
  if (page == app.page) return;
  if (push) {
    // A full history drops its oldest entry from the front before the new one is pushed.
    if (app.back_history.size() >= kMaxBackHistory) app.back_history.erase(app.back_history.begin());
    app.back_history.push_back(app.page);
  }
  // The sign follows the order of the Page enum: a later page gives +1, an earlier one −1.
  app.slide_dir = static_cast<std::uint8_t>(page) > static_cast<std::uint8_t>(app.page) ? 1.0f : -1.0f;
  anim_forget_prefix(app.anims, "pg#slide");
  commit_typed_value(app);
  app.reveal_drill.reset();
  app.page = page;
  // Zeroing page_clock and forgetting the tile and bar springs make the new page's tiles replay
  // their staggered entrance from 0.
  app.page_clock = 0.0f;
  anim_forget_prefix(app.anims, "tile");
  anim_forget_prefix(app.anims, "bar");
  if (page == Page::Play) anim_forget_prefix(app.anims, "leaf");
  if (page == Page::Progress) app.progress_drill = progress_drill_to_open(app);
}

void close_overlays(App& app) {
  if (app.finder.phase != FinderPhase::None) leave_drill(app);
  app.editor_open = false;
  app.overlay = Overlay::None;
  app.key_capture = BindAction::None;
  app.key_capture_secondary = false;
  app.text_field = TextFieldKind::None;
  app.text_field_edit.reset();
  anim_forget_prefix(app.anims, "ov#");
  anim_forget_prefix(app.anims, "xe#");
}

void show_toast(App& app, std::string text) {
  app.toast.text = std::move(text);
  app.toast.age = 0.0f;
}

void show_settings_file_notice(App& app) {
  if (!app.settings.file_notice) return;
  app.toast.text = app.settings.file_notice;
  // The age starts kLongNoticeExtraSeconds below zero, so this notice takes that much longer than
  // a toast started at 0 to reach the same age.
  app.toast.age = -kLongNoticeExtraSeconds;
}

void show_toast_with_undo(App& app, std::string text, UndoGroup group) {
  app.undo = UndoSnapshot{std::move(group), text};
  app.toast.text = std::move(text);
  app.toast.age = 0.0f;
  anim_forget_prefix(app.anims, "toast");
}

void undo_last_change(App& app) {
  // The text comparison ties Undo to its toast: once show_toast has replaced the text, this
  // returns without touching the snapshot.
  if (!app.undo || !app.toast.text || *app.toast.text != app.undo->text) return;
  UndoGroup group = std::move(app.undo->group);
  // The group is moved out and the snapshot cleared before applying, so a second call finds
  // nothing to undo.
  app.undo.reset();
  Settings& s = app.settings;
  std::visit(
      [&](auto& g) {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, undo::StarredDrills>) {
          s.favs = std::move(g.favs);
        } else if constexpr (std::is_same_v<G, undo::Playlists>) {
          s.playlists = std::move(g.playlists);
          app.selected_playlist = g.selected_playlist;
        } else if constexpr (std::is_same_v<G, undo::Keys>) {
          s.binds = std::move(g.binds);
        } else if constexpr (std::is_same_v<G, undo::Look>) {
          s.look = g.look;
          // The process-wide hit sound follows the restored look, with the index capped at 3 as
          // apply_look does.
          set_hit_sound_choice(std::min<std::uint32_t>(static_cast<std::uint32_t>(g.look.hit_sound), 3));
          set_rising_pitch_on(g.look.rising_pitch);
        } else if constexpr (std::is_same_v<G, undo::Crosshair>) {
          s.xhair = g.xhair;
          s.crosshair = g.crosshair;
        } else if constexpr (std::is_same_v<G, undo::DailyGoal>) {
          s.goal = g.goal;
        } else if constexpr (std::is_same_v<G, undo::Sensitivity>) {
          s.sens = g.sens;
          s.ymul = g.ymul;
        }
      },
      group);
  app.save_requested = true;
  app.toast.text = "Put back how it was.";
  app.toast.age = 0.0f;
  anim_forget_prefix(app.anims, "toast");
}

void select_panel_drill(App& app, std::size_t index) {
  if (app.panel_drill == index) return;
  app.panel_drill = index;
  anim_forget_prefix(app.anims, "dpanel#");
}

void set_lyric_line(App& app, std::string_view text) {
  if (text == app.now_playing_line) return;
  app.now_playing_prev_line = std::move(app.now_playing_line);
  app.now_playing_line = std::string(text);
  anim_forget_prefix(app.anims, "np#swap");
}

TileResponse menu_tile(App& app, DrawList& dl, std::string_view label, std::size_t index, const Rect& rect, float dt,
                       bool animated) {
  // Tile i aims at 1 only once page_clock passes i × 0.045 s, so index 4 stays at 0 until 0.18 s.
  const float target = static_cast<float>(index) * 0.045f < app.page_clock ? 1.0f : 0.0f;
  std::string id = "tile";
  id += label;
  const float v = animate_from(app.anims, id, 0.0f, target, dt, 150.0f, 15.0f);
  Rect moved = rect;
  // At v = 0 the card sits 28 px below rect and at v = 1 on it; alpha is clamped, so a v above 1
  // only moves the card.
  moved.y += (1.0f - v) * 28.0f;
  const float alpha = std::clamp(v, 0.0f, 1.0f);
  return TileResponse{hover_card(dl, app.anims, label, moved, alpha, dt, animated), alpha};
}

}  // namespace kavix
