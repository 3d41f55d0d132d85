/*
 * Resolves the program's base folders from environment variables, each falling back through the
 * XDG data home to a folder under HOME. env_path treats an unset variable and an empty one alike,
 * so the resolvers can chain fallbacks with plain optionals. folder_text turns a resolved folder
 * back into text for the player, relative to HOME.
 */
#include "platform/folders.h"

#include <cstdlib>

namespace kavix {
namespace {

std::optional<std::filesystem::path> env_path(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return std::nullopt;
  return std::filesystem::path(v);
}

}  // namespace

std::optional<std::filesystem::path> xdg_data_home() {
  // A relative XDG_DATA_HOME is ignored and HOME is used instead, whereas APPDATA and LOCALAPPDATA
  // take any non-empty value, relative or not.
  if (auto p = env_path("XDG_DATA_HOME"); p && p->is_absolute()) return p;
  if (auto home = env_path("HOME")) return *home / ".local" / "share";
  return std::nullopt;
}

std::optional<std::filesystem::path> xdg_config_home() {
  if (auto p = env_path("XDG_CONFIG_HOME"); p && p->is_absolute()) return p;
  if (auto home = env_path("HOME")) return *home / ".config";
  return std::nullopt;
}

std::optional<std::filesystem::path> appdata_base() {
  if (auto p = env_path("APPDATA")) return p;
  return xdg_data_home();
}

std::optional<std::filesystem::path> data_folder() {
  auto base = appdata_base();
  if (!base) return std::nullopt;
  return *base / "Kavix";
}

std::string folder_text(const std::filesystem::path& folder) {
  const std::optional<std::filesystem::path> home = env_path("HOME");
  if (home && home->is_absolute()) {
    // Both sides are normalised first. With HOME=/home/a, folder /home/a/.local/share/Kavix gives
    // "~/.local/share/Kavix" and /home/a gives "." and so "~". /srv/k gives "../../srv/k", which
    // falls through to "/srv/k", and a relative folder gives an empty path, which also falls
    // through.
    const std::filesystem::path rel = folder.lexically_normal().lexically_relative(home->lexically_normal());
    if (!rel.empty() && *rel.begin() != "..") return rel == "." ? "~" : "~/" + rel.string();
  }
  return folder.string();
}

std::optional<std::filesystem::path> localappdata_base() {
  if (auto p = env_path("LOCALAPPDATA")) return p;
  return xdg_data_home();
}

}  // namespace kavix
