#include "tests/support/app_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tolvarek-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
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

PlatformTest::PlatformTest() : scope_(platform) {
  platform.desktop = &desk;
  platform.launcher = &desk;
  platform.settingsDir = dir.Path();
  desk.SetNow(2026, 12, 22, 9, 0, 0);
}

PlatformTest::~PlatformTest() = default;

AppTest::~AppTest() { app.reset(); }

TEventDialog& AppTest::StartApp(int cmdShow) {
  desk.Answer("Tolvarek 1.0", IDOK);
  app = std::make_unique<TEventApp>("Tolvarek", cmdShow);
  if (!app->Start()) throw std::runtime_error("the program did not start");
  return Main();
}

TEventDialog& AppTest::Main() const {
  auto* w = static_cast<TEventDialog*>(app->MainWindow());
  if (!w) throw std::runtime_error("the main window is gone");
  return *w;
}

void AppTest::Arm(const std::string& command, const std::string& time, const std::string& date) {
  TEventDialog& w = Main();
  w.UserType(700, command);
  w.UserType(301, time);
  w.UserType(302, date);
  w.UserPress(400);
}
