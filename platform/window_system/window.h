// Windows built from a dialog template: their controls, response tables,
// the dialog manager's keys, modal ends and the close request.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/window_system/controls.h"
#include "platform/window_system/dialog_template.h"
#include "platform/window_system/key_input.h"
#include "platform/window_system/services.h"
#include "platform/window_system/window_peer.h"

class TApplication;
class Desktop;

// A window belongs to an application, its parent's or the one it was made
// for, and reaches the platform through it (see services.h).
class TWindow : public Services {
 public:
  // A window of parent's application.
  TWindow(TWindow* parent, const DialogTemplate& t);
  // A top-level window of app.
  TWindow(TApplication& app, const DialogTemplate& t);
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  const DialogTemplate& Template() const { return tmpl_; }
  TWindow* Parent() const { return parent_; }
  TApplication* GetApplication() const { return app_; }
  // The desktop the window is shown on; null for a window without an application.
  Desktop* GetDesktop() const;
  const std::string& Caption() const { return tmpl_.caption; }

  const std::vector<std::unique_ptr<TControl>>& Controls() const { return controls_; }
  TControl* FindControl(int id) const;
  // The control with that id as its class; throws when the template has no such control.
  template <class C>
  C* Control(int id) const {
    auto* c = dynamic_cast<C*>(FindControl(id));
    if (!c) throw std::logic_error("no control " + std::to_string(id) + " of that kind");
    return c;
  }
  // The group of radio buttons that control id belongs to, in template order.
  std::vector<TRadioButton*> RadioGroup(int id) const;

  // Set-up step: runs once the window and its controls exist, before it is shown.
  virtual void SetupWindow() {}
  // A modeless window other than the main one: its back-end window made and set up.
  void CreateModeless();

  // Response tables.
  using CommandResponse = std::function<void()>;
  using TimerResponse = std::function<void(unsigned timerId)>;
  void OnCommand(int id, CommandResponse r) { commands_[id] = std::move(r); }
  void OnTimer(TimerResponse r) { timer_ = std::move(r); }
  const TimerResponse& FindTimerResponse() const { return timer_; }

  // Messages. Commands without a response fall to DefaultCommand.
  void Command(int id);
  void Timer(unsigned timerId);

  // What the user did, as the back ends report it. Ignored while the window is disabled.
  void UserPress(int id);
  void UserType(int id, const std::string& text);
  void UserPick(int id, int index);
  void UserClick(int id);  // check box or radio button
  void UserEnter(int focusId = 0);
  void UserEscape();
  void UserCloseBox();

  // The default push button, or nullptr.
  TButton* DefaultButton() const;

  // The dialog manager. The window keeps the focus and decides what a key means;
  // back ends only report keys and clicks.
  TControl* Focused() const { return focus_; }
  // Moves the focus (the back end hears of it); a text control gets all its text selected.
  void SetFocus(int id);
  // The tab stop after (or before) from in template order, round the end; null when there is none.
  TControl* NextTabStop(const TControl* from, bool back) const;
  // The next control of from's group (WS_GROUP bounds), round the group's end.
  TControl* NextInGroup(const TControl* from, bool back) const;
  // The index of the control that starts the group of the control at index at.
  size_t GroupStart(size_t at) const;
  // The control a mnemonic letter reaches, searching on from the focus: the control
  // carrying the letter, or for a group box or static the next tab stop after it.
  TControl* MnemonicTarget(char letter) const;
  // A key the dialog manager takes (Tab, arrows in a group, Alt+letter, a plain letter
  // outside a text field, Space on a button, Enter, Escape, F1); false when the key
  // belongs to the focused control. For back ends whose toolkit edits text itself.
  bool DialogKey(const KeyPress& k);
  // DialogKey, else the focused control's own keys: editing at the caret, the open list.
  bool UserKey(const KeyPress& k);
  // A click on a control: it takes the focus and acts as a click does.
  void UserClickControl(int id);
  // The user moved the focus with the toolkit's own means (a click in a field).
  void UserFocus(int id);
  // F5's command, from the key or from what stands for it (the tray's menu).
  void UserF5();
  // F6's, likewise.
  void UserF6();
  // A click on row (of its VisibleRows) of text view id: a view of lines to
  // pick marks that line; a double click also opens it (the window's IDOK, as Enter).
  void UserClickRow(int id, int row, bool twice);
  // The user moved to this window (a click on it, Alt+Tab): a window that
  // opened without the keys takes them now; one disabled under such a window
  // hands the user on to it.
  void UserActivate();
  // Opened by the clock while the user worked in a window of ours that is not
  // a dialog: shown over it, but the keys stay where the user types until the
  // user moves here. Back ends that route keys themselves give them to the
  // topmost window that is not Quiet().
  bool Quiet() const { return quiet_; }
  // F1 sends this command; 0 is none.
  void SetHelpCommand(int id) { helpCommand_ = id; }
  // The command F5 sends; 0: none.
  void SetF5Command(int id) { f5Command_ = id; }
  int F5Command() const { return f5Command_; }
  void SetF6Command(int id) { f6Command_ = id; }
  int F6Command() const { return f6Command_; }

