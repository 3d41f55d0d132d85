// The Progress page: the chart's scale, gridlines and run numbers as tables; the chart card's
// numbers, the series and the ladder's counts from small histories; the chart as drawn for a few
// series; and frame-driven clicks on the page (drill arrows, range chips, Export runs).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fake_programs.h"
#include "kit/colors.h"
#include "kit/widget_behaviour.h"
#include "kit_cmds.h"
#include "menu/app.h"
#include "menu/intro.h"
#include "menu/navigation.h"
#include "menu/pages/progress_chart.h"
#include "menu/pages/progress_page.h"
#include "menu/runs_export.h"
#include "sound/sound_controls.h"
#include "temp_data_folder.h"

using namespace kavix;

namespace {

std::vector<RunRecord> runs_of(std::string_view drill, std::initializer_list<std::int64_t> scores) {
  std::vector<RunRecord> out;
  for (const std::int64_t s : scores) out.push_back(RunRecord{.drill = std::string(drill), .score = s});
  return out;
}

// The runs as the chart takes them.
std::vector<const RunRecord*> series_of(const std::vector<RunRecord>& runs) {
  std::vector<const RunRecord*> out;
  for (const RunRecord& r : runs) out.push_back(&r);
  return out;
}

}  // namespace

// ---------------------------------------------------------------- scale, gridlines, run numbers

TEST(ProgressChartScale, MarginStepAndGridlines) {
  struct Case {
    std::initializer_list<std::int64_t> scores;
    float lo, hi, step;
    std::vector<float> lines;
  };
  const Case cases[] = {
      {{1000}, 980, 1020, 10, {980, 990, 1000, 1010, 1020}},       // one run: 2 % of it each side
      {{0, 0, 0}, -1, 1, 0.5f, {-1, -0.5f, 0, 0.5f, 1}},            // all zero: the margin is at least 1
      {{10, 12}, 9, 13, 1, {9, 10, 11, 12, 13}},                    // span/5 = 0.8 goes up to the next decade
      {{0, 80}, -20, 100, 25, {0, 25, 50, 75, 100}},                // span/5 = 24: the 2.5 step
      {{100, 200}, 75, 225, 50, {100, 150, 200}},                   // span/5 = 30: the 5 step
      {{-50, -10}, -60, 0, 20, {-60, -40, -20, 0}},                 // negative scores: 25 % of the spread
      {{12000, 15647}, 11088.25f, 16558.75f, 2000, {12000, 14000, 16000}},
  };
  for (const Case& c : cases) {
    const std::vector<RunRecord> runs = runs_of("A", c.scores);
    const ProgressScale s = progress_scale(series_of(runs));
    SCOPED_TRACE(::testing::Message() << "lowest score " << *c.scores.begin());
    EXPECT_FLOAT_EQ(s.lo, c.lo);
    EXPECT_FLOAT_EQ(s.hi, c.hi);
    EXPECT_FLOAT_EQ(s.span, c.hi - c.lo);
    EXPECT_FLOAT_EQ(s.step, c.step);
    const std::vector<float> lines = progress_gridlines(s);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_FLOAT_EQ(lines[i], c.lines[i]) << i;
  }
}

TEST(ProgressChartScale, RunNumberStepAndFirstNumber) {
  const std::pair<std::size_t, std::size_t> steps[] = {{1, 1},   {12, 1},  {13, 2},  {20, 2},  {21, 5},  {50, 5},
                                                       {51, 10}, {100, 10}, {101, 20}, {200, 20}, {201, 30}};
  for (const auto& [n, step] : steps) EXPECT_EQ(run_label_step(n), step) << n;

  struct Case {
    std::uint64_t total;
    std::size_t n;
    std::uint64_t first;
  };
  const Case firsts[] = {{45, 10, 36}, {45, 30, 16}, {45, 45, 1}, {0, 0, 1}, {3, 10, 1}};
  for (const Case& c : firsts) EXPECT_EQ(first_shown_run_number(c.total, c.n), c.first) << c.total << " " << c.n;
}

// ---------------------------------------------------------------- what the cards show

