#pragma once
// Starting other programs with an argument vector (posix_spawnp), never through a shell string
// built from paths or text, so nothing the program handles can change what runs.
//
// start_program starts a program and does not wait for it; a background thread reaps it when it
// ends, so no zombie stays behind. start_watched_program does the same but lets the caller look
// at how it is doing, once a frame, without ever blocking. read_program_output starts one,
// collects what it writes to its standard output and waits for it to end. Either way the child gets the caller's
// environment, its standard input from /dev/null, and no open file of the caller beyond the
// standard three.
//
// This module does not use a shell, interpret output, kill what it started, or report why a
// start failed beyond "it did not start".
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kavix {

struct ProgramStart {
  std::string program;                          // a path, or a name looked up on PATH
  std::vector<std::string> args;                // the arguments after the program's own name
  std::optional<std::filesystem::path> folder;  // working folder; none keeps the caller's
  bool own_session = false;                     // a session of its own: outlives the caller's terminal
  bool quiet = false;                           // standard output and error go to /dev/null
};

// Starts the program without waiting for it. True when it started. Any thread.
bool start_program(const ProgramStart& start);

enum class ProgramState {
  Running,
  Succeeded,  // ended with exit status 0
  Failed,     // ended with another status, or was killed
};

// A started program the caller watches. Move-only; one thread. Dropped while the program still
// runs, it is handed to a background reaper.
class RunningProgram {
 public:
  explicit RunningProgram(int pid) : pid_(pid) {}
  RunningProgram(RunningProgram&& other) noexcept;
  RunningProgram& operator=(RunningProgram&& other) noexcept;
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  ~RunningProgram();

  // How the program is doing now; never waits. Once it has ended, the same answer every time.
  ProgramState poll();

 private:
  void release();
  int pid_ = -1;
  ProgramState state_ = ProgramState::Running;
};

// Starts the program to be watched; none when it did not start. Any thread.
std::optional<RunningProgram> start_watched_program(const ProgramStart& start);

// Starts the program and waits for it to end. Its standard output, when the program exits with
// status 0 and wrote at most max_bytes; none otherwise (did not start, failed, wrote too much).
// Its standard error is discarded. Any thread; blocks for as long as the program runs.
std::optional<std::string> read_program_output(const ProgramStart& start, std::size_t max_bytes);

}  // namespace kavix
