/*
 * Returns SDL's current video driver name, or empty when none.
 */
#include "platform/display.h"

#include <SDL.h>

namespace kavix {

std::string current_video_driver() {
  const char* name = SDL_GetCurrentVideoDriver();
  return name != nullptr ? name : "";
}

}  // namespace kavix
