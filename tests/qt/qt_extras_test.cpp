// The Qt back end's quieter parts under the offscreen platform: what a clock
// tick repaints, the window frames, windows that open without the keys.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "platform/qt/log_viewer.h"
#include "platform/qt/qt_desktop.h"
#include "platform/window_system/services.h"
#include "platform/window_system/window.h"
#include "tests/support/app_fixture.h"
#include "ui/control_ids.h"
#include "ui/dialog_templates.h"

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
  static QWidget* Top(TWindow& w) { return static_cast<QWidget*>(w.Peer); }
  static QWidget* Widget(TWindow& w, int id) {
    return static_cast<QWidget*>(w.FindControl(id)->Peer);
  }

  TApplication* ServicesApp() const override { return &shell; }

  TempDir dir;
  QtDesktop desk;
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
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    flags = box->windowFlags();
    fixed = box->minimumSize() == box->maximumSize();
    box->button(QMessageBox::Ok)->click();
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
  LogViewer& View() {
    EXPECT_TRUE(desk.ViewTextFile(log));
    LogViewer* viewer = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = dynamic_cast<LogViewer*>(w); v && v->isVisible()) viewer = v;
    EXPECT_NE(viewer, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer));
    return *viewer;
  }
  static bool AtEnd(LogViewer& v) {
    QScrollBar* bar = v.Text()->verticalScrollBar();
    return bar->maximum() > 0 && bar->value() == bar->maximum();
  }
  std::filesystem::path log = dir.Path() / "TOLVAREK.LOG";
};

TEST_F(LogViewerTest, ShowsTheRecordsAsLinesFromTheEndAndLeavesTheFileAsItWas) {
  const std::string bytes = LogRecords(0, 200);
  WriteFile(log, bytes);
  LogViewer& v = View();
  QString shown = v.Text()->toPlainText();
  EXPECT_FALSE(shown.contains('\r')) << "CR shown";
  EXPECT_EQ(shown.split('\n').size(), 400);
  EXPECT_TRUE(shown.startsWith("Log Entry -- 12/22/26 04:10\nRecord 0\n"));
  EXPECT_TRUE(shown.endsWith("Record 199"));
  EXPECT_TRUE(v.Text()->isReadOnly());
  EXPECT_TRUE(AtEnd(v)) << "not opened at the end";
  EXPECT_TRUE(v.EditorButton()->isEnabled());
  EXPECT_EQ(ReadFile(log), bytes);
}

TEST_F(LogViewerTest, TheKeyboardScrollsAndEscapeCloses) {
  WriteFile(log, LogRecords(0, 200));
  LogViewer& v = View();
  QScrollBar* bar = v.Text()->verticalScrollBar();
  QTest::keyClick(v.Text(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), 0);
  QTest::keyClick(v.Text(), Qt::Key_PageDown);
  EXPECT_GT(bar->value(), 0);
  int paged = bar->value();
  QTest::keyClick(v.Text(), Qt::Key_Down);
  QTest::keyClick(v.Text(), Qt::Key_PageDown);
  EXPECT_GT(bar->value(), paged);
  QTest::keyClick(v.Text(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_TRUE(v.Text()->textCursor().atEnd());
  EXPECT_GT(bar->value(), paged);
  QTest::keyClick(v.Text(), Qt::Key_Escape);
  EXPECT_FALSE(v.isVisible()) << "Escape did not close the viewer";
}

TEST_F(LogViewerTest, FollowsTheLogAsRecordsAreAdded) {
  WriteFile(log, LogRecords(0, 100));
  LogViewer& v = View();
  ASSERT_TRUE(AtEnd(v));
  WriteFile(log, LogRecords(0, 101));
  EXPECT_TRUE(QTest::qWaitFor([&] { return v.Text()->toPlainText().endsWith("Record 100"); }))
      << "the new record was not shown";
  EXPECT_TRUE(AtEnd(v)) << "the view left the end";
  // Scrolled back, the view stays where the user put it.
  QTest::keyClick(v.Text(), Qt::Key_Home, Qt::ControlModifier);
  WriteFile(log, LogRecords(0, 102));
  EXPECT_TRUE(QTest::qWaitFor([&] { return v.Text()->toPlainText().endsWith("Record 101"); }));
  EXPECT_EQ(v.Text()->verticalScrollBar()->value(), 0);
}

TEST_F(LogViewerTest, ALogNotThereYetShowsAnEmptyViewerThatSaysSoUntilItComes) {
  LogViewer& v = View();
  EXPECT_TRUE(v.Text()->toPlainText().isEmpty());
  EXPECT_TRUE(v.Status()->text().startsWith("The log does not exist yet"));
  EXPECT_FALSE(v.EditorButton()->isEnabled());
  EXPECT_FALSE(std::filesystem::exists(log)) << "the viewer made the log";
  WriteFile(log, LogRecords(0, 1));
  EXPECT_TRUE(QTest::qWaitFor([&] { return v.Text()->toPlainText().endsWith("Record 0"); }))
      << "the log that came was not shown";
  EXPECT_FALSE(v.Status()->text().startsWith("The log does not exist yet"));
}

// View Log is pressed in the Options dialog, which is modal: the viewer it
// opens must still take clicks, or its Close does nothing until Options goes.
TEST_F(LogViewerTest, TheViewerOpenedFromAModalDialogTakesClicks) {
  WriteFile(log, LogRecords(0, 3));
  bool shown = false, closed = false;
  QTimer::singleShot(100, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    LogViewer& v = View();
    shown = v.isVisible();
    QPushButton* close = nullptr;
    for (auto* b : v.findChildren<QPushButton*>())
      if (b->text() == "&Close") close = b;
    ASSERT_NE(close, nullptr);
    // Through the window, as a real click comes: a window blocked by a modal one drops it.
    QTest::mouseClick(v.windowHandle(), Qt::LeftButton, {},
                      close->mapTo(&v, close->rect().center()));
    closed = !v.isVisible();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(MessageBox(nullptr, "text", "Options", MB_OK), IDOK);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(closed) << "the viewer's Close did nothing while the modal dialog was up";
}

}  // namespace
