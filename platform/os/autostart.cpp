#include "platform/os/autostart.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/os/profile.h"

namespace {

std::filesystem::path ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/") / ".config";
}

// The running program, so that a build outside PATH starts itself at login.
std::filesystem::path ThisProgram() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path("tolvarek") : self;
}

// One Exec argument: quoted when it holds a blank or a reserved character,
// then the backslashes doubled once more for the entry's string level.
std::string ExecArgument(const std::string& arg) {
  bool plain = !arg.empty();
  for (char c : arg)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+,:@%", c)))
      plain = false;
  if (plain) return arg;
  std::string quoted = "\"";
  for (char c : arg) {
    if (std::strchr("\"`$\\", c)) quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string out;
  for (char c : quoted) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::filesystem::path AutostartEntryPath() {
  return ConfigHome() / "autostart" / "tolvarek.desktop";
}

std::string AutostartEntryText(const std::filesystem::path& programPath) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tolvarek\n"
         "Comment=Arms the next event of Tolvarek at login\n"
         "Exec=" +
         ExecArgument(programPath.string()) +
         " --start\n"
         "Icon=tolvarek\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEnabled() {
  std::error_code ec;
  std::filesystem::path entry = AutostartEntryPath();
  if (!std::filesystem::is_regular_file(entry, ec)) return false;
  std::ifstream in(entry);
  std::string line;
  // An entry that the desktop's own settings switched off counts as off.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") return false;
  }
  return true;
}

bool SetAutostart(bool on, std::string* error) {
  std::filesystem::path entry = AutostartEntryPath();
  if (!on) {
    if (::unlink(entry.c_str()) == 0 || errno == ENOENT) return true;
    if (error) *error = entry.string() + ": " + std::strerror(errno);
    return false;
  }
  if (!MakeDirectories(entry.parent_path(), error)) return false;
  return WriteFileAtomically(entry, AutostartEntryText(ThisProgram()), error);
}