TEST(ProgressCards, SeriesAndNumbersFollowTheRange) {
  // 45 runs of "A" (scores 1..45, the newest highest) between runs of other drills.
  std::vector<RunRecord> history;
  for (int i = 1; i <= 45; ++i) {
    history.push_back(RunRecord{.drill = "A", .skill = "Clicking", .score = i, .accuracy = i <= 35 ? 0.5f : 1.0f});
    history.push_back(RunRecord{.drill = "a", .score = 100000});  // names match exactly
  }
  struct Case {
    std::size_t range;
    std::size_t n;
    std::int64_t newest, oldest;
    std::string average, accuracy;
  };
  const Case cases[] = {
      {0, 10, 45, 36, "40", "100.0%"},  // mean 40.5 cut toward zero
      {1, 30, 45, 16, "30", "66.7%"},
      {2, 45, 45, 1, "23", "61.1%"},
      {7, 45, 45, 1, "23", "61.1%"},  // an index above 2 counts as All
  };
  const Settings settings{.runs = history};
  for (const Case& c : cases) {
    const std::vector<const RunRecord*> series = recent_drill_runs(settings, "A", progress_range_limit(c.range));
    ASSERT_EQ(series.size(), c.n) << c.range;
    EXPECT_EQ(series.front()->score, c.newest);  // newest first
    EXPECT_EQ(series.back()->score, c.oldest);
    EXPECT_EQ(series.front(), &settings.runs[88]);  // the history's own records, not copies
    const ProgressNumbers numbers = progress_numbers(settings, "A", series);
    EXPECT_EQ(numbers.best, "45") << c.range;  // the whole history, whatever the range
    EXPECT_EQ(numbers.runs, "45");
    EXPECT_EQ(numbers.average, c.average) << c.range;
    EXPECT_EQ(numbers.accuracy, c.accuracy) << c.range;
  }

  const ProgressNumbers none = progress_numbers(settings, "B", {});
  EXPECT_EQ(none.best, "--");
  EXPECT_EQ(none.average, "--");
  EXPECT_EQ(none.accuracy, "--");
  EXPECT_EQ(none.runs, "0");

  // Run counts are plain digits, scores grouped; the mean is cut, not rounded.
  std::vector<RunRecord> many(1234, RunRecord{.drill = "V", .score = 99});
  many[0].score = 1234;
  EXPECT_EQ(progress_numbers(Settings{.runs = many}, "V", {}).runs, "1234");
  EXPECT_EQ(progress_numbers(Settings{.runs = many}, "V", {}).best, "1,234");
  const std::vector<RunRecord> near100 = runs_of("V", {100, 100, 100, 100, 100, 100, 100, 100, 100, 99});
  EXPECT_EQ(progress_numbers(Settings{.runs = near100}, "V", series_of(near100)).average, "99");  // 99.9
}

TEST(ProgressCards, DrillArrowsWrapAndSkillsCountPerTier) {
  struct Step {
    std::size_t index;
    int step;
    std::size_t count, want;
  };
  const Step steps[] = {{4, 1, 5, 0}, {0, -1, 5, 4}, {2, 1, 5, 3}, {0, 1, 0, 0}, {0, -1, 0, 0}, {7, 1, 5, 3}, {7, -1, 5, 1}};
  for (const Step& s : steps)
    EXPECT_EQ(step_progress_drill(s.index, s.step, s.count), s.want) << s.index << " " << s.step << " " << s.count;

  // Three skills in Gold, one in Silver, one with two rated runs (unranked), one with none.
  Settings settings;
  const auto rated = [&](std::string skill, float rating, int n) {
    for (int i = 0; i < n; ++i) settings.runs.push_back(RunRecord{.drill = "D", .skill = skill, .rating = rating});
  };
  rated("Clicking", 3.5f, 3);
  rated("Tracking", 3.0f, 5);
  rated("Switching", 3.9f, 4);
  rated("Reaction", 2.2f, 3);
  rated("Precision", 6.0f, 2);
  const std::array<std::uint32_t, 9> want = {0, 0, 1, 3, 0, 0, 0, 0, 0};
  EXPECT_EQ(skills_per_tier(settings), want);
  EXPECT_EQ(skills_per_tier(Settings{}), (std::array<std::uint32_t, 9>{}));
}

// ---------------------------------------------------------------- the chart as drawn

