// The Qt back end's quieter parts under the offscreen platform: what a clock
// tick repaints, the window frames, windows that open without the keys.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "platform/qt/qt_desktop.h"
#include "platform/services.h"
#include "platform/window.h"
#include "tests/support/app_fixture.h"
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

class QtExtrasTest : public ::testing::Test {
 protected:
  QtExtrasTest() : scope_(platform) {
    platform.desktop = &desk;
    platform.settingsDir = dir.Path();
  }
  ~QtExtrasTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  std::unique_ptr<TWindow> Open(int id, TWindow* parent = nullptr) {
    auto w = std::make_unique<TWindow>(parent, DialogResource(id));
    desk.OpenWindow(*w);
    ShowWindow(w.get(), SW_SHOWNORMAL);
    return w;
  }
  static QWidget* Top(TWindow& w) { return static_cast<QWidget*>(w.Peer); }
  static QWidget* Widget(TWindow& w, int id) {
    return static_cast<QWidget*>(w.FindControl(id)->Peer);
  }

  TempDir dir;
  QtDesktop desk;
  Platform platform;
  PlatformScope scope_;
};

TEST_F(QtExtrasTest, ATickRepaintsTheClockTextAlone) {
  auto w = Open(100);
  QWidget* top = Top(*w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  QTest::qWait(50);  // the first paints and the labels' backdrops are done
  auto* group = qobject_cast<QGroupBox*>(Widget(*w, 107));
  ASSERT_NE(group, nullptr);
  PaintCounter window(top), box(group), clock(Widget(*w, 201)), date(Widget(*w, 200));
  for (const char* text : {"12:00:01", "12:00:02", "12:00:03"}) {
    w->Control<TStatic>(201)->SetText(text);
    QTest::qWait(30);
  }
  EXPECT_EQ(static_cast<QLabel*>(Widget(*w, 201))->text(), "12:00:03");
  EXPECT_GE(clock.count, 3) << "the clock was not repainted";
  EXPECT_EQ(box.count, 0) << "the group box under the clock was drawn again";
  EXPECT_EQ(window.count, 0) << "the dialog under the clock was drawn again";
  EXPECT_EQ(date.count, 0);
}

TEST_F(QtExtrasTest, TheClockShowsWhatLiesBeneathItAroundItsText) {
  auto w = Open(100);
  QWidget* top = Top(*w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  w->Control<TStatic>(201)->SetText("");
  QTest::qWait(50);
  QWidget* clock = Widget(*w, 201);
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
  auto main = Open(100);
  Qt::WindowFlags mainFlags = Top(*main)->windowFlags();
  EXPECT_TRUE(mainFlags & Qt::WindowMinimizeButtonHint) << "the main window minimizes";
  EXPECT_FALSE(mainFlags & Qt::WindowMaximizeButtonHint);
  for (int id : {101, 102, 103, 105}) {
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

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  Q_INIT_RESOURCE(resources);
  QApplication qt(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
