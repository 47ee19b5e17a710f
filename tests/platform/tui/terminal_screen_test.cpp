// The terminal back end on a pty of the test's own, 80 by 25: the cells come
// back from ncurses' own copy of the screen, and the keys go in through the
// pty as a terminal sends them. Each wait of the loop (the screen drawn by
// then) runs the script: when the screen shows what a step waits for, its
// keys are typed. The timers are the real clock's.
#include <gtest/gtest.h>
#include <ncurses.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/event_app.h"
#include "platform/os/shutdown_signals.h"
#include "platform/tui/terminal_desktop.h"
#include "platform/window_system/platform.h"
#include "platform/window_system/timed_poll.h"
#include "platform/window_system/wake_timer.h"
#include "tests/support/app_fixture.h"
#include "ui/event_dialog.h"

namespace {

constexpr int kRows = 25, kCols = 80;

// What ncurses holds for the screen, a line a row, blanks at the ends cut.
std::vector<std::string> ScreenRows() {
  std::vector<std::string> rows;
  int y, x;
  getyx(stdscr, y, x);
  for (int r = 0; r < LINES; ++r) {
    char line[512] = {};
    mvwinnstr(stdscr, r, 0, line, std::min(COLS, 511));
    std::string s = line;
    s.erase(s.find_last_not_of(' ') + 1);
    rows.push_back(s);
  }
  wmove(stdscr, y, x);
  return rows;
}

std::string Screen() {
  std::string all;
  for (const std::string& r : ScreenRows()) all += r + "\n";
  return all;
}

bool Shows(const std::string& text) {
  return Screen().find(text) != std::string::npos;
}

// The first row that holds text, or empty.
std::string RowWith(const std::string& text) {
  for (const std::string& r : ScreenRows())
    if (r.find(text) != std::string::npos) return r;
  return "";
}

// Tomorrow as the date field takes it, MM/DD/YY.
std::string Tomorrow() {
  std::time_t t = std::time(nullptr) + 24L * 3600;
  std::tm tm{};
  ::localtime_r(&t, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%m/%d/%y", &tm);
  return text;
}

// Keys as a terminal sends them: Escape, and Alt with a key as Escape before it.
constexpr const char* kEscape = "\x1b";
constexpr const char* kCtrlA = "\x01";
std::string Alt(char key) {
  return std::string(kEscape) + key;
}

constexpr const char* kNotice = "NOT FOR USE WITH CRITICAL APPLICATIONS!!!";

// The loop's waits, each after the screen was drawn: the script's next steps
// run first, then the system's poll() and wake timer.
class ScriptedTerminal final : public WaitSource {
 public:
  struct Step {
    std::string waitsFor;         // told when it never comes
    std::function<bool()> until;  // the screen is what the step waits for
    std::string keys;             // then typed
    std::function<void()> act;    // or done
  };
  explicit ScriptedTerminal(int master) : master_(master) {}
  void Then(std::string waitsFor, std::function<bool()> until, std::string keys,
            std::function<void()> act = nullptr) {
    steps_.push_back({std::move(waitsFor), std::move(until), std::move(keys), std::move(act)});
  }
  bool Done() const { return next_ == steps_.size(); }
  const std::string& Missed() const { return missed_; }

  int Poll(pollfd* fds, nfds_t n, int timeoutMs) override {
    while (next_ < steps_.size() && steps_[next_].until()) {
      const Step& step = steps_[next_++];
      EXPECT_EQ(::write(master_, step.keys.data(), step.keys.size()),
                static_cast<ssize_t>(step.keys.size()));
      if (step.act) step.act();
      deadline_ = Clock::now() + std::chrono::seconds(30);
    }
    // A step that never comes ends the program as a signal would.
    if (next_ < steps_.size() && Clock::now() > deadline_ && missed_.empty()) {
      missed_ = steps_[next_].waitsFor + "; the screen:\n" + Screen();
      RequestShutdown(SIGTERM);
    }
    return ::poll(fds, n, timeoutMs);
  }
  int WakeFd() const override { return wake_.Fd(); }
  void WakeAt(LocalMillis due, LocalMillis now) override { wake_.At(due, now); }
  void WakeCancel() override { wake_.Cancel(); }

 private:
  using Clock = std::chrono::steady_clock;
  int master_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  Clock::time_point deadline_ = Clock::now() + std::chrono::seconds(30);
  std::string missed_;
  WakeTimer wake_;
};

// A pty of 80 by 25; what ncurses sends to it is read and dropped, so that it
// never blocks.
struct Pty {
  Pty() {
    winsize size{kRows, kCols, 0, 0};
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "no pty";
      return;
    }
    in = ::fdopen(slave, "r");
    out = ::fdopen(::dup(slave), "w");
    drain = std::thread([fd = master] {
      char buffer[4096];
      while (::read(fd, buffer, sizeof buffer) > 0) {
      }
    });
  }
  ~Pty() {
    if (in) std::fclose(in);
    if (out) std::fclose(out);
    if (drain.joinable()) drain.join();
    if (master >= 0) ::close(master);
  }
  int master = -1, slave = -1;
  FILE* in = nullptr;
  FILE* out = nullptr;
  std::thread drain;
};

class TerminalScreenTest : public ::testing::Test {
 protected:
  TerminalScreenTest() {
    platform.settingsDir = dir.Path();
    // A step that never comes ends the run through the signal pipe.
    InstallShutdownSignals();
  }
  ~TerminalScreenTest() override { app.reset(); }

