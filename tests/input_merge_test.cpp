/*
 * Checks how window and raw-thread input is gated, merged into one list ordered by instant, and
 * turned into aged samples. The helpers build each kind of event at a whole-millisecond offset
 * from one base instant. describe() renders a list as a short string, so each table case can state
 * its expected result in one line. On equal instants the expected strings put window events before
 * raw ones, and each source keeps its own queue order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input_merge.h"

using namespace kavix;

namespace {

// Instants are written as whole milliseconds after a fixed base.
const Instant kBase = Clock::now();
Instant at(int ms) { return kBase + std::chrono::milliseconds(ms); }

InputEvent window_motion(double dx, int ms) { return {.kind = InputKind::Motion, .dx = dx, .dy = 0, .instant = at(ms)}; }
InputEvent window_shot(int ms) { return {.kind = InputKind::Shot, .dx = 0, .dy = 0, .instant = at(ms)}; }
// describe() prints only dx, so the dy of these raw motions never reaches an expected string.
DerovuvuEvent raw_motion(std::int32_t dx, int ms) {
  return {.instant = at(ms), .kind = DerovuvuKind::Motion, .button = 0, .dx = dx, .dy = -dx};
}
DerovuvuEvent raw_press(std::uint8_t button, int ms) {
  return {.instant = at(ms), .kind = DerovuvuKind::Press, .button = button, .dx = 0, .dy = 0};
}

// "m<dx>@<ms>" for motion, "s@<ms>" for a shot.
std::string describe(const std::vector<InputEvent>& events) {
  std::string out;
  for (const InputEvent& e : events) {
    // Every event here is built by at(), so this cast drops nothing and the printed millisecond is
    // exact.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(e.instant - kBase).count();
    if (!out.empty()) out += ' ';
    if (e.kind == InputKind::Motion) {
      out += 'm';
      // Truncated to an int; every dx in these tests is a whole number, so nothing is lost.
      out += std::to_string(static_cast<int>(e.dx));
    } else {
      out += 's';
    }
    out += '@';
    out += std::to_string(ms);
  }
  return out;
}

// Only the secondary key of the Shoot slot changes; the primary keeps its default, so button 1
// still shoots alongside the added key.
Keybinds binds_with_second_shoot_key(const char* key) {
  Keybinds b = default_keybinds();
  b.slots[static_cast<int>(BindAction::Shoot)].secondary = key;
  return b;
}

}  // namespace

TEST(InputMerge, MergesByInstantWindowFirstOnTies) {
  const RawInputGate recording_run{.recording = true, .run_in_progress = true};
  struct Case {
    const char* name;
    std::vector<InputEvent> window;
    std::vector<DerovuvuEvent> raw;
    RawInputGate gate;
    Keybinds binds;
    const char* want;
  };
  // Tracing "interleaved": window shots at 2 and 6 and raw motions at 1, 4, 6 and 9 give m1@1 s@2
  // m2@4 s@6 m3@6 m4@9. At the tie on 6 the window shot comes first. Raw buttons 0, 6 and 255
  // yield nothing, even with Mouse6 bound to Shoot.
  const Case cases[] = {
      {"interleaved", {window_shot(2), window_shot(6)},
       {raw_motion(1, 1), raw_motion(2, 4), raw_motion(3, 6), raw_motion(4, 9)}, recording_run, default_keybinds(),
       "m1@1 s@2 m2@4 s@6 m3@6 m4@9"},
      {"tie: window shot before raw motion", {window_shot(5)}, {raw_motion(1, 5)}, recording_run, default_keybinds(),
       "s@5 m1@5"},
      {"tie: raw events keep queue order", {}, {raw_motion(1, 5), raw_press(1, 5), raw_motion(2, 5)}, recording_run,
       default_keybinds(), "m1@5 s@5 m2@5"},
      {"raw press bound to shoot", {}, {raw_press(1, 3), raw_press(2, 4)}, recording_run, default_keybinds(), "s@3"},
      {"second shoot key on a raw button", {}, {raw_press(1, 3), raw_press(5, 4)}, recording_run,
       binds_with_second_shoot_key("Mouse5"), "s@3 s@4"},
      {"buttons out of range", {}, {raw_press(0, 1), raw_press(6, 2), raw_press(255, 3)}, recording_run,
       binds_with_second_shoot_key("Mouse6"), ""},
      {"not recording: raw dropped, window kept", {window_motion(7, 2)}, {raw_motion(1, 1), raw_press(1, 3)},
       {.recording = false, .run_in_progress = true}, default_keybinds(), "m7@2"},
      {"run ended: raw presses dropped, motion kept", {}, {raw_motion(1, 1), raw_press(1, 3)},
       {.recording = true, .run_in_progress = false}, default_keybinds(), "m1@1"},
      {"window out of order: sorted stably", {window_motion(1, 5), window_motion(2, 3)}, {raw_motion(3, 3)},
       recording_run, default_keybinds(), "m2@3 m3@3 m1@5"},
      {"raw out of order: sorted stably", {window_shot(4)}, {raw_motion(1, 4), raw_motion(2, 2)}, recording_run,
       default_keybinds(), "m2@2 s@4 m1@4"},
  };
  // Every case writes into this one vector, so a leftover shot from an earlier case would show up
  // in the next expected string unless the merge clears it first.
  std::vector<InputEvent> out = {window_shot(99)};  // a list from the last frame: cleared
  for (const Case& c : cases) {
    merge_input_events(c.window, c.raw, c.gate, c.binds, out);
    EXPECT_EQ(describe(out), c.want) << c.name;
  }
}

// While the raw thread is not live the window's motion and mouse-button shots stand in for it;
// key shots never depend on it.
TEST(InputMerge, WindowEventsStandInOnlyWhileTheRawThreadIsNotLive) {
  struct Case {
    const char* name;
    WindowInputGate gate;
    const char* press;  // null: a motion
    PressSource source;
    const char* want;
  };
  const WindowInputGate running{.run_exists = true, .run_in_progress = true, .raw_live = false};
  const WindowInputGate running_live{.run_exists = true, .run_in_progress = true, .raw_live = true};
  const WindowInputGate ended{.run_exists = true, .run_in_progress = false, .raw_live = false};
  const WindowInputGate no_run{};
  // Per these cases, motion needs a run that exists and a raw thread that is not live, even after
  // the run ended. A Mouse1 shot also needs the run in progress. A key shot needs only an existing
  // run.
  const Case cases[] = {
      {"motion, not live", running, nullptr, PressSource::MouseButton, "m3@1"},
      {"motion after the run ended", ended, nullptr, PressSource::MouseButton, "m3@1"},
      {"motion while live", running_live, nullptr, PressSource::MouseButton, ""},
      {"motion without a run", no_run, nullptr, PressSource::MouseButton, ""},
      {"Mouse1, not live", running, "Mouse1", PressSource::MouseButton, "s@1"},
      {"Mouse1 while live", running_live, "Mouse1", PressSource::MouseButton, ""},
      {"Mouse1 after the run ended", ended, "Mouse1", PressSource::MouseButton, ""},
      {"Mouse2 is not bound to shoot", running, "Mouse2", PressSource::MouseButton, ""},
      {"shoot key while live", running_live, "KeyF", PressSource::Key, "s@1"},
      {"shoot key without a run", no_run, "KeyF", PressSource::Key, ""},
  };
  // KeyF is bound as a second Shoot key, so the key cases shoot while Mouse2 stays unbound.
  const Keybinds binds = binds_with_second_shoot_key("KeyF");
  for (const Case& c : cases) {
    std::vector<InputEvent> events;
    if (c.press)
      gather_window_press(events, c.press, c.source, at(1), c.gate, binds);
    else
      gather_window_motion(events, 3, 4, at(1), c.gate);
    EXPECT_EQ(describe(events), c.want) << c.name;
  }
}

// A frame after a stall: a full raw queue and the window's key shots merge into one ordered list.
TEST(InputMerge, MergesAFullQueue) {
  std::vector<DerovuvuEvent> raw;
  // i / 8 puts eight raw motions on each millisecond: indices 0 to 7 fall at 0 ms, 8 to 15 at 1
  // ms, and so on.
  for (std::size_t i = 0; i < kDerovuvuQueueCap; ++i) raw.push_back(raw_motion(1, static_cast<int>(i / 8)));
  const std::vector<InputEvent> window = {window_shot(0), window_shot(2000), window_shot(5000)};
  std::vector<InputEvent> out;
  merge_input_events(window, raw, {.recording = true, .run_in_progress = true}, default_keybinds(), out);
  ASSERT_EQ(out.size(), kDerovuvuQueueCap + 3);
  EXPECT_EQ(out.front().kind, InputKind::Shot) << "a window shot wins the tie at 0";
  // The window shot at 0 comes first, then the 2000 × 8 raw events on 0 to 1999 ms, so the window
  // shot at 2000 ms lands at index 16001.
  EXPECT_EQ(out[2000 * 8 + 1].kind, InputKind::Shot) << "and at 2000, before that instant's raw events";
  EXPECT_EQ(out.back().kind, InputKind::Shot);
  EXPECT_TRUE(std::is_sorted(out.begin(), out.end(), [](const InputEvent& a, const InputEvent& b) {
    return a.instant < b.instant;
  }));

  // Aged against a frame after the last event, the samples' ages never rise.
  const std::vector<InputSample> samples = events_to_samples(out, at(5001));
  EXPECT_FLOAT_EQ(samples.front().age, 5.001f);
  EXPECT_FLOAT_EQ(samples.back().age, 0.001f);
  EXPECT_TRUE(std::is_sorted(samples.begin(), samples.end(),
                             [](const InputSample& a, const InputSample& b) { return a.age > b.age; }));
}
