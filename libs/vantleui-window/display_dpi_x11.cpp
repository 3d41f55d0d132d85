/*
 * Turns the X server's DPI settings into a display scale: x11_display_dpi_scale opens its own
 * connection and reads the server's resource text. xft_dpi_in parses Xft.dpi from that text, and
 * dpi_scale_from picks between that value and the screen's physical width. Each Xrm database is
 * destroyed before its value is returned.
 */
#include "vantleui-window/display_dpi.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <charconv>
#include <cmath>
#include <cstring>

namespace kavix {
namespace {

constexpr float kBaseDpi = 96.0f;
constexpr float kMillimetresPerInch = 25.4f;
constexpr float kPhysicalSteps = 4.0f;  // a physical size gives scales in quarter steps

}  // namespace

float dpi_scale_from(std::optional<float> xft_dpi, int width_px, int width_mm) {
  // Xft.dpi 144 gives 144 / 96 = 1.5, with no rounding or floor.
  if (xft_dpi && *xft_dpi > 0) return *xft_dpi / kBaseDpi;
  if (width_px <= 0 || width_mm <= 0) return 1.0f;
  const float dpi = static_cast<float>(width_px) * kMillimetresPerInch / static_cast<float>(width_mm);
  // 2560 px over 344 mm is about 189 DPI, 189 / 96 * 4 rounds to 8, giving 2.0; a 1366 px, 344 mm
  // screen rounds to 1.0.
  return std::fmax(std::round(dpi / kBaseDpi * kPhysicalSteps) / kPhysicalSteps, 1.0f);
}

std::optional<float> xft_dpi_in(const char* resources) {
  if (resources == nullptr) return std::nullopt;
  // Xrm calls need XrmInitialize first; calling it again is harmless.
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(resources);
  if (db == nullptr) return std::nullopt;
  char* type = nullptr;
  XrmValue value{};
  std::optional<float> dpi;
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
    const char* text = value.addr;
    const char* end = text + std::strlen(text);
    while (text < end && (*text == ' ' || *text == '\t')) ++text;
    float v = 0;
    const auto [ptr, ec] = std::from_chars(text, end, v);
    // ptr != text requires at least one digit; trailing text after the number, as in "120 dpi", is
    // ignored.
    if (ec == std::errc() && ptr != text && std::isfinite(v) && v > 0) dpi = v;
  }
  XrmDestroyDatabase(db);
  return dpi;
}

float x11_display_dpi_scale() {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1.0f;
  // A server without a RESOURCE_MANAGER property yields null, which xft_dpi_in turns into no
  // value.
  const std::optional<float> xft = xft_dpi_in(XResourceManagerString(d));
  const int screen = DefaultScreen(d);
  const float scale = dpi_scale_from(xft, DisplayWidth(d, screen), DisplayWidthMM(d, screen));
  XCloseDisplay(d);
  return scale;
}

}  // namespace kavix
