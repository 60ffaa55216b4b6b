// Leak checking for the window tests. The GL driver (Mesa's software
// rasteriser and its LLVM code generator) and the desktop bus library that
// SDL loads keep a few allocations until the process ends, and the driver is
// unloaded before the leak check runs, so its frames would show no module.
// Pinning the driver keeps its frames named, and those libraries' own
// allocations are not reported; leaks in this program's code still are.
// The GL dispatch libraries stay loaded too: they keep the current context in
// thread-local storage, and once unloaded at exit the leak check's walk of
// the main thread's dynamic TLS met their freed block and crashed.
#include <dlfcn.h>

#include <filesystem>

namespace {

bool pin_gl_drivers() {
  for (const char* lib : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so",
                          "/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/libglapi.so.0",
                          "/usr/lib/x86_64-linux-gnu/libGLdispatch.so.0", "/usr/lib/x86_64-linux-gnu/libGL.so.1",
                          "/usr/lib/x86_64-linux-gnu/libGLX.so.0"}) {
    std::error_code ec;
    if (std::filesystem::exists(lib, ec)) dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  }
  return true;
}

const bool pinned = pin_gl_drivers();

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:kms_swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libdbus-1.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libX11.so\n";
}
