/*
 * Records the steady-clock time of the first frame with content, the first with text and the first
 * the menu ran in, each once. It rewrites the report file whenever a frame sets a new moment.
 */
#include "main/start_report.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace kavix {

void note_start_moments(StartMoments& moments, const DrawList& dl, bool menu_ran) {
  static const char* const path = std::getenv("KAVIX_START_REPORT");
  // Once menu_ns is set, every later call returns before reading the clock.
  if (path == nullptr || moments.menu_ns != 0) return;
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
  bool passed = false;
  const auto pass = [&](std::int64_t& at, bool reached) {
    if (at == 0 && reached) {
      at = now;
      passed = true;
    }
  };
  pass(moments.content_ns, true);
  // The draw list is scanned for a glyph only while text_ns is still 0.
  pass(moments.text_ns, moments.text_ns == 0 && std::any_of(dl.cmds.begin(), dl.cmds.end(), [](const DrawCmd& c) {
                          return c.kind == DrawKind::Glyph;
                        }));
  pass(moments.menu_ns, menu_ran);
  // The file is written only on a frame that set a new moment; moments still at 0 get no line.
  if (!passed) return;
  std::string text;
  const auto line = [&](const char* name, std::int64_t at) {
    if (at != 0) text += std::string(name) + " " + std::to_string(at) + "\n";
  };
  line("content", moments.content_ns);
  line("text", moments.text_ns);
  line("menu", moments.menu_ns);
  (void)write_file_atomic(path, text);
}

}  // namespace kavix