namespace {

// The chart alone on a 600 × 300 plot, drawn until its drawing-in has settled.
class ProgressChartDraw : public ::testing::Test {
 protected:
  void draw(const std::vector<RunRecord>& series, std::int64_t best, std::uint64_t total, float mx = -100,
            float my = -100) {
    const std::vector<const RunRecord*> runs = series_of(series);
    for (int i = 0; i < 120; ++i) {
      dl = DrawList{};
      dl.measurer = &fake;
      dl.mouse[0] = mx;
      dl.mouse[1] = my;
      fake.layouts.clear();
      draw_progress_chart(dl, anims,
                          ProgressChartInput{.series = runs, .best = best, .total = total, .name = "Orbit",
                                             .plot = kPlot, .alpha = 1, .page_time = 1, .dt = 1.0f / 60});
    }
  }
  const kit_test::FakeMeasure::Layout* text(std::string_view s) const {
    for (const auto& l : fake.layouts)
      if (l.text == s) return &l;
    return nullptr;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& l : fake.layouts) out.push_back(l.text);
    return out;
  }

  static constexpr Rect kPlot{100, 100, 600, 300};
  kit_test::FakeMeasure fake;
  DrawList dl;
  AnimStore anims;
};

}  // namespace

TEST_F(ProgressChartDraw, OneRunSitsInTheMiddleMarkedAndLabelled) {
  draw(runs_of("Orbit", {1000}), 1200, 1);  // the best run lies outside the series: nothing orange
  for (const char* label : {"980", "990", "1,000", "1,010", "1,020", "avg 1,000", "run", "1"})
    EXPECT_TRUE(text(label)) << label;
  EXPECT_TRUE(text("1,000"));
  // The large dot: 11 across, centred in the plot's middle, in the primary colour.
  bool found = false;
  for (const kit_test::RectCmd& r : kit_test::rect_cmds(dl))
    if (r.w == 11 && r.h == 11) {
      found = true;
      EXPECT_FLOAT_EQ(r.cx(), 400);
      EXPECT_FLOAT_EQ(r.cy(), 250);
      EXPECT_FLOAT_EQ(r.color.r, kTextPrimary.r);
    }
  EXPECT_TRUE(found);
}

TEST_F(ProgressChartDraw, RunNumbersLabelsAndHover) {
  // Ten of 45 runs: numbers 36..45, every one labelled; small dots unlabelled past eight runs.
  std::vector<RunRecord> ten = runs_of("Orbit", {500, 510, 520, 530, 900, 540, 550, 560, 570, 580});
  for (RunRecord& r : ten) r.accuracy = 0.875f;
  draw(ten, 900, 45);
  for (int n = 36; n <= 45; ++n) EXPECT_TRUE(text(std::to_string(n))) << n;
  EXPECT_FALSE(text("35"));
  EXPECT_TRUE(text("Best 900"));
  EXPECT_TRUE(text("580"));      // the newest run keeps its label
  EXPECT_FALSE(text("510"));     // a small dot among ten
  // The mouse over the best run (the fifth of ten): its score and accuracy, in orange.
  const float x5 = kPlot.x + 16 + (kPlot.w - 32) * 4.0f / 9.0f;
  draw(ten, 900, 45, x5 + 10, 200);
  const auto* hovered = text("900 · 87.5%");
  ASSERT_TRUE(hovered);
  EXPECT_FLOAT_EQ(hovered->color.g, kAccent.g);
  EXPECT_FALSE(text("Best 900"));

  // 52 runs: every tenth number and the newest; the 51st would run into the 52nd and is left out.
  std::vector<RunRecord> many(52, RunRecord{.drill = "Orbit", .score = 700});
  draw(many, 700, 52);
  for (const char* number : {"1", "11", "21", "31", "41", "52"}) EXPECT_TRUE(text(number)) << number;
  EXPECT_FALSE(text("51"));
  EXPECT_FALSE(text("2"));

  // Up to eight runs the small dots carry their scores too.
  draw(runs_of("Orbit", {500, 510, 520}), 520, 3);
  EXPECT_TRUE(text("510"));
}

TEST_F(ProgressChartDraw, EmptySeriesSaysHowToFillIt) {
  draw({}, 0, 0);
  EXPECT_EQ(texts(), std::vector<std::string>{"Play Orbit and your runs show up here."});
}

// ---------------------------------------------------------------- the page, frame by frame

