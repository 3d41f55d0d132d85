#pragma once
// The uninstall feedback: a reason picked from six and a free note, sent once as a small JSON
// document to the API host after the uninstall window has closed, followed by the delayed
// clean-up of the install folder.
//
//   {"note":"needs a 1v1 duel mode","reason":"game","v":"0.1.5"}
//
// Keys are sorted, there is no white space between tokens, strings are escaped as JSON requires
// and other characters are written as UTF-8 (a malformed byte as U+FFFD). The request is POST
// /bye with "Content-Type: application/json" and a 4 s time-out; its outcome is dropped.
//
// This module does not draw the form or edit the note (the setup window does).
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kavix {

struct SetupApp;

struct FeedbackReason {
  const char* key;    // what the document carries
  const char* label;  // what the form's chip shows
};

inline constexpr std::array<FeedbackReason, 6> kFeedbackReasons = {{
    {"aim", "Didn't help my aim"},
    {"bugs", "Too buggy or slow"},
    {"game", "Missing my game"},
    {"trying", "Just trying it"},
    {"other", "Use another trainer"},
    {"else", "Something else"},
}};

// The document for a reason (an index into kFeedbackReasons) and a note, trimmed of Unicode white
// space at both ends; none when no reason was picked and the trimmed note is empty.
std::optional<std::string> feedback_body(std::optional<std::size_t> reason, std::string_view note);

// POST /bye on the API host with body; waits at most timeout_ms and drops the outcome. Any thread.
void send_feedback_request(const std::string& body, int timeout_ms = 4'000);

// After the window has closed: takes pending_feedback out of the state and sends it when send is
// on; then, when clean_up_folder is on, starts the delayed clean-up of the folder the entry
// named when the window opened. Main thread.
void send_uninstall_feedback(SetupApp& app, bool send);

}  // namespace kavix
