/*
 * Builds the uninstall feedback document, posts it, and runs the hand-off after the window closes:
 * the pending document is sent once, then the folder clean-up is scheduled when flagged.
 */
#include "setup/uninstall_feedback.h"

#include <nlohmann/json.hpp>

#include "base/text_values.h"
#include "platform/http.h"
#include "platform/service_hosts.h"
#include "setup/setup_state.h"
#include "setup/uninstall_steps.h"
#include "update/version.h"

namespace kavix {

std::optional<std::string> feedback_body(std::optional<std::size_t> reason, std::string_view note) {
  const std::string trimmed(trim_text(note));
  // An index outside kFeedbackReasons counts as no reason picked.
  const bool has_reason = reason && *reason < kFeedbackReasons.size();
  if (!has_reason && trimmed.empty()) return std::nullopt;
  nlohmann::json doc = nlohmann::json::object();
  doc["v"] = std::string(kVersionText);
  doc["reason"] = has_reason ? kFeedbackReasons[*reason].key : "";
  doc["note"] = trimmed;
  return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void send_feedback_request(const std::string& body, int timeout_ms) {
  http_send({.method = "POST",
             .url = service_base(Service::Api) + "/bye",
             .headers = {{"Content-Type", "application/json"}},
             .body = body,
             .timeout_ms = timeout_ms});
}

void send_uninstall_feedback(SetupApp& app, bool send) {
  // The optional is moved out and then reset, so a second call finds nothing to send.
  std::optional<std::string> body = std::move(app.pending_feedback);
  app.pending_feedback.reset();
  if (body && send) send_feedback_request(*body);
  // The clean-up does not depend on send: it follows whenever clean_up_folder was set.
  if (app.clean_up_folder) schedule_self_delete(app.registered_folder, app.created_folders);
}

}  // namespace kavix