namespace {

// The page alone at x 260, top 40, 1588 wide, in a 1080 px window, on a fresh data folder with
// the built-in drills, past its entrance.
class ProgressPage : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("KAVIX_DEMO");
    set_sound_on(false);
    app = app_new();
    app.intro_t = kIntroLength;
    app.settings.sound = false;
    app.settings.demo = true;
    app.page = Page::Progress;
    for (int i = 0; i < 90; ++i) frame();
  }

  // One frame; with a point, the mouse rests there for a frame first unless told not to, then
  // presses.
  void frame(std::optional<std::array<float, 2>> click = std::nullopt, bool rest = true) {
    if (click && rest) draw_frame(*click, false);
    draw_frame(click.value_or(std::array<float, 2>{-100, -100}), click.has_value());
  }
  void draw_frame(std::array<float, 2> mouse, bool clicked, std::vector<MenuKey> keys = {}) {
    dl = DrawList{};
    dl.measurer = &fake;
    fake.layouts.clear();
    dl.mouse[0] = mouse[0];
    dl.mouse[1] = mouse[1];
    dl.clicked = clicked;
    FrameInput in;
    in.view_size[1] = 1080;
    in.dt = 1.0f / 60;
    in.menu_keys = std::move(keys);
    begin_widget_frame(app.anims);
    app.page_clock += 1.0f / 60;
    draw_progress_page(app, dl, in, kX, kY, kW);
  }
  void keys(std::vector<MenuKey> k) { draw_frame({-100, -100}, false, std::move(k)); }
  // Where the last frame drew a text, or none.
  std::optional<float> text_x(std::string_view label) const {
    for (const auto& l : fake.layouts)
      if (l.text == label) return l.x;
    return std::nullopt;
  }
  // A press on the centre line of the chart card's controls, just inside the text's left end.
  std::array<float, 2> on_control(std::string_view label) const {
    for (const auto& l : fake.layouts)
      if (l.text == label) return {l.x + 4, kY + 116 + 39};
    ADD_FAILURE() << "no " << label;
    return {-1, -1};
  }

  static constexpr float kX = 260, kY = 40, kW = 1588;
  TempDataFolder data;
  App app;
  kit_test::FakeMeasure fake;
  DrawList dl;
};

}  // namespace

TEST_F(ProgressPage, ArrowsAndChipsChangeTheChartAndRestartItsDrawingIn) {
  ASSERT_GE(app.drills.size(), 2u);
  EXPECT_EQ(app.progress_drill, 0u);
  EXPECT_EQ(app.progress_range, 1u);
  ASSERT_TRUE(app.anims.springs.count("barrun"));

  // The pointer arrives and presses in one frame: the card under the arrow does not take the press.
  frame(on_control(">"), false);
  EXPECT_EQ(app.progress_drill, 1u);
  EXPECT_LE(app.page_clock, 0.1f + 1.0f / 60);
  EXPECT_FALSE(app.anims.springs.count("barrun") && app.anims.springs.at("barrun").value > 0.01f);
  frame();
  frame(on_control("<"));
  frame();
  frame(on_control("<"));
  EXPECT_EQ(app.progress_drill, app.drills.size() - 1);  // from the first to the last

  for (int i = 0; i < 30; ++i) frame();
  frame(on_control("All"));
  EXPECT_EQ(app.progress_range, 2u);
  for (int i = 0; i < 30; ++i) frame();
  const float clock = app.page_clock;
  frame(on_control("All"));  // the selected chip again: nothing changes
  EXPECT_EQ(app.progress_range, 2u);
  EXPECT_GT(app.page_clock, clock);
}

