/*
 * Answers the display question at two depths: DisplayNamed only looks at environment variables,
 * while XDisplayOpens makes a real connection through an Xlib loaded at run time and drops it
 * again.
 */
#include "platform/os/display_probe.h"

#include <dlfcn.h>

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
  // A null name makes XOpenDisplay use DISPLAY, which Set has just found to be non-empty.
  void* d = open ? open(nullptr) : nullptr;
  if (d && close) close(d);
  ::dlclose(xlib);
  return d != nullptr;
}
