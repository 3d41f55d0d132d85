/*
 * Drives the opener fallback. start_next walks kOpeners from opening.next and keeps the first one
 * that starts, and poll_opening_in_editor reads that opener's state once a frame. A failed opener
 * makes it move on, until one succeeds, outlasts kOpenerGrace, or the list runs out.
 */
#include "platform/text_editor.h"

#include <iterator>

namespace kavix {
namespace {

constexpr const char* kOpeners[] = {"xdg-open", "gnome-text-editor", "gedit", "kate", "mousepad", "xed"};

// Starts openers from opening.next on until one starts; none left leaves current empty.
void start_next(EditorOpening& opening, std::chrono::steady_clock::time_point now) {
  opening.current.reset();
  // next advances past every opener tried, so a failed or missing opener is never tried twice.
  while (opening.next < std::size(kOpeners)) {
    const char* program = kOpeners[opening.next++];
    opening.current = start_watched_program(
        ProgramStart{.program = program, .args = {opening.file.string()}, .own_session = true, .quiet = true});
    if (opening.current) {
      opening.began = now;
      return;
    }
  }
}

}  // namespace

EditorOpening start_opening_in_editor(const std::filesystem::path& file, std::chrono::steady_clock::time_point now) {
  EditorOpening opening{.file = file, .next = 0, .current = std::nullopt, .began = now};
  start_next(opening, now);
  return opening;
}

EditorOutcome poll_opening_in_editor(EditorOpening& opening, std::chrono::steady_clock::time_point now) {
  // This loops because a failure starts the next opener, which is polled at once; current is left
  // empty when no opener is left.
  while (opening.current) {
    switch (opening.current->poll()) {
      case ProgramState::Succeeded: opening.current.reset(); return EditorOutcome::Opened;
      case ProgramState::Running:
        if (now - opening.began < kOpenerGrace) return EditorOutcome::Pending;
        opening.current.reset();  // left running, handed to the reaper
        return EditorOutcome::Opened;
      case ProgramState::Failed: start_next(opening, now); break;
    }
  }
  return EditorOutcome::NoneOpened;
}

}  // namespace kavix
