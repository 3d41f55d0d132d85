/*
 * Checks how settings pass between file text and a Settings value: parse_settings reads text,
 * format_settings writes it, and load_settings and save_settings do the same through the data
 * folder that the environment names. Each file-touching test makes its own TempDataFolder first,
 * so load and save resolve to a fresh folder, and the environment is put back when the test ends.
 * The tests cover the defaults, each key's range rule, round trips, damaged lines, files set aside
 * as unreadable, a missing data folder, and a kept fixture that must match byte for byte.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "settings_rich_state.h"
#include "store/settings_file.h"
#include "temp_data_folder.h"

using namespace kavix;

namespace {

// The saved line of a key after reading a file text.
std::string saved_line(std::string_view file_text, std::string_view key) {
  // Going through parse and then format shows what would be saved, not what was read; for example
  // "sens=0" comes back as "sens=0.35".
  const std::string text = format_settings(parse_settings(file_text));
  const std::string prefix = std::string(key) + "=";
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) return line;
  // A missing key returns this text, so the failure message names the key instead of matching an
  // empty expectation.
  return "(no " + std::string(key) + " line)";
}

void write_bytes(const std::filesystem::path& p, std::string_view bytes) {
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // test reads the file. Binary mode keeps "\r" and invalid bytes exactly as given.
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool is_player_id(const std::string& id) {
  // Exactly 32 lowercase hex characters; uppercase or any other length fails.
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

TEST(StoreSettings, DefaultsWriteTheKnownHead) {
  const Settings d = default_settings();
  EXPECT_TRUE(d.player_id.empty());
  const std::string text = format_settings(d);
  // Everything before the "binds=" line must match this text exactly, so the order of keys and
  // their default spellings are fixed.
  EXPECT_EQ(text.substr(0, text.find("binds=")),
            "game=0\nsens=0.35\ndpi=800\nfov=103\ncrosshair=1\nxhair=0,8,4,2,1,1,1,1\nsound=1\nvolume=0.8\n"
            "ymul=1\nlyrics=1\nlyrics_drill=0\nlook=0,1,0,0,1,1,1,1\nfov_match=1\ngame_fov=103\n");
  EXPECT_NE(text.find("\nfavs=\ngoal=10\nname=\npost_scores=0\nplayer_id=\nacct_token=\nacct_uid=\n"
                      "playlists=6\nplaylist=Daily warm-up|Voduderu;Hub Flick;Smooth Strafe;Trio Switch;"
                      "Reflex Snap;Head Tap\n"),
            std::string::npos);
  // Eleven zeros, one for each number the watch line holds.
  EXPECT_NE(text.find("\nwatch=0,0,0,0,0,0,0,0,0,0,0\n"), std::string::npos);
  // An empty file reads as every default with a fresh id.
  const Settings read = parse_settings("");
  // An empty file gets a fresh id, while default_settings leaves the id empty.
  EXPECT_TRUE(is_player_id(read.player_id));
  Settings defaults;
  // Copying the generated id makes the comparison check every other field against the defaults.
  defaults.player_id = read.player_id;
  EXPECT_EQ(format_settings(read), format_settings(defaults));
}

TEST(StoreSettings, EveryKeyReadsWithItsRuleAndRange) {
  struct Case { const char* file; const char* key; const char* want; };
  // Out-of-range keys follow different rules. Bad sens, dpi, ymul and the watch line fall back to
  // their defaults, while fov (70..120), volume (0..1), game (0..5), crosshair and goal clamp:
  // goal=100 becomes 99, but 4294967296 falls back to 10. NaN falls back on every key, keys are
  // case-sensitive, and a later line wins. game_fov's default and range follow the game that was
  // read, for example 90 and at most 110 for game 2.
  const Case cases[] = {
      {"sens=0", "sens", "sens=0.35"},             {"sens=150", "sens", "sens=0.35"},
      {"sens=abc", "sens", "sens=0.35"},           {"sens=nan", "sens", "sens=0.35"},
      {"sens = 0.5", "sens", "sens=0.5"},          {"Sens=0.5", "sens", "sens=0.35"},
      {"sens=+0.5\nsens=0.7", "sens", "sens=0.7"}, {"sens=0.5\r\nsens", "sens", "sens=0.5"},
      {"dpi=40", "dpi", "dpi=800"},                {"dpi=32000", "dpi", "dpi=32000"},
      {"dpi=inf", "dpi", "dpi=800"},               {"fov=130", "fov", "fov=120"},
      {"fov=50", "fov", "fov=70"},                 {"fov=nan", "fov", "fov=103"},
      {"fov=inf", "fov", "fov=120"},               {"fov=-inf", "fov", "fov=70"},
      {"volume=2", "volume", "volume=1"},          {"volume=nan", "volume", "volume=0.8"},
      {"volume=-1", "volume", "volume=0"},         {"ymul=0.2", "ymul", "ymul=1"},
      {"ymul=3", "ymul", "ymul=3"},                {"ymul=nan", "ymul", "ymul=1"},
      {"game=9", "game", "game=5"},                {"game=-1", "game", "game=0"},
      {"game=+2", "game", "game=2"},               {"game=1.0", "game", "game=0"},
      {"crosshair=8", "crosshair", "crosshair=7"}, {"crosshair=x", "crosshair", "crosshair=1"},
      {"xhair=1,2,3", "xhair", "xhair=0,8,4,2,1,1,1,1"},
      {"xhair=2,100,4,2,0,0,1,x", "xhair", "xhair=2,30,4,2,0.2,0,1,1"},
      {"xhair=9,nan,-10,inf,0.5,1,1,0,extra", "xhair", "xhair=4,8,-4,2,0.5,1,1,0"},
      {"look=3", "look", "look=3,1,0,0,1,1,1,1"},  {"look=9,,5,1,0", "look", "look=7,1,3,1,0,1,1,1"},
      {"look=0,2,1,2,0,0,0,0", "look", "look=0,2,1,2,0,0,0,0"},
      {"game_fov=80", "game_fov", "game_fov=103"}, {"game=2", "game_fov", "game_fov=90"},
      {"game=2\ngame_fov=150", "game_fov", "game_fov=110"},
      {"game=4\ngame_fov=75.5", "game_fov", "game_fov=75.5"},
      {"game=4\ngame_fov=-5", "game_fov", "game_fov=80"}, {"game=4\ngame_fov=nan", "game_fov", "game_fov=80"},
      {"goal=100", "goal", "goal=99"},             {"goal=4294967296", "goal", "goal=10"},
      {"goal=-1", "goal", "goal=10"},              {"goal= 7 ", "goal", "goal=7"},
      {"name=  Ace_Player-01.!?", "name", "name=Ace_Player-01."},
      {"name=Ünïcode Name=x,y", "name", "name=ncode Namexy"},
      {"post_scores=yes", "post_scores", "post_scores=0"}, {"post_scores= 1 ", "post_scores", "post_scores=1"},
      {"sound=", "sound", "sound=1"},              {"sound= 0", "sound", "sound=0"},
      {"lyrics=false", "lyrics", "lyrics=1"},      {"lyrics_drill=1", "lyrics_drill", "lyrics_drill=1"},
      {"fov_match=0", "fov_match", "fov_match=0"},
      {"favs=a| |b|", "favs", "favs=a|b"},
      {"acct_token=xyz-0123456789abcdefABCDEF", "acct_token", "acct_token=0123456789abcdefABCDEF"},
      {"acct_uid=0123456789abcdef0123456789abcdefFFFF", "acct_uid",
       "acct_uid=0123456789abcdef0123456789abcdef"},
      {"player_id=0123456789abcdef0123456789abcdef99", "player_id",
       "player_id=0123456789abcdef0123456789abcdef"},
      {"binds=jump::;shoot:KeyF:", "binds",
       "binds=shoot:KeyF:;left:KeyA:ArrowLeft;right:KeyD:ArrowRight;jump::;crouch:ControlLeft:KeyC;"
       "restart:KeyR:;leave:Escape:;play:Enter:;fullscreen:F11:"},
      {"playlists=0", "playlists", "playlists=0"}, {"playlists=9\nplaylist=A|x", "playlists", "playlists=1"},
      {"playlist=|x\nplaylist=B|", "playlist", "playlist=B|"},
      {"watch=1,2,3,4,5,6,7,8,9.9,10,11", "watch", "watch=1,2,3,4,5,6,7,8,9,10,11"},
      {"watch=1,2,x,3,4,5,6,7,8,-2,10,11", "watch", "watch=1,2,3,4,5,6,7,8,0,10,11"},
      {"watch=1,2,3,4,5,6,7,8,9,10", "watch", "watch=0,0,0,0,0,0,0,0,0,0,0"},
      {"watch=1,2,3,4,5,6,7,8,9,10,inf", "watch", "watch=0,0,0,0,0,0,0,0,0,0,0"},
  };
  // Streaming the file text names the failing case.
  for (const auto& c : cases) EXPECT_EQ(saved_line(c.file, c.key), c.want) << c.file;
}

TEST(StoreSettings, IdsListsAndLineEnds) {
  // A short id, or one the hexadecimal filter leaves short, is replaced by a new one.
  for (const char* file : {"player_id=abc", "player_id=0123456789abcdeXYZ"}) {
    const Settings s = parse_settings(file);
    EXPECT_TRUE(is_player_id(s.player_id)) << file;
  }
  // Sixteen uppercase hex characters are kept unchanged, even though is_player_id would reject
  // them. The 15 characters that filtering leaves from "0123456789abcdeXYZ" are replaced.
  EXPECT_EQ(parse_settings("player_id=0123456789ABCDEF").player_id, "0123456789ABCDEF");

  // The first line has no "|", so it is dropped. The 30 valid lines after it are cut to the first
  // 24, in file order.
  std::string thirty = "playlist=no bar here\n";
  for (int i = 0; i < 30; ++i) thirty += "playlist=P" + std::to_string(i) + "|Voduderu\n";
  const Settings lists = parse_settings(thirty);
  ASSERT_EQ(lists.playlists.size(), 24u);
  EXPECT_EQ(lists.playlists.front().name, "P0");
  EXPECT_EQ(lists.playlists.back().name, "P23");
  // When the file has no playlist lines, the built-in playlists are used.
  EXPECT_EQ(parse_settings("sound=1").playlists, builtin_playlists());

  const std::string lf = "game=3\nsens=2.5\nrun=5,0.5,1,1,100,Hub Flick,1.5,Clicking,\nfavs=A|B\n";
  std::string crlf;
  // The same text with every "\n" turned into "\r\n".
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Settings a = parse_settings(lf);
  Settings b = parse_settings(crlf);
  // Each parse makes its own fresh id, so the ids are made equal before comparing.
  b.player_id = a.player_id;
  EXPECT_EQ(format_settings(a), format_settings(b));
  EXPECT_EQ(b.runs.at(0).skill, "Clicking");
}

TEST(StoreSettings, EveryStoredFieldSurvivesSaveAndLoad) {
  TempDataFolder tmp;
  Settings s;
  s.game = 4;
  s.sens = 1.25f;
  s.dpi = 1600;
  s.ymul = 0.8f;
  s.fov = 95.5f;
  s.fov_match = false;
  s.game_fov = 70.25f;
  s.crosshair = 6;
  s.xhair = {CrosshairShape::T, 12.5f, -2, 3, 0.6f, false, false, false};
  s.look = {5, RoomLight::Bright, HitSound::Pop, ScoreBar::Off, false, true, false, true};
  s.sound = false;
  s.volume = 0.35f;
  s.lyrics = false;
  s.lyrics_drill = true;
  s.name = "Ace_01";
  s.player_id = "00112233445566778899aabbccddeeff";
  s.acct_token = std::string(64, 'f');
  s.acct_uid = "abc123";
  s.post_scores = true;
  rebind_key(s.binds, BindAction::Left, false, "KeyD");
  s.favs = {"Voduderu", "Go / No-Go"};
  s.goal = 0;
  s.playlists = {{"Mine", {"Hub Flick", "Hub Flick"}}, {"Empty", {}}};
  // Eleven values, matching the eleven numbers on the watch line.
  s.watch = {1.5f, 2, -3, 4, 5, 6, 7, 8, 9, 0.5f, 0.25f};
  RunRecord r;
  r.drill = "Go / No-Go";
  r.skill = "Reaction";
  r.score = -12;
  r.when_unix = 1700000000;
  r.accuracy = 0.5f;
  r.hits = 3;
  r.misses = 4;
  r.rating = 2.125f;
  r.features.restart_ms = 212.5f;
  s.runs = {r, r};
  s.runs[1].rating = -1;
  // The message is kept only in memory; the loaded copy must not have it.
  s.watch_message = "not stored";
  save_settings(s);

  const Settings back = load_settings();
  EXPECT_EQ(format_settings(back), format_settings(s));
  EXPECT_EQ(back.xhair, s.xhair);
  EXPECT_EQ(back.look, s.look);
  EXPECT_EQ(back.binds, s.binds);
  EXPECT_EQ(back.playlists, s.playlists);
  EXPECT_EQ(back.watch, s.watch);
  EXPECT_EQ(back.favs, s.favs);
  EXPECT_EQ(back.goal, 0u);
  EXPECT_FALSE(back.watch_message);
  EXPECT_FALSE(back.file_notice);

  // Owner-only file in an owner-only folder: it holds the account token.
  struct stat st {};
  ASSERT_EQ(stat(tmp.cfg().c_str(), &st), 0);
  // Owner-only modes, because the file holds acct_token.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(tmp.folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Demo mode saves nothing.
  Settings demo = back;
  demo.demo = true;
  demo.goal = 50;
  save_settings(demo);
  // The goal is still 0 from the earlier save, so the demo save of 50 wrote nothing.
  EXPECT_EQ(load_settings().goal, 0u);
}

TEST(StoreSettings, DamagedLinesCostOnlyThemselves) {
  TempDataFolder tmp;
  write_bytes(tmp.cfg(),
              "garbage without equals\n"
              "=no key\n"
              "unknown=5\n"
              "sens=fast\n"
              "dpi=99999\n"
              "run=1,2\n"                                    // too short: dropped
              "run=50,0.75,5,1,1700000000,Grid Pop\n"        // old name, no rating
              "run=x,y,z,w,v,Hub Flick,nan,Clicking,1;2;x\n" // every number damaged
              "watch=1,2,3\n"
              "run=7,0.5,1,0,1700000100,A  B,3.000,,\n");
  // Damaged lines in a file that is still valid UTF-8 are dropped one by one; the file is not set
  // aside.
  Settings s = load_settings();
  EXPECT_FALSE(s.file_notice);
  EXPECT_FLOAT_EQ(s.sens, 0.35f);
  EXPECT_FLOAT_EQ(s.dpi, 800.0f);
  // "run=1,2" is too short and is dropped. The other three run lines are kept, with bad numbers
  // replaced field by field.
  ASSERT_EQ(s.runs.size(), 3u);
  // The old drill name "Grid Pop" is read as "Voduderu".
  EXPECT_EQ(s.runs[0].drill, "Voduderu");
  EXPECT_EQ(s.runs[1].drill, "Hub Flick");
  EXPECT_EQ(s.runs[1].score, 0);
  EXPECT_FLOAT_EQ(s.runs[1].rating, -1.0f);
  EXPECT_FLOAT_EQ(s.runs[1].features.restart_ms, 1.0f);
  EXPECT_EQ(s.runs[2].drill, "A  B");
  // A watch line with three fields leaves every watch field at zero.
  EXPECT_EQ(s.watch, SensWatch{});

  // Saving the damaged file's settings keeps every run it held, and reading again changes nothing.
  save_settings(s);
  const Settings again = load_settings();
  EXPECT_EQ(format_settings(again), format_settings(s));
}

TEST(StoreSettings, AnUnreadableFileIsSetAsideNeverOverwritten) {
  struct Case { const char* what; std::function<void(const std::filesystem::path&)> make; const char* notice; };
  const Case cases[] = {
      {"bad UTF-8", [](const auto& p) { write_bytes(p, "goal=5\nrun=1,1,1,1,1,Caf\xe9\n"); }, "valid UTF-8"},
      {"overlong UTF-8", [](const auto& p) { write_bytes(p, "name=\xc0\xaf\n"); }, "valid UTF-8"},
      {"a folder", [](const auto& p) { std::filesystem::create_directories(p / "inner"); }, "couldn't open"},
      {"too large", [](const auto& p) {
         write_bytes(p, "goal=5\n");
         // Extending the file to one byte past the limit triggers the size check.
         std::filesystem::resize_file(p, kMaxSettingsBytes + 1);
       }, "larger than 64 MB"},
      {"too many lines", [](const auto& p) { write_bytes(p, std::string(kMaxSettingsLines + 1, '\n')); },
       "more than a million lines"},
  };
  for (const auto& c : cases) {
    TempDataFolder tmp;
    c.make(tmp.cfg());
    const bool was_file = std::filesystem::is_regular_file(tmp.cfg());
    // For files over 4096 bytes only the size is compared, which avoids reading 64 MB into a
    // string.
    const auto kept = [&](const std::filesystem::path& p) {  // what a file holds, or its size when large
      const auto size = std::filesystem::file_size(p);
      return size > 4096 ? std::to_string(size) : read_bytes(p);
    };
    const std::string before = was_file ? kept(tmp.cfg()) : "";
    // The bad file or folder is moved to kavix.unreadable.cfg, and loading goes on with defaults
    // and a notice.
    Settings s = load_settings();
    ASSERT_TRUE(s.file_notice) << c.what;
    EXPECT_NE(s.file_notice->find(c.notice), std::string::npos) << *s.file_notice;
    EXPECT_NE(s.file_notice->find("kavix.unreadable.cfg"), std::string::npos) << *s.file_notice;
    // The goal stays at its default of 10; the "goal=5" from the unreadable file is never read.
    EXPECT_EQ(s.goal, 10u) << c.what;
    EXPECT_TRUE(s.runs.empty());
    EXPECT_FALSE(s.save_blocked);
    const auto aside = tmp.folder() / "kavix.unreadable.cfg";
    if (was_file) {
      EXPECT_EQ(kept(aside), before) << c.what;
    } else {
      // A folder in the file's place is moved aside whole, with its contents.
      EXPECT_TRUE(std::filesystem::is_directory(aside / "inner")) << c.what;
    }
    // The first save writes fresh settings beside the kept file.
    save_settings(s);
    EXPECT_EQ(load_settings().player_id, s.player_id) << c.what;
    if (was_file) {
      EXPECT_EQ(kept(aside), before) << c.what;
    }
  }
}

TEST(StoreSettings, SettingAsideNeverReplacesAnEarlierCopy) {
  TempDataFolder tmp;
  write_bytes(tmp.folder() / "kavix.unreadable.cfg", "first");
  write_bytes(tmp.cfg(), "second\xff");
  // kavix.unreadable.cfg is taken, so the next free name with a "-2" suffix is used.
  EXPECT_NE(load_settings().file_notice->find("kavix.unreadable-2.cfg"), std::string::npos);
  EXPECT_EQ(read_bytes(tmp.folder() / "kavix.unreadable.cfg"), "first");
  EXPECT_EQ(read_bytes(tmp.folder() / "kavix.unreadable-2.cfg"), "second\xff");

  // When no name is free the file stays, and this session never saves over it.
  for (int i = 3; i <= 100; ++i)
    write_bytes(tmp.folder() / ("kavix.unreadable-" + std::to_string(i) + ".cfg"), "x");
  write_bytes(tmp.cfg(), "third\xff");
  Settings s = load_settings();
  EXPECT_TRUE(s.save_blocked);
  EXPECT_NE(s.file_notice->find("Nothing will be saved this session"), std::string::npos) << *s.file_notice;
  EXPECT_NE(s.file_notice->find("kavix.unreadable-100.cfg is taken"), std::string::npos) << *s.file_notice;
  save_settings(s);
  // With save_blocked set, save_settings leaves the unreadable file exactly as it was.
  EXPECT_EQ(read_bytes(tmp.cfg()), "third\xff");
}

TEST(StoreSettings, NoDataFolderMeansDefaultsAndNoSaves) {
  TempDataFolder tmp;
  unsetenv("APPDATA");
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  // With APPDATA, XDG_DATA_HOME and HOME all unset, no settings path can be formed.
  EXPECT_FALSE(settings_path());
  const Settings s = load_settings();
  // Unlike an empty file, which gets a fresh id, a missing path yields an empty id.
  EXPECT_TRUE(s.player_id.empty());
  save_settings(s);
  // Saving with no path creates no folder.
  EXPECT_FALSE(std::filesystem::exists(tmp.folder()));
}

// The file written from one state never changes: every field set away from its default, read
// back, written again and saved, gives the kept fixture byte for byte.
TEST(StoreSettings, RichStateWritesTheKeptFileByteForByte) {
  const std::string kept = read_bytes(std::filesystem::path(KAVIX_TEST_DATA) / "settings_rich.cfg");
  ASSERT_FALSE(kept.empty());
  // The fixture is checked three ways: written from the rich state, written again after parsing
  // it, and saved to disk.
  EXPECT_EQ(format_settings(rich_settings()), kept);
  EXPECT_EQ(format_settings(parse_settings(kept)), kept);
  TempDataFolder tmp;
  save_settings(parse_settings(kept));
  EXPECT_EQ(read_bytes(tmp.cfg()), kept);
}
