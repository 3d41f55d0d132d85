#pragma once
// The desktop's folder picker: `zenity --file-selection --directory` with a title, run as a
// modal dialog of its own. Blocks the calling thread until the user picks or cancels.
//
// This module does not create the folder, check that it may be written to, or remember the last
// pick; where zenity is not installed it simply picks nothing.
#include <filesystem>
#include <optional>
#include <string>

namespace kavix {

// The absolute folder the user picked; none on cancel, on any failure, or without zenity.
std::optional<std::filesystem::path> pick_folder(const std::string& title);

// Whether an executable zenity lies in a folder of PATH, so pick_folder can show a dialog.
bool folder_picker_available();

}  // namespace kavix
