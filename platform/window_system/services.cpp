/*
 * Carries out the program's service calls on the platform of the caller's application. A call
 * finds the application through ServicesApp() and its Platform through GetPlatform(), then works
 * on the desktop, timer queue, launcher or profile store held there. Profile calls turn a bare
 * file name into a path in the settings directory before asking the store. ProfileBatch opens a
 * batch on that same store and ends it once, on Commit or at destruction.
 */
#include "platform/window_system/services.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/os/local_time.h"
#include "platform/window_system/application.h"
#include "platform/window_system/message_box.h"
#include "platform/window_system/viewer_window.h"
#include "platform/window_system/window.h"

namespace {

std::filesystem::path ProfilePath(const Services& s, std::string_view file) {
  return s.GetWindowsDirectory() / std::string(file);
}

}  // namespace

// Throws rather than returning null, so the other methods use the result unchecked. Some call it
// only for this check before they dereference ServicesApp().
Platform& Services::GetPlatform() const {
  TApplication* app = ServicesApp();
  if (!app) throw std::logic_error("a window made without an application");
  return app->GetPlatform();
}

// A null window, id 0 or a timer the desktop cannot give returns 0 before the queue is touched.
unsigned Services::SetTimer(TWindow* w, unsigned id, unsigned periodMs) const {
  Platform& p = GetPlatform();
  if (!w || id == 0 || !p.desktop->TimerAvailable(*w, id)) return 0;
  // The start time comes from the desktop, whose Now() is also what the message loop fires timers
  // by; the platform's clock may be set to another one.
  p.timers.Set(w, id, periodMs, p.desktop->Now());
  p.desktop->TimersChanged();
  return id;
}

// The desktop hears of it only when a timer was really removed; killing an unknown one returns
// false and changes nothing.
bool Services::KillTimer(TWindow* w, unsigned id) const {
  Platform& p = GetPlatform();
  bool had = p.timers.Kill(w, id);
  if (had) p.desktop->TimersChanged();
  return had;
}

int Services::MessageBox(TWindow* owner, const std::string& text, const std::string& caption,
                         unsigned style) const {
  GetPlatform();
  TApplication& app = *ServicesApp();
  // While the program ends on a signal nobody is asked anything.
  if (app.Terminating()) return IDCANCEL;
  // A box is a dialog like any other, over its owner (disabled meanwhile).
  return app.ExecDialog(std::make_unique<TMessageBox>(app, owner, text, caption, style));
}

void Services::MessageBeep(unsigned kind) const {
  Desktop& desk = *GetPlatform().desktop;
  if ((kind & MB_ICONMASK) == MB_ICONEXCLAMATION)
    desk.WarningBeep();
  else
    desk.Beep();
}

void Services::ShowWindow(TWindow* w, int cmd) const {
  if (!w) return;
  Desktop& desk = *GetPlatform().desktop;
  // Where no window can be minimized, the window is shown and recorded as shown.
  if (cmd == SW_SHOWMINIMIZED && !desk.Capabilities().minimize) cmd = SW_SHOWNORMAL;
  // The state is recorded before the desktop acts, and a minimized window still counts as visible.
  WindowState::SetVisible(*w, cmd != SW_HIDE, cmd == SW_SHOWMINIMIZED);
  desk.ShowWindow(*w, cmd);
}

void Services::Notify(const std::string& summary, const std::string& body,
                      const std::filesystem::path& output) const {
  GetPlatform().desktop->Notify(summary, body, output);
}

void Services::SetTrayStatus(const std::string& tooltip) const {
  Platform& p = GetPlatform();
  // An unchanged text stops here, so callers may set it as often as they like without the desktop
  // being told again.
  if (p.trayStatus == tooltip) return;
  p.trayStatus = tooltip;
  p.desktop->TrayChanged(tooltip);
}

const std::string& Services::TrayStatus() const {
  return GetPlatform().trayStatus;
}

void Services::SetTrayCloseCommand(int id) const {
  GetPlatform().trayCloseCommand = id;
}

int Services::TrayCloseCommand() const {
  return GetPlatform().trayCloseCommand;
}

// Commands other than these two do nothing, and the window and data arguments are not used.
void Services::WinHelp(TWindow*, const std::string& file, unsigned command, unsigned long) const {
  GetPlatform();
  if (command == HELP_QUIT) TViewerWindow::CloseHelp(*ServicesApp());
  if (command == HELP_INDEX) TViewerWindow::OpenHelp(*ServicesApp(), file);
}

DesktopCaps Services::DesktopCapabilities() const {
  return GetPlatform().desktop->Capabilities();
}

LocalMillis Services::LocalNow() const {
  return GetPlatform().clock->Now();
}

bool Services::ViewTextFile(const std::filesystem::path& file) const {
  GetPlatform();
  // True means that a viewer window was returned for the file.
  return TViewerWindow::OpenFile(*ServicesApp(), file) != nullptr;
}

bool Services::MayWriteIn(const std::filesystem::path& dir) const {
  return GetPlatform().profiles.MayWriteIn(dir);
}

