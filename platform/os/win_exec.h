// Program start: the command line is split as a shell would split it (see
// command_line.h) but never run through a shell, and the program is started
// detached: its own session, no descriptors or terminal of ours, no zombie.
#pragma once

#include <filesystem>
#include <string>

// Above 32 when started; otherwise the error code whose report text is true:
// 2 no such program, 3 no such directory, 5 no permission or busy,
// 8 out of memory or processes, 11 not a valid executable, 1 anything else.
// The started program's pid, which is also its session's id, goes to *started.
// With an output file, the program's standard output and error are written to
// it as they come (see call_output.h); else they go to /dev/null.
unsigned SpawnCommandLine(const std::string& commandLine, int show, int* started = nullptr,
                          const std::filesystem::path& output = {});

// Starts programs for WinExec. Returns above 32 on success, else an error code
// 0 to 32; the started program's session id goes to *started where it is known.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // output: where the program's output is kept; empty for none.
  virtual unsigned Start(const std::string& commandLine, int show, int* started,
                         const std::filesystem::path& output) = 0;
};

// The real one, on SpawnCommandLine.
Launcher& SpawnLauncher();

// Records the variable's value now (or that it is unset), so that started
// programs get it so, whatever Tolvarek sets it to for its own sake later.
void KeepForStartedPrograms(const char* name);

// Hands file to the desktop's own program for it (xdg-open), as its own
// argument: no shell, no splitting. False when it could not be started.
bool OpenWithDesktop(const std::filesystem::path& file);
