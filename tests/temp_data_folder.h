#pragma once
// Test fixture: points APPDATA at a fresh temporary folder for one test and puts the
// environment back afterwards, so the store's files land where the test can look at them.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class TempDataFolder {
 public:
  TempDataFolder() {
    save("APPDATA");
    save("XDG_DATA_HOME");
    save("HOME");
    char pattern[] = "/tmp/kavix-store-XXXXXX";
    root_ = mkdtemp(pattern);
    setenv("APPDATA", root_.c_str(), 1);
  }
  ~TempDataFolder() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    std::error_code ec;
    std::filesystem::permissions(folder(), std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(root_, ec);
  }
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  std::filesystem::path folder() const { return root_ / "Kavix"; }
  std::filesystem::path cfg() const { return folder() / "kavix.cfg"; }

 private:
  void save(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::filesystem::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
