// The start-up floor: the least a program can do before its first frame on this machine. It
// opens an SDL2 window over the display with a GL 3.3 core context, clears once, presents, and (with
// KAVIX_START_REPORT=<file>) writes the steady clock at that present in nanoseconds as its
// "content" moment, in the form Kavix reports its start-up moments. bench_startup runs both side
// by side.
#include <SDL.h>
#include <SDL_opengl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "start_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The window Kavix opens: borderless over the whole display, so both present as many pixels.
  SDL_Rect b{0, 0, 1600, 900};
  SDL_GetDisplayBounds(0, &b);
  SDL_Window* w = SDL_CreateWindow("floor", b.x, b.y, b.w, b.h, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
  if (w == nullptr) {
    std::fprintf(stderr, "start_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GLContext gl = SDL_GL_CreateContext(w);
  if (gl == nullptr) {
    std::fprintf(stderr, "start_floor: %s\n", SDL_GetError());
    return 1;
  }
  glClearColor(0.04f, 0.04f, 0.05f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(w);
  glFinish();
  if (const char* path = std::getenv("KAVIX_START_REPORT")) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    if (std::FILE* f = std::fopen(path, "w")) {
      std::fprintf(f, "content %lld\n", static_cast<long long>(ns));
      std::fclose(f);
    }
  }
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
