/*
 * Hands files to the desktop. A direct request goes over the session bus first, and xdg-open on
 * the file's folder is used when that fails. Detached workers run this off the caller's thread and
 * are tracked by a shared atomic counter.
 */
#include "platform/file_manager.h"

#include <sdbus-c++/sdbus-c++.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/spawn.h"

namespace kavix {
namespace {

constexpr auto kBusTimeout = std::chrono::seconds(2);

// This counts detached workers between their start and their finish; it is shared by every thread.
std::atomic<int> g_workers_running{0};

// True when a file manager on the session bus took the request.
bool ask_file_manager(const std::filesystem::path& file) {
  try {
    auto bus = sdbus::createSessionBusConnection();
    auto proxy = sdbus::createProxy(*bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1");
    auto call = proxy->createMethodCall("org.freedesktop.FileManager1", "ShowItems");
    // ShowItems takes a list of URIs and a startup id, which is sent empty here.
    call << std::vector<std::string>{file_uri(file)} << std::string();
    // The call blocks for at most kBusTimeout; a timeout is thrown and reported as false.
    proxy->callMethod(call, kBusTimeout);
    return true;
  } catch (const std::exception&) {
    return false;  // no session bus, no file manager on it, or it refused
  }
}

}  // namespace

std::string file_uri(const std::filesystem::path& file) {
  static const char hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : file.string()) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      uri.push_back(static_cast<char>(c));
    } else {
      uri.push_back('%');
      uri.push_back(hex[c >> 4]);
      uri.push_back(hex[c & 15]);
    }
  }
  return uri;
}

bool open_with_default_app(const std::filesystem::path& file) {
  return start_program({.program = "xdg-open", .args = {file.string()}, .own_session = true});
}

bool show_in_file_manager(const std::filesystem::path& file) {
  if (ask_file_manager(file)) return true;
  // A bare file name has an empty parent, so the current folder "." is opened instead.
  return open_with_default_app(file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path());
}

void start_showing_in_file_manager(const std::filesystem::path& file) {
  // The count is raised before the thread exists, so it never reads zero while a worker is still
  // pending.
  g_workers_running.fetch_add(1);
  try {
    // The path is captured by value because the caller's copy may be gone before the worker runs.
    std::thread([file] {
      show_in_file_manager(file);
      g_workers_running.fetch_sub(1);
    }).detach();
  } catch (const std::system_error&) {
    g_workers_running.fetch_sub(1);
  }
}

int file_manager_workers_running() { return g_workers_running.load(); }

}  // namespace kavix
