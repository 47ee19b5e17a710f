#include "platform/os/autostart.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/os/file_system.h"

namespace {

// The running program, so that a build outside PATH starts itself at login.
// The Qt program is run by the terminal program, which the entry names, so
// that a login without a display still starts.
std::filesystem::path ThisProgram() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "tolvarek";
  if (self.filename() != "tolvarek-qt") return self;
  std::filesystem::path beside = self.parent_path() / "tolvarek";
  if (std::filesystem::exists(beside, ec)) return beside;
  return (self.parent_path() / TOLVAREK_PROGRAM).lexically_normal();
}

// A value's string-level escapes: a backslash doubled, control characters
// as \n \t \r, a leading blank as \s.
std::string StringValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\r')
      out += "\\r";
    else if (c == ' ' && out.empty())
      out += "\\s";
    else
      out += c;
  }
  return out;
}

// One Exec argument: quoted when it holds a reserved character, with the
// quote, backquote, dollar and backslash escaped inside the quotes; a % is
// doubled wherever it stands, since the launcher reads %f, %u and the like
// as field codes.
std::string ExecArgument(const std::string& arg) {
  bool plain = !arg.empty();
  for (unsigned char c : arg)
    if (c < 32 || c == 127 || std::strchr(" \"'\\><~|&;$*?#()`", c)) plain = false;
  std::string quoted = plain ? "" : "\"";
  for (char c : arg) {
    if (!plain && std::strchr("\"`$\\", c)) quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';
  }
  if (!plain) quoted += '"';
  return quoted;
}

}  // namespace

std::filesystem::path AutostartEntryPath() {
  std::filesystem::path config = ConfigHome();
  return (config.empty() ? std::filesystem::path("/.config") : config) / "autostart" /
         "tolvarek.desktop";
}

std::string AutostartEntryText(const std::filesystem::path& programPath) {
  const std::string path = programPath.string();
  // GLib's launchers look for the Exec program before they expand %%, so a
  // path with a % in it is handed to env, which they find.
  const std::string exec =
      (path.find('%') != std::string::npos ? "/usr/bin/env " : "") + ExecArgument(path);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tolvarek\n"
         "Comment=Arms the next event of Tolvarek at login\n"
         "TryExec=" +
         StringValue(path) +
         "\n"
         "Exec=" +
         StringValue(exec) +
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
  std::filesystem::path target = LinkTarget(entry);
  if (!MakeDirectories(target.parent_path(), error)) return false;
  std::string why;
  if (WriteFileAtomically(target, AutostartEntryText(ThisProgram()), &why)) return true;
  if (error) *error = why;
  return false;
}
