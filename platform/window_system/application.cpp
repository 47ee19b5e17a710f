/*
 * Carries one application object on its desktop from set-up through the message loop to an orderly
 * end. Run opens the main window through InitInstance, then loops until PostQuit sets quit_,
 * whether the main window went or a signal came. ExecDialog nests further loops inside that one
 * and lists them in modals_, which Terminate walks to cancel them. TimerScope and ExecDialog share
 * timerDepth_ and handedBack_, from which OpensQuietly decides whether a new dialog takes the
 * keys.
 */
#include "platform/window_system/application.h"

#include <algorithm>

#include "platform/os/shutdown_signals.h"
#include "platform/os/sleep_watch.h"
#include "platform/window_system/win_types.h"

TApplication::TApplication(std::string name, int cmdShow, Platform& platform)
    : name_(std::move(name)),
      cmdShow_(cmdShow),
      platform_(platform),
      previous_(platform.desktop->app_) {
  platform.desktop->app_ = this;
}

TApplication::~TApplication() {
  while (!modeless_.empty()) {
    TWindow* w = modeless_.back();
    modeless_.pop_back();
    if (!w->Destroyed()) w->ShutDownWindow();
  }
  DestroyMainWindow();
  if (platform_.desktop->app_ == this) platform_.desktop->app_ = previous_;
}

int Desktop::HandleShutdownSignal() {
  int signal = TakeShutdownSignal();
  if (signal != 0 && app_) app_->Terminate(signal);
  if (app_ && !app_->Terminating()) app_->ProgramsEnded();
  for (SleepChange change : TakeSleepChanges()) {
    bool sleeping = change == SleepChange::Sleeping;
    if (app_ && !app_->Terminating()) app_->PrepareForSleep(sleeping);
    // Written or not, the machine may sleep now.
    if (sleeping) ReadyForSleep();
  }
  return signal;
}

void TApplication::DestroyMainWindow() {
  if (!mainWindow_) return;
  TWindow* w = mainWindow_;
  // Cleared before the window closes, so a MainWindowGone during the closing finds no match and
  // posts no quit.
  mainWindow_ = nullptr;
  w->destroyed_ = true;
  if (w->created_) platform_.desktop->CloseWindow(*w);
  delete w;
}

bool TApplication::Start() {
  InitInstance();
  return Status == 0;
}

int TApplication::Run() {
  if (Start()) platform_.desktop->RunLoop(nullptr, [this] { return quit_; });
  if (terminating_) {
    EndInOrder();
    // Worked out again here because a PostQuit(0) from the main window's closing may have replaced
    // it; signal 15 gives 143.
    Status = 128 + terminating_;
  }
  return Status;
}

void TApplication::Terminate(int signal) {
  if (terminating_ || signal <= 0) return;
  // Set before the dialogs are cancelled: a box that a cancel opens is then itself cancelled in
  // ExecDialog and never joins modals_, so the iterators below stay valid.
  terminating_ = signal;
  platform_.timers.Hold();
  Desktop& desk = *platform_.desktop;
  desk.TimersChanged();
  // Innermost first, as a user pressing Escape in each would.
  for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) CancelModal(*it);
  PostQuit(128 + signal);
}

void TApplication::CancelModal(TWindow* d) {
  if (d->Ended()) return;
  {
    TWindow::Dispatch guard(d);
    d->Command(IDCANCEL);
  }
  // The dialog's own cancel handling ran first and may have left it open; this ends it regardless,
  // or its loop would keep running.
  if (!d->Ended()) d->EndDialog(IDCANCEL);
}

void TApplication::InitInstance() {
  TWindow* w = InitMainWindow();
  if (!w) {
    Status = -1;
    MessageBox(nullptr, "Could not create the main window.", name_, MB_OK | MB_ICONSTOP);
    return;
  }
  mainWindow_ = w;
  Desktop& d = *platform_.desktop;
  d.OpenWindow(*w);
  w->created_ = true;
  {
    TWindow::Dispatch guard(w);
    w->SetupWindow();
  }
  // mainWindow_ is tested before w is read, since DestroyMainWindow clears it and deletes the
  // object.
  if (mainWindow_ && !w->destroyed_) ShowWindow(w, cmdShow_);
}

bool TApplication::CanClose() {
  return mainWindow_ ? mainWindow_->CanClose() : true;
}

int TApplication::ExecDialog(std::unique_ptr<TDialog> dialog) {
  if (!dialog) return -1;
  TWindow* d = dialog.get();
  Desktop& desk = *platform_.desktop;
  d->modal_ = true;
  desk.OpenWindow(*d);
  d->created_ = true;
  TWindow* owner = d->Parent();
  if (owner) WindowState::Enable(*owner, false);
  {
    TWindow::Dispatch guard(d);
    d->SetupWindow();
  }
  // A dialog opened while the program ends is cancelled at once, never waited for.
  if (terminating_) CancelModal(d);
  if (!d->Ended()) {
    // Decided before d joins modals_, because OpensQuietly looks at the dialogs already running
    // there.
    d->quiet_ = OpensQuietly();
    ShowWindow(d, SW_SHOWNORMAL);
    modals_.push_back(d);
    desk.RunLoop(d, [d] { return d->Ended(); });
    std::erase(modals_, d);
    if (!d->quiet_ && timerDepth_ > 0) handedBack_ = true;
  }
  // Read while the dialog still exists; the reset below destroys it.
  int result = d->Result();
  if (owner) WindowState::Enable(*owner, true);
  desk.CloseWindow(*d);
  d->destroyed_ = true;
  dialog.reset();
  return result;
}

// With a timer response running, no modal open and the main window visible, the answer is true;
// with that window minimized and no viewer visible, it is false and the dialog takes the keys.
bool TApplication::OpensQuietly() const {
  if (timerDepth_ == 0 || handedBack_) return false;
  // The user works in a dialog of ours: what opens from it takes the keys.
  for (const TWindow* m : modals_)
    if (!m->quiet_) return false;
  // Typing in our own main window or a viewer is no more meant for what the
  // clock opens than typing in another program. Minimized, nothing of ours
  // is being typed in.
  auto typedIn = [](const TWindow* w) {
    return w && !w->Destroyed() && w->Visible() && !w->Minimized();
  };
  if (typedIn(mainWindow_)) return true;
  return std::any_of(modeless_.begin(), modeless_.end(), typedIn);
}

TWindow* TApplication::QuietDialog() const {
  for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
    if ((*it)->quiet_ && !(*it)->Ended()) return *it;
  return nullptr;
}

TApplication::TimerScope::TimerScope(TApplication& app) : app_(app) {
  ++app_.timerDepth_;
}

TApplication::TimerScope::~TimerScope() {
  // Only the outermost scope clears the flag: going from depth 2 to 1 keeps it for the rest of the
  // tick.
  if (--app_.timerDepth_ == 0) app_.handedBack_ = false;
}

void TApplication::PostQuit(int code) {
  Status = code;
  quit_ = true;
  platform_.desktop->WakeLoops();
}

void TApplication::MainWindowGone(TWindow* w) {
  if (w != mainWindow_) return;
  mainWindow_ = nullptr;
  PostQuit(0);
}
