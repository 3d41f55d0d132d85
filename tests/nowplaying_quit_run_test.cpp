// Quitting the real program, as a player does (the sidebar's Quit), while a media player is on
// the session bus. The now-playing worker is busy at every quit: the player answers each reading
// slowly and its cover lies on a slow host, so the worker is inside a bus call or a TLS request
// most of the time. Every quit must end the process with exit code 0, never with a signal. The
// program runs a demo scene, which starts past the intro and saves nothing, so a round is quick.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fake_mpris_player.h"
#include "https_server.h"
#include "menu/menu_layout.h"
#include "private_session_bus.h"
#include "private_xvfb.h"
#include "temp_home.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

template <class Pred>
bool eventually(Pred pred, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return pred();
}

TEST(NowPlayingQuit, FiftyQuitsWithAPlayerOnTheBus) {
  kavix_test::PrivateXvfb server("1920x1080x24");
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  kavix_test::PrivateSessionBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon could not be started";
  kavix_test::FakeMprisPlayer player("kavixquit");
  // The lyrics and cover host: a loopback one that finds nothing, so no request leaves the
  // machine; a cover takes it a while.
  kavix_test::LoopbackHttps host;
  host.http().Get(R"(.*)", [&](const httplib::Request& q, httplib::Response& r) {
    if (q.path.starts_with("/cover")) std::this_thread::sleep_for(700ms);
    r.status = 404;
  });
  host.start();
  player.set_track({.title = "Song", .artist = "Band", .album = "Album", .art_url = host.base() + "/cover.jpg",
                    .length_s = 200});
  player.play_from(10);
  player.set_answer_delay(300ms);

  kavix_test::TempHome home;  // the program's data; no install folder of the machine's touched
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "KAVIX_", 6) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0) env_text.emplace_back(*e);
  for (const std::string& e : {"DISPLAY=" + server.display(), std::string("SDL_AUDIODRIVER=dummy"),
                               std::string("KAVIX_NO_UPDATE=1"), std::string("KAVIX_DEMO=settings"),
                               "KAVIX_LYRICS_BASE=" + host.base(),
                               "KAVIX_LYRICS_MIRROR=" + kavix_test::closed_loopback_base(),
                               "KAVIX_CA_FILE=" + kavix_test::test_certificates().ca()})
    env_text.push_back(e);
  std::vector<char*> env;
  for (std::string& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);

  const kavix::Rect quit = kavix::quit_rect(1080);  // the fullscreen window draws at scale 1
  const std::string qx = std::to_string(static_cast<int>(quit.x + quit.w / 2));
  const std::string qy = std::to_string(static_cast<int>(quit.y + quit.h / 2));
  int crashes = 0;
  for (int round = 0; round < 50; ++round) {
    const int read = player.readings();
    const pid_t pid = kavix_test::spawn_quiet({KAVIX_EXE}, env.data(), -1);
    ASSERT_GT(pid, 0);
    // Now playing runs: the worker has read the player.
    ASSERT_TRUE(eventually([&] { return player.readings() > read; }, 120s)) << "round " << round;
    // Quit is clicked until the program has ended (the first clicks may come before its window).
    int status = 0;
    bool ended = false;
    const auto give_up = std::chrono::steady_clock::now() + 120s;
    while (!ended && std::chrono::steady_clock::now() < give_up) {
      kavix_test::run_on_display(server.display(), {"xdotool", "mousemove", qx, qy, "click", "1"});
      ended = eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 1s);
    }
    ASSERT_TRUE(ended) << "round " << round << ": Quit did not end the program";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ++crashes;
      ADD_FAILURE() << "round " << round << " ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                    << ", exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
  }
  EXPECT_EQ(crashes, 0);
}

}  // namespace
