#pragma once
// A fresh folder under /tmp for a benchmark's data, removed with everything in it when the
// folder goes out of scope, so a benchmark run leaves nothing behind. A folder that is to be the
// program's data folder is made APPDATA with `as_appdata`.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace kavix::bench {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kavix-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }

  // Empty when no folder could be made.
  const std::filesystem::path& path() const { return path_; }

  // Makes the folder the data folder of everything the program starts from now on.
  const TempFolder& as_appdata() const {
    setenv("APPDATA", path_.c_str(), 1);
    return *this;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace kavix::bench
