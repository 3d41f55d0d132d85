/*
 * Creates an OpenGL 3.3 core context on EGL's surfaceless Mesa platform and exposes it to the
 * renderer as a gpu::SurfaceHost, whose function pointers all receive the HeadlessGl as their user
 * pointer. headless_gl_create must run first: it makes the context current and returns an owner
 * whose deleter is destroy. headless_gl_host reports the size last set and presents nothing.
 * headless_gl_window_host also builds, once, a texture-backed framebuffer at the size of that
 * moment, names it as the host's default framebuffer, and counts each present in the presents
 * field.
 */
#include "vantleui-render/headless_gl.h"

#define GL_GLEXT_PROTOTYPES 1

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace kavix {

struct HeadlessGl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  int width = 0, height = 0;
  unsigned window_framebuffer = 0;  // the stand-in window's buffer (0: none made)
  unsigned window_texture = 0;
  int presents = 0;                 // presents to the stand-in window
};

namespace {

// Declared ahead because destroy needs the context current to delete the window framebuffer and
// texture.
bool make_current(void* user);

// Deleter for every pointer headless_gl_create returns, including the partly built ones dropped on
// its failure paths, so each step checks what exists.
void destroy(HeadlessGl* ctx) {
  if (ctx == nullptr) return;
  if (ctx->display != EGL_NO_DISPLAY) {
    if (ctx->window_framebuffer != 0 && make_current(ctx)) {
      glDeleteFramebuffers(1, &ctx->window_framebuffer);
      glDeleteTextures(1, &ctx->window_texture);
    }
    eglMakeCurrent(ctx->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (ctx->context != EGL_NO_CONTEXT) eglDestroyContext(ctx->display, ctx->context);
    // The display stays initialised for the life of the process: terminating it unloads the
    // driver, and contexts made later in the same process reuse it.
  }
  delete ctx;
}

bool make_current(void* user) {
  auto* ctx = static_cast<HeadlessGl*>(user);
  return eglMakeCurrent(ctx->display, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx->context) == EGL_TRUE;
}

void drawable_size(void* user, int* w, int* h) {
  auto* ctx = static_cast<HeadlessGl*>(user);
  *w = ctx->width;
  *h = ctx->height;
}

// Without a surface there is no swap interval to set, so the host always reports that vsync could
// not be set.
bool set_vsync(void*, bool) { return false; }

void count_present(void* user) { ++static_cast<HeadlessGl*>(user)->presents; }

}  // namespace

std::unique_ptr<HeadlessGl, void (*)(HeadlessGl*)> headless_gl_create(int width, int height, std::string* error) {
  // Owned from the start, so any early return below destroys whatever has been made so far.
  std::unique_ptr<HeadlessGl, void (*)(HeadlessGl*)> ctx(new HeadlessGl, destroy);
  ctx->width = width;
  ctx->height = height;
  // Looked up at run time; when the extension is absent the display stays EGL_NO_DISPLAY and
  // creation fails below.
  auto get_platform_display =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (get_platform_display != nullptr)
    ctx->display = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (ctx->display == EGL_NO_DISPLAY) {
    if (error) *error = "no surfaceless EGL display";
    return {nullptr, destroy};
  }
  if (!eglInitialize(ctx->display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) {
    if (error) *error = "EGL could not be initialised";
    return {nullptr, destroy};
  }
  const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                          EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  // No config here and no surfaces in make_current: the context draws only into framebuffers that
  // are bound explicitly.
  ctx->context = eglCreateContext(ctx->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attrs);
  if (ctx->context == EGL_NO_CONTEXT || !make_current(ctx.get())) {
    if (error) *error = "no OpenGL 3.3 core context";
    return {nullptr, destroy};
  }
  return ctx;
}

gpu::SurfaceHost headless_gl_host(HeadlessGl& ctx) {
  gpu::SurfaceHost h;
  h.user = &ctx;
  h.make_current = make_current;
  h.present = nullptr;
  h.drawable_size = drawable_size;
  h.set_vsync = set_vsync;
  return h;
}

// Changes only the size drawable_size reports; an existing window framebuffer keeps the size it
// was made with.
void headless_gl_set_size(HeadlessGl& ctx, int width, int height) {
  ctx.width = width;
  ctx.height = height;
}

gpu::SurfaceHost headless_gl_window_host(HeadlessGl& ctx) {
  // Made only on the first call, and only if the context can be made current; otherwise
  // window_framebuffer stays 0 and the host names framebuffer 0.
  if (ctx.window_framebuffer == 0 && make_current(&ctx)) {
    glGenTextures(1, &ctx.window_texture);
    glBindTexture(GL_TEXTURE_2D, ctx.window_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, ctx.width, ctx.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &ctx.window_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, ctx.window_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, ctx.window_texture, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  gpu::SurfaceHost h = headless_gl_host(ctx);
  h.present = count_present;
  h.default_framebuffer = static_cast<int>(ctx.window_framebuffer);
  return h;
}

int headless_gl_presents(const HeadlessGl& ctx) { return ctx.presents; }

}  // namespace kavix

