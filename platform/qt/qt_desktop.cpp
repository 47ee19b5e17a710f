#include "platform/qt/qt_desktop.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include "platform/os/local_time.h"
#include "platform/qt/caret_rest.h"
#include "platform/qt/desktop_notifier.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/quiet_show.h"
#include "platform/qt/sound_beep.h"
#include "platform/qt/tray_icon.h"
#include "platform/qt/x11_iconizer.h"
#include "platform/window_system/application.h"
#include "platform/window_system/event_loop.h"
#include "platform/window_system/services.h"
#include "platform/window_system/viewer_window.h"
#include "platform/window_system/win_types.h"
#include "platform/window_system/window.h"

namespace {

// A box is centred on its owner's frame; an owner just shown has none until
// the window manager has placed it, so the box waits for that, briefly at most.
void AwaitPlaced(QWidget* owner) {
  if (!owner || !owner->isVisible() || owner->isMinimized() || !owner->windowHandle()) return;
  QTimer backstop;
  backstop.setSingleShot(true);
  backstop.start(2000);
  while (!owner->windowHandle()->isExposed() && backstop.isActive())
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::WaitForMoreEvents);
}

// A box stands centred over its owner; one of the application's own (no
// owner) over the main window all the same, or mid-screen before there is
// one. Placed here, not left to the window manager, which may put it at the
// screen's edge.
void CentreBox(TWindow& w, QWidget* window) {
  QWidget* over = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  if (TApplication* app = w.GetApplication(); app && !over)
    if (TWindow* main = app->MainWindow(); main && main != &w) over = QtWindowOf(*main);
  QRect area;
  if (over && over->isVisible() && !over->isMinimized()) {
    AwaitPlaced(over);
    area = over->frameGeometry();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  } else {
    return;
  }
  // Not yet shown, the box has no frame: it gets the one its owner has.
  QSize frame = window->size();
  if (over) frame += over->frameGeometry().size() - over->size();
  QRect box(QPoint(), frame);
  box.moveCenter(area.center());
  window->move(box.topLeft());
}

}  // namespace

QtDesktop::QtDesktop(WaitSource* wait)
    : ownWait_(wait ? nullptr : SystemWaitSource()),
      wait_(wait ? *wait : *ownWait_),
      caretRest_(std::make_unique<CaretRest>()) {
  if (QGuiApplication::platformName() == "xcb") iconizer_ = X11Iconizer::Open();
}

QtDesktop::~QtDesktop() = default;

void QtDesktop::TrayChanged(const std::string& tooltip) {
  lastTooltip_ = tooltip;
  if (!trayLooked_) {
    trayLooked_ = true;
    // Qt's check calls the tray watcher and waits up to 25 s for it: made
    // only once the watcher answered us without waiting, or when there is none.
    trayAsk_ = std::make_unique<QObject>();
    AskTrayWatcher(trayAsk_.get(), [this](bool mayAskQt) {
      if (!mayAskQt || tray_ || !QSystemTrayIcon::isSystemTrayAvailable()) return;
      tray_ = std::make_unique<TrayIcon>(*this);
      tray_->SetToolTip(lastTooltip_);
      tray_->Show();
    });
  }
  if (tray_) tray_->SetToolTip(tooltip);
}

DesktopCaps QtDesktop::Capabilities() const {
  // On X11 a start is minimized even when the first connection for it was refused.
  DesktopCaps caps{true, iconizer_ != nullptr || QGuiApplication::platformName() == "xcb", true,
                   true, true};
  caps.editor = true;
  return caps;
}

// A tick reads the clock once: its handlers and texts see the moment it
// woke at. Outside a tick, and in a loop a tick's box runs, each read is new.
LocalMillis QtDesktop::Now() {
  return tickNow_ ? *tickNow_ : wait_.LocalNow();
}

