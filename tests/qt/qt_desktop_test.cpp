// The Qt back end under the offscreen platform: built windows, keys and loops.
#include "platform/qt/qt_desktop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <tuple>

#include "platform/qt/qt_window.h"
#include "platform/window_system/application.h"
#include "platform/window_system/services.h"
#include "platform/window_system/viewer_window.h"
#include "platform/window_system/window.h"
#include "templates/control_ids.h"
#include "templates/dialog_templates.h"
#include "tests/support/app_fixture.h"
#include "tests/support/skipping_wait.h"

namespace {

class QtDesktopTest : public ::testing::Test, public Services {
 protected:
  QtDesktopTest() { platform.settingsDir = dir.Path(); }
  ~QtDesktopTest() override {
    // Windows closed by a test go at the next turn of the loop; let them go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Opened here on the desktop, not by the application, so the window is
  // also closed here before it goes: a Qt window must not outlive its TWindow
  // (its key filter asks it about every event, an activation too).
  struct Closer {
    QtDesktop* desk;
    void operator()(TWindow* w) const {
      desk->CloseWindow(*w);
      delete w;
    }
  };
  using Opened = std::unique_ptr<TWindow, Closer>;
  // Opens a window for template id and shows it.
  Opened Open(int id) {
    Opened w(new TWindow(shell, DialogResource(id)), Closer{&desk});
    desk.OpenWindow(*w);
    ShowWindow(w.get(), SW_SHOWNORMAL);
    QApplication::setActiveWindow(Top(*w));
    EXPECT_TRUE(QTest::qWaitForWindowActive(Top(*w)));
    return w;
  }
  template <class W>
  static W* Widget(TWindow& w, int id) {
    return static_cast<W*>(QtWidgetOf(*w.FindControl(id)));
  }
  static QWidget* Top(TWindow& w) { return QtWindowOf(w); }
  // Alt+letter as a keyboard sends it: no text of its own for a field to take.
  // A button's mnemonic clicks it the way a mouse does, a moment later.
  static void Alt(Qt::Key key) {
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, QString(), Qt::AltModifier);
    QTest::qWait(250);
  }

  TApplication* ServicesApp() const override { return &shell; }
  // The window timers' seconds pass at once: each next moment comes at a turn
  // of whatever loop runs (a box's or a dialog's too), while the result lives.
  std::unique_ptr<QTimer> SkipSeconds() {
    auto skip = std::make_unique<QTimer>();
    QObject::connect(skip.get(), &QTimer::timeout, [this] { wait.SkipToWake(); });
    skip->start(10);
    return skip;
  }

  TempDir dir;
  // The window timers' clock: a test moves it on to skip their seconds.
  SkippingWait wait;
  QtDesktop desk{&wait};
  Platform platform{desk};
  mutable BareApp shell{platform};
};

TEST_F(QtDesktopTest, EveryTemplateBuildsItsControlsAtTheirPlaces) {
  for (int id : {IdMainDialog, IdPendingDialog, IdOptionsDialog, IdAboutDialog, IdAdvisoryDialog}) {
    auto w = Open(id);
    const DialogTemplate& t = w->Template();
    QWidget* top = Top(*w);
    EXPECT_EQ(top->windowTitle().toStdString(), t.caption);
    EXPECT_EQ(top->size(), DialogToPixels(t, t.rect, top->font()).size()) << id;
    QWidget* previous = nullptr;
    for (const auto& c : w->Controls()) {
      auto* widget = QtWidgetOf(*c);
      ASSERT_NE(widget, nullptr);
      QRect expected = DialogToPixels(t, c->Template().rect, top->font());
      // Where it stands in the window, also inside the group that holds it.
      QRect placed(widget->mapTo(top, QPoint(0, 0)), widget->size());
      EXPECT_EQ(placed.topLeft(), expected.topLeft()) << id << "/" << c->Id();
      if (c->Kind() != ControlKind::ComboBox) {
        EXPECT_EQ(widget->size(), expected.size()) << c->Id();
      }
      EXPECT_TRUE(top->rect().contains(placed)) << id << "/" << c->Id() << " sticks out";
      // Fixed texts fit their controls.
      if (auto* b = qobject_cast<QPushButton*>(widget)) {
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text().remove('&')), b->width()) << c->Id();
      }
      if (widget->focusPolicy() & Qt::TabFocus) {
        // Tab goes from each tab stop to the next in template order.
        if (previous) {
          QWidget* next = previous->nextInFocusChain();
          while (next &&
                 (!(next->focusPolicy() & Qt::TabFocus) || !next->property("tolvarekId").isValid()))
            next = next->nextInFocusChain();
          EXPECT_EQ(next, widget) << "tab order at " << c->Id();
        }
        previous = widget;
      }
    }
  }
}

