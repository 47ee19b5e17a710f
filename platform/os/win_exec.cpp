#include "platform/os/win_exec.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/os/call_output.h"
#include "platform/os/command_line.h"
#include "platform/os/program_ends.h"

extern char** environ;

namespace {

unsigned CodeFor(int error) {
  switch (error) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return 3;
    case EACCES:
    case EPERM:
    case ETXTBSY:
      return 5;
    case ENOMEM:
    case EAGAIN:
    case EMFILE:
    case ENFILE:
      return 8;
    case ENOEXEC:
    case ELIBBAD:
    case EISDIR:
      return 11;
    default:
      return 1;
  }
}

// For a program named by a path, tells a missing directory from a missing file.
unsigned CheckProgramPath(const std::string& program) {
  if (program.find('/') == std::string::npos) return 0;
  std::filesystem::path p(program);
  std::filesystem::path dir = p.parent_path();
  struct stat st {};
  if (!dir.empty() && (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return 3;
  if (::stat(p.c_str(), &st) != 0) return 2;
  if (S_ISDIR(st.st_mode)) return 11;
  return 0;
}

// Children whose reaper thread could not be started; reaped at the next start.
std::mutex leftoverLock;
std::vector<pid_t> leftovers;

void ReapLeftovers() {
  std::lock_guard<std::mutex> hold(leftoverLock);
  std::erase_if(leftovers, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

// The started program is our own child: one thread waits for that pid alone,
// so it leaves no zombie and no other child of the process is touched.
// How it ended goes to the main loop, which writes and shows it.
void Reap(pid_t pid, unsigned handle, std::shared_ptr<OutputCopy> output) {
  try {
    std::thread([pid, handle, output] {
      int status = 0;
      pid_t got;
      while ((got = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
      }
      if (got != pid) return;
      ProgramEnd end;
      end.handle = handle;
      if (WIFSIGNALED(status)) {
        end.signaled = true;
        end.number = WTERMSIG(status);
      } else if (WIFEXITED(status)) {
        end.number = WEXITSTATUS(status);
      } else {
        return;
      }
      // A child it left may hold the pipe open: its last lines are waited for a moment only.
      if (output) end.errorTail = output->WaitErrorTail(std::chrono::seconds(1));
      PostProgramEnd(end);
    }).detach();
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> hold(leftoverLock);
    leftovers.push_back(pid);
  }
}

// Variables as they were before Tolvarek set them for itself: name, and the
// whole "NAME=value" entry or nothing when it was unset.
std::mutex keptLock;
std::vector<std::pair<std::string, std::optional<std::string>>> kept;

// The environment for a started program: ours, with the kept variables as they were.
std::vector<char*> ProgramEnvironment(std::vector<std::string>* storage) {
  std::lock_guard<std::mutex> hold(keptLock);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    std::string_view entry = *e;
    bool replaced = false;
    for (const auto& [name, value] : kept)
      replaced = replaced || (entry.size() > name.size() && entry.substr(0, name.size()) == name &&
                              entry[name.size()] == '=');
    if (!replaced) env.push_back(*e);
  }
  storage->reserve(kept.size());
  for (const auto& [name, value] : kept)
    if (value) env.push_back(storage->emplace_back(*value).data());
  env.push_back(nullptr);
  return env;
}

// Starts argv[0], searched on PATH when it names no folder: 0 or an errno.
// pipes: the write ends that become its standard output and error, or -1.
int Spawn(const std::vector<std::string>& args, pid_t* pid, const int pipes[2]) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&files);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  if (pipes[0] >= 0) {
    posix_spawn_file_actions_adddup2(&files, pipes[0], 1);
    posix_spawn_file_actions_adddup2(&files, pipes[1], 2);
  } else {
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addclosefrom_np(&files, 3);
  // Whatever we block or ignore (signals we handle ourselves) is not the program's.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<std::string> storage;
  std::vector<char*> env = ProgramEnvironment(&storage);
  int error = ::posix_spawnp(pid, argv[0], &files, &attr, argv.data(), env.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&files);
  return error;
}

}  // namespace

void KeepForStartedPrograms(const char* name) {
  std::lock_guard<std::mutex> hold(keptLock);
  for (const auto& k : kept)
    if (k.first == name) return;
  const char* value = std::getenv(name);
  kept.emplace_back(
      name, value ? std::optional<std::string>(std::string(name) + "=" + value) : std::nullopt);
}

unsigned SpawnCommandLine(const std::string& commandLine, int /*show*/, int* started,
                          const std::filesystem::path& output) {
  if (commandLine.find_first_not_of(" \t\r\n") == std::string::npos) return 2;
  std::vector<std::string> argv;
  if (!SplitCommandLine(commandLine, &argv)) return 1;  // unbalanced quotes: no program to name
  ReapLeftovers();
  if (unsigned code = CheckProgramPath(argv[0])) return code;
  pid_t pid = 0;
  // Output that cannot be kept (no pipe) goes where it always went.
  OutputPipes pipes;
  if (!output.empty()) pipes = OpenOutputPipes();
  int writeEnds[2] = {pipes.outWrite, pipes.errWrite};
  int error = Spawn(argv, &pid, writeEnds);
  std::shared_ptr<OutputCopy> copy;
  if (pipes.outWrite >= 0) copy = CopyOutput(std::move(pipes), output, error == 0);
  if (error) return CodeFor(error);
  unsigned handle = 33 + static_cast<unsigned>(pid) % 32000;
  Reap(pid, handle, copy);
  if (started) *started = pid;
  return handle;
}

Launcher& SpawnLauncher() {
  struct Spawn : Launcher {
    unsigned Start(const std::string& commandLine, int show, int* started,
                   const std::filesystem::path& output) override {
      return SpawnCommandLine(commandLine, show, started, output);
    }
  };
  static Spawn spawn;
  return spawn;
}

bool OpenWithDesktop(const std::filesystem::path& file) {
  std::string path = file.string();
  char* argv[] = {const_cast<char*>("xdg-open"), path.data(), nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int error = ::posix_spawnp(&pid, argv[0], &files, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  if (error) return false;
  // Reaped on a thread of its own, so that it leaves no zombie.
  try {
    std::thread([pid] {
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> hold(leftoverLock);
    leftovers.push_back(pid);
  }
  return true;
}