  // Modal dialogs: end with a result.
  void EndDialog(int result);
  bool Ended() const { return ended_; }
  int Result() const { return result_; }
  bool IsModal() const { return modal_; }

  // Close request: asks the close check (the application's, for the main window),
  // then shuts the window down.
  void CloseWindow();
  virtual bool CanClose() { return true; }
  // Ends a modal dialog, or destroys a modeless window at once, without asking.
  void ShutDownWindow();

  bool Enabled() const { return disabled_ == 0; }
  bool Visible() const { return visible_; }
  bool Minimized() const { return minimized_; }
  bool Destroyed() const { return destroyed_; }

  // The back end's window, from its OpenWindow to its CloseWindow; null elsewhen.
  WindowPeer* Peer() const { return peer_; }
  void SetPeer(WindowPeer* peer) { peer_ = peer; }

 protected:
  // A window of app over parent (may be null): a box whose owner may be none.
  TWindow(TApplication* app, TWindow* parent, const DialogTemplate& t);
  virtual void DefaultCommand(int id);
  TApplication* ServicesApp() const override { return app_; }

 private:
  friend class TApplication;
  friend class WindowState;
  // Counts the messages being handled by a window, so that a window destroyed
  // from inside one of its own handlers is deleted only once they have returned.
  class Dispatch {
   public:
    explicit Dispatch(TWindow* w);
    ~Dispatch();
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;

   private:
    TWindow* w_;
  };

  void MoveFocus(TControl* to, bool byKeyboard);
  size_t IndexOf(const TControl* c) const;
  bool ListKey(const KeyPress& k);
  bool KeyUnderQuietDialog(const KeyPress& k);

  TApplication* app_;
  TWindow* parent_;
  const DialogTemplate& tmpl_;
  WindowPeer* peer_ = nullptr;
  TControl* focus_ = nullptr;
  int helpCommand_ = 0;
  int f5Command_ = 0;
  int f6Command_ = 0;
  std::vector<std::unique_ptr<TControl>> controls_;
  std::map<int, CommandResponse> commands_;
  TimerResponse timer_;
  bool modal_ = false;
  bool quiet_ = false;
  bool ended_ = false;
  int result_ = 0;
  int disabled_ = 0;
  bool visible_ = false;
  bool minimized_ = false;
  bool created_ = false;
  bool destroyed_ = false;
  bool deletePending_ = false;
  int depth_ = 0;
};

using TDialog = TWindow;

// Lets the window system switch a window's enable count without friendship sprawl.
class WindowState {
 public:
  static void Enable(TWindow& w, bool on);
  static void SetVisible(TWindow& w, bool visible, bool minimized);
};