TEST_F(QtDesktopTest, TypingLimitsAndUpperCaseReachTheWindowSystem) {
  auto w = Open(IdMainDialog);
  w->Control<TEdit>(IdTimeEdit)->SetTextLimit(5);
  w->Control<TEdit>(IdDateEdit)->SetTextLimit(8);
  w->Control<TComboBox>(IdCommandBox)->SetTextLimit(80);
  desk.CloseWindow(*w);
  desk.OpenWindow(*w);
  auto* time = Widget<QLineEdit>(*w, IdTimeEdit);
  auto* date = Widget<QLineEdit>(*w, IdDateEdit);
  auto* box = Widget<QComboBox>(*w, IdCommandBox);
  QTest::keyClicks(time, "12:3456");
  QTest::keyClicks(date, "ab/cd/efgh");
  QTest::keyClicks(box->lineEdit(), QString(90, 'x'));
  EXPECT_EQ(w->Control<TEdit>(IdTimeEdit)->GetText(), "12:34");
  EXPECT_EQ(w->Control<TEdit>(IdDateEdit)->GetText(), "AB/CD/EF");
  EXPECT_EQ(date->text(), "AB/CD/EF");
  EXPECT_EQ(w->Control<TComboBox>(IdCommandBox)->GetText(), std::string(80, 'x'));
}

TEST_F(QtDesktopTest, TheTypingLimitCountsCharactersNotUtf16Units) {
  auto w = Open(IdMainDialog);
  w->Control<TEdit>(IdTimeEdit)->SetTextLimit(5);
  w->Control<TComboBox>(IdCommandBox)->SetTextLimit(80);
  desk.CloseWindow(*w);
  desk.OpenWindow(*w);
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
  auto type = [&](QLineEdit* edit, const QString& text, int times) {
    edit->setFocus();
    for (int i = 0; i < times; ++i)
      QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text, Qt::NoModifier);
  };
  auto* command = Widget<QComboBox>(*w, IdCommandBox)->lineEdit();
  type(command, "x", 78);
  type(command, emoji, 3);  // the second reaches the limit, the third is one too many
  std::string full = std::string(78, 'x') + "\xF0\x9F\x98\x80\xF0\x9F\x98\x80";
  EXPECT_EQ(w->Control<TComboBox>(IdCommandBox)->GetText(), full);
  EXPECT_EQ(command->text().toStdString(), full);
  auto* time = Widget<QLineEdit>(*w, IdTimeEdit);
  type(time, emoji, 6);
  std::string five;
  for (int i = 0; i < 5; ++i) five += "\xF0\x9F\x98\x80";
  EXPECT_EQ(w->Control<TEdit>(IdTimeEdit)->GetText(), five);
  EXPECT_EQ(time->text().toStdString(), five);
}

