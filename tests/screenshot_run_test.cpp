// The kavix executable in screenshot mode, run as a player's automation would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int exit_code = -1;
  std::string err;
};

// Runs the game with the given environment assignments, in a fresh data folder.
RunResult run_kavix(const std::string& env, const fs::path& dir) {
  const fs::path err = dir / "stderr.txt";
  const std::string cmd = "env SDL_AUDIODRIVER=dummy APPDATA='" + dir.string() + "' " + env + " '" KAVIX_EXE "' 2>'" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  RunResult r;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream f(err);
  std::stringstream ss;
  ss << f.rdbuf();
  r.err = ss.str();
  return r;
}

class ScreenshotRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kavix-shot-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

}  // namespace

TEST_F(ScreenshotRun, WritesABmpOfTheWindowSize) {
  const fs::path shot = dir_ / "s.bmp";
  const RunResult r = run_kavix("SDL_VIDEODRIVER=offscreen KAVIX_SHOT='" + shot.string() + "' KAVIX_SHOT_AT=0.5", dir_);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(fs::file_size(shot), 6220854u);
  std::ifstream f(shot, std::ios::binary);
  std::vector<unsigned char> head(57);
  f.read(reinterpret_cast<char*>(head.data()), 57);
  EXPECT_EQ(head[0], 'B');
  EXPECT_EQ(head[18] | head[19] << 8, 1920);
  EXPECT_EQ(head[22] | head[23] << 8, 1080);
  // The bottom-left pixel is the background colour (0.039, 0.043, 0.051).
  EXPECT_NEAR(head[54], 13, 1);
  EXPECT_NEAR(head[55], 11, 1);
  EXPECT_NEAR(head[56], 10, 1);
}

TEST_F(ScreenshotRun, FailuresEndWithOneLineAndANonZeroCode) {
  const fs::path blocker = dir_ / "file";
  std::ofstream(blocker) << "not a folder";
  struct Case {
    std::string env;
    std::string says;
  };
  const Case cases[] = {
      // The folder of the screenshot cannot exist: a file stands in its place.
      {"SDL_VIDEODRIVER=offscreen KAVIX_SHOT_AT=0 KAVIX_SHOT='" + (blocker / "s.bmp").string() + "'",
       "could not write the screenshot"},
      // No window system at all.
      {"SDL_VIDEODRIVER=nosuchdriver KAVIX_SHOT='" + (dir_ / "s.bmp").string() + "'", "create event loop"},
      // A driver that offers no OpenGL 3.3.
      {"SDL_VIDEODRIVER=offscreen MESA_GL_VERSION_OVERRIDE=3.0 KAVIX_SHOT='" + (dir_ / "s.bmp").string() + "'",
       "OpenGL 3.3"},
  };
  for (const Case& c : cases) {
    const RunResult r = run_kavix(c.env, dir_);
    EXPECT_NE(r.exit_code, 0) << c.env;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}
