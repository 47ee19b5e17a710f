// ScriptedDesktop: the headless back end for tests and benchmarks.
//
// Supports: a virtual clock that the test sets and advances, with timers
// firing in time order (inside modal loops too); a scripted user who acts on
// the topmost window at once, or N seconds after a dialog opens, or at a set
// time, and answers message boxes by caption (boxes are windows of their own,
// kept apart from the windows the script acts on); a record of windows, boxes,
// beeps, help calls, viewer calls and program starts.
// Cannot: draw anything. A modal loop or box that nothing in the script can
// end throws ScriptError naming it, instead of waiting forever.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/win_exec.h"
#include "platform/window_system/desktop.h"
#include "platform/window_system/key_input.h"

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ScriptedDesktop : public Desktop, public Launcher {
 public:
  struct Box {
    TWindow* owner;
    std::string ownerCaption;
    std::string text, caption;
    unsigned style;
    LocalMillis at;
    int answer;
  };
  struct ProgramStart {
    std::string command;
    int show;
    LocalMillis at;
    // Where its output was to be kept; empty for none.
    std::filesystem::path output;
  };
  struct Opened {
    int templateId;
    std::string caption;
    LocalMillis at;
  };
  struct HelpCall {
    std::string file;
    unsigned command;
  };

  ScriptedDesktop();

  // The virtual clock.
  // Setting the clock back re-aligns the timers, as a real clock change does.
  void SetNow(LocalMillis t);
  void SetNow(int year, int month, int day, int hour, int minute, int second = 0);
  // Moves the clock on, firing timers and timed actions on the way.
  void Advance(double seconds);
  void AdvanceTo(LocalMillis t);

  // Timers: refuse every request while the predicate says so.
  std::function<bool(TWindow&, unsigned id)> RefuseTimer;

  // The scripted user, acting on the topmost open window now.
  TWindow& Top() const;
  // The box open now (innermost), or null; boxes are not among the windows above.
  TWindow* TopBox() const;
  TWindow* FindOpen(int templateId) const;
  void Type(int id, const std::string& text);
  void Pick(int id, int index);
  void Press(int id);
  void Click(int id);
  void Enter(int focusId = 0);
  void Escape();
  void CloseBox();
  // Real keys on the topmost window, as a back end reports them: names (Tab,
  // Shift+Tab, Return, Escape, Up, Down, Left, Right, Home, End, Delete,
  // Backspace, Space, F1, Alt+T, Ctrl+U), CloseBox for the close box, and any
  // other word typed a character at a time: Keys("Tab Tab Alt+T 0930 Return").
  void Keys(const std::string& keys);
  // The same keys on window w, open or not among the windows above (a viewer, a box).
  static void KeysTo(TWindow& w, const std::string& keys);
  // Parses one word of Keys into the presses it makes.
  static std::vector<KeyPress> ParseKeys(const std::string& word);

  // Runs action on the next dialog built from templateId, seconds after it opens.
  // All actions queued before that dialog opens belong to it.
  void After(int templateId, double seconds, std::function<void(TWindow&)> action);
  void PressAfter(int templateId, double seconds, int buttonId);
  // Runs action when the clock reaches t (in Advance and in any loop).
  void At(LocalMillis t, std::function<void()> action);
  // Answers the next box with this caption, seconds after it opens.
  void Answer(const std::string& caption, int answer, double seconds = 0);
  // Answers every box with this caption.
  void AlwaysAnswer(const std::string& caption, int answer);
  // Answers the next box with this caption by real keys on it, as Keys types them.
  void AnswerWithKeys(const std::string& caption, const std::string& keys);
  // Called as each box opens, before it is answered.
  std::function<void(const Box&)> BoxOpened;
  // How long a modal loop may run without ending, in virtual seconds.
  double Patience = 3600;

  // Program starts: what Start returns (above 32 is success).
  std::function<unsigned(const std::string&)> StartResult;
  // The program that Start returned handle for ends: handed to the loop as a
  // real back end's loop is woken and hands it, at once.
  void EndProgram(unsigned handle, bool signaled, int number, const std::string& errorTail = {});

  // A signal arrives (SIGTERM, SIGINT, SIGHUP): handled as a real back end's
  // loop handles it, at once.
  void Signal(int signal);

  // The record.
  std::vector<Box> Boxes;
  std::vector<ProgramStart> Starts;
  std::vector<Opened> Windows;
  std::vector<LocalMillis> Beeps;
  // Of those, the ones asked for as a warning's.
  size_t WarningBeeps = 0;
  // The sessions of programs started minimized, as the desktop was told of them.
  std::vector<int> MinimizedSessions;
  std::vector<HelpCall> Helps;
  // The files viewed, and the captions of the viewers of lines.
  std::vector<std::string> Viewed;
  // Desktop notifications: summary, then body.
  std::vector<std::pair<std::string, std::string>> Notices;
  // The output file each notice offered to show (empty for none).
  std::vector<std::filesystem::path> NoticeOutputs;
  // The tray's tooltips, each as it changed.
  std::vector<std::string> Tooltips;
  // Everything shown, in order: "open 100", "show 100 2", "close 101", "box EXIT", "beep",
  // "start calc", "help 3", "view /path".
  std::vector<std::string> Trace;
  std::vector<Box> BoxesCaptioned(const std::string& caption) const;
  size_t BeepsBetween(LocalMillis from, LocalMillis to) const;

  // What this desktop says it can do; a test may take abilities away.
  DesktopCaps Caps{true, true, true, true, true};

  // Desktop
  DesktopCaps Capabilities() const override { return Caps; }
  LocalMillis Now() override { return now_; }
  void OpenWindow(TWindow& w) override;
  void ShowWindow(TWindow& w, int cmd) override;
  void CloseWindow(TWindow& w) override;
  void EnableWindow(TWindow&, bool) override {}
  bool TimerAvailable(TWindow& w, unsigned id) override;
  void TimersChanged() override {}
  void RunLoop(TWindow* dialog, const std::function<bool()>& done) override;
  void WakeLoops() override {}
  void Beep() override {
    Beeps.push_back(now_);
    Trace.push_back("beep");
  }
  void MinimizeProgram(int session) override { MinimizedSessions.push_back(session); }
  void WarningBeep() override {
    ++WarningBeeps;
    Beep();
  }
  void Notify(const std::string& summary, const std::string& body,
              const std::filesystem::path& output) override {
    Notices.emplace_back(summary, body);
    NoticeOutputs.push_back(output);
  }
  void TrayChanged(const std::string& tooltip) override { Tooltips.push_back(tooltip); }

  // Launcher
  unsigned Start(const std::string& commandLine, int show, int* started,
                 const std::filesystem::path& output) override;

 private:
  struct Pending {
    LocalMillis at;
    long seq;
    TWindow* window;  // dropped when this window closes; may be null
    std::function<void()> action;
  };
  struct DialogRule {
    int templateId;
    double seconds;
    std::function<void(TWindow&)> action;
  };
  struct AnswerRule {
    std::string caption;
    int answer;
    double seconds;
    bool always;
    std::string keys;  // typed on the box instead of the answer
  };
  // The earliest time something is due: a timer or a pending action.
  bool NextDue(LocalMillis* at) const;
  void StepTo(LocalMillis t);

  LocalMillis now_ = 0;
  long seq_ = 0;
  std::vector<Pending> pending_;
  std::deque<DialogRule> dialogRules_;
  std::vector<AnswerRule> answers_;
  std::vector<TWindow*> open_;
  // Boxes open now, each with its index in Boxes.
  std::vector<std::pair<TWindow*, size_t>> boxes_;
  bool IsBox(const TWindow* w) const;
  // Viewers open now: recorded as help or view calls, kept apart like boxes.
  std::vector<TWindow*> viewers_;
  bool IsViewer(const TWindow* w) const;
  void OpenBox(TWindow& w);
};
