#pragma once
// Test fixture: a folder of stand-in programs put first on PATH for one test, so code that starts
// xdg-open, zenity or xdg-user-dir by name reaches a shell script of the test's own. Each script
// writes its working folder and arguments, one a line, to <name>.log in the folder.
//
// A test ends what it starts: when the fixture ends, the stand-ins that stay up (add_lingering)
// are told to stop, and the fixture waits until no stand-in runs any more, nor anything one
// started, failing the test when one is still up after the patience. Mid-test,
// wait_for_stand_ins does the same wait, so a test can tell that a program it expects not to
// have run indeed never did: once nothing runs, a stand-in that was started has logged its call.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// A /proc file of a process whose fields are separated by NUL bytes (cmdline, environ), each field
// ended by one; empty when the process has ended or may not be read.
inline std::string proc_fields(const std::filesystem::path& process, const char* file) {
  std::ifstream in(process / file, std::ios::binary);  // a /proc file tells no size: read to its end
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!text.empty() && text.back() != '\0') text.push_back('\0');
  return text;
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
    std::ofstream stop(stop_file());  // tells the lingering stand-ins to end
    stop.close();
    EXPECT_TRUE(wait_for_stand_ins()) << "still running:" << running_stand_ins();
    setenv("PATH", old_path_.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  FakePrograms(const FakePrograms&) = delete;
  FakePrograms& operator=(const FakePrograms&) = delete;

  // A program that logs its call, then prints `output` and exits with `status`.
  void add(const std::string& name, const std::string& output = "", int status = 0) {
    write_script(name, "printf '%s' '" + output + "'\nexit " + std::to_string(status) + "\n");
  }

  // A program that logs its call, then keeps running, as an editor showing a file does, until the
  // fixture ends.
  void add_lingering(const std::string& name) {
    write_script(name, "while [ ! -e '" + stop_file().string() + "' ]; do sleep 0.05; done\n");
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

  // Waits until no stand-in of this folder runs, nor anything one started; false when one still
  // does after the patience.
  bool wait_for_stand_ins() const {
    return wait_until([&] { return running_stand_ins().empty(); });
  }

  // The processes that run a stand-in of this folder (its script is on their command line) or
  // were started by one (they carry its mark in their environment), a line each; empty when none.
  std::string running_stand_ins() const {
    const std::string script = '\0' + folder_.string() + '/';
    const std::string mark = std::string(1, '\0') + kMark + "=" + folder_.string() + '\0';
    std::string out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
      const std::string pid = it->path().filename().string();
      if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
      std::string cmdline = '\0' + proc_fields(it->path(), "cmdline");
      const std::string environ = '\0' + proc_fields(it->path(), "environ");
      if (cmdline.find(script) == std::string::npos && environ.find(mark) == std::string::npos) continue;
      std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
      out += "\n  " + pid + ":" + cmdline;
    }
    return out;
  }

 private:
  static constexpr const char* kMark = "KAVIX_TEST_STAND_IN";

  // A script that marks what it starts, logs its call (working folder, then each argument, one a
  // line), then runs `rest`.
  void write_script(const std::string& name, const std::string& rest) const {
    const std::filesystem::path script = folder_ / name;
    std::ofstream(script) << "#!/bin/sh\nexport " << kMark << "='" << folder_.string() << "'\n"
                          << "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << log(name).string()
                          << ".tmp'\nmv '" << log(name).string() << ".tmp' '" << log(name).string() << "'\n"
                          << rest;
    ::chmod(script.c_str(), 0755);
  }
  std::filesystem::path stop_file() const { return folder_ / ".stop"; }

  std::filesystem::path folder_;
  std::string old_path_;
};

}  // namespace kavix_test