TEST_F(QtDesktopTest, ComboBoxShowsTheSortedListAndTheSetTextRule) {
  auto w = Open(IdMainDialog);
  auto* state = w->Control<TComboBox>(IdCommandBox);
  state->AddString("=12/24/92  18:00  pbrush.exe");
  state->AddString("+00/00/00  08:15  calc.exe");
  auto* box = Widget<QComboBox>(*w, IdCommandBox);
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(0), "+00/00/00  08:15  calc.exe");
  state->SetText("=12");
  EXPECT_EQ(box->currentIndex(), 1);
  EXPECT_EQ(box->lineEdit()->text(), "=12/24/92  18:00  pbrush.exe");
  EXPECT_EQ(box->lineEdit()->selectedText(), box->lineEdit()->text());
  state->SetText("notepad");
  EXPECT_EQ(box->currentIndex(), -1);
  EXPECT_EQ(box->lineEdit()->text(), "notepad");
  box->setCurrentIndex(0);
  emit box->activated(0);
  EXPECT_EQ(state->GetSelIndex(), 0);
  EXPECT_EQ(state->GetText(), "+00/00/00  08:15  calc.exe");
  // A change of the items reaches the widget; a change of the text alone keeps them.
  state->DeleteString(0);
  ASSERT_EQ(box->count(), 1);
  EXPECT_EQ(box->itemText(0), "=12/24/92  18:00  pbrush.exe");
  state->Transfer({"+00/00/00  07:00  a", "=01/01/93  07:00  b"});
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(0), "+00/00/00  07:00  a");
  EXPECT_EQ(box->itemText(2), "=12/24/92  18:00  pbrush.exe");
}

TEST_F(QtDesktopTest, KeysReachTheWindowSystem) {
  auto w = Open(IdMainDialog);
  std::vector<int> commands;
  for (int id : {IdCancel, IdStart, IdClose, IdOptions})
    w->OnCommand(id, [&commands, id] { commands.push_back(id); });
  QWidget* top = Top(*w);
  top->activateWindow();
  Widget<QLineEdit>(*w, IdDateEdit)->setFocus();
  QTest::keyClick(Widget<QLineEdit>(*w, IdDateEdit), Qt::Key_Return);  // Enter in a field: Start
  QTest::keyClick(Widget<QLineEdit>(*w, IdDateEdit), Qt::Key_Escape);
  Alt(Qt::Key_O);
  Widget<QPushButton>(*w, IdClose)->setFocus();
  QTest::keyClick(Widget<QPushButton>(*w, IdClose),
                  Qt::Key_Return);  // a focused button takes Enter
  EXPECT_EQ(commands, (std::vector<int>{IdStart, IdCancel, IdOptions, IdClose}));

  // Alt+E and Alt+T name group boxes: the focus goes to the control after each.
  Alt(Qt::Key_T);
  EXPECT_EQ(QApplication::focusWidget(), Widget<QLineEdit>(*w, IdTimeEdit));
  Alt(Qt::Key_E);
  EXPECT_TRUE(QApplication::focusWidget() == Widget<QComboBox>(*w, IdCommandBox) ||
              QApplication::focusWidget() == Widget<QComboBox>(*w, IdCommandBox)->lineEdit());
}

TEST_F(QtDesktopTest, TabMovesTheWindowSystemsFocusAndTheWidgetsFollow) {
  auto w = Open(IdMainDialog);
  ASSERT_EQ(w->Focused()->Id(), IdCommandBox);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(w->Focused()->Id(), IdTimeEdit);
  EXPECT_EQ(QApplication::focusWidget(), Widget<QLineEdit>(*w, IdTimeEdit));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Widget<QPushButton>(*w, IdStart));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(w->Focused()->Id(), IdDateEdit);
  EXPECT_EQ(QApplication::focusWidget(), Widget<QLineEdit>(*w, IdDateEdit));
  // The group boxes keep their letter, to be drawn underlined as the buttons' are.
  EXPECT_EQ(Widget<QGroupBox>(*w, IdListGroup)->title(), " &Event Command List ");
}

TEST_F(QtDesktopTest, TabIntoAFilledFieldSelectsItsTextSoTypingReplacesIt) {
  auto w = Open(IdMainDialog);
  auto* time = w->Control<TEdit>(IdTimeEdit);
  auto* date = w->Control<TEdit>(IdDateEdit);
  time->SetTextLimit(5);
  date->SetTextLimit(8);
  time->SetWindowText("12:00");
  date->SetWindowText("12/24/26");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClicks(QApplication::focusWidget(), "13:30");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClicks(QApplication::focusWidget(), "01/02/27");
  EXPECT_EQ(time->GetText(), "13:30");
  EXPECT_EQ(date->GetText(), "01/02/27");
  // Back again with Shift+Tab: the whole text once more.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyClicks(QApplication::focusWidget(), "07:15");
  EXPECT_EQ(time->GetText(), "07:15");
}

