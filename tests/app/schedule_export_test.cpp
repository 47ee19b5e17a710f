// "tolvarek --export": the list as the system's timers and as a crontab,
// checked by systemd's own tools where they run.
#include "app/schedule_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/local_time.h"
#include "platform/window_system/services.h"
#include "tests/support/app_fixture.h"

namespace {

// A program's standard output and its exit status.
std::string Output(const std::string& command, int* status) {
  std::string out;
  std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) {
    *status = -1;
    return out;
  }
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  int raw = ::pclose(p);
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// systemd-analyze calendar's moments, as MM/DD/YY  HH:MM.
std::vector<std::string> Moments(const std::string& output) {
  std::vector<std::string> out;
  for (size_t at = 0; (at = output.find(" 20", at)) != std::string::npos; ++at) {
    // "... Mon 2027-01-04 07:30:00 UTC" after "Next elapse:" or "Iter. #N:"
    size_t line = output.rfind('\n', at);
    std::string head = output.substr(line == std::string::npos ? 0 : line + 1,
                                     at - (line == std::string::npos ? 0 : line + 1));
    if (head.find("Next elapse:") == std::string::npos && head.find("Iter. #") == std::string::npos)
      continue;
    std::string s = output.substr(at + 1, 16);
    if (s.size() < 16 || s[4] != '-' || s[10] != ' ') continue;
    out.push_back(s.substr(5, 2) + "/" + s.substr(8, 2) + "/" + s.substr(2, 2) + "  " +
                  s.substr(11, 5));
  }
  return out;
}

struct Form {
  const char* name;
  std::string entry;
  std::string calendar;
  std::string crontab;
};

// Every form an entry takes; the dated one two days ahead of the clock.
std::vector<Form> Forms() {
  std::string day = DateTextAt(SystemLocalNow() + 2 * 86400000LL);
  std::string iso = "20" + day.substr(6, 2) + "-" + day.substr(0, 2) + "-" + day.substr(3, 2);
  return {
      {"every day", "+00/00/00  07:30  true", "*-*-* 07:30:00", "30 7 * * * /usr/bin/true"},
      {"weekdays", "*Mo-Fr     07:30  true", "Mon..Fri *-*-* 07:30:00",
       "30 7 * * 1-5 /usr/bin/true"},
      {"weekend", "*Sa,Su     23:05  true", "Sat,Sun *-*-* 23:05:00", "5 23 * * 0,6 /usr/bin/true"},
      {"some days", "*Mo-We,Fr  00:00  true", "Mon..Wed,Fri *-*-* 00:00:00",
       "0 0 * * 1-3,5 /usr/bin/true"},
      {"monthly", "***/15/**  07:30  true", "*-*-15 07:30:00", "30 7 15 * * /usr/bin/true"},
      {"yearly", "*12/24/**  18:45  true", "*-12-24 18:45:00", "45 18 24 12 * /usr/bin/true"},
      {"dated", "=" + day + "  07:30  true", iso + " 07:30:00",
       "# " + day +
           " 07:30 true: cron cannot run a job on one date only; tolvarek --export "
           "systemd can"},
  };
}

TEST(ScheduleExportTest, EachFormHasItsCalendarAndCrontabLine) {
  int year = ToCivil(SystemLocalNow()).year;
  for (const Form& f : Forms()) {
    EXPECT_EQ(CalendarOf(f.entry, year), f.calendar) << f.name;
    EXPECT_EQ(CrontabLine(f.entry, {"/usr/bin/true"}), f.crontab) << f.name;
  }
  EXPECT_EQ(CalendarOf("+00/00/00  7:30  true", year), std::nullopt) << "not an entry's layout";
}

TEST(ScheduleExportTest, CommandsAreSplitAsAStartSplitsThemAndQuotedForEachEngine) {
  std::vector<std::string> argv;
  std::string why;
  ASSERT_TRUE(
      ExportedCommand("true 'two words' 100% $HOME \"a\\\"b\" ;", "/nowhere:/usr/bin", &argv, &why))
      << why;
  EXPECT_EQ(argv,
            (std::vector<std::string>{"/usr/bin/true", "two words", "100%", "$HOME", "a\"b", ";"}));
  EXPECT_EQ(UnitFileCommand(argv),
            "\"/usr/bin/true\" \"two words\" \"100%%\" \"$$HOME\" \"a\\\"b\" \";\"");
  EXPECT_EQ(CrontabLine("+00/00/00  07:30  x", argv),
            "30 7 * * * /usr/bin/true 'two words' '100\\%' '$HOME' 'a\"b' ';'");
  EXPECT_FALSE(ExportedCommand("no-such-program-here", "/usr/bin", &argv, &why));
  EXPECT_EQ(why, "the program no-such-program-here is not found on PATH");
}

// The engines themselves judge: systemd-analyze verify takes the units, and
// its calendar gives the next five moments that --upcoming lists (Recycle
// List on, nothing armed: the list's calls from tomorrow on).
TEST(ScheduleExportTest, SystemdAcceptsTheUnitsAndAgreesWithUpcoming) {
  int status = 0;
  Output("systemd-analyze --version", &status);
  if (status != 0) GTEST_SKIP() << "systemd-analyze cannot run here";
  for (const Form& f : Forms()) {
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0700);
    ScopedEnv home("TOLVAREK_HOME", dir.Path().c_str());
    WriteFile(dir.Path() / "Tolvarek.INI",
              "[options]\nRecycleList=1\n[cmdlist]\nCmdList1=" + f.entry + "\n");
    ::chmod((dir.Path() / "Tolvarek.INI").c_str(), 0600);
    std::filesystem::path units = dir.Path() / "units";
    std::filesystem::create_directory(units);
    std::vector<std::string> upcoming, moments;
    // Both read the clock: done again if the day changed between them.
    for (int round = 0; round < 2; ++round) {
      std::string today = DateTextAt(SystemLocalNow());
      RequestAnswer refused;
      std::unique_ptr<ScheduleHolder> file = FileSchedule(&refused);
      ASSERT_TRUE(file) << refused.err;
      RequestAnswer a = ExportSystemd(file->Entries(), file->App().CurrentYear(), units);
      ASSERT_EQ(a.status, 0) << f.name << ": " << a.err;
      upcoming.clear();
      for (const UpcomingCall& c : file->Upcoming(5)) upcoming.push_back(c.date + "  " + c.time);
      std::string timer = ReadFile(units / "tolvarek-1.timer");
      size_t at = timer.find("OnCalendar=") + 11;
      std::string calendar = timer.substr(at, timer.find('\n', at) - at);
      EXPECT_EQ(calendar, f.calendar) << f.name;
      // The last second of today: a call at 00:00 tomorrow is still to come.
      std::string base = "20" + today.substr(6, 2) + "-" + today.substr(0, 2) + "-" +
                         today.substr(3, 2) + " 23:59:59";
      moments =
          Moments(Output("systemd-analyze calendar --iterations=5 --base-time=" + Quoted(base) +
                             " " + Quoted(calendar),
                         &status));
      if (DateTextAt(SystemLocalNow()) == today) break;
    }
    std::string verified =
        Output("systemd-analyze verify " + Quoted((units / "tolvarek-1.timer").string()), &status);
    EXPECT_EQ(status, 0) << f.name << ": " << verified;
    EXPECT_EQ(verified, "") << f.name;
    EXPECT_NE(ReadFile(units / "tolvarek-1.timer").find("\nPersistent=true\n"), std::string::npos);
    EXPECT_NE(ReadFile(units / "tolvarek-1.service").find("\nExecStart=\"/usr/bin/true\"\n"),
              std::string::npos);
    EXPECT_FALSE(upcoming.empty()) << f.name;
    EXPECT_EQ(moments, upcoming) << f.name;
  }
}

}  // namespace

