#pragma once
// Test fixture: a folder of stand-in programs put first on PATH for one test, so code that starts
// xdg-open, zenity or xdg-user-dir by name reaches a shell script of the test's own. Each script
// writes its working folder and arguments, one a line, to <name>.log in the folder.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "temp_home.h"
#include "wait_until.h"

namespace kavix_test {

// A shell command line that writes what `printf <printf_args>` prints to file whole: written
// aside, then renamed, so a test waiting for the file to appear never reads it half made.
inline std::string print_whole_to(const std::filesystem::path& file, const std::string& printf_args) {
  std::string part = "'";
  part.append(file.string()).append(".part'");
  std::string line = "printf ";
  line.append(printf_args).append(" > ").append(part).append(" && mv ").append(part);
  line.append(" '").append(file.string()).append("'\n");
  return line;
}

class FakePrograms {
 public:
  FakePrograms() {
    char pattern[] = "/tmp/kavix-bin-XXXXXX";
    folder_ = mkdtemp(pattern);
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    setenv("PATH", (folder_.string() + ":" + old_path_).c_str(), 1);
  }
  ~FakePrograms() {
    setenv("PATH", old_path_.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  FakePrograms(const FakePrograms&) = delete;
  FakePrograms& operator=(const FakePrograms&) = delete;

  // A program that logs its call, then prints `output` and exits with `status`.
  void add(const std::string& name, const std::string& output = "", int status = 0) {
    const std::filesystem::path script = folder_ / name;
    std::ofstream(script) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
                          << log(name).string() << ".tmp'\nmv '" << log(name).string() << ".tmp' '"
                          << log(name).string() << "'\nprintf '%s' '" << output << "'\nexit " << status << "\n";
    ::chmod(script.c_str(), 0755);
  }

  std::filesystem::path log(const std::string& name) const { return folder_ / (name + ".log"); }

  // The lines of the program's log (working folder, then each argument), waiting for a program
  // that was started without being waited for; none when it never ran.
  std::vector<std::string> calls(const std::string& name) const {
    wait_until([&] { return std::filesystem::exists(log(name)); });
    std::vector<std::string> lines;
    std::ifstream in(log(name));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::filesystem::path folder_;
  std::string old_path_;
};

}  // namespace kavix_test