TEST_F(QtDesktopTest, ALongEntryThePickShowsStaysWholeThoughTypingStopsAtTheLimit) {
  auto w = Open(IdMainDialog);
  auto* state = w->Control<TComboBox>(IdCommandBox);
  state->SetTextLimit(80);
  std::string entry = "=12/24/26  18:00  " + std::string(80, 'x');
  state->AddString(entry);
  state->SetText("=12");
  auto* edit = Widget<QComboBox>(*w, IdCommandBox)->lineEdit();
  EXPECT_EQ(edit->text().size(), 98);
  edit->setFocus();
  edit->end(false);
  QTest::keyClicks(edit, "yz");
  EXPECT_EQ(state->GetText(), entry);
  EXPECT_EQ(edit->text().toStdString(), entry);
}

TEST_F(QtDesktopTest, HelpFitsTheScreenAndClosesOnEscapeAndCtrlW) {
  for (auto [name, key, mods] : {std::tuple{"escape", Qt::Key_Escape, Qt::NoModifier},
                                 std::tuple{"ctrl_w", Qt::Key_W, Qt::ControlModifier}}) {
    SCOPED_TRACE(name);
    WinHelp(nullptr, "TOLVAREK.HLP", HELP_INDEX, 0);
    QWidget* help = QApplication::activeWindow();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->windowTitle() == "Tolvarek Help") help = top;
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isVisible());
    QApplication::setActiveWindow(help);
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_LE(help->width(), screen.width());
    EXPECT_LE(help->height(), screen.height());
    QTest::keyClick(help, key, mods);
    EXPECT_FALSE(help->isVisible());
    // A closed window goes at the next turn of the loop; let it go before the next case.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(QtDesktopTest, HelpShowsItsDocumentAndOpensAtOnceOnAFifo) {
  struct Case {
    const char* name;
    bool fifo;
    std::string shown;
  } cases[] = {
      {"regular", false, "Tolvarek Help\nThe first \xC3\xA9vent."},
      {"fifo", true, "The help document cannot be read: %s (it is not a regular file)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = dir.Path() / (std::string(c.name) + ".html");
    if (c.fifo)
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    else
      WriteFile(file, "<h1>Tolvarek Help</h1><p><a name=\"first\">The first</a> \xC3\xA9vent.</p>");
    std::string shown = c.shown;
    if (auto at = shown.find("%s"); at != std::string::npos) shown.replace(at, 2, file.string());
    ::setenv("TOLVAREK_HELP", file.c_str(), 1);
    // Help held in open() is let go by a writer after a while, so a failing run still ends.
    std::promise<void> opened;
    std::atomic<bool> released = false;
    std::thread release([&, done = opened.get_future()] {
      if (done.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
        released = true;
        ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));
      }
    });
    WinHelp(nullptr, "TOLVAREK.HLP", HELP_INDEX, 0);
    opened.set_value();
    release.join();
    ::unsetenv("TOLVAREK_HELP");
    EXPECT_FALSE(released) << "Help waited for a writer";
    QTextBrowser* help = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->windowTitle() == "Tolvarek Help" && top->isVisible())
        help = top->findChild<QTextBrowser*>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->toPlainText().toStdString(), shown);
    // A link inside the page, as a click follows it: the same page, scrolled.
    help->setSource(QUrl("#first"));
    EXPECT_EQ(help->toPlainText().toStdString(), shown);
    WinHelp(nullptr, "TOLVAREK.HLP", HELP_QUIT, 0);
  }
}

