#pragma once
// Where Kavix keeps its files on Linux.
//
// The program names two base folders after the variables it honours: APPDATA (the player's data)
// and LOCALAPPDATA (the default install location). When a variable is set it is used as given
// (tests point them at temporary folders); when unset both fall back to $XDG_DATA_HOME, else
// ~/.local/share. The XDG data and config homes themselves serve the desktop shortcuts and the
// uninstall entry. This module only computes paths; it creates nothing.
#include <filesystem>
#include <optional>
#include <string>

namespace kavix {

// The APPDATA base: $APPDATA, else the XDG data home. None only when neither can be found
// (no APPDATA, no XDG_DATA_HOME and no HOME).
std::optional<std::filesystem::path> appdata_base();

// <appdata base>/Kavix: the folder of kavix.cfg, drills.cfg and the CSV export.
std::optional<std::filesystem::path> data_folder();

// The LOCALAPPDATA base: $LOCALAPPDATA, else the XDG data home.
std::optional<std::filesystem::path> localappdata_base();

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; none without HOME.
std::optional<std::filesystem::path> xdg_data_home();

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; none without HOME.
std::optional<std::filesystem::path> xdg_config_home();

// A folder as a sentence names it for the player: inside $HOME it is written from "~"
// ("~/.local/share/Kavix"), elsewhere in full.
std::string folder_text(const std::filesystem::path& folder);

}  // namespace kavix
