#pragma once
// Handing a file to the desktop: opening it with the program the user chose for its type, and
// showing it selected in the file manager.
//
// open_with_default_app runs `xdg-open` on the file. show_in_file_manager asks the session bus
// for org.freedesktop.FileManager1.ShowItems with the file's URI; when no file manager answers
// there, it falls back to `xdg-open` on the file's folder. Both start programs with argument
// vectors (platform/spawn.h) and do not wait for them. start_showing_in_file_manager does the
// same from a short-lived worker thread, for a frame that must not wait for the session bus; its
// workers are counted, so a caller can tell when every hand-off has been made.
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

// show_in_file_manager on a worker thread of its own; a failure to start the worker is ignored.
// Any thread; never waits.
void start_showing_in_file_manager(const std::filesystem::path& file);

// How many workers of start_showing_in_file_manager have not finished yet (each finishes once the
// bus answered or the program was started). Any thread.
int file_manager_workers_running();

// file:// URI of an absolute path: bytes outside the unreserved set and "/" are %XX-encoded.
std::string file_uri(const std::filesystem::path& file);

}  // namespace kavix
