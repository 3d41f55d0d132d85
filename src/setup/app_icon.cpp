/*
 * Embeds the icon PNGs in kIcons, smallest first, and derives the rest from that table.
 * app_icon_files builds one hicolor path per entry in the same order. install_app_icons pairs
 * those paths with kIcons by index, and remove_app_icons deletes them. app_window_icon decodes the
 * 64-pixel entry for window managers, so the table's order and its 64 entry must be kept.
 */
#include "setup/app_icon.h"

#include <array>
#include <string>
#include <system_error>

#include "embedded/icon_png_128.h"
#include "embedded/icon_png_16.h"
#include "embedded/icon_png_22.h"
#include "embedded/icon_png_24.h"
#include "embedded/icon_png_256.h"
#include "embedded/icon_png_32.h"
#include "embedded/icon_png_48.h"
#include "embedded/icon_png_64.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "vantleui-window/window.h"

namespace kavix {
namespace {

std::span<const std::uint8_t> bytes(const unsigned char* data, std::size_t size) { return {data, size}; }

const std::array<AppIconPng, 8> kIcons = {{
    {16, bytes(icon_png_16, icon_png_16_size)},
    {22, bytes(icon_png_22, icon_png_22_size)},
    {24, bytes(icon_png_24, icon_png_24_size)},
    {32, bytes(icon_png_32, icon_png_32_size)},
    {48, bytes(icon_png_48, icon_png_48_size)},
    {64, bytes(icon_png_64, icon_png_64_size)},
    {128, bytes(icon_png_128, icon_png_128_size)},
    {256, bytes(icon_png_256, icon_png_256_size)},
}};

// Window managers scale the picture to their task bars; 64 pixels is sharp at the usual sizes.
constexpr int kWindowIconSize = 64;

}  // namespace

std::span<const AppIconPng> app_icon_pngs() { return kIcons; }

std::vector<std::filesystem::path> app_icon_files() {
  std::vector<std::filesystem::path> files;
  const auto data = xdg_data_home();
  // Without a data home the list is empty, so install writes nothing and reports no failure, and
  // remove does nothing.
  if (!data) return files;
  for (const AppIconPng& icon : kIcons) {
    const std::string size = std::to_string(icon.size);
    // For example, size 48 gives <data home>/icons/hicolor/48x48/apps/kavix.png.
    files.push_back(*data / "icons" / "hicolor" / (size + "x" + size) / "apps" / (std::string(kAppIconName) + ".png"));
  }
  return files;
}

std::optional<IconWriteFailure> install_app_icons(std::vector<std::filesystem::path>* created) {
  std::optional<IconWriteFailure> first;
  const std::vector<std::filesystem::path> files = app_icon_files();
  // Indexes kIcons by i, which relies on files being either empty or in kIcons' order and length.
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::span<const std::uint8_t> png = kIcons[i].png;
    const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    // The folder is made first, and the file is written only if that worked.
    WriteResult wrote = ensure_folder(files[i].parent_path(), FileAccess::Normal, created);
    if (wrote) wrote = write_file_atomic(files[i], bytes);
    // Keeps only the first failure with the errno of whichever step failed; later sizes are still
    // tried.
    if (!wrote && !first) first = IconWriteFailure{files[i], wrote.error};
  }
  return first;
}

void remove_app_icons() {
  for (const std::filesystem::path& file : app_icon_files()) {
    std::error_code ec;
    // The error_code overload keeps missing files and failed deletes from throwing.
    std::filesystem::remove(file, ec);
  }
}

std::optional<RgbaImage> app_window_icon() {
  // A linear search for the 64 px entry; none is returned if it is absent or decode_png cannot
  // read it.
  for (const AppIconPng& icon : kIcons)
    if (icon.size == kWindowIconSize) return decode_png(icon.png, kWindowIconSize);
  return std::nullopt;
}

void set_app_window_icon(Window& window) {
  // If there is no picture, the window is left with whatever icon it already has.
  if (const std::optional<RgbaImage> icon = app_window_icon())
    window_set_icon(window, icon->width, icon->height, icon->pixels.data());
}

}  // namespace kavix
