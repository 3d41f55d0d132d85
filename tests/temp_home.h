#pragma once
// Test fixture: a whole temporary home for one test. HOME, XDG_DATA_HOME, XDG_CONFIG_HOME,
// LOCALAPPDATA and APPDATA point into a fresh folder, and XDG_CONFIG_HOME holds no user-dirs
// file, so `xdg-user-dir DESKTOP` answers the home itself (no desktop folder). The destructor
// puts the variables back and removes the folder.
//
//   TempHome home;
//   home.installed()  -> <LOCALAPPDATA>/Programs/Kavix/kavix, the default install place
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kavix_test {

class TempHome {
 public:
  TempHome() {
    char pattern[] = "/tmp/kavix-home-XXXXXX";
    root_ = mkdtemp(pattern);
    set("HOME", root_);
    set("XDG_DATA_HOME", root_ / ".local/share");
    set("XDG_CONFIG_HOME", root_ / ".config");
    set("LOCALAPPDATA", root_ / "local");
    set("APPDATA", root_ / "appdata");
  }
  ~TempHome() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {  // newest first: a name set twice ends as it began
      const auto& [name, value] = *it;
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path default_folder() const { return root_ / "local/Programs/Kavix"; }
  std::filesystem::path menu_shortcut() const { return root_ / ".local/share/applications/Kavix.desktop"; }
  std::filesystem::path entry() const { return root_ / ".config/kavix/uninstall.entry"; }
  std::filesystem::path data() const { return root_ / "appdata/Kavix"; }

  // Sets a variable for the rest of the test; it is put back with the others.
  void set(const std::string& name, const std::filesystem::path& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::filesystem::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The whole file in one read (executables are tens of megabytes in sanitizer builds); empty when
// it cannot be read.
inline std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

inline void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace kavix_test
