/*
 * Drives the Options dialog from the main window and checks what reaches the option values, the
 * settings file and the clock. Pressing Options returns only once the dialog has ended, so each
 * test registers what to do in it beforehand, through StatesWhenOpened or the desktop, and that
 * script must end the dialog. The check states are collected before the script acts. Close carries
 * the controls back into the options and writes them; Cancel, Escape and the close box leave both
 * the options and the file alone.
 */
#include <gtest/gtest.h>

#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"
#include "tests/support/saved_settings.h"

namespace {

class OptionsDialogTest : public AppTest {
 protected:
  // The check states of its boxes and buttons in id order, as the dialog opened.
  std::vector<int> StatesWhenOpened(std::function<void(TWindow&)> then) {
    std::vector<int> states;
    // The states are filled through a reference to a local, which holds because the press below
    // runs the dialog to its end before this method returns. The script itself is copied into the
    // callback.
    desk.After(IdOptionsDialog, 0, [&states, then](TWindow& w) {
      for (int id : {IdPreEvent, IdPostEvent, IdUseSound, IdLogActivity, IdIconize, IdClockFast,
                     IdClockSlow, IdCallListYes, IdCallListNo, IdRecycleYes, IdRecycleNo})
        states.push_back(w.Control<TCheckBox>(id)->GetCheck());
      then(w);
    });
    Main().UserPress(IdOptions);
    return states;
  }
};

TEST_F(OptionsDialogTest, ShowsTheDefaultsAndCloseWritesThemCreatingTheFile) {
  StartApp();
  auto states = StatesWhenOpened([](TWindow& w) { w.UserPress(IdClose); });
  // In the order of the ids above: both warnings on, sound, log and iconize off, the fast clock
  // chosen, then No for the call list and No for recycling.
  EXPECT_EQ(states, (std::vector<int>{1, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1}));
  EXPECT_EQ(ReadFile(Ini()), DefaultOptions());
}

TEST_F(OptionsDialogTest, CancelEscapeAndCloseBoxChangeNothing) {
  using Act = std::function<void(TWindow&)>;
  for (const Act& end :
       {Act([](TWindow& w) { w.UserPress(IdCancel); }), Act([](TWindow& w) { w.UserEscape(); }),
        Act([](TWindow& w) { w.UserCloseBox(); })}) {
    // Starting without a file makes any write visible, since it would create one.
    std::filesystem::remove(Ini());
    StartApp();
    StatesWhenOpened([&](TWindow& w) {
      w.UserClick(IdClockSlow);
      w.UserClick(IdUseSound);
      end(w);
    });
    EXPECT_EQ(app->Options().ClockFast, 1);
    EXPECT_EQ(app->Options().UseSound, 0);
    // Checked before the program ends, because ending it writes the options and creates the file.
    EXPECT_FALSE(std::filesystem::exists(Ini()));
    Main().UserEscape();
    EndApp();
  }
}

TEST_F(OptionsDialogTest, OddValuesShowAsTheyAreAndRadiosComeBackAsZeroOrOne) {
  WriteFile(Ini(), Options("ClockFast=2\nRunList=2\nRecycleList=2\nUseSound=2\nWarnPreEvent=0\n"));
  StartApp();
  // Enter on the check box ends the dialog as Close does and saves, without toggling the box it
  // was pressed on: Iconize is still 0 in the file below.
  auto states =
      StatesWhenOpened([](TWindow& w) { w.UserEnter(IdIconize); });  // Enter on a check box
  // A radio pair shows its first button only for a value of exactly 1, so the 2 in ClockFast
  // lights the slow button and the 2 in RunList lights No. Saving then writes 0 for each. The
  // check box has a third state and keeps its 2.
  EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 0, 0, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(app->Options().ClockFast, 0);
  EXPECT_EQ(app->Options().RunList, 0);
  EXPECT_EQ(app->Options().RecycleList, 0);
  EXPECT_EQ(app->Options().UseSound, 2) << "a check box gives back the state it was given";
  std::string ini = ReadFile(Ini());
  // Keys already in the section are changed where they stand; the three that were missing are
  // added after them.
  EXPECT_EQ(ini,
            "[options]\nClockFast=0\nRunList=0\nRecycleList=0\nUseSound=2\nWarnPreEvent=0\n"
            "Iconize=0\nWarnPostEvent=1\nActLog=0\n");
}

TEST_F(OptionsDialogTest, AboutOpensOverOptionsAndChangesSurviveIt) {
  StartApp();
  std::vector<std::string> about;
  // Registered before Options is opened, because About is pressed from inside the Options script
  // and that press returns only when About has closed.
  desk.After(IdAboutDialog, 1, [&](TWindow& w) {
    for (const auto& c : w.Controls()) about.push_back(c->GetText());
    w.UserPress(IdClose);
  });
  int soundAfterAbout = -1;
  StatesWhenOpened([&](TWindow& w) {
    w.UserClick(IdUseSound);
    w.UserPress(IdAbout);
    soundAfterAbout = w.Control<TCheckBox>(IdUseSound)->GetCheck();
    w.UserPress(IdCancel);
  });
  EXPECT_EQ(soundAfterAbout, 1);
  EXPECT_EQ(app->Options().UseSound, 0) << "only Close saves";
  ASSERT_EQ(about.size(), 7u);
  EXPECT_EQ(about[0], "&Close");
  EXPECT_EQ(about[4], "NOT for use in CRITICAL applications.");
}

// The dialog is opened at 09:00:10 and closed 2.5 seconds later. The main window must read
// 09:00:12 before the clock is moved again, so the redraw comes from closing the dialog and not
// from a later tick.
TEST_F(OptionsDialogTest, ChangingTheClockRestartsItAndRedrawsAtOnce) {
  WriteFile(Ini(), Options("ClockFast=0\n"));
  desk.SetNow(2026, 12, 22, 9, 0, 3);
  TEventDialog& w = StartApp();
  desk.Advance(7);
  EXPECT_EQ(w.ClockTime->GetText(), "09:00");
  desk.After(IdOptionsDialog, 2.5, [](TWindow& d) {
    d.UserClick(IdClockFast);
    d.UserPress(IdClose);
  });
  w.UserPress(IdOptions);
  EXPECT_EQ(w.ClockTime->GetText(), "09:00:12");
  desk.Advance(1);
  EXPECT_EQ(w.ClockTime->GetText(), "09:00:13");
}

TEST_F(OptionsDialogTest, RecycleWarningAfterEitherButton) {
  for (int button : {IdClose, IdCancel}) {
    // The first equals sign ends the key and the second belongs to the entry, marking it as dated.
    // A list with only dated entries has nothing to recycle, which is what brings up the warning.
    WriteFile(Ini(), Options("RecycleList=1\n") + "[cmdlist]\nCmdList1==12/24/26  10:00  x\n");
    desk.Boxes.clear();
    desk.Answer("WARNING", IDOK);
    TEventDialog& w = StartApp();
    desk.PressAfter(IdOptionsDialog, 0, button);
    w.UserPress(IdOptions);
    auto boxes = desk.BoxesCaptioned("WARNING");
    ASSERT_EQ(boxes.size(), 1u) << button;
    EXPECT_EQ(boxes[0].text, "You have selected Recycle List with no recyclable items in list.");
    EXPECT_EQ(boxes[0].style, MB_OK | MB_ICONEXCLAMATION);
    // With an every-day entry there is nothing to warn of.
    w.CommandBox->AddString("+00/00/00  10:00  y");
    desk.PressAfter(IdOptionsDialog, 0, button);
    w.UserPress(IdOptions);
    // Still one: the count includes the warning from the first opening, so the second opening
    // added none.
    EXPECT_EQ(desk.BoxesCaptioned("WARNING").size(), 1u);
    EndApp();
  }
}

TEST_F(OptionsDialogTest, ViewLogHandsThePathWholeToTheViewer) {
  // The folder is set before the start, and its name holds blanks and both kinds of quotes, which
  // would split or change the path if it were put through a command line unquoted.
  platform.settingsDir = dir.Path() / "with blanks 'and' \"quotes\"";
  StartApp();
  StatesWhenOpened([](TWindow& w) {
    w.UserPress(IdViewLog);
    w.UserPress(IdCancel);
  });
  ASSERT_EQ(desk.Viewed.size(), 1u);
  EXPECT_EQ(desk.Viewed[0], (platform.settingsDir / "TOLVAREK.LOG").string());
}

}  // namespace