void QtDesktop::ShowWindow(TWindow& w, int cmd) {
  QtWindow* window = QtWindowOf(w);
  if (!window) return;
  switch (cmd) {
    case SW_HIDE:
      window->hide();
      break;
    case SW_SHOWMINIMIZED:
      // A window shown a moment ago and not yet mapped by the window manager
      // would ignore the request ("tolvarek --start" arms as it opens).
      AwaitPlaced(window);
      window->showMinimized();
      break;
    default: {
      // A box is centred on its owner's frame, which it waits for.
      if ((w.Template().style & DS_CENTER) && !window->isVisible()) CentreBox(w, window);
      if (OpensQuietly()) {
        // Modal to Qt, it would be given the keys as it maps; the window
        // system blocks its owner all the same.
        if (!window->isVisible()) window->setWindowModality(Qt::NonModal);
        ShowQuietly(window);
        break;
      }
      ShowWithKeys(window);
      if (activation_ && window->isVisible() &&
          QGuiApplication::platformName().startsWith("wayland")) {
        BringForward(window);
        break;
      }
      window->showNormal();
      window->raise();
      window->activateWindow();
      break;
    }
  }
  activation_.reset();
}

void QtDesktop::ActivateWith(const std::string& token) {
  activation_ = token;
}

void QtDesktop::BringForward(QWidget* window) {
  // A Wayland compositor lets a window come forward only with a token for it,
  // and tells nobody of a window it minimized. Qt's shell activates with the
  // token it finds in XDG_ACTIVATION_TOKEN; a compositor without activation
  // (weston) leaves the window where it is, so then it is mapped anew, which
  // any compositor shows as a new window, in front and not minimized.
  auto remap = [](QWidget* w) {
    w->hide();
    w->showNormal();
    w->activateWindow();
  };
  if (activation_->empty()) {
    if (!window->isActiveWindow()) remap(window);
    return;
  }
  qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(*activation_));
  window->showNormal();
  window->raise();
  window->activateWindow();
  QPointer<QWidget> w = window;
  QTimer::singleShot(500, window, [w, remap] {
    qunsetenv("XDG_ACTIVATION_TOKEN");
    if (w && w->isVisible() && !w->isActiveWindow()) remap(w);
  });
}

void QtDesktop::CloseWindow(TWindow& w) {
  QtWindow* window = QtWindowOf(w);
  if (!window) return;
  window->Forget();
  w.SetPeer(nullptr);
  // Windows kept usable over this one while it was up are free again.
  if (QWindow* handle = window->windowHandle())
    for (QWindow* other : QGuiApplication::topLevelWindows())
      if (other->transientParent() == handle) other->setTransientParent(nullptr);
  bool hadKeys = window->isActiveWindow();
  // The user was in this dialog: a box that follows it in the same tick (the
  // cancel notice) is the answer to what they did, and takes the keys.
  if (hadKeys && w.IsModal() && timerDepth_ > 0) handedBack_ = true;
  window->hide();
  window->deleteLater();
  // Give the keyboard back to the window below, also where no window manager
  // does; but only the keys this window had, never another program's.
  if (hadKeys && w.Parent() && QtWindowOf(*w.Parent())) QtWindowOf(*w.Parent())->activateWindow();
}

void QtDesktop::OpenWindow(TWindow& w) {
  QWidget* parent = w.Parent() ? QtWindowOf(*w.Parent()) : nullptr;
  auto* window = new QtWindow(w, parent);
  w.SetPeer(window);
  // A window opened over a modal dialog without being its own (a viewer from
  // Options) takes keys and clicks while the dialog stays open: it stands as
  // the dialog's transient, which the dialog's modality lets through.
  if (!parent && !w.IsModal())
    if (QWidget* modal = QApplication::activeModalWidget()) {
      window->winId();
      modal->winId();
      window->windowHandle()->setTransientParent(modal->windowHandle());
    }
}

void QtDesktop::EnableWindow(TWindow&, bool) {
  // Input to a disabled window is blocked by the modality of what is open over it.
}

