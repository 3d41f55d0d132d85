// Every test process keeps the X and GL libraries loaded to its end. The window system loads them
// itself and unloads them when it stops; once unloaded, the leak checker can no longer name the
// library behind an allocation of its own, and tests/lsan.supp (which names those libraries) could
// not tell them from ours. Loading them up front with RTLD_NODELETE keeps their names.
#include <dlfcn.h>

#include <initializer_list>

namespace {

struct KeepWindowLibrariesLoaded {
  KeepWindowLibrariesLoaded() {
    for (const char* lib : {"libX11.so.6", "libXext.so.6", "libXi.so.6", "libXcursor.so.1", "libXrandr.so.2",
                            "libXfixes.so.3", "libXss.so.1", "libXrender.so.1", "libxcb.so.1", "libGL.so.1",
                            "libGLX.so.0", "libGLX_mesa.so.0", "libglapi.so.0", "libEGL.so.1", "libEGL_mesa.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
      dlopen(lib, RTLD_NOW | RTLD_NODELETE);  // a library that is missing is simply not kept
  }
};

const KeepWindowLibrariesLoaded keep_window_libraries_loaded;

}  // namespace
