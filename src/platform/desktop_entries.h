#pragma once
// Shortcuts on a freedesktop desktop: `.desktop` launcher files (Desktop Entry Specification
// 1.4, the newest version Debian's desktop-file-validate knows; nothing of 1.5 is used) in the
// applications folder of the XDG data home, where menus and launchers find them, and in the
// user's desktop folder as `xdg-user-dir DESKTOP` names it.
//
// A launcher starts one program with no arguments, in a working folder, and names its icon by
// the icon theme name. The program's path is quoted and escaped as the desktop entry format's Exec
// rules ask, so any path (spaces, quotes, dollar signs, back quotes, line breaks, percent signs)
// starts exactly that file. Files are written whole and atomically, mode 0755 (desktops run
// launchers from the desktop folder only when executable), replacing any link at their name.
//
// This module does not mark launchers as trusted with the desktop's own metadata, refresh menu
// caches, or install icons.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files.h"

namespace kavix {

struct DesktopShortcut {
  std::string name;               // Name: the title menus show
  std::string comment;            // Comment: the tooltip
  std::filesystem::path program;  // Exec: the program started, without arguments
  std::filesystem::path folder;   // Path: its working folder
  std::string icon;               // Icon: the icon theme name; empty: no icon
};

// The text of the launcher file.
std::string desktop_entry_text(const DesktopShortcut& shortcut);

// Writes the launcher file whole and atomically, mode 0755; the errno of a failed step.
WriteResult write_desktop_shortcut(const std::filesystem::path& file, const DesktopShortcut& shortcut);

// The applications folder of the XDG data home; none without a data home.
std::optional<std::filesystem::path> applications_folder();

// The user's desktop folder from `xdg-user-dir DESKTOP`; none when that cannot say, or names
// the home folder itself (its answer when no desktop folder is configured).
std::optional<std::filesystem::path> desktop_folder();

}  // namespace kavix
