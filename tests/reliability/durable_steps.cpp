// Saves a settings file over an old one and writes a new log, then appends to
// it once more; the durable-save test watches its system calls.
// Usage: durable_steps FOLDER
#include <cstdio>
#include <string>

#include "platform/os/file_system.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::filesystem::path folder = argv[1];
  std::string error;
  if (!WriteFileAtomically(folder / "Tolvarek.INI", "[options]\nActLog=1\n", &error)) {
    std::fprintf(stderr, "save failed: %s\n", error.c_str());
    return 3;
  }
  if (AppendToFile(folder / "logs" / "TOLVAREK.LOG", "first\r\n") < 0) return 4;
  if (AppendToFile(folder / "logs" / "TOLVAREK.LOG", "second\r\n") < 0) return 5;
  return 0;
}
