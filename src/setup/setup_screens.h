#pragma once
// The setup window's content, drawn whole every frame by one immediate-mode function on the kit:
// the frame (background, side panel with its progress ring, the window controls), the install
// confirm screen in its three forms, the working screen with its animated step list, the done
// and failed screens, and, in the uninstall window, the screens of setup/uninstall_screens.h.
//
// Layout is fixed at 820 × 520 logical pixels: the side panel takes x 0..300, the content
// column x 344..776. Every content element fades in on the spring "in#a" and slides up from
// 14 px lower; both restart at every phase change (set_setup_phase forgets the "in#" springs).
//
// One frame, in order:
//   1. phase_time += dt
//   2. uninstall window, Done: the typed text and Backspace edit the note
//   3. Working: one locked read of the progress record; an error moves to Failed, else done to Done
//   4. Enter and Escape, in the order pressed (press_setup_key)
//   5. the frame, then the screen of the phase
//
// This module does not own the window, read window events or render (setup/setup_frame.h).
// Main thread only.
#include <span>
#include <string>
#include <string_view>

#include "setup/setup_state.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

inline constexpr float kSetupWidth = 820;   // logical pixels
inline constexpr float kSetupHeight = 520;
// A left press above and left of these (logical pixels) moves the window instead of clicking.
inline constexpr float kDragStripRight = 728;
inline constexpr float kDragStripBottom = 52;

// The colours of the setup screens besides the kit's palette.
inline constexpr Color kSidePanel{12 / 255.0f, 13 / 255.0f, 16 / 255.0f, 1};
inline constexpr Color kBodyGrey{154 / 255.0f, 156 / 255.0f, 163 / 255.0f, 1};
inline constexpr Color kSuccessGreen{62 / 255.0f, 224 / 255.0f, 160 / 255.0f, 1};
inline constexpr Color kErrorRed{224 / 255.0f, 70 / 255.0f, 90 / 255.0f, 1};

// Draws and handles one frame. dt: seconds since the previous frame (the caller caps it at
// 0.05); keys: Enter, Backspace and Escape since the previous frame, in order; typed: the text
// typed since the previous frame.
void draw_setup_screen(SetupApp& app, DrawList& dl, float dt, std::span<const SetupKey> keys, std::string_view typed);

// The rows of step_labels, row i centred on y = 226 + 44 i + y_offset: finished rows (i < step)
// with a check that pops in, the row in progress with a turning spinner, pending rows as rings.
void draw_step_list(SetupApp& app, DrawList& dl, float dt, float alpha, float y_offset, unsigned step);

// The install folder's text as the confirm screen shows it within max_width (font 0, 14 px):
// whole when it fits; else, with at least four parts, the first h parts, "/.../" and the last k
// parts (h from parts − 3 down to 1, k from parts − h − 1 down to 1, the first that fits); else
// its end cut with "...".
std::string shorten_install_folder(const DrawList& dl, std::string_view folder, float max_width);

// The install confirm screen's body for each form (installed: the version already installed). The
// body keeps to two lines above the folder card.
std::string install_confirm_body(InstallForm form, std::string_view installed);

// The fresh install's footnote, "Takes about {} MB." with the size of the executable an install
// copies in megabytes (10^6 bytes): one decimal below 10 MB, whole numbers from there; empty when
// the size is unknown (0).
std::string install_size_footnote(std::uint64_t bytes);

// Typing the install folder where the system has no folder picker: Change opens the folder line
// for typing (printable characters, at most kFolderEditMaxBytes bytes; Backspace removes one
// character a press); Enter or "Done" keeps it, Escape drops it. A kept path that is absolute
// (a leading "~" is the home folder) becomes the install folder by the picker's rule; anything
// else leaves the folder as it was. True when the edit is open and took the frame's keys.
inline constexpr std::size_t kFolderEditMaxBytes = 4096;
bool edit_install_folder(SetupApp& app, std::span<const SetupKey> keys, std::string_view typed);
void finish_folder_edit(SetupApp& app, bool keep);

// Seconds since the window's clock origin, for the animations that run whatever the phase.
float setup_clock_seconds();

// The shared content layout, for the uninstall screens.
void draw_setup_heading(DrawList& dl, std::string_view eyebrow, const Color& eyebrow_color, std::string_view title,
                        std::string_view body, float a, float s);
void draw_setup_divider(DrawList& dl, float a, float s);
// The primary button (id "in#go") at the right of the button row; extra: 56, or 64 on the done
// screens. Returns true when it was clicked; *left gets its left edge.
bool setup_primary_button(SetupApp& app, DrawList& dl, std::string_view label, float extra, float a, float s,
                          float dt, float* left = nullptr);
// A ghost button right_edge − its width; true when clicked; *left gets its left edge.
bool setup_secondary_button(SetupApp& app, DrawList& dl, std::string_view id, std::string_view label,
                            float right_edge, float a, float s, float dt, float* left = nullptr);
// A text whose cap height is centred on y.
float draw_text_centred_on(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y,
                           std::string_view text, const Color& color);

}  // namespace kavix
