#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "store/settings_file.h"
#include "store/settings_saver.h"
#include "temp_data_folder.h"

using namespace kavix;

namespace {

Settings with_history(std::size_t runs) {
  Settings s;
  s.player_id = "00112233445566778899aabbccddeeff";
  RunRecord r;
  r.drill = "Smooth Strafe";
  r.skill = "Tracking";
  r.features.restart_ms = 250.0f;
  s.runs.assign(runs, r);
  for (std::size_t i = 0; i < runs; ++i) s.runs[i].when_unix = 1700000000 + i;
  return s;
}

std::string file_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(StoreSaver, TheFileEndsAsTheLastAskLeftIt) {
  TempDataFolder tmp;
  Settings s = with_history(20000);
  SettingsSaver saver;
  // A dragged slider: an ask every frame, most of them while the saver is still writing.
  for (int frame = 0; frame < 300; ++frame) {
    s.volume = static_cast<float>(frame) / 300.0f;
    if (frame % 50 == 0) s.runs.push_back(s.runs.back());
    request_save(saver, s);
    pump_saves(saver, s);
  }
  flush_saves(saver, s);
  EXPECT_EQ(file_text(tmp.cfg()), format_settings(s));

  // Nothing more asked: the flush has nothing to add.
  flush_saves(saver, s);
  EXPECT_EQ(file_text(tmp.cfg()), format_settings(s));
}

TEST(StoreSaver, AnOlderCopyNeverLandsOverANewerSave) {
  TempDataFolder tmp;
  Settings s = with_history(20000);
  SettingsSaver saver;
  request_save(saver, s);  // handed over: the saver writes the big copy meanwhile
  Settings newer = s;
  newer.runs.resize(10);
  newer.goal = 42;
  save_settings(newer);  // taken later, so it wins whichever write finishes last
  flush_saves(saver, s);
  EXPECT_EQ(file_text(tmp.cfg()), format_settings(newer));

  const std::uint64_t old_sequence = take_save_sequence();
  const std::uint64_t new_sequence = take_save_sequence();
  EXPECT_EQ(write_settings_file(new_sequence, tmp.cfg(), "new"), SaveError::None);
  EXPECT_EQ(write_settings_file(old_sequence, tmp.cfg(), "old"), SaveError::None);
  EXPECT_EQ(file_text(tmp.cfg()), "new");
}

TEST(StoreSaver, DemoSavesNothingAndAHandedCopyOutlivesTheSaver) {
  TempDataFolder tmp;
  Settings s = with_history(100);
  {
    SettingsSaver saver;
    s.demo = true;
    request_save(saver, s);
    flush_saves(saver, s);
    EXPECT_FALSE(std::filesystem::exists(tmp.cfg()));
    s.demo = false;
    request_save(saver, s);
  }  // the saver ends after writing what it was handed
  EXPECT_EQ(file_text(tmp.cfg()), format_settings(s));
}

// A drag asks for a settled save every frame: nothing is written while it goes on, the file gets
// the last value a settle window after the last ask, and a save asked for at once (a finished
// run) takes the settling edit along.
TEST(StoreSaver, ASettledSaveWaitsForTheEditsToSettle) {
  TempDataFolder tmp;
  Settings s = with_history(10);
  SettingsSaver saver;
  const SaveClock::time_point t0{};
  const auto at = [&](double seconds) {
    return t0 + std::chrono::duration_cast<SaveClock::duration>(std::chrono::duration<double>(seconds));
  };
  const auto settle_writes = [&] {  // lets any handed copy finish
    std::unique_lock lock(saver.mutex);
    saver.idle.wait(lock, [&] { return !saver.handed && !saver.writing; });
  };
  for (int frame = 0; frame <= 120; ++frame) {  // two seconds of dragging at 60 frames a second
    s.volume = static_cast<float>(frame) / 120.0f;
    request_settled_save(saver, s, at(frame / 60.0));
    pump_saves(saver, s, at(frame / 60.0));
  }
  settle_writes();
  EXPECT_FALSE(std::filesystem::exists(tmp.cfg()));
  pump_saves(saver, s, at(2.0 + kSaveSettleSeconds * 0.9));
  settle_writes();
  EXPECT_FALSE(std::filesystem::exists(tmp.cfg()));
  pump_saves(saver, s, at(2.0 + kSaveSettleSeconds));
  settle_writes();
  EXPECT_EQ(file_text(tmp.cfg()), format_settings(s));

  s.goal = 3;
  request_settled_save(saver, s, at(5.0));
  s.runs.push_back(s.runs.back());
  request_save(saver, s);  // at once, with the settling edit
  settle_writes();
  EXPECT_EQ(file_text(tmp.cfg()), format_settings(s));
  EXPECT_FALSE(saver.settle);
  // A quit during a settle window writes the edit.
  s.goal = 4;
  request_settled_save(saver, s, at(6.0));
  EXPECT_EQ(flush_saves(saver, s), SaveError::None);
  EXPECT_EQ(file_text(tmp.cfg()), format_settings(s));
}

// An ask hands the saver only the runs finished since its last copy. A history that no longer
// continues the copy (shorter, emptied, or its last run another) is copied whole, so the file
// still ends as the settings are; and the settings keep their runs through every ask.
TEST(StoreSaver, TheCopyTakesNewRunsOnlyAndFollowsAnyOtherHistoryWhole) {
  const struct {
    const char* change;
    void (*apply)(Settings&);
  } cases[] = {
      {"three runs finished", [](Settings& s) { for (int i = 0; i < 3; ++i) s.runs.push_back(s.runs[i]); }},
      {"a shorter history", [](Settings& s) { s.runs.resize(10); s.runs.back().score = 7; }},
      {"the last run another", [](Settings& s) { s.runs.back().score = 99; }},
      {"no history", [](Settings& s) { s.runs.clear(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    TempDataFolder tmp;
    Settings s = with_history(1000);
    SettingsSaver saver;
    warm_saver(saver, s);
    request_save(saver, s);
    flush_saves(saver, s);
    c.apply(s);
    const std::size_t runs = s.runs.size();
    s.goal = 5;
    request_save(saver, s);
    EXPECT_EQ(s.runs.size(), runs);
    flush_saves(saver, s);
    EXPECT_EQ(file_text(tmp.cfg()), format_settings(s));
  }
}

namespace {

Unsaved g_told;  // what the saver last told
void remember_told(Unsaved unsaved) { g_told = unsaved; }

}  // namespace

// What the file lacks is told at every step, so a quit cut short at any instant can say exactly
// what it lost: a run counts from the moment its end is pending, an edit from its ask until a
// write holding it reaches the file, through failed writes. A whole save of what the file already
// holds loses nothing however long it is stuck, and nothing is lacking while saving is off.
TEST(StoreSaver, EveryStepTellsWhatTheFileLacks) {
  TempDataFolder tmp;
  Settings s = with_history(10);
  SettingsSaver saver;
  give_saver_history(saver, s.runs);  // the file held these at start
  const SaveClock::time_point t0{};
  bool stuck = false;
  const auto settle_writes = [&] {
    std::unique_lock lock(saver.mutex);
    saver.idle.wait(lock, [&] { return stuck || (!saver.handed && !saver.writing); });
  };
  const auto stick_writes = [&](bool stick) {  // a write stuck in the kernel, or let go
    {
      std::lock_guard lock(saver.mutex);
      saver.writing = stuck = stick;
    }
    saver.idle.notify_all();
  };
  const auto finish_run = [&] {
    s.runs.push_back(s.runs.back());
    request_save(saver, s);
  };
  const auto folder_as_file = [&](bool file) {  // every write fails while a file takes the folder's place
    std::filesystem::remove_all(tmp.folder());
    if (file) std::ofstream(tmp.folder()) << "not a folder";
  };
  const struct {
    const char* step;
    std::function<void()> act;
    Unsaved lacking;
  } steps[] = {
      {"the history read at start", [] {}, {}},
      {"a slider moved", [&] { request_settled_save(saver, s, t0); }, {0, true}},
      {"the edit settled and written", [&] { pump_saves(saver, s, t0 + std::chrono::seconds(2)); }, {}},
      {"a run's end pending", [&] { note_finished_runs(saver, s.runs.size() + 1); }, {1, false}},
      {"the run joined, its write failing", [&] { folder_as_file(true); finish_run(); }, {1, true}},
      {"a later write failing too", [&] { finish_run(); }, {2, true}},
      {"the quit's flush written", [&] { folder_as_file(false); flush_saves(saver, s); }, {}},
      {"a whole save of it stuck", [&] { stick_writes(true); request_whole_save(saver, s); }, {}},
      {"a run finished meanwhile", [&] { finish_run(); }, {1, true}},
      {"the stuck write let go", [&] { stick_writes(false); flush_saves(saver, s); }, {}},
      {"an edit asked, then saving off", [&] {
         request_settled_save(saver, s, t0);
         s.demo = true;
         pump_saves(saver, s, t0 + std::chrono::seconds(2));
       }, {}},
  };
  g_told = {99, true};
  tell_unsaved_to(saver, remember_told);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    step.act();
    settle_writes();
    EXPECT_EQ(what_file_lacks(saver), step.lacking);
    EXPECT_EQ(g_told, step.lacking);
  }
  s.demo = false;
  EXPECT_EQ(file_text(tmp.cfg()), format_settings(s));
}
