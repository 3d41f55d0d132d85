#include "platform/quit_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace kavix {
namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Written by the handlers (any thread), read by the main loop.
std::atomic<int> g_signal{0};
// Written by whichever thread changed what the settings file lacks, read by the handlers, in one
// word so that a handler never reads half of one note: the runs lacking times two, plus one when
// anything is lacking. 0: the file holds everything.
std::atomic<std::uint64_t> g_unsaved{0};
// Written by the main thread once the quit named what it could not save.
std::atomic<bool> g_save_over{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<std::uint64_t>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

// The keys a player presses at the terminal; pressing one again means "now".
bool asked_at_the_terminal(int signal) { return signal == SIGINT || signal == SIGQUIT; }

void append(char*& at, const char* text) {
  const std::size_t n = std::strlen(text);
  std::memcpy(at, text, n);
  at += n;
}

// The line that says what ending now loses, `unsaved` as noted (not 0): async-signal-safe (no
// allocation, no stdio).
void say_save_cut_short(std::uint64_t unsaved) {
  char line[128];
  char* at = line;
  append(at, "kavix: stopped before the settings were saved");
  if (const std::uint64_t runs = unsaved >> 1; runs > 0) {
    char digits[24];
    int n = 0;
    for (std::uint64_t v = runs; v > 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
    append(at, "; ");
    while (n > 0) *at++ = digits[--n];
    append(at, runs == 1 ? " run was not saved" : " runs were not saved");
  }
  *at++ = '\n';
  for (const char* p = line; p < at;) {
    const ssize_t w = ::write(STDERR_FILENO, p, static_cast<std::size_t>(at - p));
    if (w <= 0) break;
    p += w;
  }
}

void on_quit_signal(int signal) {
  int first = 0;
  if (g_signal.compare_exchange_strong(first, signal)) return;
  // systemd sends SIGTERM and SIGHUP at once, and they are delivered in either order (the lowest
  // number first, or each on another thread): the pair ends the process as the SIGTERM asks.
  if (signal == SIGTERM && first == SIGHUP) {
    g_signal.compare_exchange_strong(first, SIGTERM);
    return;
  }
  // Any other signal waits for the save, as the first does.
  if (signal != first || !asked_at_the_terminal(signal)) return;
  const int saved_errno = errno;
  const std::uint64_t unsaved = g_unsaved.load(std::memory_order_relaxed);
  if (unsaved != 0 && !g_save_over.load(std::memory_order_relaxed)) say_save_cut_short(unsaved);
  errno = saved_errno;
  // Blocked while its handler runs, the raised signal ends the process once the handler returns.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void catch_quit_signals() {
  struct sigaction action {};
  action.sa_handler = on_quit_signal;
  sigemptyset(&action.sa_mask);
  for (const int s : kQuitSignals) sigaddset(&action.sa_mask, s);  // one handler at a time
  action.sa_flags = SA_RESTART;
  for (const int s : kQuitSignals) sigaction(s, &action, nullptr);
}

int quit_signal() { return g_signal.load(std::memory_order_relaxed); }

void note_unsaved(std::size_t runs, bool changes) {
  const std::uint64_t word = runs > 0 || changes ? (std::min<std::uint64_t>(runs, UINT64_MAX >> 1) << 1) | 1 : 0;
  g_unsaved.store(word, std::memory_order_relaxed);
}

void note_quit_save_over() { g_save_over.store(true, std::memory_order_relaxed); }

void end_by_signal(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  _exit(128 + signal);
}

}  // namespace kavix
