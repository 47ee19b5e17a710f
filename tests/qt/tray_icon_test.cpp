// The tray's menu and actions, without a tray (offscreen has none): the
// actions are called the way the menu and a click call them.
#include "platform/qt/tray_icon.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "platform/os/autostart.h"
#include "platform/os/wake_alarm.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_window.h"
#include "platform/window_system/viewer_window.h"
#include "templates/control_ids.h"
#include "templates/dialog_templates.h"
#include "tests/support/app_fixture.h"

namespace {

// A whole Tolvarek on the scripted desktop, its autostart folder in the test's directory.
class TrayIconTest : public AppTest {
 protected:
  // XDG_CONFIG_HOME points into the test's directory before any application or tray exists, so a
  // login entry the tests write lands there and not in the user's own configuration. The old value
  // is copied first, because setenv may invalidate the pointer getenv returned.
  TrayIconTest() {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    oldConfig_ = old ? old : "";
    hadConfig_ = old != nullptr;
    setenv("XDG_CONFIG_HOME", (dir.Path() / "config").c_str(), 1);
  }
  // Puts the environment back as it was: a variable that was unset is removed again rather than
  // left behind as an empty one.
  ~TrayIconTest() override {
    if (hadConfig_)
      setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  // Only names the path and creates nothing. The file is there once Start at Login or SetAutostart
  // has written it.
  std::filesystem::path Entry() const {
    return dir.Path() / "config" / "autostart" / "tolvarek.desktop";
  }

 private:
  std::string oldConfig_;
  // Tells an unset variable from one set to the empty string, since oldConfig_ is empty for both.
  bool hadConfig_ = false;
};

// The application is not started here, so the tray has to stand without a main window. Separators
// are skipped in the list: the order of the entries is fixed, their grouping is not.
TEST_F(TrayIconTest, TheMenuHasShowUpcomingRecentStartAtLoginWakeForEventAndClose) {
  TrayIcon tray(desk);
  std::vector<std::string> texts;
  for (QAction* a : tray.Menu().actions())
    if (!a->isSeparator()) texts.push_back(a->text().toStdString());
  EXPECT_EQ(texts, (std::vector<std::string>{"Show", "Upcoming", "Recent", "Start at Login",
                                             "Wake for Event", "Close"}));
  // Nothing pops the menu up in these tests, so the signal is emitted by hand. Its handlers run
  // before emit returns, and the states can be checked on the next line.
  emit tray.Menu().aboutToShow();
  EXPECT_FALSE(tray.UpcomingAction()->isEnabled()) << "no main window to ask";
  EXPECT_FALSE(tray.RecentAction()->isEnabled()) << "no main window to ask";
  EXPECT_TRUE(tray.LoginAction()->isCheckable());
  EXPECT_TRUE(tray.WakeAction()->isCheckable());
  EXPECT_FALSE(tray.ShowAction()->isCheckable());
  EXPECT_EQ(tray.Icon().contextMenu(), &tray.Menu());
  tray.SetToolTip("Next: calc at 09:05 12/22/26");
  EXPECT_EQ(tray.Icon().toolTip().toStdString(), "Next: calc at 09:05 12/22/26");
}

TEST_F(TrayIconTest, ShowAndAClickRestoreTheMinimizedMainWindow) {
  TEventDialog& w = StartApp();
  // Arming the event is what minimizes the main window, which the next line makes sure of before
  // Show is tried.
  Arm("calc", "23:00", DateText());
  ASSERT_TRUE(w.Minimized());
  TrayIcon tray(desk);
  tray.ShowAction()->trigger();
  EXPECT_TRUE(w.Visible());
  EXPECT_FALSE(w.Minimized());
  // The show must be the last thing the desktop recorded, so another traced call after it would
  // fail here too.
  EXPECT_EQ(desk.Trace.back(), "show 100 " + std::to_string(SW_SHOWNORMAL));

  ShowWindow(&w, SW_SHOWMINIMIZED);
  ASSERT_TRUE(w.Minimized());
  // The menu's activation is sent first, while the window is still minimized. The same state then
  // serves for the click.
  emit tray.Icon().activated(QSystemTrayIcon::Context);
  EXPECT_TRUE(w.Minimized()) << "only a click shows the window, not the menu's button";
  emit tray.Icon().activated(QSystemTrayIcon::Trigger);
  EXPECT_FALSE(w.Minimized());
  EXPECT_TRUE(w.Visible());
}

// An alarm that may or may not be set, keeping the moment it holds.
class StubAlarm : public WakeAlarm {
 public:
  // An empty refusal means that an alarm may be set; other text is the reason why not.
  explicit StubAlarm(std::string refusal) : refusal_(std::move(refusal)) {}
  std::string Refusal() override { return refusal_; }
  // Keeps just the latest request. No value means the alarm was let go, which is how the test sees
  // the option turned off.
  void Hold(std::optional<LocalMillis> at) override { held = at; }
  std::optional<LocalMillis> held;

