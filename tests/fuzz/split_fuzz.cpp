// The command-line splitter on any text: no crash, an argument list that
// quoted and split again gives itself back, and a line without '#' split
// as GLib's shell parser splits it.
#include <glib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os/command_line.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> argv;
  bool ok = SplitCommandLine(line, &argv);
  if (line.find('\0') != std::string::npos) {
    if (ok) Fail("a line with a NUL was split");
    return 0;
  }
  if (line.find('#') == std::string::npos) {
    gint argc = 0;
    gchar** parts = nullptr;
    bool glibOk = g_shell_parse_argv(line.c_str(), &argc, &parts, nullptr);
    std::vector<std::string> glib;
    if (glibOk) glib.assign(parts, parts + argc);
    g_strfreev(parts);
    if (ok != glibOk || argv != glib) Fail("split otherwise than GLib's shell parser");
  }
  if (!ok) return 0;
  if (argv.empty()) Fail("an empty argument list");
  std::string again;
  for (const std::string& a : argv) {
    gchar* q = g_shell_quote(a.c_str());
    again += std::string(q) + " ";
    g_free(q);
  }
  std::vector<std::string> back;
  if (!SplitCommandLine(again, &back) || back != argv)
    Fail("quoting and splitting again changed the arguments");
  return 0;
}
