#pragma once
// Which video driver the window system runs on, for the start-up's display check.
#include <string>

namespace kavix {

// The name of the video driver in use ("x11", "wayland", "offscreen", "dummy"); empty before the
// window system starts or when it failed to.
std::string current_video_driver();

}  // namespace kavix