 private:
  std::string refusal_;
};

TEST_F(TrayIconTest, WakeForEventIsGreyedWithTheReasonWhereNoWakeAlarmMayBeSet) {
  struct Case {
    const char* name;
    const char* refusal;
  } cases[] = {
      {"may set one", ""},
      {"may not", "Waking needs root, or the helper tolvarek-wake with its capability."},
  };
  // Each case runs a whole application from start to end, since the alarm has to be in the
  // platform before the application starts.
  for (const Case& c : cases) {
    StubAlarm alarm(c.refusal);
    platform.wakeAlarm = &alarm;
    StartApp();
    Arm("calc", "23:00", DateText());
    TrayIcon tray(desk);
    emit tray.Menu().aboutToShow();
    // The first case's "" begins with the terminating zero, so may is true; the second begins with
    // 'W', so it is false.
    bool may = *c.refusal == '\0';
    EXPECT_EQ(tray.WakeAction()->isEnabled(), may) << c.name;
    EXPECT_FALSE(tray.WakeAction()->isChecked()) << c.name;
    if (!may) {
      EXPECT_EQ(tray.WakeAction()->toolTip().toStdString(), c.refusal);
    } else {
      // The action is checkable, so the first trigger turns the option on and the second turns it
      // off. The event was armed earlier, so there is a moment to hold as soon as the option goes
      // on.
      tray.WakeAction()->trigger();
      EXPECT_TRUE(tray.WakeAction()->isChecked());
      EXPECT_EQ(app->Options().WakeForEvent, 1);
      EXPECT_TRUE(alarm.held.has_value()) << "the armed event holds the alarm at once";
      tray.WakeAction()->trigger();
      EXPECT_EQ(app->Options().WakeForEvent, 0);
      EXPECT_FALSE(alarm.held.has_value());
    }
    // The application ends while its alarm still exists. Then the platform gets the standing alarm
    // back, because the stub goes at the end of this pass and the pointer would dangle.
    EndApp();
    platform.wakeAlarm = &NoWakeAlarm();
  }
}

// Upcoming opens what F5 opens, once, and leaves the main window minimized.
TEST_F(TrayIconTest, UpcomingOpensTheViewerOverTheMinimizedWindow) {
  TEventDialog& w = StartApp();
  Arm("calc", "23:00", DateText());
  ASSERT_TRUE(w.Minimized());
  TrayIcon tray(desk);
  emit tray.Menu().aboutToShow();
  ASSERT_TRUE(tray.UpcomingAction()->isEnabled());
  tray.UpcomingAction()->trigger();
  TViewerWindow* v = TViewerWindow::FindLines(*app, "Upcoming");
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->View().LineCount(), 1u);
  EXPECT_EQ(v->View().Line(0), DateText() + "  23:00  calc");
  EXPECT_TRUE(w.Minimized());
  // A second Upcoming must find the viewer already open: the pointer is the same, and the desktop
  // has recorded one viewer, not two.
  tray.UpcomingAction()->trigger();
  EXPECT_EQ(TViewerWindow::FindLines(*app, "Upcoming"), v);
  EXPECT_EQ(desk.Viewed, std::vector<std::string>{"Upcoming"});
}

// Recent opens what F6 opens, once, and leaves the main window minimized.
TEST_F(TrayIconTest, RecentOpensTheViewerOverTheMinimizedWindow) {
  TEventDialog& w = StartApp();
  Arm("calc", "23:00", DateText());
  ASSERT_TRUE(w.Minimized());
  TrayIcon tray(desk);
  emit tray.Menu().aboutToShow();
  ASSERT_TRUE(tray.RecentAction()->isEnabled());
  tray.RecentAction()->trigger();
  TViewerWindow* v = TViewerWindow::FindLines(*app, "Recent Calls");
  ASSERT_NE(v, nullptr);
  // With no calls to list, the viewer still has one line, which says so, instead of being empty.
  ASSERT_EQ(v->View().LineCount(), 1u);
  EXPECT_EQ(v->View().Line(0), "No program has been called yet.");
  EXPECT_TRUE(w.Minimized());
  tray.RecentAction()->trigger();
  EXPECT_EQ(TViewerWindow::FindLines(*app, "Recent Calls"), v);
}

TEST_F(TrayIconTest, UpcomingRecentAndCloseAreGreyedWhileABoxHoldsTheMainWindow) {
  TEventDialog& w = StartApp();
  TrayIcon tray(desk);
  emit tray.Menu().aboutToShow();
  EXPECT_TRUE(tray.UpcomingAction()->isEnabled());
  EXPECT_TRUE(tray.CloseAction()->isEnabled());
  EXPECT_TRUE(tray.RecentAction()->isEnabled());
  // Disabling the main window is what a box does to its owner, so no real box is needed. The menu
  // signal has to follow each change, for the actions take their state from the window then.
  WindowState::Enable(w, false);
  emit tray.Menu().aboutToShow();
  EXPECT_FALSE(tray.UpcomingAction()->isEnabled());
  EXPECT_FALSE(tray.RecentAction()->isEnabled());
  EXPECT_FALSE(tray.CloseAction()->isEnabled());
  EXPECT_TRUE(tray.ShowAction()->isEnabled()) << "Show brings the window and its box forward";
  WindowState::Enable(w, true);
  emit tray.Menu().aboutToShow();
  EXPECT_TRUE(tray.CloseAction()->isEnabled());
}

TEST_F(TrayIconTest, StartAtLoginWritesAndRemovesTheEntry) {
  StartApp();
  TrayIcon tray(desk);
  emit tray.Menu().aboutToShow();
  EXPECT_FALSE(tray.LoginAction()->isChecked());
  // Triggering drives the whole round trip: the first one writes the entry, the second removes it.
  // The mark is checked against the file each time.
  tray.LoginAction()->trigger();
  EXPECT_TRUE(std::filesystem::is_regular_file(Entry()));
  EXPECT_NE(ReadFile(Entry()).find("--start"), std::string::npos);
  EXPECT_TRUE(tray.LoginAction()->isChecked());
  tray.LoginAction()->trigger();
  EXPECT_FALSE(std::filesystem::exists(Entry()));
  EXPECT_FALSE(tray.LoginAction()->isChecked());
  EXPECT_TRUE(desk.BoxesCaptioned("Start at Login").empty());
}

TEST_F(TrayIconTest, TheCheckMarkIsReadFromTheEntryEachTimeTheMenuOpens) {
  StartApp();
  TrayIcon tray(desk);
  emit tray.Menu().aboutToShow();
  ASSERT_FALSE(tray.LoginAction()->isChecked());
  // Turned on elsewhere (tolvarek --autostart on) while the program runs.
  std::string error;
  // Goes past the tray, so the mark can only come right if the tray looks at the entry again.
  ASSERT_TRUE(SetAutostart(true, &error)) << error;
  emit tray.Menu().aboutToShow();
  EXPECT_TRUE(tray.LoginAction()->isChecked());
  std::filesystem::remove(Entry());
  emit tray.Menu().aboutToShow();
  EXPECT_FALSE(tray.LoginAction()->isChecked());
}

TEST_F(TrayIconTest, AnEntryThatCannotBeWrittenIsSaidInABox) {
  StartApp();
  // The autostart folder's place is taken by a file: nothing can be written there.
  std::filesystem::create_directories(dir.Path() / "config");
  // A plain file in the folder's place stops even root, which permission bits would not.
  WriteFile(dir.Path() / "config" / "autostart", "in the way");
  // The answer is laid ready first, since the box comes up and is answered inside trigger().
  desk.Answer("Start at Login", IDOK);
  TrayIcon tray(desk);
  tray.LoginAction()->trigger();
  auto boxes = desk.BoxesCaptioned("Start at Login");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("could not set itself to start at login"), std::string::npos);
  // Qt flips a checkable action's mark before its handler runs, so after a failure the tray has to
  // take the mark back.
  EXPECT_FALSE(tray.LoginAction()->isChecked()) << "the mark follows the entry, not the click";
  EXPECT_EQ(ReadFile(dir.Path() / "config" / "autostart"), "in the way");
}