TEST_F(QtDesktopTest, RadioGroupsAndCheckBoxesKeepTheirStateInTheWindowSystem) {
  auto w = Open(IdOptionsDialog);
  w->Control<TRadioButton>(IdClockFast)->SetCheck(1);
  w->Control<TRadioButton>(IdCallListNo)->SetCheck(1);
  auto* fast = Widget<QRadioButton>(*w, IdClockFast);
  auto* slow = Widget<QRadioButton>(*w, IdClockSlow);
  Top(*w)->activateWindow();
  fast->setFocus();
  QTest::keyClick(fast, Qt::Key_Right);
  EXPECT_EQ(w->Control<TRadioButton>(IdClockSlow)->GetCheck(), 1);
  EXPECT_EQ(w->Control<TRadioButton>(IdClockFast)->GetCheck(), 0);
  EXPECT_TRUE(slow->isChecked());
  EXPECT_FALSE(fast->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), slow);
  EXPECT_EQ(w->Control<TRadioButton>(IdCallListNo)->GetCheck(), 1) << "another group";
  QTest::mouseClick(slow, Qt::LeftButton);  // clicking the checked one keeps it checked
  EXPECT_TRUE(slow->isChecked());
  Alt(Qt::Key_U);  // "&Use Sound"
  EXPECT_EQ(w->Control<TCheckBox>(IdUseSound)->GetCheck(), 1);
  w->Control<TCheckBox>(IdPostEvent)->SetCheck(2);
  EXPECT_EQ(Widget<QCheckBox>(*w, IdPostEvent)->checkState(), Qt::PartiallyChecked);
}

TEST_F(QtDesktopTest, AGreyedControlIsADisabledWidgetWithItsTipAndComesBackEnabled) {
  auto w = Open(IdOptionsDialog);
  TCheckBox* iconize = w->Control<TCheckBox>(IdIconize);
  auto* widget = Widget<QCheckBox>(*w, IdIconize);
  iconize->Enable(false);
  iconize->SetTip("why not");
  EXPECT_FALSE(widget->isEnabled());
  EXPECT_EQ(widget->toolTip(), "why not");
  QTest::mouseClick(widget, Qt::LeftButton);
  EXPECT_EQ(iconize->GetCheck(), 0) << "a click on a greyed box does nothing";
  iconize->Enable(true);
  iconize->SetTip("");
  EXPECT_TRUE(widget->isEnabled());
  EXPECT_TRUE(widget->toolTip().isEmpty());
  QTest::mouseClick(widget, Qt::LeftButton);
  EXPECT_EQ(iconize->GetCheck(), 1);
}

TEST_F(QtDesktopTest, ProgramsStartMinimizedOnlyOnX11) {
  // These tests run offscreen: no X display to watch windows on.
  EXPECT_FALSE(desk.Capabilities().startMinimized);
}

// A main window whose timer ticks while a dialog over it counts itself out.
class TickApp : public TApplication {
 public:
  explicit TickApp(Platform& p) : TApplication("Tick", SW_SHOWNORMAL, p) {}
  TWindow* InitMainWindow() override { return new TWindow(*this, DialogResource(IdMainDialog)); }
};

// Counts its own timer and ends on the second tick; says whether it was modal then.
class Counting : public TDialog {
 public:
  Counting(TWindow* parent, int& ticks, bool& modal)
      : TDialog(parent, DialogResource(IdPendingDialog)) {
    OnTimer([this, &ticks, &modal](unsigned) {
      modal = QApplication::activeModalWidget() == QtWindowOf(*this);
      if (++ticks == 2) EndDialog(IDCANCEL);
    });
  }
  void SetupWindow() override { SetTimer(this, 2, 1000); }
};

TEST_F(QtDesktopTest, ModalDialogBlocksTheMainWindowWhileTimersTick) {
  TickApp app(platform);
  ASSERT_TRUE(app.Start());
  TWindow* main = app.MainWindow();
  int mainTicks = 0;
  main->OnTimer([&](unsigned) { ++mainTicks; });
  SetTimer(main, 1, 1000);
  int ticks = 0;
  bool modal = false;
  auto seconds = SkipSeconds();
  app.ExecDialog(std::make_unique<Counting>(main, ticks, modal));
  EXPECT_EQ(ticks, 2);
  EXPECT_TRUE(modal) << "the dialog was not modal";
  EXPECT_GE(mainTicks, 1);
  EXPECT_LE(mainTicks, 3);
}