TEST_F(ProgressPage, GridlineValuesStayInsideTheChartCard) {
  // Scores whose values need a sign and six digits, and short ones: each value left of the plot
  // starts inside the card (its left edge at kX).
  for (const std::int64_t score : {std::int64_t{-142'000}, std::int64_t{40}}) {
    app.settings.runs = runs_of(app.drills[0].name, {score, score + 9'000, score + 4'000});
    for (int i = 0; i < 60; ++i) frame();
    const std::vector<float> lines = progress_gridlines(progress_scale(series_of(app.settings.runs)));
    ASSERT_FALSE(lines.empty());
    for (const float v : lines) {
      const std::string label = progress_gridline_label(v);
      bool found = false;
      for (const auto& l : fake.layouts) {
        if (l.text != label) continue;
        found = true;
        EXPECT_GE(l.x, kX + 6) << label << " leaves the chart card";
      }
      EXPECT_TRUE(found) << label;
    }
  }
}

TEST_F(ProgressPage, ArrowsStayInPlaceAndLeftAndRightStepTheDrills) {
  ASSERT_GE(app.drills.size(), 3u);
  // Drills with names of different lengths: "<" and ">" are drawn where they were.
  app.drills[0].name = "Dot";
  app.drills[1].name = "A much longer drill name here";
  frame();
  const std::optional<float> left = text_x("<"), right = text_x(">");
  ASSERT_TRUE(left && right);
  keys({{MenuKeyCode::Right}});
  EXPECT_EQ(app.progress_drill, 1u);
  EXPECT_EQ(text_x("<"), left);
  EXPECT_EQ(text_x(">"), right);
  keys({{MenuKeyCode::Left}, {MenuKeyCode::Left}});
  EXPECT_EQ(app.progress_drill, app.drills.size() - 1);  // from the first to the last, as "<" goes
  // A press where ">" was still finds it.
  frame(std::array<float, 2>{*right + 4, kY + 116 + 39});
  EXPECT_EQ(app.progress_drill, 0u);
}

TEST_F(ProgressPage, OpensOnTheDrillOfTheNewestRunWhenItsOwnHasNone) {
  ASSERT_GE(app.drills.size(), 5u);
  const std::string d1 = app.drills[1].name, d3 = app.drills[3].name, d4 = app.drills[4].name;
  struct Case {
    const char* what;
    std::vector<std::string> runs;  // drill names, oldest first
    std::size_t shown, opens;
  };
  const Case cases[] = {
      {"no runs at all", {}, 2, 2},
      {"the shown drill has runs", {d3, d1}, 3, 3},
      {"the newest run's drill", {d3, d1, d3, d1, d4}, 0, 4},
      {"a run of a drill no longer loaded", {d3, "Gone"}, 0, 3},
  };
  for (const Case& c : cases) {
    app.settings.runs.clear();
    for (const std::string& d : c.runs) app.settings.runs.push_back(RunRecord{.drill = d, .score = 1});
    app.progress_drill = c.shown;
    EXPECT_EQ(progress_drill_to_open(app), c.opens) << c.what;
  }
  // Going to the page opens it there; a visit with its own runs keeps the drill chosen.
  app.page = Page::Play;
  app.progress_drill = 0;
  go_to_page(app, Page::Progress, true);
  EXPECT_EQ(app.progress_drill, 3u);
}

TEST_F(ProgressPage, ExportRunsWritesTheCsvShowsItAndSaysSo) {
  kavix_test::FakePrograms bin;
  bin.add("xdg-open");
  // A data folder whose path holds a space: it reaches the file manager as one argument.
  const std::filesystem::path appdata = data.folder().parent_path() / "my runs";
  setenv("APPDATA", appdata.c_str(), 1);
  const std::filesystem::path folder = appdata / "Kavix";
  std::filesystem::create_directories(folder);
  app.settings.runs = runs_of("Orbit", {10, 20, 30});

  const std::array<float, 2> button{kX + kW - 75, kY + 24 + 22};
  frame(button);
  EXPECT_EQ(app.toast.text, "Saved 3 runs to kavix-runs.csv.");
  std::ifstream f(folder / "kavix-runs.csv");
  std::stringstream csv;
  csv << f.rdbuf();
  std::vector<std::string> lines;
  for (std::string line; std::getline(csv, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "when_unix,drill,skill,score,accuracy,hits,misses,rating");
  EXPECT_NE(lines[3].find(",Orbit,"), std::string::npos);
  const std::vector<std::string> call = bin.calls("xdg-open");
  ASSERT_EQ(call.size(), 2u);
  EXPECT_EQ(call[1], folder.string());
  // No temporary file is left beside it.
  std::size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);

  // The file cannot be replaced (a folder stands in its place): the failure toast.
  for (int i = 0; i < 30; ++i) frame();
  std::filesystem::remove(folder / "kavix-runs.csv");
  std::filesystem::create_directories(folder / "kavix-runs.csv" / "inside");
  frame(button);
  EXPECT_EQ(app.toast.text, "Couldn't save the CSV. Check that " + folder.string() + " is writable.");
}