void QtDesktop::TimersChanged() {
  if (!Application()) return;
  if (!wakeNotifier_) {
    wakeNotifier_ = std::make_unique<QSocketNotifier>(wait_.WakeFd(), QSocketNotifier::Read);
    QObject::connect(wakeNotifier_.get(), &QSocketNotifier::activated, [this] {
      wait_.WakeTaken();
      FireTimers();
    });
    // The zone file is read again only when its watch speaks.
    if (int zone = ZoneWatchFd(); zone >= 0) {
      zoneNotifier_ = std::make_unique<QSocketNotifier>(zone, QSocketNotifier::Read);
      // A new zone moves the local moments: the clock ticks at once in it.
      QObject::connect(zoneNotifier_.get(), &QSocketNotifier::activated, [this] {
        FollowZoneFile();
        FireTimers();
      });
    }
  }
  auto earliest = Application()->GetPlatform().timers.Earliest();
  if (!earliest) {
    wait_.WakeCancel();
    return;
  }
  // Measured from the clock as it is now, not as the running tick read it.
  wait_.WakeAt(*earliest, wait_.LocalNow());
}

bool QtDesktop::OpensQuietly() const {
  // A window the clock opens (the countdown, the advisory, a box from a tick)
  // while the user works in another program does not take the keys; a click
  // on it or raising it does. A window the user asked for takes them.
  if (timerDepth_ == 0 || handedBack_) return false;
  // Typing in our own main window is no more meant for the countdown than
  // typing in another program: only a dialog of ours the user works in keeps
  // the keys for what opens from it.
  QWidget* active = QApplication::activeWindow();
  return !active || active->windowModality() == Qt::NonModal;
}

void QtDesktop::FireTimers() {
  {
    struct Depth {
      int& d;
      explicit Depth(int& depth) : d(depth) { ++d; }
      ~Depth() { --d; }
    } depth(timerDepth_);
    tickNow_ = wait_.LocalNow();
    FireDueTimers(*this);
    tickNow_.reset();
  }
  if (timerDepth_ == 0) handedBack_ = false;
  TimersChanged();
}

void QtDesktop::RunLoop(TWindow*, const std::function<bool()>& done) {
  QEventLoop loop;
  loops_.push_back(Loop{&loop, done});
  tickNow_.reset();
  while (!done()) loop.exec();
  tickNow_.reset();
  std::erase_if(loops_, [&](const Loop& l) { return l.loop == &loop; });
}

void QtDesktop::WakeLoops() {
  for (const Loop& l : loops_)
    if (l.done()) l.loop->quit();
}

SoundBeep& QtDesktop::Sound() {
  if (!sound_)
    sound_ = std::make_unique<SoundBeep>([] {
      // From the sound thread: the bell is rung by the GUI thread.
      QMetaObject::invokeMethod(
          qApp, [] { QApplication::beep(); }, Qt::QueuedConnection);
    });
  return *sound_;
}

void QtDesktop::Beep() {
  Sound().Play("bell");
}

void QtDesktop::MinimizeProgram(int session) {
  // A loaded X server now and then refuses a client: asked again at each start
  // rather than never minimizing for the rest of the session.
  if (!iconizer_ && QGuiApplication::platformName() == "xcb") iconizer_ = X11Iconizer::Open();
  if (iconizer_) iconizer_->Watch(session);
}

void QtDesktop::WarningBeep() {
  Sound().Play("dialog-warning");
}

void QtDesktop::Notify(const std::string& summary, const std::string& body,
                       const std::filesystem::path& output) {
  if (!SessionBusIsThere()) return;
  if (!notices_)
    notices_ = std::make_unique<OutputNotices>(QDBusConnection::sessionBus(),
                                               [this](const std::filesystem::path& file) {
                                                 if (TApplication* app = Application())
                                                   TViewerWindow::OpenFile(*app, file);
                                               });
  notices_->Post(Q(summary), Q(body), output);
}
