// The command-line splitter on any text: no crash, and an argument list that
// quoted and split again gives itself back.
#include <glib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win_exec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  line = line.substr(0, line.find('\0'));
  std::vector<std::string> argv;
  if (!SplitCommandLine(line, &argv)) return 0;
  if (argv.empty()) std::abort();
  std::string again;
  for (const std::string& a : argv) {
    gchar* q = g_shell_quote(a.c_str());
    again += std::string(q) + " ";
    g_free(q);
  }
  std::vector<std::string> back;
  if (!SplitCommandLine(again, &back) || back != argv) {
    std::fprintf(stderr, "property failed: quoting and splitting again changed the arguments\n");
    std::abort();
  }
  return 0;
}
