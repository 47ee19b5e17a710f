// What a real back end offers the program entry: whether it can open here,
// and a run of the program on it. The entry tries them in order.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

class Desktop;

struct BackEnd {
  // As TOLVAREK_DESKTOP names it.
  const char* name;
  // True when it can open here; else false and why not, in a few words.
  bool (*CanOpen)(std::string* whyNot);
  // Sets itself up, runs program on its desktop and returns program's status code.
  // settings is the settings folder the run uses (a second start finds us by it).
  int (*Run)(int argc, char** argv, const std::filesystem::path& settings,
             const std::function<int(Desktop&)>& program);
  // Run hands the process to another program (exec), which sets up its own
  // signal handling: the entry installs none before it.
  bool handsOver = false;
};
