/*
 * Turns a dialog template into a window with its controls and routes user actions and timers to
 * the handlers set for them. Input is dropped while the window is disabled or already shut down.
 * Each handler runs under a Dispatch, which counts the calls in progress in depth_; a modeless
 * window shut down meanwhile is deleted when the last Dispatch ends. A modal window only records
 * its result and is not deleted here. Modeless windows must come from new, as ShutDownWindow may
 * delete them.
 */
#include "platform/window_system/window.h"

#include "platform/window_system/application.h"
#include "platform/window_system/text_view.h"
#include "platform/window_system/win_types.h"

// Keep this a local of the function that runs the handler, and touch nothing of the window once it
// has gone out of scope. Dispatches nest: with two open, the inner one takes depth_ from 2 to 1
// and deletes nothing, and the outer one reaches 0 and does.
TWindow::Dispatch::Dispatch(TWindow* w) : w_(w) {
  ++w_->depth_;
}

// The analyzer loses depth_ across the handler a dispatch runs and takes the
// window for freed; it is deleted only here, once no dispatch holds it.
TWindow::Dispatch::~Dispatch() {
  if (--w_->depth_ == 0 && w_->deletePending_)  // NOLINT(clang-analyzer-cplusplus.NewDelete)
    delete w_;
}

TWindow::TWindow(TWindow* parent, const DialogTemplate& t)
    : TWindow(parent ? parent->app_ : nullptr, parent, t) {}

TWindow::TWindow(TApplication& app, const DialogTemplate& t) : TWindow(&app, nullptr, t) {}

TWindow::TWindow(TApplication* app, TWindow* parent, const DialogTemplate& t)
    : app_(app), parent_(parent), tmpl_(t) {
  // controls_ keeps the template's order, which RadioGroup and DefaultButton search by, so moving
  // an entry in a template can change groups and the default button.
  for (const ControlTemplate& c : tmpl_.controls) {
    std::unique_ptr<TControl> control;
    switch (c.kind) {
      case ControlKind::GroupBox:
        control = std::make_unique<TGroupBox>(this, c);
        break;
      case ControlKind::PushButton:
        control = std::make_unique<TButton>(this, c);
        break;
      case ControlKind::CheckBox:
        control = std::make_unique<TCheckBox>(this, c);
        break;
      case ControlKind::RadioButton:
        control = std::make_unique<TRadioButton>(this, c);
        break;
      case ControlKind::Static:
        control = std::make_unique<TStatic>(this, c);
        break;
      case ControlKind::Edit:
        control = std::make_unique<TEdit>(this, c);
        break;
      case ControlKind::ComboBox:
        control = std::make_unique<TComboBox>(this, c);
        break;
      case ControlKind::TextView:
        control = std::make_unique<TTextView>(this, c);
        break;
    }
    controls_.push_back(std::move(control));
  }
  // The first tab stop has the focus when the window opens.
  focus_ = NextTabStop(nullptr, false);
}

TWindow::~TWindow() {
  if (app_) {
    Platform& p = app_->GetPlatform();
    // The queue holds a bare pointer to this window, so its timers must go here too, for a window
    // that never passed through ShutDownWindow.
    p.timers.KillAll(this);
    // A window the back end still shows is closed there, made by the program or not.
    if ((created_ || peer_) && !destroyed_) p.desktop->CloseWindow(*this);
    p.desktop->TimersChanged();
    app_->MainWindowGone(this);
  }
}

Desktop* TWindow::GetDesktop() const {
  return app_ ? app_->GetPlatform().desktop : nullptr;
}

// Needs an application, since GetDesktop() is null without one. created_ is set before SetupWindow
// so that a shutdown from within it also closes the back end's window.
void TWindow::CreateModeless() {
  GetDesktop()->OpenWindow(*this);
  created_ = true;
  Dispatch d(this);
  SetupWindow();
}

TControl* TWindow::FindControl(int id) const {
  for (const auto& c : controls_)
    if (c->Id() == id) return c.get();
  return nullptr;
}

// A group runs from the nearest control at or before id that starts one up to the next that does.
// With starts at indexes 2 and 6 and id at index 4, it walks back to 2 and collects the radio
// buttons among 2 to 5. Other kinds of control in between are passed over, and an unknown id gives
// an empty group.
std::vector<TRadioButton*> TWindow::RadioGroup(int id) const {
  size_t at = 0;
  while (at < controls_.size() && controls_[at]->Id() != id) ++at;
  if (at == controls_.size()) return {};
  size_t first = at;
  while (first > 0 && !controls_[first]->StartsGroup()) --first;
  std::vector<TRadioButton*> group;
  for (size_t i = first; i < controls_.size(); ++i) {
    if (i > first && controls_[i]->StartsGroup()) break;
    if (auto* r = dynamic_cast<TRadioButton*>(controls_[i].get())) group.push_back(r);
  }
  return group;
}

// A registered handler replaces the default entirely, so one set for IDCANCEL has to close the
// window itself. This opens no Dispatch; the caller must hold one.
void TWindow::Command(int id) {
  auto it = commands_.find(id);
  if (it != commands_.end())
    it->second();
  else
    DefaultCommand(id);
}

void TWindow::DefaultCommand(int id) {
  // The dialog manager's cancel ends the dialog, or a modeless one at once.
  if (id == IDCANCEL) ShutDownWindow();
}

