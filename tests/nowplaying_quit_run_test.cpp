// Quitting the real program, as a player does (the sidebar's Quit), while a media player is on
// the session bus and the now-playing worker is busy. The player answers each reading slowly and
// its cover comes from a host that sends it a few bytes at a time, so the worker spends nearly
// all its time inside a bus call or a TLS download; each Quit is clicked once the program's
// window shows and the host is sending that program a cover. Every quit must end the process with
// exit code 0, never with a signal or a sanitizer's report.
//
// The program runs a demo scene (it starts past the intro and saves nothing), two at a time (more
// would starve the window tests that run beside this one), each lane on a small screen and a
// session bus of its own with its own player and its own cover.
// The sanitizer build, whose program starts several times slower, quits fewer times.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fake_mpris_player.h"
#include "https_server.h"
#include "kavix_program.h"
#include "main/main_window.h"
#include "menu/menu_layout.h"
#include "private_session_bus.h"
#include "private_xvfb.h"
#include "temp_home.h"

namespace {

using namespace std::chrono_literals;

constexpr int kLanes = 2;
#if defined(__SANITIZE_ADDRESS__)
constexpr int kQuits = 10;
#else
constexpr int kQuits = 50;
#endif

// A lane: its own session bus with its own player on it, and the covers the host is sending to
// that lane's program right now.
struct Lane {
  std::unique_ptr<kavix_test::PrivateSessionBus> bus;
  std::unique_ptr<kavix_test::FakeMprisPlayer> player;
  std::atomic<int> covers_sending{0};
  std::string errors_dir;  // where each round's standard error is kept
};

// The lanes, ended newest first, so each bus puts back the variable it found (and each player
// leaves its bus before the bus ends).
struct Lanes {
  std::array<Lane, kLanes> all;
  ~Lanes() {
    for (auto lane = all.rbegin(); lane != all.rend(); ++lane) {
      lane->player.reset();
      lane->bus.reset();
    }
  }
};

// The rounds of one lane on a screen of 1280 × 720: start the program, wait until its window
// shows and the host is sending it a cover, click Quit until the program has ended. The rounds
// whose process did not end with exit code 0.
std::vector<std::string> play_lane(int lane, std::vector<char*> env, const Lane& own) {
  kavix_test::PrivateXvfb server("1280x720x24");
  if (server.display().empty()) return {"lane " + std::to_string(lane) + ": Xvfb could not be started"};
  std::string display = "DISPLAY=" + server.display();
  std::string bus = "DBUS_SESSION_BUS_ADDRESS=" + own.bus->address();
  env.insert(env.begin(), {display.data(), bus.data()});  // the first of a name is the one that counts
  const auto xdotool = [&](std::initializer_list<const char*> args) {
    std::vector<std::string> command{"xdotool"};
    for (const char* a : args) command.emplace_back(a);
    return kavix_test::run_on_display(server.display(), command) == 0;
  };

  // The fullscreen window's logical size is its pixels divided by the UI scale.
  const float scale = kavix::ui_scale_for_height(720);
  const kavix::Rect quit = kavix::quit_rect(720 / scale);
  const std::string qx = std::to_string(static_cast<int>((quit.x + quit.w / 2) * scale));
  const std::string qy = std::to_string(static_cast<int>((quit.y + quit.h / 2) * scale));
  std::vector<std::string> failures;
  int turned_away = 0;  // rounds played again because the program could not connect to the server
  for (int round = 0; round < kQuits / kLanes; ++round) {
    const std::string name = "lane " + std::to_string(lane) + " round " + std::to_string(round);
    const std::string errors = own.errors_dir + "/lane" + std::to_string(lane) + "-round" + std::to_string(round) + ".txt";
    const pid_t pid = kavix_test::spawn_quiet({KAVIX_EXE}, env.data(), -1, errors);
    if (pid <= 0) return {name + ": could not start the program"};
    int status = 0;
    bool gone = false;
    const auto ended = [&] { return gone || (gone = ::waitpid(pid, &status, WNOHANG) == pid); };
    const bool busy = kavix_test::repeat_until(
        [] {},
        [&] {
          return ended() ||
                 (xdotool({"search", "--onlyvisible", "--name", "^Kavix$"}) && own.covers_sending > 0);
        },
        120s);
    if (gone) {
      // A program that ends before its window shows never reached Quit. A starved X server can turn
      // a connection away (the program then says it found no display): that round is played again,
      // a few times at most; any other early end is a failure.
      const std::string said = kavix_test::read_bytes(errors);
      if (said.find("no display to open the window on") != std::string::npos && ++turned_away <= 3) {
        --round;
        continue;
      }
      failures.push_back(name + ": ended before its window showed; it wrote: " + said);
      continue;
    }
    if (!busy) failures.push_back(name + ": the window never showed while a cover was being sent");
    if (!kavix_test::repeat_until([&] { xdotool({"mousemove", qx.c_str(), qy.c_str(), "click", "1"}); }, ended, 120s)) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      failures.push_back(name + ": Quit did not end the program");
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      failures.push_back(name + ": ended by signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0) +
                         ", exit code " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                         "; it wrote: " + kavix_test::read_bytes(errors));
    }
  }
  return failures;
}

