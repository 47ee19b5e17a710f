// The Qt back end's quieter parts under the offscreen platform: what a clock
// tick repaints, the window frames, windows that open without the keys.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_window.h"
#include "platform/window_system/application.h"
#include "platform/window_system/services.h"
#include "platform/window_system/text_view.h"
#include "platform/window_system/viewer_window.h"
#include "platform/window_system/window.h"
#include "templates/control_ids.h"
#include "templates/dialog_templates.h"
#include "tests/support/app_fixture.h"
#include "tests/support/skipping_wait.h"

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) : QObject(w) { w->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
};

class QtExtrasTest : public ::testing::Test, public Services {
 protected:
  QtExtrasTest() { platform.settingsDir = dir.Path(); }
  ~QtExtrasTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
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
  Opened Open(int id, TWindow* parent = nullptr) {
    Opened w(
        parent ? new TWindow(parent, DialogResource(id)) : new TWindow(shell, DialogResource(id)),
        Closer{&desk});
    desk.OpenWindow(*w);
    ShowWindow(w.get(), SW_SHOWNORMAL);
    return w;
  }
  static QWidget* Top(TWindow& w) { return QtWindowOf(w); }
  static QWidget* Widget(TWindow& w, int id) { return QtWidgetOf(*w.FindControl(id)); }

  TApplication* ServicesApp() const override { return &shell; }

  TempDir dir;
  // The window timers' clock: a test moves it on to skip their seconds.
  SkippingWait wait;
  QtDesktop desk{&wait};
  Platform platform{desk};
  mutable BareApp shell{platform};
};