// A countdown the clock opens over the main window: Cancel (407) counts a
// press; its own timer ends it as a count that ran out.
class Countdown : public TDialog {
 public:
  Countdown(TWindow* parent, int& cancels) : TDialog(parent, DialogResource(IdPendingDialog)) {
    OnCommand(IdPendingCancel, [this, &cancels] {
      ++cancels;
      EndDialog(IDCANCEL);
    });
    OnTimer([this](unsigned) { EndDialog(IDCANCEL); });
  }
  void SetupWindow() override { SetTimer(this, 2, 3000); }
};

// What the user does once the countdown is up; it returns while it is still open.
struct CountdownCase {
  const char* name;
  std::function<void(QWidget* main, QWidget* countdown)> act;
  int cancels;  // how many presses of Cancel the countdown saw
};

void PrintTo(const CountdownCase& c, std::ostream* os) {
  *os << c.name;
}

QWidget* ButtonOf(QWidget* countdown) {
  for (auto* b : countdown->findChildren<QPushButton*>())
    if (b->text() == "Cancel") return b;
  return nullptr;
}

QWidget* ShownCountdown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == "Pending Event" && w->isVisible()) return w;
  return nullptr;
}

void Space(QWidget* window) {
  QWidget* to = window->focusWidget() ? window->focusWidget() : window;
  QTest::keyClick(to, Qt::Key_Space);
}

const CountdownCase kCountdownCases[] = {
    {"TypingInTheMainWindowLetsTheCountRunOut", [](QWidget*, QWidget*) {}, 0},
    {"AClickOnCancelCancels",
     [](QWidget*, QWidget* countdown) { QTest::mouseClick(ButtonOf(countdown), Qt::LeftButton); },
     1},
    {"AClickInTheMainWindowMovesToItAndASpaceCancels",
     [](QWidget* main, QWidget* countdown) {
       QTest::mouseClick(main, Qt::LeftButton, {}, QPoint(5, 5));
       ASSERT_TRUE(QTest::qWaitForWindowActive(countdown));
       Space(countdown);
     },
     1},
    {"AltWithAKeyInTheMainWindowMovesToItAndASpaceCancels",
     [](QWidget* main, QWidget* countdown) {
       QTest::keyClick(main->focusWidget(), Qt::Key_C, Qt::AltModifier);
       ASSERT_TRUE(QTest::qWaitForWindowActive(countdown));
       Space(countdown);
     },
     1},
};

class CountdownKeysTest : public QtDesktopTest,
                          public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownKeysTest, TheCountdownFromTheClockLeavesTheKeysInTheMainWindow) {
  const CountdownCase& c = GetParam();
  TickApp app(platform);
  ASSERT_TRUE(app.Start());
  TWindow* main = app.MainWindow();
  QWidget* top = Top(*main);
  QApplication::setActiveWindow(top);
  ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  auto* field = Widget<QLineEdit>(*main, 301);
  field->setFocus();
  main->Control<TEdit>(IdTimeEdit)->Insert("12:00");
  int cancels = 0, opened = 0;
  bool checked = false;
  std::unique_ptr<QTimer> seconds;
  main->OnTimer([&](unsigned) {
    if (opened++) return;
    QTimer::singleShot(300, [&] {
      checked = true;
      QWidget* countdown = ShownCountdown();
      ASSERT_NE(countdown, nullptr);
      // Qt itself asks for no activation of it (the offscreen platform gives
      // every window it shows the keys; a window manager leaves them).
      EXPECT_TRUE(countdown->windowHandle()->flags() & Qt::WindowDoesNotAcceptFocus);
      EXPECT_EQ(countdown->windowModality(), Qt::NonModal)
          << "Qt activates a modal window it shows";
      QApplication::setActiveWindow(top);
      ASSERT_TRUE(QTest::qWaitForWindowActive(top));
      // The user goes on typing in the main window: a space there would press
      // Cancel if the countdown had the keys; the main window is disabled.
      Space(top);
      QTest::keyClicks(field, "34");
      QTest::keyClick(field, Qt::Key_Return);
      EXPECT_EQ(cancels, 0) << "typing in the main window cancelled the countdown";
      EXPECT_EQ(main->Control<TEdit>(IdTimeEdit)->GetText(), "12:00");
      EXPECT_EQ(field->text(), "12:00");
      c.act(top, countdown);
      // What the user does is done: the count's seconds pass at once.
      seconds = SkipSeconds();
    });
    app.ExecDialog(std::make_unique<Countdown>(main, cancels));
  });
  SetTimer(main, 1, 1000);
  wait.SkipToWake();  // the first tick comes at once
  QTimer backstop;
  backstop.start(20000);
  while (!checked || ShownCountdown()) {
    ASSERT_TRUE(backstop.isActive()) << "the countdown never ended";
    QTest::qWait(50);
  }
  KillTimer(main, 1);
  EXPECT_EQ(cancels, c.cancels);
  // Afterwards the main window takes typing again.
  field->setFocus();
  QTest::keyClicks(field, "9");
  EXPECT_NE(main->Control<TEdit>(IdTimeEdit)->GetText(), "12:00");
}