void TWindow::Timer(unsigned timerId) {
  // Enabled() is not asked here: timers go on running while the window is disabled.
  if (!timer_ || destroyed_) return;
  Dispatch d(this);
  timer_(timerId);
}

void TWindow::UserPress(int id) {
  if (!Enabled() || destroyed_) return;
  auto* b = dynamic_cast<TButton*>(FindControl(id));
  // IDOK and IDCANCEL pass even when no button carries them; any other id needs a button.
  if (!b && id != IDOK && id != IDCANCEL) return;
  if (b && !b->Enabled()) return;
  Dispatch d(this);
  Command(id);
}

void TWindow::UserF5() {
  // Zero in f5Command_ means that the key has no command.
  if (!Enabled() || destroyed_ || !f5Command_) return;
  Dispatch d(this);
  Command(f5Command_);
}

void TWindow::UserF6() {
  if (!Enabled() || destroyed_ || !f6Command_) return;
  Dispatch d(this);
  Command(f6Command_);
}

void TWindow::UserClickRow(int id, int row, bool twice) {
  // The click may end the window; it is freed only once this is done with it.
  Dispatch d(this);
  UserClickControl(id);
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDelete): held by d, as the analyzer cannot see
  auto* view = dynamic_cast<TTextView*>(FindControl(id));
  if (!Enabled() || destroyed_ || !view || !view->Picking()) return;
  size_t line = view->LineAtRow(row);
  if (line == TTextView::kNoLine) return;
  // The mark moves before IDOK is sent, because the handler may read the picked line.
  view->Pick(line);
  if (twice) Command(IDOK);
}

void TWindow::UserType(int id, const std::string& text) {
  if (!Enabled() || destroyed_) return;
  if (auto* e = dynamic_cast<TEdit*>(FindControl(id)))
    e->UserSetText(text);
  else if (auto* c = dynamic_cast<TComboBox*>(FindControl(id)))
    c->UserSetText(text);
}

void TWindow::UserPick(int id, int index) {
  if (!Enabled() || destroyed_) return;
  if (auto* c = dynamic_cast<TComboBox*>(FindControl(id))) c->UserPick(index);
}

void TWindow::UserClick(int id) {
  if (!Enabled() || destroyed_) return;
  if (auto* c = dynamic_cast<TCheckBox*>(FindControl(id)); c && c->Enabled()) c->UserClick();
}

TButton* TWindow::DefaultButton() const {
  for (const auto& c : controls_)
    if (auto* b = dynamic_cast<TButton*>(c.get()); b && b->IsDefault()) return b;
  return nullptr;
}

void TWindow::UserEnter(int focusId) {
  if (!Enabled() || destroyed_) return;
  // A push button with the focus takes Enter; else the default button, else IDOK.
  auto* focused = dynamic_cast<TButton*>(FindControl(focusId));
  int id = focused ? focused->Id() : (DefaultButton() ? DefaultButton()->Id() : IDOK);
  Dispatch d(this);
  Command(id);
}

void TWindow::UserEscape() {
  if (!Enabled() || destroyed_) return;
  Dispatch d(this);
  Command(IDCANCEL);
}

void TWindow::UserCloseBox() {
  // The close box acts as the cancel command, as in any dialog.
  UserEscape();
}

// Only the first result counts. Nothing is closed here: the loops are woken so that the one
// running the dialog can see that it has ended.
void TWindow::EndDialog(int result) {
  if (ended_) return;
  ended_ = true;
  result_ = result;
  if (Desktop* d = GetDesktop()) d->WakeLoops();
}

void TWindow::CloseWindow() {
  TApplication* app = GetApplication();
  // For the main window the application is asked instead of the window. ShutDownWindow itself asks
  // nobody.
  bool may = (app && app->MainWindow() == this) ? app->CanClose() : CanClose();
  if (may) ShutDownWindow();
}

void TWindow::ShutDownWindow() {
  if (modal_) {
    EndDialog(IDCANCEL);
    return;
  }
  if (destroyed_) return;
  // Set before the back end is called, so that a repeated call returns at once and the destructor
  // does not close the window a second time.
  destroyed_ = true;
  if (app_) {
    Platform& p = app_->GetPlatform();
    p.timers.KillAll(this);
    if (created_) p.desktop->CloseWindow(*this);
    p.desktop->TimersChanged();
  }
  // Outside a dispatch the object is freed right here, and the caller must not use it afterwards.
  if (depth_ > 0)
    deletePending_ = true;
  else
    delete this;
}

void WindowState::Enable(TWindow& w, bool on) {
  bool was = w.Enabled();
  // Disabling nests: after two calls with on false, two with on true are needed. Surplus enabling
  // stops at 0, so it cannot cancel out a later disable.
  w.disabled_ += on ? -1 : 1;
  if (w.disabled_ < 0) w.disabled_ = 0;
  if (was != w.Enabled() && w.created_ && !w.destroyed_ && w.GetDesktop())
    w.GetDesktop()->EnableWindow(w, w.Enabled());
}

void WindowState::SetVisible(TWindow& w, bool visible, bool minimized) {
  // Only records the state; unlike Enable, it does not call the desktop.
  w.visible_ = visible;
  w.minimized_ = minimized;
}