  // Runs the program on the terminal until the script ends it.
  int Run(int cmdShow = SW_SHOWNORMAL) {
    app = std::make_unique<TEventApp>("Tolvarek", cmdShow, platform, TEventDialog::Make);
    int code = app->Run();
    EXPECT_TRUE(script.Missed().empty()) << "waited in vain for " << script.Missed();
    EXPECT_TRUE(script.Done());
    return code;
  }
  TEventDialog* Main() const {
    return app ? static_cast<TEventDialog*>(app->MainWindow()) : nullptr;
  }

  // Frames in ASCII, whatever the machine's locale.
  ScopedEnv locale{"LC_ALL", "C"};
  TempDir dir;
  Pty pty;
  ScriptedTerminal script{pty.master};
  TerminalDesktop desk{pty.in, pty.out, "xterm", &script};
  Platform platform{desk};
  std::unique_ptr<TEventApp> app;
};

TEST_F(TerminalScreenTest, TheMainWindowIsDrawnTakesTheKeysAndBoxesOpenOverIt) {
  script.Then(
      "the start-up notice", [] { return Shows(kNotice); }, "\r");
  script.Then(
      "the main window", [] { return Shows("Current Time / Date") && !Shows(kNotice); }, "calc");
  script.Then(
      "calc typed into the command box",
      [&] {
        return Main() && Main()->CommandBox->GetText() == "calc" &&
               RowWith("calc").find("|calc_") != std::string::npos;
      },
      Alt('o'));
  // Alt+O: Options, over the main window that stays drawn around it.
  script.Then(
      "Options over the main window",
      [] {
        return RowWith("Misc").find("Options") == std::string::npos && Shows("+ Misc ") &&
               Shows("Tolvarek - 1.0") && Shows("|calc_");
      },
      kEscape);
  script.Then(
      "Options closed by Escape",
      [] { return !Shows("Misc") && Shows("Current Time / Date") && Shows("|calc_"); }, Alt('c'));
  // Alt+C: the question over the window, on the rows it stands on, both in
  // the middle of the screen (the group's label shows left of the box).
  script.Then(
      "the exit question over the main window",
      [] { return RowWith("Save Tolvarek list?").find("|+Curren|") != std::string::npos; }, "",
      [] { RequestShutdown(SIGTERM); });
  Run();
}

TEST_F(TerminalScreenTest, StartLeavesTheMinimizedLineAndAKeyRestoresTheWindow) {
  const std::string tomorrow = Tomorrow();
  const std::regex line("[0-9]{2}:[0-9]{2}:[0-9]{2}  Next: backup at 23:59 " + tomorrow);
  // The screen is that one line at its foot and nothing else.
  auto onlyTheLine = [&] {
    std::vector<std::string> rows = ScreenRows();
    for (size_t i = 0; i + 1 < rows.size(); ++i)
      if (!rows[i].empty()) return false;
    return std::regex_match(rows.back(), line);
  };
  script.Then(
      "the start-up notice", [] { return Shows(kNotice); }, "\r");
  // Alt+E, Ctrl+A and the command; Alt+T and the time; Tab and the date; Alt+S.
  script.Then(
      "the main window", [] { return Shows("Current Time / Date") && !Shows(kNotice); },
      Alt('e') + kCtrlA + "backup" + Alt('t') + "23:59\t" + tomorrow + Alt('s'));
  script.Then("the minimized line naming the armed event", onlyTheLine, "");
  std::string first;
  script.Then(
      "the line's clock",
      [&] {
        first = ScreenRows().back().substr(0, 8);
        return onlyTheLine();
      },
      "");
  script.Then(
      "the line's clock ticking",
      [&] { return onlyTheLine() && ScreenRows().back().substr(0, 8) != first; }, "x");
  // The key that restores the window does nothing else.
  script.Then(
      "the main window restored",
      [&] { return Shows("Current Time / Date") && !Shows("Next: backup"); }, "",
      [&] {
        EXPECT_FALSE(Main()->Minimized());
        EXPECT_EQ(Main()->CommandBox->GetText().find('x'), std::string::npos);
        EXPECT_FALSE(Shows("x_")) << Screen();
        RequestShutdown(SIGTERM);
      });
  Run();
}

}  // namespace
