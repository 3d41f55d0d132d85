// Opening a file in a text editor: the openers in turn, watched without waiting, until one opens
// the file or none can.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "fake_programs.h"
#include "platform/text_editor.h"
#include "wait_until.h"

namespace kavix {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kOpeners[] = {"xdg-open", "gnome-text-editor", "gedit", "kate", "mousepad", "xed"};
constexpr int kKeepsRunning = -1;  // the opener stays up, as an editor showing the file does

// Every opener faked (none of the machine's own is reached): each exits with its status, or
// keeps running after logging its call until the case ends.
void fake_openers(kavix_test::FakePrograms& bin, const std::map<std::string, int>& statuses) {
  for (const char* name : kOpeners) {
    const auto it = statuses.find(name);
    const int status = it == statuses.end() ? 1 : it->second;
    if (status == kKeepsRunning) bin.add_lingering(name);
    else bin.add(name, "", status);
  }
}

// Polls the opening until it has an answer; gives up (Pending) after a generous deadline.
EditorOutcome settle(EditorOpening& opening) {
  EditorOutcome outcome = EditorOutcome::Pending;
  kavix_test::wait_until([&] { return (outcome = poll_opening_in_editor(opening, Clock::now())) != EditorOutcome::Pending; });
  return outcome;
}

TEST(TextEditor, OpenersAreTriedInTurnUntilOneOpensTheFile) {
  const struct {
    const char* what;
    std::map<std::string, int> statuses;
    EditorOutcome outcome;
    std::vector<std::string> tried;  // the openers that were started, in order
  } cases[] = {
      {"the desktop's opener hands the file over", {{"xdg-open", 0}}, EditorOutcome::Opened, {"xdg-open"}},
      {"no handler for text files, then no gnome-text-editor: gedit opens it",
       {{"xdg-open", 3}, {"gnome-text-editor", 4}, {"gedit", 0}},
       EditorOutcome::Opened,
       {"xdg-open", "gnome-text-editor", "gedit"}},
      {"an opener still up after the grace time shows the file",
       {{"xdg-open", 4}, {"gnome-text-editor", kKeepsRunning}},
       EditorOutcome::Opened,
       {"xdg-open", "gnome-text-editor"}},
      {"none can", {{"xdg-open", 3}}, EditorOutcome::NoneOpened,
       {"xdg-open", "gnome-text-editor", "gedit", "kate", "mousepad", "xed"}},
  };
  const std::filesystem::path file = "/tmp/some folder/drills.cfg";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kavix_test::FakePrograms bin;
    fake_openers(bin, c.statuses);
    const auto began = Clock::now();
    EditorOpening opening = start_opening_in_editor(file, began);
    EXPECT_EQ(settle(opening), c.outcome);
    std::vector<std::string> tried;
    for (const char* name : kOpeners) {
      if (!std::filesystem::exists(bin.log(name))) continue;
      tried.push_back(name);
      EXPECT_EQ(bin.calls(name).back(), file.string()) << name;
    }
    EXPECT_EQ(tried, c.tried);
  }
}

// With none of the openers installed the answer is there at the first look.
TEST(TextEditor, NoOpenerInstalledIsKnownAtOnce) {
  kavix_test::FakePrograms bin;
  const char* path = std::getenv("PATH");
  const std::string old = path ? path : "";
  setenv("PATH", bin.log("none").parent_path().c_str(), 1);
  EditorOpening opening = start_opening_in_editor("/tmp/drills.cfg", Clock::now());
  EXPECT_EQ(poll_opening_in_editor(opening, Clock::now()), EditorOutcome::NoneOpened);
  setenv("PATH", old.c_str(), 1);
}

}  // namespace
}  // namespace kavix
