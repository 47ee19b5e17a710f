// TerminalDesktop: the dialogs in a terminal, on ncurses.
//
// Supports: every template drawn in character cells (a dialog unit is a
// quarter of a cell across and an eighth of a cell down), group boxes as
// titled frames, edits with their typing limits, the drop-down command box
// as a popup list (Down opens it), push buttons with the default one marked
// <like this>, check boxes [x] and radio buttons (*); modal dialogs and
// message boxes as framed windows over the main one, each with its nested
// loop; timers on the wall clock's boundaries with the loop asleep until the
// next timer or key; Tab and Shift+Tab, Enter, Escape (no delay), Alt+letter
// or Esc then the letter, arrows within a group and in the list, mouse
// clicks; a redraw on resize and on Ctrl+L; help in a scrolling viewer; the
// log in $PAGER (else less), with the screen restored afterwards.
// Cannot: minimize (the main window stays drawn; Start only arms); timers do
// not fire while the pager runs; typing edits at the end of a field only.
#pragma once

#include <string>
#include <vector>

#include "platform/desktop.h"

class TerminalDesktop : public Desktop {
 public:
  TerminalDesktop();
  ~TerminalDesktop() override;

  DesktopCaps Capabilities() const override;
  LocalMillis Now() override;
  void OpenWindow(TWindow& w) override;
  void ShowWindow(TWindow& w, int cmd) override;
  void CloseWindow(TWindow& w) override;
  void EnableWindow(TWindow&, bool) override { dirty_ = true; }
  void Refresh(TControl&) override { dirty_ = true; }
  void TimersChanged() override {}
  void RunLoop(TWindow* dialog, const std::function<bool()>& done) override;
  void WakeLoops() override {}
  int MessageBox(TWindow* owner, const std::string& text, const std::string& caption,
                 unsigned style) override;
  void Beep() override;
  void Help(TWindow* w, const std::string& file, unsigned command) override;
  bool ViewTextFile(const std::filesystem::path& file) override;

 private:
  struct Win {
    TWindow* w;
    int top = 0, left = 0, rows = 0, cols = 0;
    double sx = 1;   // cells across per quarter unit
    int focus = -1;  // control index
    bool shown = false;
    bool dropped = false;
    int dropIndex = 0;
    bool replace = true;  // the next typed key replaces the field, as after Tab
  };
  struct Box {
    std::vector<std::string> lines;
    std::string caption;
    std::vector<std::pair<std::string, int>> buttons;
    int focus = 0;
    int answer = 0;
  };
  struct Viewer {
    std::vector<std::string> lines;
    int first = 0;
    bool open = true;
  };

  Win* Find(TWindow& w);
  Win* Top();
  void Draw();
  void DrawWindow(const Win& win);
  void DrawBox(const Box& box);
  void DrawViewer(const Viewer& v);
  void Key(int ch);
  void WindowKey(Win& win, int ch, bool alt);
  void BoxKey(Box& box, int ch, bool alt);
  void Mouse();
  void Focus(Win& win, int index);
  void Mnemonic(Win& win, int ch);
  void Loop(const std::function<bool()>& done);
  int ReadKey(bool* alt);

  std::vector<Win> wins_;
  std::vector<Box*> boxes_;
  Viewer* viewer_ = nullptr;
  bool dirty_ = true;
};
