#include "platform/window_system/services.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/os/local_time.h"
#include "platform/os/win_exec.h"
#include "platform/window_system/application.h"
#include "platform/window_system/window.h"

namespace {
Platform* current = nullptr;

std::filesystem::path ProfilePath(std::string_view file) {
  return GetWindowsDirectory() / std::string(file);
}
}  // namespace

PlatformScope::PlatformScope(Platform& p) : previous_(current) {
  current = &p;
}
PlatformScope::~PlatformScope() {
  current = previous_;
}

Platform& Sys() {
  if (!current) throw std::logic_error("no platform is current");
  return *current;
}

bool HasPlatform() {
  return current != nullptr;
}

unsigned SetTimer(TWindow* w, unsigned id, unsigned periodMs) {
  Platform& p = Sys();
  if (!w || id == 0 || !p.desktop->TimerAvailable(*w, id)) return 0;
  p.timers.Set(w, id, periodMs, p.desktop->Now());
  p.desktop->TimersChanged();
  return id;
}

bool KillTimer(TWindow* w, unsigned id) {
  Platform& p = Sys();
  bool had = p.timers.Kill(w, id);
  if (had) p.desktop->TimersChanged();
  return had;
}

int MessageBox(TWindow* owner, const std::string& text, const std::string& caption,
               unsigned style) {
  Platform& p = Sys();
  // While the program ends on a signal nobody is asked anything.
  if (p.app && p.app->Terminating()) return IDCANCEL;
  if (owner) WindowState::Enable(*owner, false);
  struct Reenable {
    TWindow* w;
    ~Reenable() {
      if (w) WindowState::Enable(*w, true);
    }
  } reenable{owner};
  return p.desktop->MessageBox(owner, text, caption, style);
}

void MessageBeep(unsigned kind) {
  if ((kind & MB_ICONMASK) == MB_ICONEXCLAMATION)
    Sys().desktop->WarningBeep();
  else
    Sys().desktop->Beep();
}

void ShowWindow(TWindow* w, int cmd) {
  if (!w) return;
  // Where no window can be minimized, the window is shown and recorded as shown.
  if (cmd == SW_SHOWMINIMIZED && !Sys().desktop->Capabilities().minimize) cmd = SW_SHOWNORMAL;
  WindowState::SetVisible(*w, cmd != SW_HIDE, cmd == SW_SHOWMINIMIZED);
  Sys().desktop->ShowWindow(*w, cmd);
}

void Notify(const std::string& summary, const std::string& body) {
  Sys().desktop->Notify(summary, body);
}

void SetTrayStatus(const std::string& tooltip) {
  Platform& p = Sys();
  if (p.trayStatus == tooltip) return;
  p.trayStatus = tooltip;
  if (p.desktop) p.desktop->TrayChanged(tooltip);
}

const std::string& TrayStatus() {
  return Sys().trayStatus;
}

void SetTrayCloseCommand(int id) {
  Sys().trayCloseCommand = id;
}

int TrayCloseCommand() {
  return Sys().trayCloseCommand;
}

void WinHelp(TWindow* w, const std::string& file, unsigned command, unsigned long) {
  Sys().desktop->Help(w, file, command);
}

DesktopCaps DesktopCapabilities() {
  return Sys().desktop->Capabilities();
}

LocalMillis LocalNow() {
  return Sys().desktop->Now();
}

bool ViewTextFile(const std::filesystem::path& file) {
  return Sys().desktop->ViewTextFile(file);
}

bool MayWriteIn(const std::filesystem::path& dir) {
  return Sys().profiles.MayWriteIn(dir);
}

unsigned WinExec(const std::string& commandLine, int show) {
  Platform& p = Sys();
  if (p.launcher) return p.launcher->Start(commandLine, show);
  int started = 0;
  unsigned result = SpawnCommandLine(commandLine, show, &started);
  if (result > 32 && show == SW_SHOWMINIMIZED && p.desktop->Capabilities().startMinimized)
    p.desktop->MinimizeProgram(started);
  return result;
}

std::filesystem::path GetWindowsDirectory() {
  if (HasPlatform() && !Sys().settingsDir.empty()) return Sys().settingsDir;
  if (const char* home = std::getenv("TOLVAREK_HOME"); home && *home) return home;
  if (std::filesystem::path config = ConfigHome(); !config.empty()) return config / "tolvarek";
  return std::filesystem::path(".tolvarek");
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                         std::string_view file) {
  const std::string_view* v = Sys().profiles.Get(ProfilePath(file), section, key);
  // A missing key or one with nothing after '=' gives the default.
  if (!v || v->find_first_not_of(" \t") == std::string_view::npos) return def;
  // Leading blanks, a sign and digits; anything else ends the number, and no digit is 0.
  std::string_view s = v->substr(v->find_first_not_of(" \t"));
  bool negative = s.front() == '-';
  if (s.front() == '-' || s.front() == '+') s.remove_prefix(1);
  long long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    n = std::min(n * 10 + (c - '0'), 1000000000LL);
  }
  return static_cast<int>(negative ? -n : n);
}

size_t GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                               char* buffer, size_t size, std::string_view file) {
  if (size == 0) return 0;
  std::string v = GetPrivateProfileString(section, key, def, file);
  size_t n = std::min(v.size(), size - 1);
  std::memcpy(buffer, v.data(), n);
  buffer[n] = '\0';
  return n;
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, std::string_view file) {
  const std::string_view* v = Sys().profiles.Get(ProfilePath(file), section, key);
  return std::string(v ? *v : def);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view file) {
  return Sys().profiles.Set(ProfilePath(file), section, key, value);
}

std::string ProfileRefusal(std::string_view file) {
  const std::string* why = Sys().profiles.Refusal(ProfilePath(file));
  return why ? *why : std::string();
}

FileSystem& Files() {
  return Sys().profiles.Files();
}

ProfileBatch::ProfileBatch(std::string_view file)
    : batch_(Sys().profiles.BeginBatch(ProfilePath(file))) {}

ProfileBatch::~ProfileBatch() {
  if (!done_) Commit();
}

bool ProfileBatch::Commit(std::string* error) {
  if (done_) return true;
  done_ = true;
  bool ok = Sys().profiles.EndBatch(batch_);
  if (!ok && error) *error = Sys().profiles.LastError();
  return ok;
}

std::string DateText() {
  CivilTime c = ToCivil(Sys().desktop->Now());
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", c.month, c.day,
                ((c.year - 1900) % 100 + 100) % 100);
  return buf;
}

std::string ClockText() {
  CivilTime c = ToCivil(Sys().desktop->Now());
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", c.hour, c.minute, c.second);
  return buf;
}
