#pragma once
// A settings record that sets every stored field away from its default, with texts that test
// the line forms (Unicode, separators, long ids), odd floats and a short run history. Its saved
// text is kept in tests/data/settings_rich.cfg: the file written from this state must stay
// byte for byte the same.
#include <cmath>
#include <limits>

#include "store/settings.h"

inline kavix::Settings rich_settings() {
  using namespace kavix;
  Settings s;
  s.game = 4;
  s.sens = 0.123456789f;
  s.dpi = 31999.5f;
  s.ymul = 2.999f;
  s.fov = 119.99f;
  s.fov_match = false;
  s.game_fov = 72.3f;
  s.crosshair = 7;
  s.xhair = {CrosshairShape::Circle, 29.75f, -3.5f, 7.125f, 0.21f, false, true, false};
  s.look = {7, RoomLight::Dark, HitSound::Thud, ScoreBar::ClockOnly, false, false, true, false};
  s.sound = false;
  s.volume = 0.0001f;
  s.lyrics = false;
  s.lyrics_drill = true;
  s.name = "Zoe_aim.01";
  s.player_id = "0123456789abcdef0123456789ABCDEF";
  s.acct_token = "deadbeef";
  s.acct_uid = "0f0f";
  s.post_scores = true;
  rebind_key(s.binds, BindAction::Shoot, true, "Mouse5");
  rebind_key(s.binds, BindAction::Jump, false, "KeyQ");
  s.favs = {"Hub Flick", "Ünicode drill ✓", "Go / No-Go"};
  s.goal = 99;
  s.playlists = {{"Mine", {"Hub Flick", "Voduderu", "Hub Flick"}}, {"Ünïcode ✓", {}}, {"Warm", {"Reflex Snap"}}};
  s.watch = {-1.75f, 12.5f, 0.333f, 1e-3f, 7, 8.5f, 0, 2, 4000000, 0.512f, 1.234f};
  for (int i = 0; i < 6; ++i) {
    RunRecord r;
    r.drill = i % 2 ? "Hub Flick" : "Zoë's, drill";
    r.skill = i % 3 ? "Clicking" : "";
    r.score = i == 0 ? -7 : std::int64_t{123456789} * i;
    r.when_unix = 1700000000ull + 3600ull * static_cast<unsigned>(i);
    r.accuracy = 0.1f * static_cast<float>(i) + 0.03125f;
    r.hits = 10u * static_cast<unsigned>(i);
    r.misses = 4294967295u - static_cast<unsigned>(i);
    r.rating = i == 2 ? -1.0f : 1.0f / 3.0f * static_cast<float>(i);
    if (i >= 3) {
      r.features.restart_ms = 212.5f;
      r.features.flick_shape = 0.4444444f;
      r.features.track_lead_ms = -299.99f;
      r.features.flick_shape_spread = 1e-5f;
    }
    s.runs.push_back(r);
  }
  return s;
}