namespace {

TEST_F(OptionsDialogTest, IconizeIsGreyedWithItsReasonWhereNoProgramCanStartMinimized) {
  struct Case {
    const char* name;
    bool canStartMinimized;
  } cases[] = {{"can", true}, {"cannot", false}};
  for (const Case& c : cases) {
    WriteFile(Ini(), Options("Iconize=1\n"));
    // The capability is set before the start, so that the dialog opens on a desktop that already
    // has it or lacks it.
    desk.Caps.startMinimized = c.canStartMinimized;
    StartApp();
    StatesWhenOpened([&](TWindow& w) {
      TCheckBox* box = w.Control<TCheckBox>(IdIconize);
      EXPECT_EQ(box->Enabled(), c.canStartMinimized) << c.name;
      EXPECT_EQ(box->Tip().empty(), c.canStartMinimized) << c.name;
      EXPECT_EQ(box->GetCheck(), 1) << c.name << ": the setting still shows";
      // Shift+Tab from the first stop, its letter and a click reach it only where it acts.
      ASSERT_EQ(w.Focused()->Id(), IdPreEvent);
      // Going back from the first stop wraps to the last one. That is Iconize when it is enabled;
      // when it is greyed it is skipped and the focus lands on View Log.
      w.UserKey(KeyPress{Key::Tab, kShift, ""});
      EXPECT_EQ(w.Focused()->Id(), c.canStartMinimized ? IdIconize : IdViewLog) << c.name;
      w.UserKey(KeyPress{Key::Char, kAlt, "i"});
      EXPECT_EQ(box->GetCheck(), c.canStartMinimized ? 0 : 1) << c.name;
      w.UserClick(IdIconize);
      w.UserClick(IdIconize);
      EXPECT_EQ(box->GetCheck(), c.canStartMinimized ? 0 : 1) << c.name;
      // Close reads the greyed box too, so the 1 it was given has to come back from it unchanged.
      w.UserPress(IdClose);
    });
    EXPECT_EQ(app->Options().Iconize, c.canStartMinimized ? 0 : 1) << c.name << ": kept as it was";
    Main().UserEscape();
    EndApp();
  }
}

}  // namespace