unsigned Services::WinExec(const std::string& commandLine, int show,
                           const std::filesystem::path& output) const {
  Platform& p = GetPlatform();
  int started = 0;
  unsigned result = p.launcher->Start(commandLine, show, &started, output);
  // started stays 0 unless the launcher fills it in, and without it there is no program to name to
  // the desktop. Minimizing is left out of the result: a successful start is reported either way.
  if (result > 32 && started > 0 && show == SW_SHOWMINIMIZED &&
      p.desktop->Capabilities().startMinimized)
    p.desktop->MinimizeProgram(started);
  return result;
}

std::filesystem::path Services::GetWindowsDirectory() const {
  return GetPlatform().settingsDir;
}

int Services::GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                                   std::string_view file) const {
  const std::string_view* v = GetPlatform().profiles.Get(ProfilePath(*this, file), section, key);
  // A missing key or one with nothing after '=' gives the default.
  if (!v || v->find_first_not_of(" \t") == std::string_view::npos) return def;
  // The test above found a non-blank character, so trimming leaves at least one.
  std::string_view s = v->substr(v->find_first_not_of(" \t"));
  s = s.substr(0, s.find_last_not_of(" \t") + 1);
  // One pair of matching quotes around the value is no part of it: "1" is 1.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
    s = s.substr(1, s.size() - 2);
    // With only blanks between the quotes the search gives npos, and min turns that into removing
    // the whole rest. Such a value, like an empty pair of quotes, is 0 and not the default.
    s.remove_prefix(std::min(s.size(), s.find_first_not_of(" \t")));
    if (s.empty()) return 0;
  }
  // Leading blanks, a sign and digits; anything else ends the number, and no digit is 0.
  bool negative = s.front() == '-';
  if (s.front() == '-' || s.front() == '+') s.remove_prefix(1);
  long long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    // Capping at each step keeps n * 10 far from overflow and the result within an int:
    // 12345678901 becomes 1000000000.
    n = std::min(n * 10 + (c - '0'), 1000000000LL);
  }
  return static_cast<int>(negative ? -n : n);
}

size_t Services::GetPrivateProfileString(std::string_view section, std::string_view key,
                                         std::string_view def, char* buffer, size_t size,
                                         std::string_view file) const {
  // With no room even for the NUL the buffer is left alone; this also keeps size - 1 from wrapping
  // around. With size 4, "hello" is stored as "hel" and 3 is returned.
  if (size == 0) return 0;
  std::string v = GetPrivateProfileString(section, key, def, file);
  size_t n = std::min(v.size(), size - 1);
  std::memcpy(buffer, v.data(), n);
  buffer[n] = '\0';
  return n;
}

std::string Services::GetPrivateProfileString(std::string_view section, std::string_view key,
                                              std::string_view def, std::string_view file) const {
  const std::string_view* v = GetPlatform().profiles.Get(ProfilePath(*this, file), section, key);
  // A key found with an empty value gives an empty string, not def, unlike GetPrivateProfileInt.
  return std::string(v ? *v : def);
}

bool Services::WritePrivateProfileString(std::string_view section, std::string_view key,
                                         std::string_view value, std::string_view file) const {
  return GetPlatform().profiles.Set(ProfilePath(*this, file), section, key, value);
}

std::string Services::ProfileRefusal(std::string_view file) const {
  const std::string* why = GetPlatform().profiles.Refusal(ProfilePath(*this, file));
  return why ? *why : std::string();
}

std::string Services::FileRefusal(const std::filesystem::path& file) const {
  return GetPlatform().profiles.Unsafe(file);
}

FileSystem& Services::Files() const {
  return GetPlatform().profiles.Files();
}

std::string Services::DateText() const {
  return DateTextAt(LocalNow());
}

std::string Services::ClockText() const {
  return ClockTextAt(LocalNow());
}

// store_ is declared before batch_ and so is set first, as opening the batch needs it. It refers
// to the platform's own store, so the batch must end before the platform does.
ProfileBatch::ProfileBatch(const Services& on, std::string_view file)
    : store_(on.GetPlatform().profiles), batch_(store_.BeginBatch(ProfilePath(on, file))) {}

// Writes what was not committed, but has no way to report a failure; call Commit to learn of one.
ProfileBatch::~ProfileBatch() {
  if (!done_) Commit();
}

bool ProfileBatch::Commit(std::string* error) {
  if (done_) return true;
  // Set before the write, so a failed one is not tried again by the destructor. Later calls return
  // true at once, so only the first tells whether the file was written.
  done_ = true;
  bool ok = store_.EndBatch(batch_);
  if (!ok && error) *error = store_.LastError();
  return ok;
}

std::string DateTextAt(LocalMillis t) {
  CivilTime c = ToCivil(t);
  char buf[16];
  // The year is cut to two digits, and the added 100 keeps the remainder from going negative: 2005
  // gives 05, and 1899 gives -1 + 100 = 99.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", c.month, c.day,
                ((c.year - 1900) % 100 + 100) % 100);
  return buf;
}

std::string ClockTextAt(LocalMillis t) {
  CivilTime c = ToCivil(t);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", c.hour, c.minute, c.second);
  return buf;
}
