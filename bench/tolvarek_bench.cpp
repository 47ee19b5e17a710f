// Tolvarek's own work measured beside its peers and its limits, in one run,
// with the ratios printed as one table at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSettings>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "app/event_app.h"
#include "app/schedule_request.h"
#include "call/activity_log.h"
#include "platform/headless/scripted_desktop.h"
#include "platform/os/file_tail.h"
#include "platform/os/profile.h"
#include "platform/window_system/services.h"
#include "platform/window_system/text_view.h"
#include "platform/window_system/viewer_window.h"
#include "scheduler/event_clock.h"
#include "scheduler/upcoming.h"
#include "ui/event_dialog.h"

namespace fs = std::filesystem;

namespace {

fs::path BenchDir() {
  static fs::path dir = [] {
    std::string t = (fs::temp_directory_path() / "tolvarek-bench-XXXXXX").string();
    if (!::mkdtemp(t.data())) std::abort();
    return fs::path(t);
  }();
  return dir;
}

std::string Entry(int i) {
  char e[100];
  std::snprintf(e, sizeof e, "=%02d/%02d/27  %02d:%02d  /usr/bin/program-%d --option value",
                i % 12 + 1, i % 28 + 1, i % 24, i % 60, i);
  return e;
}

// A settings file of n entries in a folder of its own; the same bytes every time.
fs::path SettingsFolder(int n) {
  fs::path dir = BenchDir() / ("list" + std::to_string(n));
  if (fs::exists(dir / "Tolvarek.INI")) return dir;
  fs::create_directories(dir);
  std::ofstream out(dir / "Tolvarek.INI", std::ios::binary);
  out << "[options]\nClockFast=1\nMaxList=" << n << "\n\n[cmdlist]\n";
  for (int i = 1; i <= n; ++i) out << "CmdList" << i << "=" << Entry(i) << "\n";
  return dir;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A whole program on the headless back end, started on the settings of dir.
struct Program {
  explicit Program(const fs::path& dir) {
    platform.launcher = &desk;
    platform.settingsDir = dir;
    desk.AlwaysAnswer("Tolvarek 1.0", IDOK);
    app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL, platform, TEventDialog::Make);
    app->Start();
  }
  TEventDialog& Main() { return *static_cast<TEventDialog*>(app->MainWindow()); }
  ScriptedDesktop desk;
  Platform platform{desk};
  std::unique_ptr<TEventApp> app;
};

// The settings folder of p, saved once in the list's sorted order: what
// follows measures saves of a file that already holds the list.
void FirstSave(Program& p) {
  std::string error;
  p.app->SaveShownList(&error);
}

// The program's own layout, as a first save with the default MaxList leaves
// it (the list, a blank line, the options), with MaxList raised to n by hand.
std::string OwnLayout(int n) {
  std::string s = "[cmdlist]\n";
  for (int i = 1; i <= 10; ++i) s += "CmdList" + std::to_string(i) + "=" + Entry(i) + "\n";
  return s +
         "\n[options]\nClockFast=1\nIconize=0\nRunList=0\nRecycleList=0\nWarnPreEvent=1\n"
         "WarnPostEvent=1\nUseSound=0\nActLog=0\nMaxList=" +
         std::to_string(n) + "\n";
}

// A folder of its own holding OwnLayout(n), to be written.
fs::path OwnLayoutFolder(int n, const std::string& name) {
  fs::path dir = BenchDir() / (name + std::to_string(n));
  fs::create_directories(dir);
  std::ofstream(dir / "Tolvarek.INI", std::ios::binary | std::ios::trunc) << OwnLayout(n);
  return dir;
}

// The window's list made the n entries.
void FillList(Program& p, int n) {
  TComboBox* box = p.Main().CommandBox;
  while (box->GetCount() > 0) box->DeleteString(box->GetCount() - 1);
  std::vector<std::string> list;
  for (int i = 1; i <= n; ++i) list.push_back(Entry(i));
  box->Transfer(list);
}

// A new first entry, so that a save has a changed file to write.
void ChangeFirstEntry(Program& p, int round) {
  TComboBox* box = p.Main().CommandBox;
  box->DeleteString(0);
  box->AddString("+00/00/00  00:00  changed " + std::to_string(round));
}

void BM_LoadList(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  fs::path dir = SettingsFolder(n);
  ScriptedDesktop desk;
  for (auto _ : state) {
    Platform platform(desk);  // nothing cached from the last round
    platform.settingsDir = dir;
    auto app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL, platform, TEventDialog::Make);
    app->ReadOptions();
    app->LoadList();
    benchmark::DoNotOptimize(app->Schedule().Count());
    state.PauseTiming();  // its end writes the options: not part of reading
    app.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

int InihEntry(void* user, const char* section, const char* name, const char* value) {
  auto* list = static_cast<std::vector<std::string>*>(user);
  if (std::strcmp(section, "cmdlist") == 0 && std::strncmp(name, "CmdList", 7) == 0)
    list->emplace_back(value);
  return 1;
}

void BM_Inih(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  fs::path file = SettingsFolder(n) / "Tolvarek.INI";
  for (auto _ : state) {
    std::vector<std::string> list;
    ini_parse(file.c_str(), InihEntry, &list);
    benchmark::DoNotOptimize(list.size());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_PlainRead(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  fs::path file = SettingsFolder(n) / "Tolvarek.INI";
  for (auto _ : state) benchmark::DoNotOptimize(ReadAll(file).size());
  state.SetItemsProcessed(state.iterations() * n);
}

// Each round saves n entries into the program's own layout holding ten: all
// but ten keys are new and go before the blank line that ends the list.
void BM_SaveList(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  fs::path dir = OwnLayoutFolder(n, "save");
  const std::string layout = OwnLayout(n);
  Program p(dir);
  FillList(p, n);
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(dir / "Tolvarek.INI", std::ios::binary | std::ios::trunc) << layout;
    state.ResumeTiming();
    std::string error;
    if (!p.app->SaveShownList(&error)) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_AtomicWrite(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  std::string bytes = ReadAll(SettingsFolder(n) / "Tolvarek.INI");
  fs::path file = BenchDir() / ("atomic" + std::to_string(n) + ".INI");
  for (auto _ : state) {
    std::string error;
    if (!WriteFileAtomically(file, bytes, &error)) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The selection over the largest list, at a time when no entry is due today.
// The floors walk the very strings the program walks, straight from their
// vector (found once, before any timing), not through the combo box's
// accessors, nor in a copy laid out afresh in memory, which reads faster.
struct SelectionFixture {
  SelectionFixture() : p(SettingsFolder(65535)), entries(p.app->Schedule().Entries()) {
    p.desk.SetNow(2027, 6, 15, 12, 30, 0);
  }
  Program p;
  const std::vector<std::string>& entries;
};

SelectionFixture& Selection() {
  static SelectionFixture f;
  return f;
}

// What a pass of each selection mode must do at the least, written plainly:
// the same comparisons, the later-date modes reading each entry's date as a day.
int BareSelect(SelectMode mode, const std::vector<std::string>& list, std::string_view today,
               std::string_view now) {
  auto two = [](const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); };
  auto day = [&](std::string_view date) {  // mm/dd/yy; -1 for none
    if (date.size() < 8 || date[2] != '/' || date[5] != '/') return -1L;
    return two(date.data() + 6) * 372L + two(date.data()) * 31L + two(date.data() + 3);
  };
  const std::string_view lastCalled;
  const long todayDay = day(today);
  int dated = -1, everyDay = -1;
  std::string_view datedTime, everyTime;
  long earliest = -1;
  const int count = static_cast<int>(list.size());
  for (int i = 0; i < count; ++i) {
    std::string_view e = list[static_cast<size_t>(i)];
    std::string_view date = e.substr(1, 8), time = e.size() > 11 ? e.substr(11, 5) : "";
    // Read only where a mode asks it.
    auto usable = [&] { return time >= now && time > lastCalled; };
    switch (mode) {
      case NextToday:
        if (dated < 0 && date == today && usable()) dated = i, datedTime = time;
        break;
      case NextTodayOrEveryDay:
        if (everyDay < 0 && date == "00/00/00" && usable())
          everyDay = i, everyTime = time;
        else if (dated < 0 && date == today && usable())
          dated = i, datedTime = time;
        break;
      case NextLaterDate:
        if (long d = day(date);
            d > todayDay && (earliest < 0 || d < earliest || (d == earliest && time < datedTime)))
          earliest = d, dated = i, datedTime = time;
        break;
      case LaterDayOrEveryDay:
        if (everyDay < 0 && date == "00/00/00" && time >= "00:00")
          everyDay = i, everyTime = time;
        else if (dated < 0 && day(date) > todayDay)
          dated = i, datedTime = time;
        break;
      case FirstEveryDay:
        if (date == "00/00/00") return i;
        break;
    }
  }
  if (everyDay < 0) return dated;
  if (dated < 0) return everyDay;
  return datedTime < everyTime ? dated : everyDay;
}

void BM_SelectNextEvent(benchmark::State& state) {
  auto mode = static_cast<SelectMode>(state.range(0));
  TEventDialog& w = Selection().p.Main();
  for (auto _ : state) benchmark::DoNotOptimize(w.SelectNextEvent(mode));
  state.SetItemsProcessed(state.iterations() * w.CommandBox->GetCount());
}

void BM_BareSelect(benchmark::State& state) {
  auto mode = static_cast<SelectMode>(state.range(0));
  const std::vector<std::string>& list = Selection().entries;
  for (auto _ : state) benchmark::DoNotOptimize(BareSelect(mode, list, "06/15/27", "12:30"));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

void BM_WriteLog(benchmark::State& state) {
  fs::path dir = BenchDir() / "log";
  fs::create_directories(dir);
  Program p(dir);
  for (auto _ : state)
    p.Main().WriteLog("Time Elapsed, Event Called;", "/usr/bin/program --option");
  fs::remove(dir / "TOLVAREK.LOG");
}

void BM_BareAppend(benchmark::State& state) {
  fs::path file = BenchDir() / "bare.log";
  const std::string record =
      "\r\nLog Entry -- 06/15/27  12:30:00\r\nTime Elapsed, Event Called;\r\n/usr/bin/program "
      "--option\r\n";
  for (auto _ : state) {
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    benchmark::DoNotOptimize(::write(fd, record.data(), record.size()));
    ::close(fd);
  }
  fs::remove(file);
}

void BM_TimerTick(benchmark::State& state) {
  fs::path dir = BenchDir() / "tick";
  fs::create_directories(dir);
  Program p(dir);
  TEventDialog& w = p.Main();
  if (state.range(0) == 1) {
    p.app->Arm(p.app->EventCommand, "23:59", w.DateText());
  }
  for (auto _ : state) w.TimerTick(kEventTimerId);
}

// Side by side: each round runs ours and its peer or limit once, one after
// the other, so both meet the same machine; the ratio is of the totals.
// untimed runs after both, outside what is compared.
struct Nothing {
  void operator()() const {}
};
template <class Ours, class Theirs, class Untimed = Nothing>
void Pair(benchmark::State& state, Ours ours, Theirs theirs, Untimed untimed = {}) {
  using Clock = std::chrono::steady_clock;
  Clock::duration a{}, b{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    ours();
    auto t1 = Clock::now();
    theirs();
    a += t1 - t0;
    b += Clock::now() - t1;
    untimed();
  }
  state.counters["ratio"] = std::chrono::duration<double>(a) / std::chrono::duration<double>(b);
}

void BM_PairLoadInih(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  fs::path dir = SettingsFolder(n);
  ScriptedDesktop desk;
  // A fresh platform and application each round, nothing cached, made and
  // ended untimed (the end writes the options back, which is not reading):
  // timed is reading the options and the list, as inih reads the file.
  std::unique_ptr<Platform> platform;
  std::unique_ptr<TEventApp> app;
  auto fresh = [&] {
    app.reset();
    platform = std::make_unique<Platform>(desk);
    platform->settingsDir = dir;
    app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL, *platform, TEventDialog::Make);
  };
  fresh();
  Pair(
      state,
      [&] {
        app->ReadOptions();
        app->LoadList();
        benchmark::DoNotOptimize(app->Schedule().Count());
      },
      [&] {
        std::vector<std::string> list;
        ini_parse((dir / "Tolvarek.INI").c_str(), InihEntry, &list);
        benchmark::DoNotOptimize(list.size());
      },
      fresh);
  app.reset();
}

// What a save must do at the least: the bytes into a temporary file beside
// it, synced, renamed over it.
bool PlainReplace(const fs::path& file, const std::string& bytes) {
  fs::path temporary = file;
  temporary += ".new";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
            ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  return ok && ::rename(temporary.c_str(), file.c_str()) == 0;
}

void BM_PairSavePlain(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  fs::path dir = OwnLayoutFolder(n, "pairsave");
  Program p(dir);
  FillList(p, n);
  FirstSave(p);
  std::string bytes = ReadAll(dir / "Tolvarek.INI");
  fs::path plain = dir / "plain.INI";
  // The edit that makes each save write goes untimed: the other side edits nothing.
  int round = 0;
  ChangeFirstEntry(p, round++);
  Pair(
      state,
      [&] {
        std::string error;
        p.app->SaveShownList(&error);
      },
      [&] {
        if (!PlainReplace(plain, bytes)) state.SkipWithError("the plain write failed");
      },
      [&] { ChangeFirstEntry(p, round++); });
}

// A new modification time for file, so that QSettings, which keeps what it
// parsed for as long as the file's size and time stay, reads it again.
void Touch(const fs::path& file, int round) {
  timespec times[2] = {{1700000000 + round, 0}, {1700000000 + round, 0}};
  ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

// The list as a program built on QSettings reads it.
size_t QSettingsLoad(const QString& file, int n) {
  QSettings s(file, QSettings::IniFormat);
  std::vector<QString> list;
  for (int i = 1; i <= n; ++i)
    list.push_back(s.value("cmdlist/CmdList" + QString::number(i)).toString());
  return list.size();
}

void BM_PairLoadQSettings(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  fs::path dir = SettingsFolder(n);
  fs::path copy = BenchDir() / ("qsettings-load" + std::to_string(n) + ".INI");
  fs::copy_file(dir / "Tolvarek.INI", copy, fs::copy_options::overwrite_existing);
  QString file = QString::fromStdString(copy.string());
  ScriptedDesktop desk;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<TEventApp> app;
  int round = 0;
  // Both sides start cold each round: a fresh platform and application for
  // ours, a new time on the file for QSettings' cache.
  auto fresh = [&] {
    app.reset();
    platform = std::make_unique<Platform>(desk);
    platform->settingsDir = dir;
    app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL, *platform, TEventDialog::Make);
    Touch(copy, round++);
  };
  fresh();
  Pair(
      state,
      [&] {
        app->ReadOptions();
        app->LoadList();
        benchmark::DoNotOptimize(app->Schedule().Count());
      },
      [&] { benchmark::DoNotOptimize(QSettingsLoad(file, n)); }, fresh);
  app.reset();
}

// Each round changes the first entry and saves the whole list, on both sides.
void BM_PairSaveQSettings(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  fs::path dir = OwnLayoutFolder(n, "pairqsave");
  Program p(dir);
  FillList(p, n);
  FirstSave(p);
  fs::path copy = dir / "qsettings.INI";
  fs::copy_file(dir / "Tolvarek.INI", copy, fs::copy_options::overwrite_existing);
  QSettings theirs(QString::fromStdString(copy.string()), QSettings::IniFormat);
  std::vector<QString> list;
  for (int i = 1; i <= n; ++i) list.push_back(QString::fromStdString(Entry(i)));
  int round = 0;
  auto change = [&] {
    ChangeFirstEntry(p, round);
    list[0] = "+00/00/00  00:00  changed " + QString::number(round);
    ++round;
  };
  change();
  Pair(
      state,
      [&] {
        std::string error;
        p.app->SaveShownList(&error);
      },
      [&] {
        for (int i = 0; i < n; ++i)
          theirs.setValue("cmdlist/CmdList" + QString::number(i + 1), list[i]);
        theirs.sync();
        if (theirs.status() != QSettings::NoError) state.SkipWithError("QSettings did not save");
      },
      change);
}

void BM_PairSelect(benchmark::State& state) {
  auto mode = static_cast<SelectMode>(state.range(0));
  TEventDialog& w = Selection().p.Main();
  const std::vector<std::string>& list = Selection().entries;
  const std::string today = "06/15/27", now = "12:30";
  if (BareSelect(mode, list, today, now) != w.SelectNextEvent(mode))
    state.SkipWithError("the bare loop chose another entry");
  Pair(
      state, [&] { benchmark::DoNotOptimize(w.SelectNextEvent(mode)); },
      [&] { benchmark::DoNotOptimize(BareSelect(mode, list, today, now)); });
}

// Every minute of the day taken by about 45 every-day entries, with Recycle
// List on: a day missed is a walk through 1440 minutes of the list.
fs::path EveryDayFolder(int n) {
  fs::path dir = BenchDir() / ("everyday" + std::to_string(n));
  if (fs::exists(dir / "Tolvarek.INI")) return dir;
  fs::create_directories(dir);
  std::ofstream out(dir / "Tolvarek.INI", std::ios::binary);
  out << "[options]\nClockFast=1\nRecycleList=1\nWarnPreEvent=0\nWarnPostEvent=0\nMaxList=" << n
      << "\n\n[cmdlist]\n";
  for (int i = 1; i <= n; ++i) {
    char e[100];
    std::snprintf(e, sizeof e, "+00/00/00  %02d:%02d  /usr/bin/program-%d --option value",
                  i % 1440 / 60, i % 60, i);
    out << "CmdList" << i << "=" << e << "\n";
  }
  return dir;
}

// What a walk through a day that passed unseen must do at the least, written
// plainly: one pass over the list, in which each every-day entry from the
// armed minute on is missed once and the earliest one is armed for today; the
// notice naming the first six missed; and the armed event saved: in the
// file's text, held as the program holds it, the [armed] section put at its
// end, and the bytes written over the file.
struct PlainMissed {
  std::string_view command, time;
};

int PlainCatchUp(const std::vector<std::string>& list, std::string_view armedTime,
                 const fs::path& file, std::string& bytes, std::vector<PlainMissed>& missed,
                 std::string& notice) {
  missed.clear();
  int next = -1;
  std::string_view nextTime;
  const int count = static_cast<int>(list.size());
  for (int i = 0; i < count; ++i) {
    std::string_view e = list[static_cast<size_t>(i)];
    if (e.size() < 18 || e.compare(1, 8, "00/00/00") != 0) continue;
    std::string_view time = e.substr(11, 5);
    if (time >= armedTime) missed.push_back({e.substr(18), time});
    if (next < 0 || time < nextTime) next = i, nextTime = time;
  }
  notice = "The minutes of these events passed:";
  for (size_t i = 0; i < std::min<size_t>(missed.size(), 6); ++i)
    notice.append("\n\n").append(missed[i].command).append("\nDue at ").append(missed[i].time);
  notice += "\n\n... and " + std::to_string(missed.size() - std::min<size_t>(missed.size(), 6));
  if (next < 0) return next;
  if (size_t at = bytes.find("\n[armed]\n"); at != std::string::npos) {
    size_t after = bytes.find("\n[", at + 1);
    bytes.erase(at, after == std::string::npos ? std::string::npos : after - at);
  }
  std::string_view e = list[static_cast<size_t>(next)];
  bytes.append("\n[armed]\nEventCommand=")
      .append(e.substr(18))
      .append("\nEventTime=")
      .append(nextTime)
      .append("\nEventDate=06/15/27\n");
  return PlainReplace(file, bytes) ? next : -1;
}

// A day that passed unseen, walked in one sweep, against that plain walk over
// the same entries, which saves a copy of the same settings file.
void BM_PairCatchUpDay(benchmark::State& state) {
  fs::path dir = EveryDayFolder(65535);
  Program p(dir);
  TEventDialog& w = p.Main();
  TEventApp& app = *p.app;
  p.desk.SetNow(2027, 6, 15, 0, 0, 30);
  // Armed for the first minute of the day before, seen last that day.
  auto yesterday = [&] {
    const std::string& first = *w.CommandBox->Item(0);
    app.Arm(first.c_str() + 18, first.substr(11, 5), "06/14/27");
    app.Schedule().SetLastDate("06/14/27");
    app.Schedule().SetLastCalled("");
    app.Schedule().SetFirstTick(false);
  };
  yesterday();
  w.CatchUp();
  if (std::string(app.EventDate) != "06/15/27" || std::string(app.EventTime) != "00:00")
    state.SkipWithError("the walk did not arm the first minute of the day");
  // The very strings the walk reads, as the selection floors take them.
  const std::vector<std::string>& list = app.Schedule().Entries();
  const std::string armedTime = list.front().substr(11, 5);
  fs::path plain = dir / "plain.INI";
  fs::copy_file(dir / "Tolvarek.INI", plain, fs::copy_options::overwrite_existing);
  std::string bytes = ReadAll(plain);
  std::vector<PlainMissed> missed;
  std::string notice;
  int next = PlainCatchUp(list, armedTime, plain, bytes, missed, notice);
  if (next < 0 || list[static_cast<size_t>(next)].substr(18) != app.EventCommand ||
      missed.size() != list.size())
    state.SkipWithError("the plain walk armed another entry or missed another count");
  yesterday();
  Pair(
      state, [&] { w.CatchUp(); },
      [&] {
        benchmark::DoNotOptimize(PlainCatchUp(list, armedTime, plain, bytes, missed, notice));
      },
      yesterday);
}

// 65535 entries, a third of them recurring (weekdays, a day of the month, a
// day of the year), a third every day, a third dated.
const std::vector<std::string>& MixedList() {
  static const std::vector<std::string> list = [] {
    const char* forms[] = {"Mo-Fr   ", "Sa,Su   ", "Mo,We,Fr", "Tu-Th   ", "**/15/**", "06/15/**"};
    std::vector<std::string> l;
    for (int i = 1; i <= 65535; ++i) {
      char e[100];
      if (i % 3 == 0)
        std::snprintf(e, sizeof e, "*%s  %02d:%02d  /usr/bin/program-%d --option value",
                      forms[i % 6], i % 24, i % 60, i);
      else if (i % 3 == 1)
        std::snprintf(e, sizeof e, "+00/00/00  %02d:%02d  /usr/bin/program-%d --option value",
                      i % 24, i % 60, i);
      else
        std::snprintf(e, sizeof e, "%s", Entry(i).c_str());
      l.push_back(e);
    }
    std::stable_sort(l.begin(), l.end(), ListTextLess);
    return l;
  }();
  return list;
}

// The least a pass with recurring entries must do: the every-day test, and
// for each run of recurring entries of one form whether it names today (Tuesday 15 June 2027).
int BareRecurringSelect(const std::vector<std::string>& list, std::string_view now) {
  static const char* names[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
  const int weekday = 1, day = 15, month = 6;
  auto recurs = [&](std::string_view f) {
    if (f[2] == '/')
      return (f[3] - '0') * 10 + (f[4] - '0') == day &&
             (f[0] == '*' || (f[0] - '0') * 10 + (f[1] - '0') == month);
    for (size_t at = 0; at + 1 < f.size() && f[at] != ' ';) {
      int first = 0, last;
      while (first < 7 && f.compare(at, 2, names[first]) != 0) ++first;
      last = first;
      if (at + 4 < f.size() && f[at + 2] == '-') {
        last = 0;
        while (last < 7 && f.compare(at + 3, 2, names[last]) != 0) ++last;
        at += 3;
      }
      if (weekday >= first && weekday <= last) return true;
      at += 3;
    }
    return false;
  };
  int everyDay = -1, dated = -1;
  std::string_view everyTime, datedTime, form;
  bool formRecurs = false;
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    std::string_view e = list[static_cast<size_t>(i)];
    std::string_view date = e.substr(1, 8), time = e.substr(11, 5);
    bool usable = time >= now;
    // Entries of one form stand together in the sorted list: each run is read once.
    if (e[0] == '*' && date != form) form = date, formRecurs = recurs(date);
    if ((date == "00/00/00" || (e[0] == '*' && formRecurs)) && usable &&
        (everyDay < 0 || time < everyTime))
      everyDay = i, everyTime = time;
    else if (date == "06/15/27" && usable && (dated < 0 || time < datedTime))
      dated = i, datedTime = time;
  }
  if (everyDay < 0) return dated;
  if (dated < 0) return everyDay;
  return datedTime < everyTime ? dated : everyDay;
}

void BM_PairSelectRecurring(benchmark::State& state) {
  const std::vector<std::string>& list = MixedList();
  const SelectPoint at{"06/15/27", "12:30", "", 2027};
  if (SelectEntry(list, NextTodayOrEveryDay, at) != BareRecurringSelect(list, "12:30"))
    state.SkipWithError("the bare loop chose another entry");
  Pair(
      state, [&] { benchmark::DoNotOptimize(SelectEntry(list, NextTodayOrEveryDay, at)); },
      [&] { benchmark::DoNotOptimize(BareRecurringSelect(list, "12:30")); });
}

// The mixed list in a settings folder of its own, with Recycle List on.
fs::path MixedFolder() {
  fs::path dir = BenchDir() / "mixed";
  if (fs::exists(dir / "Tolvarek.INI")) return dir;
  fs::create_directories(dir);
  std::ofstream out(dir / "Tolvarek.INI", std::ios::binary);
  out << "[options]\nRecycleList=1\nMaxList=65535\n\n[cmdlist]\n";
  int i = 0;
  for (const std::string& e : MixedList()) out << "CmdList" << ++i << "=" << e << "\n";
  return dir;
}

// --upcoming over the mixed list, as the command line runs it: the settings
// file read, the list loaded, the next 20 calls worked out and printed.
void BM_Upcoming(benchmark::State& state) {
  ::setenv("TOLVAREK_HOME", MixedFolder().c_str(), 1);
  std::string out;
  for (auto _ : state) {
    RequestAnswer a;
    std::unique_ptr<ScheduleHolder> file = FileSchedule(&a);
    if (file) a = RunRequest({"upcoming", {}, false}, *file);
    out = std::move(a.out);
  }
  ::unsetenv("TOLVAREK_HOME");
  if (std::count(out.begin(), out.end(), '\n') != 20) state.SkipWithError("not 20 calls");
}

void BM_PairLog(benchmark::State& state) {
  fs::path dir = BenchDir() / "pairlog";
  fs::create_directories(dir);
  Program p(dir);
  fs::path bare = dir / "bare.log";
  const std::string record =
      "\r\nLog Entry -- 06/15/27  12:30:00\r\nTime Elapsed, Event Called;\r\n/usr/bin/program "
      "--option\r\n";
  Pair(
      state, [&] { p.Main().WriteLog("Time Elapsed, Event Called;", "/usr/bin/program --option"); },
      [&] {
        int fd = ::open(bare.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        benchmark::DoNotOptimize(::write(fd, record.data(), record.size()));
        ::close(fd);
      });
}

// A log of about mb MiB of records (or one line of that size), made once.
fs::path BigLog(int mb, bool oneLine) {
  fs::path file = BenchDir() / ("log" + std::to_string(mb) + (oneLine ? "-line" : "") + ".LOG");
  if (fs::exists(file)) return file;
  std::ofstream out(file, std::ios::binary);
  const std::string record =
      "\r\nLog Entry -- 06/15/27  12:30:00\r\nTime Elapsed, Event Called;\r\n/usr/bin/program "
      "--option\r\n";
  const std::string word = "0123456789abcdef ";
  size_t size = static_cast<size_t>(mb) << 20;
  for (size_t n = 0; n < size;) {
    const std::string& piece = oneLine ? word : record;
    out << piece;
    n += piece.size();
  }
  out << "\r\n";
  return file;
}

// The floor of opening a log: its last 4 MiB read in one go.
size_t ReadTail(const fs::path& file) {
  static std::string buffer(FileTail::kMostShown, '\0');
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  ::fstat(fd, &st);
  off_t from = std::max<off_t>(0, st.st_size - static_cast<off_t>(FileTail::kMostShown));
  size_t got = 0;
  for (ssize_t n; (n = ::pread(fd, buffer.data() + got, buffer.size() - got, from + got)) > 0;)
    got += static_cast<size_t>(n);
  ::close(fd);
  return got;
}

// A viewer's text view, as the viewer window holds it, a screen of 50 x 120 cells.
struct ViewBench {
  ViewBench() : tmpl(ViewerTemplate("TOLVAREK.LOG", ViewerKind::File, false)), w(nullptr, tmpl) {}
  TTextView& View() { return *w.Control<TTextView>(kViewerText); }
  size_t Open(const fs::path& file) {
    View().Follow(file);
    View().SetViewSize(50, 120);
    return View().VisibleRows().size();
  }
  DialogTemplate tmpl;
  TWindow w;
};

// Opening a log at its end: the viewer against reading the 4 MiB it shows.
void BM_PairOpenLog(benchmark::State& state) {
  fs::path log = BigLog(static_cast<int>(state.range(0)), state.range(1) != 0);
  ViewBench v;
  Pair(
      state, [&] { benchmark::DoNotOptimize(v.Open(log)); },
      [&] { benchmark::DoNotOptimize(ReadTail(log)); });
}

// One record added to a big log while its viewer follows it, against reading that record alone.
void BM_PairFollowLog(benchmark::State& state) {
  fs::path log = BenchDir() / "follow.LOG";
  fs::copy_file(BigLog(100, false), log, fs::copy_options::overwrite_existing);
  ViewBench v;
  v.Open(log);
  const std::string record = "\r\nLog Entry -- 06/15/27  12:30:01\r\nNext Event Loaded;\r\n";
  std::string buffer(record.size(), '\0');
  Pair(
      state,
      [&] {
        v.View().Update();
        benchmark::DoNotOptimize(v.View().VisibleRows().size());
      },
      [&] {
        int fd = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        ::fstat(fd, &st);
        benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(),
                                         st.st_size - static_cast<off_t>(record.size())));
        ::close(fd);
      },
      [&] { std::ofstream(log, std::ios::binary | std::ios::app) << record; });
}

BENCHMARK(BM_PairOpenLog)->Args({100, 0})->Args({4, 1});
BENCHMARK(BM_PairFollowLog);
BENCHMARK(BM_PairLoadInih)->Arg(10)->Arg(1000)->Arg(65535);
BENCHMARK(BM_PairSavePlain)->Arg(10)->Arg(1000)->Arg(65535);
BENCHMARK(BM_PairLoadQSettings)->Arg(10)->Arg(1000)->Arg(65535);
BENCHMARK(BM_PairSaveQSettings)->Arg(10)->Arg(1000)->Arg(65535);
BENCHMARK(BM_PairSelect)->DenseRange(NextToday, FirstEveryDay);
BENCHMARK(BM_PairLog);
BENCHMARK(BM_PairCatchUpDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairSelectRecurring);
BENCHMARK(BM_Upcoming);
BENCHMARK(BM_LoadList)->Arg(10)->Arg(1000)->Arg(65535);
BENCHMARK(BM_Inih)->Arg(10)->Arg(1000)->Arg(65535);
BENCHMARK(BM_PlainRead)->Arg(10)->Arg(1000)->Arg(65535);
BENCHMARK(BM_SaveList)->Arg(10)->Arg(1000)->Arg(65535);
BENCHMARK(BM_AtomicWrite)->Arg(10)->Arg(1000)->Arg(65535);
BENCHMARK(BM_SelectNextEvent)->DenseRange(NextToday, FirstEveryDay);
BENCHMARK(BM_BareSelect)->DenseRange(NextToday, FirstEveryDay);
BENCHMARK(BM_WriteLog);
BENCHMARK(BM_BareAppend);
BENCHMARK(BM_TimerTick)->Arg(0)->Arg(1);

// Every repetition's time per iteration and pair ratio by name; the table
// takes their medians, and the spread of the pairs' ratios.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      std::string name = r.run_name.str();
      times[name].push_back(r.GetAdjustedRealTime());
      if (auto it = r.counters.find("ratio"); it != r.counters.end())
        ratios[name].push_back(it->second);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::vector<double>> times;   // nanoseconds per iteration
  std::map<std::string, std::vector<double>> ratios;  // of each repetition of a pair

  static double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  double Time(const std::string& name) const {
    auto it = times.find(name);
    return it == times.end() ? 0 : Median(it->second);
  }
  // The median ratio of a pair's repetitions, with the lowest and highest.
  double Ratio(const std::string& name, double* lo = nullptr, double* hi = nullptr) const {
    auto it = ratios.find(name);
    if (it == ratios.end() || it->second.empty()) return 0;
    if (lo) *lo = *std::min_element(it->second.begin(), it->second.end());
    if (hi) *hi = *std::max_element(it->second.begin(), it->second.end());
    return Median(it->second);
  }
};

// A spread below zero: none, the figure coming from the medians of two sizes.
void Row(const std::string& what, double ratio, double lo, double hi, double goal) {
  if (!(ratio > 0)) return;  // not measured in this run
  char spread[32] = "";
  if (lo >= 0) std::snprintf(spread, sizeof spread, "%.2f-%.2f", lo, hi);
  std::printf("| %-62s | %6.2f | %-11s | %4.1f | %-4s |\n", what.c_str(), ratio, spread, goal,
              ratio <= goal ? "met" : "NOT");
}

void PairRow(const Collector& c, const std::string& what, const std::string& name, double goal) {
  double lo = 0, hi = 0;
  double r = c.Ratio(name, &lo, &hi);
  Row(what, r, lo, hi, goal);
}

// A pair against a peer, which sets no goal: the ratio and its spread only.
void PeerRow(const Collector& c, const std::string& what, const std::string& name) {
  double lo = 0, hi = 0;
  double r = c.Ratio(name, &lo, &hi);
  if (!(r > 0)) return;
  char spread[32];
  std::snprintf(spread, sizeof spread, "%.2f-%.2f", lo, hi);
  std::printf("| %-62s | %6.2f | %-11s | %4s | %-4s |\n", what.c_str(), r, spread, "-", "");
}

// The cost of one more entry, from n to m entries, in nanoseconds: what is
// fixed per call (an fsync, a rename) drops out.
double Marginal(const Collector& c, const std::string& bench, int n, int m) {
  double a = c.Time(bench + "/" + std::to_string(n)), b = c.Time(bench + "/" + std::to_string(m));
  return a > 0 && b > 0 ? (b - a) / (m - n) : 0;
}

// Linear when an entry added to a long list costs what one added to a short list costs.
void ScalingRow(const Collector& c, const char* what, const std::string& bench) {
  double small = Marginal(c, bench, 10, 1000), large = Marginal(c, bench, 1000, 65535);
  if (!(small > 0) || !(large > 0)) return;
  char text[120];
  std::snprintf(text, sizeof text, "%s per added entry, 1000-65535 / 10-1000 (%.0f / %.0f ns)",
                what, large, small);
  Row(text, large / small, -1, -1, 2);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Collector c;
  benchmark::RunSpecifiedBenchmarks(&c);
  auto t = [&](const std::string& name) { return c.Time(name); };
  std::printf(
      "\n| measure: ours / peer or floor, side by side; median of repetitions | ratio | spread | "
      "goal | |\n|---|---|---|---|---|\n");
  for (const char* n : {"10", "1000", "65535"})
    PairRow(c, "LoadList / inih, " + std::string(n) + " entries",
            std::string("BM_PairLoadInih/") + n, 1.5);
  for (const char* n : {"10", "1000", "65535"})
    PairRow(c, "SaveList / write-fsync-rename, " + std::string(n) + " entries",
            std::string("BM_PairSavePlain/") + n, 3);
  for (const char* n : {"10", "1000", "65535"})
    PeerRow(c, "LoadList / QSettings load, " + std::string(n) + " entries (peer)",
            std::string("BM_PairLoadQSettings/") + n);
  for (const char* n : {"10", "1000", "65535"})
    PeerRow(c, "SaveList / QSettings save, " + std::string(n) + " entries (peer)",
            std::string("BM_PairSaveQSettings/") + n);
  ScalingRow(c, "LoadList", "BM_LoadList");
  ScalingRow(c, "SaveList", "BM_SaveList");
  const char* modes[] = {"NextToday", "NextTodayOrEveryDay", "NextLaterDate", "LaterDayOrEveryDay",
                         "FirstEveryDay"};
  for (int m = NextToday; m <= FirstEveryDay; ++m)
    PairRow(c, "SelectNextEvent " + std::string(modes[m - NextToday]) + " / its bare loop, 65535",
            "BM_PairSelect/" + std::to_string(m), 3);
  PairRow(c, "WriteLog / bare open-append-write-close", "BM_PairLog", 1.5);
  PairRow(c, "CatchUp of a day, 65535 every-day entries / a plain walk and save",
          "BM_PairCatchUpDay", 3);
  PairRow(c, "SelectNextEvent NextTodayOrEveryDay, a third recurring / bare loop, 65535",
          "BM_PairSelectRecurring", 3);
  if (t("BM_Upcoming") > 0)
    std::printf("| %-62s | %6.2f ms | | 50 ms | %-4s |\n",
                "Upcoming, the file read and the next 20 of 65535 entries", t("BM_Upcoming") / 1e6,
                t("BM_Upcoming") / 1e6 <= 50 ? "met" : "NOT");
  PeerRow(c, "Log viewer opens a 100 MiB log / read of its last 4 MiB", "BM_PairOpenLog/100/0");
  PeerRow(c, "Log viewer opens one 4 MiB line / read of it", "BM_PairOpenLog/4/1");
  PeerRow(c, "Log viewer follows one record / read of that record", "BM_PairFollowLog");
  // Both sides of a pair run in each iteration: the viewer's own time is less.
  for (const char* name : {"BM_PairOpenLog/100/0", "BM_PairOpenLog/4/1"})
    if (t(name) > 0)
      std::printf("| %-62s | %6.1f ms | | | |\n",
                  (std::string(name) + ", viewer and read (median, goal < 1000 ms)").c_str(),
                  t(name) / 1e6);
  if (t("BM_TimerTick/1") > 0) {
    std::printf("| %-62s | %6.0f ns | | | |\n", "TimerTick, nothing armed (median)",
                t("BM_TimerTick/0"));
    std::printf("| %-62s | %6.0f ns | | | |\n", "TimerTick, armed for another minute (median)",
                t("BM_TimerTick/1"));
    std::printf("| %-62s | %6.3f ms | | | |\n",
                "ticks of an hour on the fast clock (3600 x armed tick)",
                3600 * t("BM_TimerTick/1") / 1e6);
  }
  fs::remove_all(BenchDir());
  return 0;
}
