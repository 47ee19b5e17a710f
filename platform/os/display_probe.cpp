#include "platform/os/display_probe.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

bool DisplayNamed() {
  return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM");
}

bool XDisplayOpens() {
  if (!Set("DISPLAY")) return false;
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (!xlib) return false;
  using Open = void* (*)(const char*);
  using Close = int (*)(void*);
  auto open = reinterpret_cast<Open>(::dlsym(xlib, "XOpenDisplay"));
  auto close = reinterpret_cast<Close>(::dlsym(xlib, "XCloseDisplay"));
  // At login the display may not take clients yet, and a loaded X server now
  // and then refuses one. Where no terminal could take over, the answer is
  // worth a few seconds' patience; where one could, it is not.
  int tries = ::isatty(0) && ::isatty(1) ? 1 : 10;
  void* d = nullptr;
  for (int i = 0; open && !d && i < tries; ++i) {
    if (i > 0) ::usleep(300 * 1000);
    d = open(nullptr);
  }
  if (d && close) close(d);
  ::dlclose(xlib);
  return d != nullptr;
}
