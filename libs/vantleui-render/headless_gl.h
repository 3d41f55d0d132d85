#pragma once
// A GL 3.3 core context with no window, for pixel tests and tools: EGL on Mesa's surfaceless
// platform (llvmpipe where there is no GPU). The renderer draws into its surface texture, as it
// does for a window's frames that are read back; presenting does nothing.
#include <memory>
#include <string>

#include "vantleui-render/gpu.h"

namespace kavix {

struct HeadlessGl;

// Creates the context and makes it current on this thread; null with a reason on failure.
std::unique_ptr<HeadlessGl, void (*)(HeadlessGl*)> headless_gl_create(int width, int height, std::string* error);
// The surface host of the context; its drawable size is the one last set.
gpu::SurfaceHost headless_gl_host(HeadlessGl& ctx);
void headless_gl_set_size(HeadlessGl& ctx, int width, int height);
// A stand-in window for tests of the path that draws straight into a window: a framebuffer of
// the context's size plays the window's buffer (made on the first call), and presents are counted.
gpu::SurfaceHost headless_gl_window_host(HeadlessGl& ctx);
int headless_gl_presents(const HeadlessGl& ctx);

}  // namespace kavix
