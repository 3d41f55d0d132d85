#pragma once
// Kavix's icon: the product mark on a dark tile, carried by the executable as PNGs at the icon
// theme's usual sizes (assets/icons, drawn by tools/make_icons.cpp).
//
// Install puts them where desktops look for an application's icon, in the hicolor theme of the
// XDG data home, <data home>/icons/hicolor/<n>x<n>/apps/kavix.png, under the name the launchers
// give (Icon=kavix); uninstall removes them. The game's window and the setup window show the
// same picture through the window manager.
//
// This module does not refresh icon caches: the user's own icon folder has none by default,
// and desktops pick new icons up there.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/png_image.h"

namespace kavix {

struct Window;

// The icon theme name launchers use.
inline constexpr const char* kAppIconName = "kavix";

struct AppIconPng {
  int size = 0;                           // pixels a side
  std::span<const std::uint8_t> png;      // the file's bytes
};

// Every size the executable carries, smallest first.
std::span<const AppIconPng> app_icon_pngs();

// Where each size is installed, in the order of app_icon_pngs; empty without a data home.
std::vector<std::filesystem::path> app_icon_files();

// An icon file that could not be written, and the errno of the step that failed.
struct IconWriteFailure {
  std::filesystem::path file;
  int error = 0;
};

// Writes every size (replacing what is there). Folders it makes are appended to created,
// outermost first. One size failing does not stop the others; the first that failed, or none.
// Any thread.
std::optional<IconWriteFailure> install_app_icons(std::vector<std::filesystem::path>* created);

// Deletes the installed icons; missing files and failures are ignored. Any thread.
void remove_app_icons();

// The picture windows show. None only if the carried PNG cannot be read. Any thread.
std::optional<RgbaImage> app_window_icon();

// Gives the window that picture. Main thread, right after the window is made.
void set_app_window_icon(Window& window);

}  // namespace kavix
