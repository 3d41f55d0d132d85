#pragma once
// Handing a file to the desktop: opening it with the program the user chose for its type, and
// showing it selected in the file manager.
//
// open_with_default_app runs `xdg-open` on the file. show_in_file_manager asks the session bus
// for org.freedesktop.FileManager1.ShowItems with the file's URI; when no file manager answers
// there, it falls back to `xdg-open` on the file's folder. Both start programs with argument
// vectors (platform/spawn.h) and do not wait for them.
//
// This module does not check that the file exists, nor learn whether the user saw anything.
#include <filesystem>
#include <string>

namespace kavix {

// Opens the file with the user's program for its type. True when xdg-open started. Any thread.
bool open_with_default_app(const std::filesystem::path& file);

// Shows the file selected in the file manager, else its folder. True when one of the two ways
// was taken. Any thread; waits at most about two seconds for the session bus.
bool show_in_file_manager(const std::filesystem::path& file);

// file:// URI of an absolute path: bytes outside the unreserved set and "/" are %XX-encoded.
std::string file_uri(const std::filesystem::path& file);

}  // namespace kavix
