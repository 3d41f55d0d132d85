// How a folder is named in a sentence the player reads: from "~" inside the home folder.
#include <gtest/gtest.h>

#include <string>

#include "platform/folders.h"
#include "temp_home.h"

namespace kavix {
namespace {

TEST(FolderText, TheHomeFolderIsWrittenAsATilde) {
  kavix_test::TempHome home;
  home.set("HOME", "/home/pat");
  const std::pair<const char*, const char*> cases[] = {
      {"/home/pat/.local/share/Kavix", "~/.local/share/Kavix"},
      {"/home/pat", "~"},
      {"/home/pat/", "~"},
      {"/home/patricia/Kavix", "/home/patricia/Kavix"},  // shares the name's start, not the folder
      {"/home/pat/../kim/Kavix", "/home/pat/../kim/Kavix"},
      {"/tmp/data/Kavix", "/tmp/data/Kavix"},
  };
  for (const auto& [folder, text] : cases) EXPECT_EQ(folder_text(folder), text) << folder;

  home.set("HOME", "relative");
  EXPECT_EQ(folder_text("relative/Kavix"), "relative/Kavix");
}

}  // namespace
}  // namespace kavix