TEST_F(QtExtrasTest, ATickRepaintsTheClockTextAlone) {
  auto w = Open(IdMainDialog);
  QWidget* top = Top(*w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  QTest::qWait(50);  // the first paints and the labels' backdrops are done
  auto* group = qobject_cast<QGroupBox*>(Widget(*w, IdTimeGroup));
  ASSERT_NE(group, nullptr);
  PaintCounter window(top), box(group), clock(Widget(*w, IdClockTime)),
      date(Widget(*w, IdClockDate));
  for (const char* text : {"12:00:01", "12:00:02", "12:00:03"}) {
    w->Control<TStatic>(IdClockTime)->SetText(text);
    QTest::qWait(30);
  }
  EXPECT_EQ(static_cast<QLabel*>(Widget(*w, IdClockTime))->text(), "12:00:03");
  EXPECT_GE(clock.count, 3) << "the clock was not repainted";
  EXPECT_EQ(box.count, 0) << "the group box under the clock was drawn again";
  EXPECT_EQ(window.count, 0) << "the dialog under the clock was drawn again";
  EXPECT_EQ(date.count, 0);
}

TEST_F(QtExtrasTest, TheClockShowsWhatLiesBeneathItAroundItsText) {
  auto w = Open(IdMainDialog);
  QWidget* top = Top(*w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  w->Control<TStatic>(IdClockTime)->SetText("");
  QTest::qWait(50);
  QWidget* clock = Widget(*w, IdClockTime);
  QImage shown = top->grab().toImage();
  // The same window with the clock hidden: what a clear label would let through.
  clock->hide();
  QImage beneath = top->grab().toImage();
  clock->show();
  QRect r = clock->geometry();
  int differing = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (shown.pixel(x, y) != beneath.pixel(x, y)) ++differing;
  EXPECT_EQ(differing, 0) << "the empty clock does not match the group box's fill";
}

TEST_F(QtExtrasTest, DialogsHaveACloseButtonOnlyAndAFixedSize) {
  auto main = Open(IdMainDialog);
  Qt::WindowFlags mainFlags = Top(*main)->windowFlags();
  EXPECT_TRUE(mainFlags & Qt::WindowMinimizeButtonHint) << "the main window minimizes";
  EXPECT_FALSE(mainFlags & Qt::WindowMaximizeButtonHint);
  for (int id : {IdPendingDialog, IdOptionsDialog, IdAboutDialog, IdAdvisoryDialog}) {
    auto d = Open(id, main.get());
    QWidget* top = Top(*d);
    Qt::WindowFlags f = top->windowFlags();
    EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Dialog) << id;
    EXPECT_TRUE(f & Qt::CustomizeWindowHint) << id;
    EXPECT_FALSE(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) << id;
    EXPECT_EQ(bool(f & Qt::WindowCloseButtonHint), bool(d->Template().style & WS_SYSMENU)) << id;
    EXPECT_EQ(top->minimumSize(), top->maximumSize()) << id << " can be resized";
    desk.CloseWindow(*d);
  }
}

// A message box as it is up: its flags and whether it could be resized.
TEST_F(QtExtrasTest, MessageBoxesHaveACloseButtonOnlyAndAFixedSize) {
  Qt::WindowFlags flags;
  bool fixed = false;
  QTimer::singleShot(100, [&] {
    QWidget* box = QApplication::activeModalWidget();
    fprintf(stderr, "DEBUG box %p\n", (void*)box);
    ASSERT_NE(box, nullptr);
    for (auto* b : box->findChildren<QPushButton*>())
      fprintf(stderr, "DEBUG b %s %d\n", qPrintable(b->text()), b->isEnabled());
    flags = box->windowFlags();
    fixed = box->minimumSize() == box->maximumSize();
    for (auto* b : box->findChildren<QPushButton*>())
      if (b->text() == "&OK") b->click();
  });
  EXPECT_EQ(MessageBox(nullptr, "text", "Caption", MB_OK), IDOK);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(fixed);
}

// A log as the program writes it: records with CR LF line ends.
std::string LogRecords(int from, int count) {
  std::string text;
  for (int i = from; i < from + count; ++i)
    text += "Log Entry -- 12/22/26 04:" + std::to_string(10 + i % 50) + "\r\nRecord " +
            std::to_string(i) + "\r\n";
  return text;
}

class LogViewerTest : public QtExtrasTest {
 protected:
  // The log's viewer as View Log opens it, shown.
  TViewerWindow& View() {
    EXPECT_TRUE(ViewTextFile(log));
    TViewerWindow* viewer = TViewerWindow::Find(*ServicesApp(), log);
    EXPECT_NE(viewer, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Top(*viewer)));
    return *viewer;
  }
  static QWidget* Text(TViewerWindow& v) { return QtWidgetOf(v.View()); }
  static std::string Status(TViewerWindow& v) {
    return v.Control<TStatic>(kViewerStatus)->GetText();
  }
  static bool EditorEnabled(TViewerWindow& v) {
    return QtWidgetOf(*v.FindControl(kViewerEditor))->isEnabled();
  }
  static std::string LastRow(TViewerWindow& v) {
    auto rows = v.View().VisibleRows();
    return rows.empty() ? "" : rows.back();
  }
  std::filesystem::path log = dir.Path() / "TOLVAREK.LOG";
};

TEST_F(LogViewerTest, ShowsTheRecordsAsLinesFromTheEndAndLeavesTheFileAsItWas) {
  const std::string bytes = LogRecords(0, 200);
  WriteFile(log, bytes);
  TViewerWindow& v = View();
  const TTextView& text = v.View();
  ASSERT_EQ(text.LineCount(), 400u);
  for (size_t i = 0; i < text.LineCount(); ++i)
    ASSERT_EQ(text.Line(i).find('\r'), std::string_view::npos) << "CR shown in line " << i;
  EXPECT_EQ(text.Line(0), "Log Entry -- 12/22/26 04:10");
  EXPECT_EQ(text.Line(1), "Record 0");
  EXPECT_EQ(text.Line(399), "Record 199");
  EXPECT_TRUE(text.AtEnd()) << "not opened at the end";
  EXPECT_EQ(LastRow(v), "Record 199") << "the last record is not in view";
  EXPECT_TRUE(EditorEnabled(v));
  EXPECT_EQ(Status(v), log.string());
  EXPECT_EQ(ReadFile(log), bytes);
}

