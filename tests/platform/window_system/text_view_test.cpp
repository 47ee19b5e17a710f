// The text view and the viewers built on it: only what is on the screen is
// wrapped, the keys are the window system's, the log is followed at its end.
#include "platform/window_system/text_view.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/window_system/services.h"
#include "platform/window_system/text_lines.h"
#include "platform/window_system/viewer_window.h"
#include "platform/window_system/win_types.h"
#include "tests/support/app_fixture.h"

namespace {

// Numbers run from from to from + count - 1 and each line ends in CRLF: Records(30, 5) gives
// Record 30 to Record 34, so a batch appended to a log carries on its numbering.
std::string Records(int from, int count) {
  std::string text;
  for (int i = from; i < from + count; ++i) text += "Record " + std::to_string(i) + "\r\n";
  return text;
}

class TextViewTest : public PlatformTest {
 protected:
  // Opens the log through the same service the program uses, then looks the window up by its path.
  // It returns a reference, so a missing viewer has to throw. The ten rows of 40 columns set here
  // are what the row numbers in the tests rest on.
  TViewerWindow& Open() {
    EXPECT_TRUE(ViewTextFile(Log()));
    TViewerWindow* v = TViewerWindow::Find(*ServicesApp(), Log());
    if (!v) throw std::runtime_error("no viewer");
    v->View().SetViewSize(10, 40);
    return *v;
  }
};

TEST_F(TextViewTest, ALogOpensAtItsEndAndTheKeysMoveTheView) {
  WriteFile(Log(), Records(0, 100));
  TViewerWindow& v = Open();
  TTextView& view = v.View();
  EXPECT_TRUE(view.AtEnd());
  EXPECT_EQ(view.VisibleRows().back(), "Record 99");
  EXPECT_EQ(view.VisibleRows().size(), 10u);
  struct Step {
    const char* keys;
    size_t top;
    bool atEnd;
  } steps[] = {
      {"Home", 0, false},  {"PageDown", 9, false}, {"Space", 18, false},
      {"Down", 19, false}, {"PageUp", 10, false},  {"Up", 9, false},
      {"End", 90, true},   {"Up", 89, false},      {"Down", 90, true},
  };
  // The steps share one view, so each top follows from the one before. PageDown and Space move
  // nine rows, one less than is shown: 0, 9, 18. End gives 100 - 10 = 90.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    desk.KeysTo(v, s.keys);
    EXPECT_EQ(view.TopLine(), s.top);
    EXPECT_EQ(view.AtEnd(), s.atEnd);
  }
}

TEST_F(TextViewTest, TheViewFollowsTheLogAtItsEndAndStaysWhereTheUserPutItElse) {
  WriteFile(Log(), Records(0, 30));
  TViewerWindow& v = Open();
  // The temporary stream is closed at the end of this statement, so the records are in the file
  // before the clock moves.
  std::ofstream(Log(), std::ios::binary | std::ios::app) << Records(30, 5);
  desk.Advance(1.5);  // the viewer looks at its file each second
  EXPECT_EQ(v.View().VisibleRows().back(), "Record 34");
  // Home takes the view off the end. The five new records must then be counted, 40 in all, while
  // the top line stays at 0.
  desk.KeysTo(v, "Home");
  std::ofstream(Log(), std::ios::binary | std::ios::app) << Records(35, 5);
  desk.Advance(1.5);
  EXPECT_EQ(v.View().LineCount(), 40u);
  EXPECT_EQ(v.View().TopLine(), 0u);
}

TEST_F(TextViewTest, ALongLineIsWrappedOnlyWhereItIsShown) {
  // One line of 4 MB: the view wraps the rows it shows, not the whole line each time.
  std::string line(4 << 20, 'x');
  // A mark at the very end tells the last row from the rest, which hold nothing but x.
  line.replace(line.size() - 3, 3, "end");
  WriteFile(Log(), line + "\r\n");
  TViewerWindow& v = Open();
  auto rows = v.View().VisibleRows();
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows.back().substr(rows.back().size() - 3), "end");
  for (const std::string& r : rows) EXPECT_LE(r.size(), 40u);
  desk.KeysTo(v, "Home");
  EXPECT_EQ(v.View().VisibleRows().front(), std::string(40, 'x'));
  LineWrapper wrap(line, 40);
  // Adding 39 rounds up: 4194304 characters make 104857 full rows and one of 24, so 104858.
  EXPECT_EQ(wrap.CountRest(), (line.size() + 39) / 40);
}

TEST_F(TextViewTest, EscapeQAndCtrlWCloseAViewerAndTheStatusSaysWhatIsShown) {
  for (const char* keys : {"Escape", "q", "Ctrl+W", "CloseBox"}) {
    SCOPED_TRACE(keys);
    TViewerWindow& v = Open();
    EXPECT_EQ(v.Control<TStatic>(kViewerStatus)->GetText(),
              "The log does not exist yet: " + Log().string());
    desk.KeysTo(v, keys);
    EXPECT_EQ(TViewerWindow::Find(*ServicesApp(), Log()), nullptr);
  }
  // The last batch overshoots 6 MiB by less than its own 11890 bytes, and the status must still
  // say 6 MiB.
  std::string big;
  while (big.size() < (size_t{6} << 20)) big += Records(0, 1000);
  WriteFile(Log(), big);
  TViewerWindow& v = Open();
  EXPECT_EQ(v.Control<TStatic>(kViewerStatus)->GetText(),
            "Only the last 4 MiB of 6 MiB are shown: " + Log().string());
}

// Help is looked up with an empty path. The two index calls must give the same window and leave
// one record in Helps between them, so HELP_QUIT is the second.
TEST_F(TextViewTest, HelpIsOneViewerRaisedAgainAndClosedAtTheEnd) {
  WinHelp(nullptr, "TOLVAREK.HLP", HELP_INDEX, 0);
  TViewerWindow* help = TViewerWindow::Find(*ServicesApp(), {});
  ASSERT_NE(help, nullptr);
  EXPECT_GT(help->View().LineCount(), 0u);
  WinHelp(nullptr, "TOLVAREK.HLP", HELP_INDEX, 0);
  EXPECT_EQ(TViewerWindow::Find(*ServicesApp(), {}), help);
  WinHelp(nullptr, "TOLVAREK.HLP", HELP_QUIT, 0);
  EXPECT_EQ(TViewerWindow::Find(*ServicesApp(), {}), nullptr);
  ASSERT_EQ(desk.Helps.size(), 2u);
  EXPECT_EQ(desk.Helps[1].command, HELP_QUIT);
}

}  // namespace