TEST(NowPlayingQuit, FiftyQuitsWithAPlayerOnTheBus) {
  Lanes lanes;
  // The lyrics and cover host: a loopback one, so no request leaves the machine. Lyrics are not
  // found; a cover trickles in for longer than the program waits for one, and is no picture.
  kavix_test::LoopbackHttps host;
  host.http().Get(R"(/cover/(\d)\.jpg)", [&](const httplib::Request& q, httplib::Response& r) {
    std::atomic<int>& sending = lanes.all[std::stoi(q.matches[1].str())].covers_sending;
    ++sending;
    r.set_chunked_content_provider(
        "image/jpeg",
        [sent = 0](std::size_t, httplib::DataSink& sink) mutable {
          std::this_thread::sleep_for(10ms);  // the host's pace: a few bytes at a time
          if (++sent > 3000) {
            sink.done();
            return true;
          }
          return sink.write("\xff\xd8\xff", 3);
        },
        [&sending](bool) { --sending; });
  });
  host.http().Get(R"(.*)", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
  // The host's threads keep SIGPIPE blocked: a program that quits mid-cover closes the connection
  // under the host's next write, which must fail, not end the test.
  sigset_t pipe_only;
  sigset_t before;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_only, &before);
  host.start();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);

  // Each bus points the variable at itself while it lives, so each player joins the bus made
  // just before it.
  for (int i = 0; i < kLanes; ++i) {
    Lane& lane = lanes.all[i];
    lane.bus = std::make_unique<kavix_test::PrivateSessionBus>();
    if (lane.bus->address().empty()) GTEST_SKIP() << "dbus-daemon could not be started";
    lane.player = std::make_unique<kavix_test::FakeMprisPlayer>("kavixquit");
    lane.player->set_track({.title = "Song", .artist = "Band", .album = "Album",
                            .art_url = host.base() + "/cover/" + std::to_string(i) + ".jpg", .length_s = 200});
    lane.player->play_from(10);
    lane.player->set_answer_delay(300ms);  // a slow player: the worker waits inside its call
  }

  kavix_test::TempHome home;  // the program's data; no install folder of the machine's touched
  for (Lane& lane : lanes.all) lane.errors_dir = home.root().string();
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "KAVIX_", 6) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0 &&
        std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env_text.emplace_back(*e);
  // A sanitizer build's leak check stops every thread of a quitting program to scan it, and its tracer
  // can itself fault on a program that is ending with threads inside bus calls: that would say
  // nothing of the program's own quit, which is what this test watches. Leaks are checked elsewhere.
  env_text.emplace_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=0");
  env_text.emplace_back("SDL_AUDIODRIVER=dummy");
  env_text.emplace_back("KAVIX_NO_UPDATE=1");
  env_text.emplace_back("KAVIX_DEMO=settings");
  env_text.push_back("KAVIX_LYRICS_BASE=" + host.base());
  env_text.push_back("KAVIX_LYRICS_MIRROR=" + kavix_test::closed_loopback_base());
  env_text.push_back("KAVIX_CA_FILE=" + kavix_test::test_certificates().ca());
  std::vector<char*> env;
  for (std::string& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);

  std::array<std::vector<std::string>, kLanes> failures;
  std::vector<std::thread> threads;
  for (int lane = 0; lane < kLanes; ++lane)
    threads.emplace_back([&, lane] { failures[lane] = play_lane(lane, env, lanes.all[lane]); });
  for (std::thread& t : threads) t.join();
  for (const auto& lane : failures)
    for (const std::string& failure : lane) ADD_FAILURE() << failure;
}

}  // namespace