TEST_F(TrayIconTest, CloseAsksTheExitQuestionAndCancelKeepsTheProgram) {
  StartApp();
  TrayIcon tray(desk);
  desk.Answer("EXIT", IDCANCEL);
  tray.CloseAction()->trigger();
  EXPECT_EQ(desk.BoxesCaptioned("EXIT").size(), 1u);
  ASSERT_NE(app->MainWindow(), nullptr) << "Cancel keeps Tolvarek running";
  // No goes through with closing, where Cancel stopped it. The count of boxes runs over the whole
  // test: one from each Close makes 2.
  desk.Answer("EXIT", IDNO);
  tray.CloseAction()->trigger();
  EXPECT_EQ(desk.BoxesCaptioned("EXIT").size(), 2u);
  EXPECT_EQ(app->MainWindow(), nullptr);
}

// On the real back end: the tooltip is kept though there is no tray to show it,
// and Show brings a minimized window back.
TEST(TrayOnQt, KeepsTheTooltipAndShowRestoresTheWindow) {
  TempDir dir;
  QtDesktop desk;
  Platform platform(desk);
  platform.settingsDir = dir.Path();

  // Declared after the desktop and the platform, so it is destroyed before them.
  class OneWindow : public TApplication {
   public:
    explicit OneWindow(Platform& p) : TApplication("Tray", SW_SHOWNORMAL, p) {}
    TWindow* InitMainWindow() override { return new TWindow(*this, DialogResource(IdMainDialog)); }
  } app(platform);
  // Both texts are set before Start, so the desktop has to keep them with no main window yet.
  app.SetTrayStatus("Nothing armed");
  EXPECT_EQ(desk.LastTooltip(), "Nothing armed");
  app.SetTrayStatus("WAITING FOR DAY CHANGE");
  EXPECT_EQ(desk.LastTooltip(), "WAITING FOR DAY CHANGE");

  ASSERT_TRUE(app.Start());
  TWindow* main = app.MainWindow();
  app.ShowWindow(main, SW_SHOWMINIMIZED);
  auto* top = static_cast<QWidget*>(QtWindowOf(*main));
  ASSERT_TRUE(top->isMinimized());
  TrayIcon tray(desk);
  tray.ShowMain();
  EXPECT_TRUE(top->isVisible());
  EXPECT_FALSE(top->isMinimized());
  // The widget and the TWindow each hold a minimized state; the lines above check Qt's, this one
  // the program's own.
  EXPECT_FALSE(main->Minimized());
}