INSTANTIATE_TEST_SUITE_P(Qt, CountdownKeysTest, ::testing::ValuesIn(kCountdownCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Presses OK in the box that is up (modal to Qt or not: a box from a tick
// that opens without the keys is not).
void PressOk() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->windowTitle() == "Event Missed")
      for (auto* b : top->findChildren<QPushButton*>())
        if (b->text() == "&OK") return b->click();
}

// A box opened from a tick stays up across further ticks: the clock goes on
// under it, as it does under any other modal loop.
TEST_F(QtDesktopTest, TimersGoOnTickingUnderABoxATickOpened) {
  TickApp app(platform);
  ASSERT_TRUE(app.Start());
  TWindow* main = app.MainWindow();
  int ticks = 0;
  int ticksUnderBox = 0;
  bool boxUp = false;
  // Should the clock stop, the box is closed after a while so the test ends.
  QTimer rescue;
  rescue.setSingleShot(true);
  main->OnTimer([&](unsigned) {
    ++ticks;
    if (boxUp) {
      if (++ticksUnderBox == 2) PressOk();
      return;
    }
    if (ticks > 1) return;
    boxUp = true;
    rescue.start(8000);
    QObject::connect(&rescue, &QTimer::timeout, [] { PressOk(); });
    MessageBox(main, "Missed", "Event Missed", MB_OK);
    boxUp = false;
    KillTimer(main, 1);
  });
  SetTimer(main, 1, 1000);
  auto seconds = SkipSeconds();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks > 0 && !boxUp; }, 15000));
  EXPECT_EQ(ticksUnderBox, 2) << "no tick reached the window while the box was up";
}

}  // namespace

// A box stands centred over the main window whether the main window owns it
// or it has no owner (the exit question), wherever the main window is.
TEST_F(QtDesktopTest, BoxesOpenCentredOverTheMainWindow) {
  TickApp app(platform);
  ASSERT_TRUE(app.Start());
  QWidget* top = Top(*app.MainWindow());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  top->move(16, 24);  // off the screen's middle, so a box centred on the screen misses it
  ASSERT_TRUE(QTest::qWaitFor([&] { return top->pos() == QPoint(16, 24); }, 5000));
  for (TWindow* owner : {app.MainWindow(), static_cast<TWindow*>(nullptr)}) {
    SCOPED_TRACE(owner ? "owned" : "no owner");
    QRect shown;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Placed")
          for (auto* b : w->findChildren<QPushButton*>()) {
            shown = w->frameGeometry();
            return b->click();
          }
    });
    look.start(50);
    EXPECT_EQ(app.MessageBox(owner, "Save Tolvarek list?", "Placed", MB_OK), IDOK);
    ASSERT_FALSE(shown.isNull());
    QPoint off = shown.center() - top->frameGeometry().center();
    EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();
  }
}