TEST_F(LogViewerTest, TheKeyboardScrollsAndEscapeCloses) {
  WriteFile(log, LogRecords(0, 200));
  TViewerWindow& v = View();
  QWidget* text = Text(v);
  QWidget* window = Top(v);
  QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(v.View().TopLine(), 0u);
  QTest::keyClick(text, Qt::Key_PageDown);
  size_t paged = v.View().TopLine();
  EXPECT_GT(paged, 0u);
  QTest::keyClick(text, Qt::Key_Down);
  QTest::keyClick(text, Qt::Key_PageDown);
  EXPECT_GT(v.View().TopLine(), paged);
  QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
  EXPECT_TRUE(v.View().AtEnd());
  EXPECT_EQ(LastRow(v), "Record 199");
  QTest::keyClick(text, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible()) << "Escape did not close the viewer";
  EXPECT_EQ(TViewerWindow::Find(*ServicesApp(), log), nullptr);
}

// The scroll bar ends where the last page starts: a log that fits has nothing to scroll.
TEST_F(LogViewerTest, TheScrollBarEndsAtTheLastPage) {
  for (int records : {3, 200}) {
    SCOPED_TRACE(records);
    WriteFile(log, LogRecords(0, records));
    TViewerWindow& v = View();
    QScrollBar* bar = static_cast<QAbstractScrollArea*>(Text(v))->verticalScrollBar();
    const TTextView& text = v.View();
    size_t lastTop = text.LineCount() > static_cast<size_t>(text.Rows())
                         ? text.LineCount() - static_cast<size_t>(text.Rows())
                         : 0;
    EXPECT_EQ(bar->maximum(), static_cast<int>(lastTop));
    EXPECT_EQ(bar->value(), bar->maximum()) << "opened at the end";
    v.UserEscape();
  }
}

TEST_F(LogViewerTest, FollowsTheLogAsRecordsAreAdded) {
  WriteFile(log, LogRecords(0, 100));
  TViewerWindow& v = View();
  ASSERT_TRUE(v.View().AtEnd());
  WriteFile(log, LogRecords(0, 101));
  wait.SkipToWake();  // the viewer's next look at the log comes at once
  EXPECT_TRUE(QTest::qWaitFor([&] { return LastRow(v) == "Record 100"; }, 10000))
      << "the new record was not shown";
  EXPECT_TRUE(v.View().AtEnd()) << "the view left the end";
  // Scrolled back, the view stays where the user put it.
  QTest::keyClick(Text(v), Qt::Key_Home, Qt::ControlModifier);
  WriteFile(log, LogRecords(0, 102));
  wait.SkipToWake();
  EXPECT_TRUE(QTest::qWaitFor([&] { return v.View().LineCount() == 204; }, 10000));
  EXPECT_EQ(v.View().TopLine(), 0u);
}

TEST_F(LogViewerTest, ALogNotThereYetShowsAnEmptyViewerThatSaysSoUntilItComes) {
  TViewerWindow& v = View();
  EXPECT_EQ(v.View().LineCount(), 0u);
  EXPECT_EQ(Status(v).rfind("The log does not exist yet", 0), 0u) << Status(v);
  EXPECT_FALSE(EditorEnabled(v));
  EXPECT_FALSE(std::filesystem::exists(log)) << "the viewer made the log";
  WriteFile(log, LogRecords(0, 1));
  wait.SkipToWake();
  EXPECT_TRUE(QTest::qWaitFor([&] { return LastRow(v) == "Record 0"; }, 10000))
      << "the log that came was not shown";
  EXPECT_NE(Status(v).rfind("The log does not exist yet", 0), 0u);
  EXPECT_TRUE(EditorEnabled(v));
}