// On the real back end: the viewer the tray opens shows while the main window is hidden.
TEST(TrayOnQt, UpcomingShowsItsViewerWhileTheWindowIsHidden) {
  TempDir dir;
  QtDesktop desk;
  Platform platform(desk);
  platform.settingsDir = dir.Path();

  class OneWindow : public TApplication {
   public:
    explicit OneWindow(Platform& p) : TApplication("Tray", SW_SHOWNORMAL, p) {}
    TWindow* InitMainWindow() override {
      auto* w = new TWindow(*this, DialogResource(IdMainDialog));
      // The window opens the viewer through its own command and names that command for F5. The
      // tray's Upcoming is expected to arrive at the same place.
      w->OnCommand(IdUpcoming, [this] {
        TViewerWindow::OpenLines(*this, "Upcoming", {"12/22/26  12:00  noon"});
      });
      w->SetF5Command(IdUpcoming);
      return w;
    }
  } app(platform);
  ASSERT_TRUE(app.Start());
  TWindow* main = app.MainWindow();
  TrayIcon tray(desk);
  // The second pass hides a window that is still minimized from the first, as nothing brings it
  // back in between.
  for (int cmd : {SW_SHOWMINIMIZED, SW_HIDE}) {
    SCOPED_TRACE(cmd);
    app.ShowWindow(main, cmd);
    // No menu signal comes first, and trigger() does nothing on a disabled action, so Upcoming
    // must be enabled without the menu having been opened.
    tray.UpcomingAction()->trigger();
    TViewerWindow* v = TViewerWindow::FindLines(app, "Upcoming");
    ASSERT_NE(v, nullptr);
    auto* top = static_cast<QWidget*>(QtWindowOf(*v));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
    EXPECT_EQ(top->windowTitle().toStdString(), "Upcoming");
    auto* mainTop = static_cast<QWidget*>(QtWindowOf(*main));
    // Both tests are needed: Qt still calls a minimized window visible, while a hidden one is
    // simply not visible.
    EXPECT_TRUE(!mainTop->isVisible() || mainTop->isMinimized()) << "the main window stays away";
    v->UserEscape();
    // No event loop runs here to carry out deferred deletes, so they are sent by hand. The next
    // pass must start without the old viewer, or FindLines could return it; v is not to be used
    // after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TViewerWindow::FindLines(app, "Upcoming"), nullptr);
  }
}

}  // namespace
