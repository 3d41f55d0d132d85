#pragma once
// The display's scale from the X server's DPI: how many physical pixels a window made for a
// 96-DPI screen should take per logical pixel. X11 has no per-window scale of its own, so a
// window that asks for it (WindowAttributes::dpi_scaled) is sized and scaled by this value.
//
// The sources, in order: the Xft.dpi resource of the server's resource database (what desktops
// and xrdb set, the player's own choice) over 96; else the screen's physical size, whose DPI is
// only approximate, so its scale is rounded to a quarter step and never below 1; else 1.
//
// This module does not watch for changes, nor read per-monitor sizes through XRandR.
#include <optional>

namespace kavix {

// The scale from an Xft.dpi value (used when above 0) or else from the screen's width in pixels
// and millimetres (used when both are above 0).
float dpi_scale_from(std::optional<float> xft_dpi, int width_px, int width_mm);
// The Xft.dpi value in the text of a resource database (the RESOURCE_MANAGER property); none
// when it is missing or not a number above 0.
std::optional<float> xft_dpi_in(const char* resources);
// The scale of the default screen of the X server named by DISPLAY; 1 when none answers.
// Opens and closes a connection of its own. Main thread (Xrm's tables are the process's).
float x11_display_dpi_scale();

}  // namespace kavix