// A main window whose dialog opens the log's viewer, as Options' View Log does.
class ViewerApp : public TApplication {
 public:
  explicit ViewerApp(Platform& p) : TApplication("Viewer", SW_SHOWNORMAL, p) {}
  TWindow* InitMainWindow() override { return new TWindow(*this, DialogResource(IdMainDialog)); }
};

// Keys and clicks as the window system of the display delivers them, so that
// a window a modal dialog blocks does not get them.
void Deliver(QWidget* to, Qt::Key key) {
  QTest::keyClick(to->window()->windowHandle(), key);
  QCoreApplication::processEvents();
}

TEST_F(LogViewerTest, AViewerOpenedFromADialogTakesKeysAndClicksWhileTheDialogStaysOpen) {
  WriteFile(log, LogRecords(0, 200));
  ViewerApp app(platform);
  ASSERT_TRUE(app.Start());
  auto options = std::make_unique<TDialog>(app.MainWindow(), DialogResource(IdOptionsDialog));
  TDialog* dialog = options.get();
  dialog->OnCommand(IdViewLog, [&] { dialog->ViewTextFile(log); });
  bool topMoved = false, closedByKey = false, closedByClick = false, dialogOpen = false;
  QTimer::singleShot(50, [&] {
    dialog->UserPress(IdViewLog);
    TViewerWindow* v = TViewerWindow::Find(app, log);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Top(*v)));
    Deliver(Text(*v), Qt::Key_PageUp);
    topMoved = !v->View().AtEnd();
    Deliver(Text(*v), Qt::Key_Escape);
    closedByKey = TViewerWindow::Find(app, log) == nullptr;
    // Again, and closed with a click on its Close button.
    dialog->UserPress(IdViewLog);
    v = TViewerWindow::Find(app, log);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Top(*v)));
    QWidget* close = QtWidgetOf(*v->FindControl(IDCANCEL));
    QPoint at = close->mapTo(close->window(), close->rect().center());
    QTest::mouseClick(close->window()->windowHandle(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    closedByClick = TViewerWindow::Find(app, log) == nullptr;
    dialogOpen = !dialog->Ended();
    dialog->EndDialog(IDCANCEL);
  });
  QTimer::singleShot(20000, [&] { dialog->EndDialog(IDCANCEL); });  // a failing run still ends
  app.ExecDialog(std::move(options));
  EXPECT_TRUE(topMoved) << "the viewer over the dialog did not scroll";
  EXPECT_TRUE(closedByKey) << "Escape did not reach the viewer over the dialog";
  EXPECT_TRUE(closedByClick) << "a click did not reach the viewer over the dialog";
  EXPECT_TRUE(dialogOpen) << "the dialog ended meanwhile";
}

// View Log is pressed in the Options dialog, which is modal: the viewer it
// opens must still take clicks, or its Close does nothing until Options goes.
TEST_F(LogViewerTest, TheViewerOpenedFromAModalDialogTakesClicks) {
  WriteFile(log, LogRecords(0, 3));
  bool shown = false, closed = false;
  QTimer::singleShot(100, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    TViewerWindow& v = View();
    QWidget* window = Top(v);
    shown = window->isVisible();
    QWidget* close = QtWidgetOf(*v.FindControl(IDCANCEL));
    ASSERT_NE(close, nullptr);
    // Through the window, as a real click comes: a window blocked by a modal one drops it.
    // Closing may delete the window: ask through a guard.
    QPointer<QWidget> guard(window);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      close->mapTo(window, close->rect().center()));
    closed = !guard || !guard->isVisible();
    for (auto* b : box->findChildren<QPushButton*>())
      if (b->text() == "&OK") b->click();
  });
  EXPECT_EQ(MessageBox(nullptr, "text", "Options", MB_OK), IDOK);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(closed) << "the viewer's Close did nothing while the modal dialog was up";
}

}  // namespace
