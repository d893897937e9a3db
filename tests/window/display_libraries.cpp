/*
 * Pins a fixed list of shared libraries in the process, then follows the loaded libGL's own path
 * to pin its driver too.
 */
#include "display_libraries.h"

#include <dlfcn.h>

#include <filesystem>

namespace tsumiki::testing {

void KeepDisplayLibrariesLoaded() {
  for (const char* library :
       {"libGL.so.1", "libGLX_mesa.so.0", "libGLdispatch.so.0", "libdbus-1.so.3", "libXext.so.6",
        "libXcursor.so.1", "libXinerama.so.1", "libXi.so.6", "libXfixes.so.3", "libXrandr.so.2",
        "libXss.so.1", "libXrender.so.1", "libudev.so.1"}) {
    // RTLD_NODELETE outlasts any later dlclose; a library that is not installed yields null and is
    // passed over.
    dlopen(library, RTLD_NOW | RTLD_NODELETE);
  }
  // The software GL driver of a virtual display lives in dri/ beside libGL.
  Dl_info info{};
  // RTLD_NOLOAD loads nothing: null if libGL is not already in the process.
  void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_NOLOAD);
  if (gl && dladdr(dlsym(gl, "glXGetProcAddress"), &info) && info.dli_fname) {
    // /usr/lib/libGL.so.1 gives /usr/lib/dri/swrast_dri.so.
    std::filesystem::path driver =
        std::filesystem::path(info.dli_fname).parent_path() / "dri" / "swrast_dri.so";
    dlopen(driver.c_str(), RTLD_NOW | RTLD_NODELETE);
  }
}

}  // namespace tsumiki::testing
