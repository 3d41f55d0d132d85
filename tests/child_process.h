#pragma once
// Test helper: runs a program as a child with an argument vector and the test's environment
// (plus a few assignments), to wait for its exit code or kill it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace kavix_test {

// Starts program with args; extra holds "NAME=value" assignments added to the environment.
// Standard output and error go to /dev/null. The child's pid, or -1.
inline pid_t start_child(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extra = {}) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;  // the assignments first: the first of a name is the one that counts
  for (const std::string& e : extra) envp.push_back(const_cast<char*>(e.c_str()));
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// The child's exit code; -1 when it was killed by a signal or could not be waited for.
inline int wait_child(pid_t pid) {
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int run_child(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& extra = {}) {
  return wait_child(start_child(program, args, extra));
}

}  // namespace kavix_test
