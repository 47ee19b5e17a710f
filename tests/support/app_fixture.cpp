/*
 * Gives tests a folder of their own, environment values that are put back, and the whole program
 * running on a scripted desktop. PlatformTest ties the platform to desk and dir, and AppTest runs
 * the program on top. StartApp has to come before Main and Arm, which reach the window through
 * app. What the run did is read back as plain strings, from the log file or from desk.Starts.
 */
#include "tests/support/app_fixture.h"

#include <sys/un.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/os/local_time.h"
#include "templates/control_ids.h"

namespace {

// mkdtemp writes the final name over the X characters in place, so tmpl has to be a mutable string
// and is itself the result.
std::filesystem::path MakeTemp(const std::filesystem::path& base) {
  std::string tmpl = (base / "tolvarek-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  return tmpl;
}

}  // namespace

TempDir::TempDir() : path_(MakeTemp(std::filesystem::temp_directory_path())) {}

// Room for the names the sockets inside take (a runtime folder's
// tolvarek/<device>-<inode>, a bus's name).
TempDir::TempDir(ForSockets) {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  // The template name takes 20 characters and its slash one, so with 48 kept free in a sun_path of
  // 108 bytes a base of 39 characters still fits (39 + 1 + 20 + 48 = 108) and one of 40 does not.
  if ((base / "tolvarek-test-XXXXXX").string().size() + 48 > sizeof(sockaddr_un::sun_path))
    base = "/tmp";
  path_ = MakeTemp(base);
}

TempDir::~TempDir() {
  // Errors go into ec and are dropped, since a destructor must not throw. An entry gets its
  // permissions before increment steps into it, so a closed folder can be listed by then.
  std::error_code ec;
  // Tests may leave read-only folders behind; open them up first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // getenv points into the environment, which setenv may change, so the old value is copied first.
  // had_ keeps an unset variable apart from an empty one.
  const char* was = std::getenv(name);
  had_ = was != nullptr;
  if (was) old_ = was;
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    ::setenv(name_.c_str(), old_.c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

PlatformTest::PlatformTest() {
  platform.launcher = &desk;
  platform.settingsDir = dir.Path();
  desk.SetNow(2026, 12, 22, 9, 0, 0);
}

PlatformTest::~PlatformTest() = default;

// Splits the text at CR LF, then opens a record at an empty line followed by a header. The lines
// "", "Log Entry -- x", "a", "" give one record holding "a" and "", as an empty line elsewhere is
// content. A missing log gives no records.
std::vector<std::vector<std::string>> PlatformTest::LogRecords() const {
  std::string text = ReadFile(Log());
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) throw std::runtime_error("log line without CR LF");
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  std::vector<std::vector<std::string>> records;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty() && i + 1 < lines.size() && lines[i + 1].rfind("Log Entry -- ", 0) == 0) {
      records.emplace_back();
      ++i;
      continue;
    }
    if (records.empty()) throw std::runtime_error("log text before the first record");
    records.back().push_back(lines[i]);
  }
  return records;
}

std::string PlatformTest::LogMessages() const {
  std::string out;
  for (const auto& r : LogRecords()) {
    if (!out.empty()) out += " | ";
    out += r.empty() ? "" : r[0];
  }
  return out;
}

AppTest::~AppTest() {
  app.reset();
}

TEventDialog& AppTest::StartApp(int cmdShow) {
  // The answer is queued before Start, because the notice comes up while it runs.
  desk.Answer("Tolvarek 1.0", IDOK);
  app = std::make_unique<TEventApp>("Tolvarek", cmdShow, platform, TEventDialog::Make);
  if (!app->Start()) throw std::runtime_error("the program did not start");
  return Main();
}

TEventDialog& AppTest::Main() const {
  // The cast is unchecked: it rests on StartApp passing TEventDialog::Make to the program.
  auto* w = static_cast<TEventDialog*>(app->MainWindow());
  if (!w) throw std::runtime_error("the main window is gone");
  return *w;
}

void AppTest::Arm(const std::string& command, const std::string& time, const std::string& date) {
  TEventDialog& w = Main();
  w.UserType(IdCommandBox, command);
  w.UserType(IdTimeEdit, time);
  w.UserType(IdDateEdit, date);
  w.UserPress(IdStart);
}

std::string AppTest::List(const std::vector<std::string>& entries) {
  std::string s = "[cmdlist]\n";
  for (size_t i = 0; i < entries.size(); ++i)
    s += "CmdList" + std::to_string(i + 1) + "=" + entries[i] + "\n";
  return s;
}

namespace {
std::vector<std::string> Starts(const ScriptedDesktop& desk, bool seconds) {
  std::vector<std::string> r;
  for (const auto& s : desk.Starts) {
    CivilTime c = ToCivil(s.at);
    char when[32];
    if (seconds)
      std::snprintf(when, sizeof when, "%02d/%02d %02d:%02d:%02d ", c.month, c.day, c.hour,
                    c.minute, c.second);
    else
      std::snprintf(when, sizeof when, "%02d/%02d %02d:%02d ", c.month, c.day, c.hour, c.minute);
    r.push_back(when + s.command);
  }
  return r;
}
}  // namespace

std::vector<std::string> AppTest::Started() const {
  return Starts(desk, true);
}
std::vector<std::string> AppTest::StartedByMinute() const {
  return Starts(desk, false);
}
