/*
 * Splits command lines by shell quoting rules and starts programs without waiting for them. No
 * shell runs, so variables and wildcards stay as typed. SpawnCommandLine parses, checks a program
 * given by path, then spawns; its one number tells the outcome, 33 or more for a start and less
 * for a failure.
 */
#include "platform/win_exec.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

// Runs in the child before the program starts. A session of its own keeps the terminal's Ctrl+C
// and hangup from reaching it.
void NewSession(gpointer) {
  setsid();
}

unsigned CodeFor(const GError* e) {
  if (e->domain != G_SPAWN_ERROR) return 1;
  switch (e->code) {
    case G_SPAWN_ERROR_NOENT:
      return 2;
    case G_SPAWN_ERROR_NOTDIR:
    case G_SPAWN_ERROR_LOOP:
    case G_SPAWN_ERROR_NAMETOOLONG:
      return 3;
    case G_SPAWN_ERROR_ACCES:
    case G_SPAWN_ERROR_PERM:
    case G_SPAWN_ERROR_TXTBUSY:
      return 5;
    case G_SPAWN_ERROR_NOMEM:
    case G_SPAWN_ERROR_FORK:
    case G_SPAWN_ERROR_MFILE:
    case G_SPAWN_ERROR_NFILE:
      return 8;
    case G_SPAWN_ERROR_NOEXEC:
    case G_SPAWN_ERROR_LIBBAD:
    case G_SPAWN_ERROR_ISDIR:
      return 11;
    default:
      return 1;
  }
}

// For a program named by a path, tells a missing directory from a missing file.
unsigned CheckProgramPath(const std::string& program) {
  // A bare name is left to the PATH search. With a path the directory is tested first, so a
  // missing directory gives 3 and a missing file in an existing one gives 2.
  if (program.find('/') == std::string::npos) return 0;
  std::filesystem::path p(program);
  std::filesystem::path dir = p.parent_path();
  struct stat st {};
  if (!dir.empty() && (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return 3;
  if (::stat(p.c_str(), &st) != 0) return 2;
  if (S_ISDIR(st.st_mode)) return 11;
  return 0;
}

}  // namespace

bool SplitCommandLine(const std::string& commandLine, std::vector<std::string>* argv) {
  gint argc = 0;
  gchar** parts = nullptr;
  GError* error = nullptr;
  if (!g_shell_parse_argv(commandLine.c_str(), &argc, &parts, &error)) {
    g_error_free(error);
    return false;
  }
  argv->assign(parts, parts + argc);
  g_strfreev(parts);
  return true;
}

unsigned SpawnCommandLine(const std::string& commandLine, int /*show*/) {
  // Caught before parsing, where a blank line would fail like bad quoting and give 1.
  if (commandLine.find_first_not_of(" \t\r\n") == std::string::npos) return 2;
  gint argc = 0;
  gchar** argv = nullptr;
  GError* error = nullptr;
  if (!g_shell_parse_argv(commandLine.c_str(), &argc, &argv, &error)) {
    g_error_free(error);
    return 1;  // unbalanced quotes: no program to name
  }
  unsigned code = CheckProgramPath(argv[0]);
  if (code == 0) {
    auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                          G_SPAWN_STDERR_TO_DEV_NULL | G_SPAWN_STDIN_FROM_DEV_NULL);
    GPid pid = 0;
    if (g_spawn_async(nullptr, argv, nullptr, flags, NewSession, nullptr, &pid, &error)) {
      // Stays within 33 to 32032, clear of the failure codes: pid 32010 gives 43. Different pids
      // can share a number, so it does not identify the process.
      code = 33 + static_cast<unsigned>(pid) % 32000;
    } else {
      code = CodeFor(error);
      g_error_free(error);
    }
  }
  g_strfreev(argv);
  return code;
}