// Exported again after an entry went, the folder holds no timer for it: only
// units an export wrote go, and the user's own files stay byte for byte.
TEST(ScheduleExportTest, AnEarlierExportsUnitsForEntriesNoLongerThereGo) {
  TempDir dir;
  const std::vector<std::string> three = {"+00/00/00  07:30  true", "+00/00/00  08:00  true",
                                          "+00/00/00  09:00  true"};
  ASSERT_EQ(ExportSystemd(three, 2027, dir.Path()).status, 0);
  const std::string mine = "[Unit]\nDescription=my own\n";
  WriteFile(dir.Path() / "tolvarek-9.timer", mine);
  WriteFile(dir.Path() / "other.timer", mine);
  // One entry removed, another refused: neither keeps the timer it had.
  RequestAnswer a = ExportSystemd({three[0], "+00/00/00  25:00  true"}, 2027, dir.Path());
  EXPECT_EQ(a.status, 1) << a.err;
  std::vector<std::string> names;
  for (const auto& f : std::filesystem::directory_iterator(dir.Path()))
    names.push_back(f.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"other.timer", "tolvarek-1.service",
                                             "tolvarek-1.timer", "tolvarek-9.timer"}));
  EXPECT_EQ(ReadFile(dir.Path() / "tolvarek-9.timer"), mine);
  EXPECT_EQ(ReadFile(dir.Path() / "other.timer"), mine);
}
