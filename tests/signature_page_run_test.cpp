// The Signature page in the real program on an X server of the test's own: "Copy code" puts the
// tagged code on the X clipboard (read back with xclip), pasting it back switches the run list to
// the pasted code, and pasting anything else shows the error toast and keeps the pasted code.
// The test reads the screen's pixels to see what the page shows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kavix_program.h"
#include "kit/text.h"
#include "main/fonts.h"
#include "menu/menu_layout.h"
#include "menu/pages/signature_page.h"
#include "private_xvfb.h"
#include "signature/signature_code.h"
#include "temp_data_folder.h"
#include "wait_until.h"

namespace kavix {
namespace {

constexpr int kW = 1920, kH = 1080;

// What a command run on the display prints, waiting at most 20 s for it (a clipboard owner that
// never answers must not hang the test).
std::string output_of(const std::string& display, const std::string& command) {
  const std::string full = "DISPLAY=" + display + " timeout 20 " + command + " 2>/dev/null";
  FILE* p = ::popen(full.c_str(), "r");
  if (p == nullptr) return {};
  std::string out;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

// Waits on the screen get a generous limit: the program caps its frame step at 0.05 s, so on a
// loaded machine drawing software-rendered 1080p frames slowly, its toast's 4.5 s (90 frames at
// the least) can take minutes.
using kavix_test::wait_until;
constexpr std::chrono::minutes kScreenPatience{5};

// The screen's RGB bytes of the rectangle.
std::string pixels(const std::string& display, const Rect& r) {
  return output_of(display, "import -window root -crop " + std::to_string(static_cast<int>(r.w)) + "x" +
                                std::to_string(static_cast<int>(r.h)) + "+" + std::to_string(static_cast<int>(r.x)) +
                                "+" + std::to_string(static_cast<int>(r.y)) + " -depth 8 rgb:-");
}

double mean_brightness(const std::string& rgb) {
  if (rgb.empty()) return -1;
  double sum = 0;
  for (unsigned char c : rgb) sum += c;
  return sum / static_cast<double>(rgb.size());
}

// The left edge of what differs between two rows of the screen; -1 when nothing does.
int first_difference(const std::string& a, const std::string& b) {
  for (std::size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
    if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 6)
      return static_cast<int>(i / 3);
  return -1;
}

TEST(SignaturePageRun, CopyPasteAndABadPaste) {
  kavix_test::PrivateXvfb x("1920x1080x24");
  if (x.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  TempDataFolder data;
  kavix_test::Program program(x.display(), data.folder().parent_path(), {"KAVIX_DEMO=signature", "KAVIX_SEED=5"});
  ASSERT_TRUE(program.started());
  const std::string& d = x.display();

  const ContentColumn col = content_column(kW);
  const SignatureLayout L = signature_layout(col.x, 40, col.w, kH);
  auto click = [&](const Rect& r) {
    output_of(d, "xdotool mousemove " + std::to_string(static_cast<int>(r.x + r.w / 2)) + " " +
                     std::to_string(static_cast<int>(r.y + r.h / 2)) + " sleep 0.1 click 1 sleep 0.1");
  };
  // The solid Copy code button shows once the seeded history has its code.
  const Rect copy_mid{L.copy.x + 20, L.copy.y + L.copy.h / 2, 1, 1};
  // The seeded history is played at start-up, which a sanitized build on a loaded machine takes long over.
  // A program that ended fails the test at once, saying how.
  bool copy_shown = false;
  wait_until([&] { return (copy_shown = mean_brightness(pixels(d, copy_mid)) > 200) || !program.running(); },
             kScreenPatience);
  ASSERT_TRUE(copy_shown)
      << "no Copy code button; " << program.end_text() << "; the window: "
      << output_of(d, "xdotool search --name Kavix getwindowgeometry");

  // A band of one row through the toast's pill, clear of the tiles' text and of the sidebar;
  // taken once the page has settled: the same over twenty reads in a row (slow frames can make two
  // reads agree while the page still moves). On a loaded machine each read takes seconds and the
  // page's springs run on its slow frames.
  constexpr int kBandX = 480;
  const Rect toast_row{kBandX, kH - 77, kW - 2 * kBandX, 1};
  std::string no_toast = pixels(d, toast_row);
  int same_reads = 0;
  ASSERT_TRUE(wait_until(
      [&] {
        const std::string now = pixels(d, toast_row);
        same_reads = now == no_toast ? same_reads + 1 : 0;
        no_toast = now;
        return same_reads >= 20;
      },
      kScreenPatience))
      << "the toast row never settled";
  const double caption_only = mean_brightness(pixels(d, L.source));

  click(L.copy);
  std::string copied;
  ASSERT_TRUE(wait_until([&] {
    copied = output_of(d, "xclip -selection clipboard -o");
    return copied.starts_with(kSignatureCodeTag);
  })) << "the clipboard holds: " << copied;
  EXPECT_EQ(copied.size(), kSignatureCodeTag.size() + kSignatureCodeChars);
  EXPECT_TRUE(decode_signature(copied));

  // Pasting the code back switches the list to it: the source switch replaces the caption.
  click(L.paste);
  EXPECT_TRUE(wait_until([&] { return mean_brightness(pixels(d, L.source)) > caption_only + 8; }, kScreenPatience))
      << "the pasted view never showed";
  const double pasted_view = mean_brightness(pixels(d, L.source));

  // Once the toast has gone, paste garbage: the error toast, whose pill is the width of its text.
  FontStore fonts = load_fonts();
  DrawList dl;
  dl.measurer = &fonts;
  auto toast_left = [&](std::string_view text) {
    // 9 px below the pill's top its rounded end starts about 5 px in.
    return (kW - static_cast<int>(measure_text(dl, 0, 15, -0.01f, text) + 64)) / 2 + 5;
  };
  const int error_left =
      toast_left("That doesn't look like a whole Kavix code. Copy all 256 characters and try again.");
  const int success_left = toast_left("Got it. Your runs are checked against the pasted code now.");
  // The error toast's longer text makes a wider pill: its edge is told from the success toast's
  // by the midpoint between the two, which also holds while a pill grows in from the middle.
  const int widths_midpoint = (error_left + success_left) / 2;
  auto toast_edge = [&] {
    const int in_band = first_difference(pixels(d, toast_row), no_toast);
    return in_band < 0 ? -1 : in_band + kBandX;
  };
  // On a loaded X server the game's clipboard read can still be answered from the code it copied
  // itself (the change of owner not yet seen); a player would paste again. So each try hands the
  // clipboard to xclip anew and clicks once; the error toast must show within a few tries.
  int left = -1;
  bool error_shown = false;
  for (int attempt = 0; attempt < 4 && !error_shown; ++attempt) {
    ASSERT_TRUE(wait_until([&] { return toast_edge() < 0; }, kScreenPatience)) << "a toast never went";
    output_of(d, "sh -c 'printf garbage | xclip -selection clipboard >/dev/null 2>&1'");
    ASSERT_TRUE(wait_until([&] { return output_of(d, "xclip -selection clipboard -o") == "garbage"; }));
    click(L.paste);
    error_shown = wait_until(
        [&] {
          left = toast_edge();
          return left >= 0 && left < widths_midpoint;
        },
        std::chrono::minutes(1));
  }
  EXPECT_TRUE(error_shown) << "toast left edge " << left << ", the error toast's " << error_left
                           << ", the success toast's " << success_left;
  EXPECT_NEAR(mean_brightness(pixels(d, L.source)), pasted_view, 2.0) << "the pasted code was not kept";
}

}  // namespace
}  // namespace kavix
