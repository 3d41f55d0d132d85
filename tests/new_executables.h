#pragma once
// Test helper: the new executables an install folder holds ("kavix.new" and "kavix.new.*", the
// files installs and update checks write before they swap one in), by name, sorted.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kavix_test {

inline std::vector<std::string> new_executables(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name == "kavix.new" || name.starts_with("kavix.new.")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kavix_test
