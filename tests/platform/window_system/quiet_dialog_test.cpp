// Which window has the keys when the clock opens a dialog: a countdown opened
// by a tick while the user types in the main window waits over it without the
// keys, until the user moves to it (Alt+Tab, Alt with a key, a click).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/window_system/application.h"
#include "platform/window_system/services.h"
#include "templates/control_ids.h"
#include "templates/dialog_templates.h"
#include "tests/support/app_fixture.h"

namespace {

class MainApp : public TApplication {
 public:
  MainApp(Platform& p, int cmdShow) : TApplication("Keys", cmdShow, p) {}
  TWindow* InitMainWindow() override { return new TWindow(*this, DialogResource(IdMainDialog)); }
};

// Counts presses of Cancel; runs out on its own after five seconds.
class Countdown : public TDialog {
 public:
  Countdown(TWindow* parent, int& cancels) : TDialog(parent, DialogResource(IdPendingDialog)) {
    OnCommand(IdPendingCancel, [this, &cancels] {
      ++cancels;
      EndDialog(IDCANCEL);
    });
    OnTimer([this](unsigned) {
      if (++ticks_ == 5) EndDialog(IDOK);
    });
  }
  void SetupWindow() override { SetTimer(this, 2, 1000); }

 private:
  int ticks_ = 0;
};

struct QuietCase {
  const char* name;
  int mainShow;  // how the main window stands when the countdown opens
  // What the user does a second after the countdown opened.
  std::function<void(TWindow& main, TWindow& countdown)> act;
  bool quiet;         // the countdown opened without the keys
  bool quietAfter;    // and still waits once the user acted
  int cancels;        // presses of Cancel it saw
  const char* field;  // the command box afterwards
  bool nextBoxQuiet;  // a box the same tick opens after the countdown
};

const QuietCase kCases[] = {
    {"TypingGoesOnInTheMainWindowAndNothingElseActsThere", SW_SHOWNORMAL,
     [](TWindow& main, TWindow&) {
       ScriptedDesktop::KeysTo(main, "ls Space -l Return Escape Space Tab F1 Backspace");
     },
     true, true, 0, "ls -l", true},
    {"AltTabMovesToTheCountdownWhichThenTakesASpace", SW_SHOWNORMAL,
     [](TWindow& main, TWindow& countdown) {
       ScriptedDesktop::KeysTo(main, "Alt+Tab");
       ScriptedDesktop::KeysTo(countdown, "Space");
     },
     true, false, 1, "", false},
    {"AltWithALetterInTheMainWindowMovesThereAndPressesNothing", SW_SHOWNORMAL,
     [](TWindow& main, TWindow& countdown) {
       ScriptedDesktop::KeysTo(main, "Alt+C");
       ScriptedDesktop::KeysTo(countdown, "Escape");
     },
     true, false, 0, "", false},
    {"AClickInTheMainWindowMovesThereAndPressesNothing", SW_SHOWNORMAL,
     [](TWindow& main, TWindow&) { main.UserClickControl(IdStart); }, true, false, 0, "", false},
    {"AClickOnCancelCancels", SW_SHOWNORMAL,
     [](TWindow&, TWindow& countdown) { countdown.UserClickControl(IdPendingCancel); }, true, false,
     1, "", false},
    {"OverAMinimizedWindowItTakesTheKeys", SW_SHOWMINIMIZED,
     [](TWindow&, TWindow& countdown) { ScriptedDesktop::KeysTo(countdown, "Space"); }, false,
     false, 1, "", false},
};

void PrintTo(const QuietCase& c, std::ostream* os) {
  *os << c.name;
}

class QuietDialogTest : public PlatformTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietDialogTest, TheCountdownFromTheClockWaitsForTheUserToMoveToIt) {
  const QuietCase& c = GetParam();
  MainApp app(platform, c.mainShow);
  ASSERT_TRUE(app.Start());
  TWindow* main = app.MainWindow();
  std::vector<int> mainCommands;
  for (int id : {int{IdStart}, int{IdClose}, int{IdHelp}, IDOK, IDCANCEL})
    main->OnCommand(id, [&mainCommands, id] { mainCommands.push_back(id); });
  main->SetHelpCommand(IdHelp);
  main->SetFocus(IdCommandBox);
  int cancels = 0, opened = 0;
  bool quiet = false, quietAfter = false, nextQuiet = false, sawNext = false;
  desk.After(IdPendingDialog, 1, [&](TWindow& countdown) {
    quiet = countdown.Quiet();
    c.act(*main, countdown);
    quietAfter = countdown.Quiet();
  });
  main->OnTimer([&](unsigned) {
    if (opened++) return;
    app.ExecDialog(std::make_unique<Countdown>(main, cancels));
    // What the same tick opens next: a notice after the countdown.
    desk.After(IdAdvisoryDialog, 0, [&](TWindow& box) {
      sawNext = true;
      nextQuiet = box.Quiet();
      box.UserPress(IdCancel);
    });
    app.ExecDialog(std::make_unique<TDialog>(main, DialogResource(IdAdvisoryDialog)));
  });
  SetTimer(main, 1, 1000);
  desk.Advance(10);
  EXPECT_EQ(quiet, c.quiet);
  EXPECT_EQ(quietAfter, c.quietAfter);
  EXPECT_EQ(cancels, c.cancels);
  EXPECT_EQ(main->Control<TComboBox>(IdCommandBox)->GetText(), c.field);
  EXPECT_TRUE(mainCommands.empty()) << "the main window acted on " << mainCommands.front();
  EXPECT_TRUE(sawNext);
  EXPECT_EQ(nextQuiet, c.nextBoxQuiet);
  // The countdown is gone: the main window takes the keys it had before.
  EXPECT_TRUE(main->Enabled());
  EXPECT_EQ(app.QuietDialog(), nullptr);
  KillTimer(main, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, QuietDialogTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuietDialogTest, ADialogTheUserOpensTakesTheKeys) {
  MainApp app(platform, SW_SHOWNORMAL);
  ASSERT_TRUE(app.Start());
  bool quiet = true;
  desk.After(IdAdvisoryDialog, 0, [&](TWindow& box) {
    quiet = box.Quiet();
    box.UserPress(IdCancel);
  });
  app.ExecDialog(std::make_unique<TDialog>(app.MainWindow(), DialogResource(IdAdvisoryDialog)));
  EXPECT_FALSE(quiet);
}

}  // namespace
