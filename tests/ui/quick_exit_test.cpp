/*
 * Checks which questions come up when the main window is left by Escape, the close box or the
 * Close button, and what then remains of the settings file and of an armed event. A test writes
 * the settings file, starts the program, acts on the window as a user would, and queues its
 * answers on desk before the step that ends the run. Boxes are then counted by caption: "Event
 * Armed" guards an event that would be lost, "EXIT" a changed list. The file is compared again
 * after EndApp where a save, or the lack of one, matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/os/local_time.h"
#include "platform/window_system/message_box.h"
#include "platform/window_system/text_lines.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"
#include "tests/support/saved_settings.h"

namespace {

// A settings file in the program's own layout, so that an end that saves
// nothing leaves it byte for byte as it was.
const std::string kFile =
    DefaultOptions() + "\n" + SavedList({"+00/00/00  07:30  backup", "=12/24/26  18:00  mail"});

enum class Edit { None, Add, Remove, AddThenRemove };

// One way to leave the window after an edit. In the table, Cancel keeps the window open, Yes saves
// and ends, and No ends without saving.
struct QuickExit {
  const char* name;
  Edit edit;
  bool closeBox;  // else Escape
  int answer;     // to the exit question, 0 when none is expected
  bool staysOpen;
  bool saved;  // the file then holds the changed list
};

class ListEditTest : public AppTest {
 protected:
  // The entry shows up in the list as "+00/00/00  08:15  report", the text RemoveEntry needs to
  // find it again.
  void AddEntry(TEventDialog& w) {
    w.UserType(IdCommandBox, "report");
    w.UserType(IdTimeEdit, "08:15");
    w.UserType(IdDateEdit, "00/00/00");
    w.UserPress(IdAdd);
  }
  // The text has to match the whole entry, its double spaces included. Without a match nothing is
  // picked, and Remove is pressed on the window as it stands.
  void RemoveEntry(TEventDialog& w, const std::string& text) {
    for (int i = 0; i < w.CommandBox->GetCount(); ++i)
      if (*w.CommandBox->Item(i) == text) w.UserPick(IdCommandBox, i);
    w.UserPress(IdRemove);
  }
};

// Also the fixture of plain TEST_F tests further down, which have no parameter and so must not
// call GetParam.
class QuickExitTest : public ListEditTest, public ::testing::WithParamInterface<QuickExit> {};

TEST_P(QuickExitTest, AsksOnlyWhenTheListChanged) {
  const QuickExit& c = GetParam();
  WriteFile(Ini(), kFile);
  TEventDialog& w = StartApp();
  if (c.edit == Edit::Add || c.edit == Edit::AddThenRemove) AddEntry(w);
  if (c.edit == Edit::Remove) RemoveEntry(w, "=12/24/26  18:00  mail");
  if (c.edit == Edit::AddThenRemove) RemoveEntry(w, "+00/00/00  08:15  report");
  if (c.answer) desk.Answer("EXIT", c.answer);

  c.closeBox ? w.UserCloseBox() : w.UserEscape();

  EXPECT_EQ(desk.BoxesCaptioned("EXIT").size(), c.answer ? 1u : 0u);
  EXPECT_EQ(app->QuitPosted(), !c.staysOpen);
  EXPECT_EQ(app->MainWindow() != nullptr, c.staysOpen);
  // The window has been left but the program object still exists, so this catches a write made too
  // early. The check after EndApp catches one made while the program is taken down.
  if (!c.saved) {
    EXPECT_EQ(ReadFile(Ini()), kFile) << "nothing is written before the end";
  }
  EndApp();
  std::string after = ReadFile(Ini());
  if (!c.saved) {
    EXPECT_EQ(after, kFile);
    return;
  }
  // Only the list section is compared, so the option lines before it do not matter here.
  std::string list = after.substr(after.find("[cmdlist]"));
  // The new entry lands between the two old ones, and cutting at CmdList4 leaves out the empty
  // keys. In "CmdList3==12/24/26" the first equals sign ends the key and the second belongs to the
  // entry. After a removal the cut is at CmdList3, so that the emptied CmdList2 is compared too.
  if (c.edit == Edit::Add)
    EXPECT_EQ(list.substr(0, list.find("CmdList4")),
              "[cmdlist]\n"
              "CmdList1=+00/00/00  07:30  backup\n"
              "CmdList2=+00/00/00  08:15  report\n"
              "CmdList3==12/24/26  18:00  mail\n");
  else
    EXPECT_EQ(list.substr(0, list.find("CmdList3")),
              "[cmdlist]\n"
              "CmdList1=+00/00/00  07:30  backup\n"
              "CmdList2=\n");
}

// The AddThenRemove row expects no question: an edit that was undone counts as no change.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, QuickExitTest,
    ::testing::Values(QuickExit{"UnchangedEscape", Edit::None, false, 0, false, false},
                      QuickExit{"UnchangedCloseBox", Edit::None, true, 0, false, false},
                      QuickExit{"AddedThenRemovedEscape", Edit::AddThenRemove, false, 0, false,
                                false},
                      QuickExit{"AddedEscapeCancel", Edit::Add, false, IDCANCEL, true, false},
                      QuickExit{"AddedCloseBoxCancel", Edit::Add, true, IDCANCEL, true, false},
                      QuickExit{"AddedEscapeYes", Edit::Add, false, IDYES, false, true},
                      QuickExit{"RemovedCloseBoxYes", Edit::Remove, true, IDYES, false, true},
                      QuickExit{"RemovedEscapeNo", Edit::Remove, false, IDNO, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// One way to leave while an event is pending. When both answers are set, the armed question comes
// first and only its Yes leads on to "EXIT".
struct ArmedExit {
  const char* name;
  bool recycleWaiting;  // else an event armed by Start
  bool listChanged;
  int via;         // 0 Escape, 1 close box, 2 the Close button
  int answer;      // to "Event Armed"; 0 when it must not be asked
  int exitAnswer;  // to "EXIT"; 0 when it must not be asked
  bool staysOpen;
};

class ArmedExitTest : public ListEditTest, public ::testing::WithParamInterface<ArmedExit> {};

TEST_P(ArmedExitTest, AsksBeforeAnArmedEventIsLost) {
  const ArmedExit& c = GetParam();
  std::string file = kFile;
  // 13 is the length of "RecycleList=0", so just that key is swapped. If the key were not in
  // kFile, replace would throw on the npos from find.
  if (c.recycleWaiting) file.replace(file.find("RecycleList=0"), 13, "RecycleList=1");
  WriteFile(Ini(), file);
  // Half an hour before the 07:30 backup. At the fixture's usual 09:00 that entry would already be
  // past for today.
  desk.SetNow(2026, 12, 22, 7, 0, 0);
  TEventDialog& w = StartApp();
  std::string expected;
  if (c.recycleWaiting) {
    // The every-day entry is called, and nothing else comes today.
    w.UserPick(IdCommandBox, 0);
    w.UserPress(IdStart);
    // One minute past the backup. The mail entry is for 12/24, so the next to come is backup again
    // on 12/23, which the question has to name.
    desk.AdvanceTo(FromCivil(2026, 12, 22, 7, 31));
    ASSERT_EQ(w.CommandBox->GetText(), "WAITING FOR DAY CHANGE");
    expected =
        "End Tolvarek although Recycle List waits for the day change to arm backup\nfor "
        "07:30 12/23/26?\nNothing is called while Tolvarek is not running.";
  } else {
    Arm("touch done", "09:45", "12/22/26");
    expected =
        "End Tolvarek although touch done\nis armed for 09:45 12/22/26?\n"
        "Nothing is called while Tolvarek is not running.";
  }
  if (c.listChanged) AddEntry(w);
  if (c.answer) desk.Answer("Event Armed", c.answer);
  if (c.exitAnswer) desk.Answer("EXIT", c.exitAnswer);
  // In the recycle case backup has already been called this morning, so the check at the end
  // counts from here.
  size_t startsBefore = desk.Starts.size();

  if (c.via == 0) w.UserEscape();
  if (c.via == 1) w.UserCloseBox();
  if (c.via == 2) w.UserPress(IdClose);

  auto asked = desk.BoxesCaptioned("Event Armed");
  // Has to stop the test on a wrong count, because asked[0] is read next.
  ASSERT_EQ(asked.size(), c.answer ? 1u : 0u) << c.name;
  if (c.answer) {
    EXPECT_EQ(asked[0].text, expected);
    EXPECT_EQ(asked[0].owner, &w) << "owned by the main window";
    // MB_DEFBUTTON2 makes No the default, so a careless Enter keeps the event.
    EXPECT_EQ(asked[0].style, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  }
  EXPECT_EQ(desk.BoxesCaptioned("EXIT").size(), c.exitAnswer ? 1u : 0u) << c.name;
  EXPECT_EQ(app->QuitPosted(), !c.staysOpen) << c.name;
  if (!c.staysOpen) return;
  // Still armed: the event is called at its minute.
  desk.AdvanceTo(FromCivil(2026, 12, 23, 7, 31));
  // 07:31 on 12/23 lies past both 09:45 on 12/22 and 07:30 on 12/23, so one moment serves both
  // cases. Exactly one more start also shows that the event is not called twice.
  ASSERT_EQ(desk.Starts.size(), startsBefore + 1) << c.name;
  EXPECT_EQ(desk.Starts.back().command, c.recycleWaiting ? "backup" : "touch done") << c.name;
}

// An IDCANCEL to the armed question counts as No. With a changed list, Yes is followed by "EXIT",
// whose Cancel still keeps the program open and the event armed. The Close button goes straight to
// "EXIT" even while an event is armed.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, ArmedExitTest,
    ::testing::Values(
        ArmedExit{"ArmedEscapeNo", false, false, 0, IDNO, 0, true},
        ArmedExit{"ArmedEscapeAnsweredByEscape", false, false, 0, IDCANCEL, 0, true},
        ArmedExit{"ArmedCloseBoxNo", false, false, 1, IDNO, 0, true},
        ArmedExit{"ArmedEscapeYesEndsAtOnce", false, false, 0, IDYES, 0, false},
        ArmedExit{"ArmedCloseBoxYesListChangedAsksToSave", false, true, 1, IDYES, IDCANCEL, true},
        ArmedExit{"ArmedCloseButtonAsksOnlyTheExitQuestion", false, false, 2, 0, IDNO, false},
        ArmedExit{"RecycleWaitingEscapeNo", true, false, 0, IDNO, 0, true},
        ArmedExit{"RecycleWaitingCloseBoxYes", true, false, 1, IDYES, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The question is answered by real keys on the box: Enter takes its default,
// No, as Escape does; only Yes (or Y) ends Tolvarek.
struct ArmedKeys {
  const char* name;
  const char* keys;
  bool ends;
};

class ArmedKeysTest : public ListEditTest, public ::testing::WithParamInterface<ArmedKeys> {};

TEST_P(ArmedKeysTest, OnlyYesEndsAnArmedTolvarek) {
  const ArmedKeys& c = GetParam();
  WriteFile(Ini(), kFile);
  desk.SetNow(2026, 12, 22, 7, 0, 0);
  TEventDialog& w = StartApp();
  Arm("touch done", "09:45", "12/22/26");
  desk.AnswerWithKeys("Event Armed", c.keys);
  w.UserEscape();
  ASSERT_EQ(desk.BoxesCaptioned("Event Armed").size(), 1u);
  // Escape has to come back as IDNO, the same as Return on the default button.
  EXPECT_EQ(desk.BoxesCaptioned("Event Armed")[0].answer, c.ends ? IDYES : IDNO);
  EXPECT_EQ(app->QuitPosted(), c.ends);
}

// Shift+Tab moves the focus from No back to Yes, which Return then presses.
INSTANTIATE_TEST_SUITE_P(MainWindow, ArmedKeysTest,
                         ::testing::Values(ArmedKeys{"Return", "Return", false},
                                           ArmedKeys{"Escape", "Escape", false},
                                           ArmedKeys{"ShiftTabReturn", "Shift+Tab Return", true},
                                           ArmedKeys{"LetterY", "y", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever the command's length, the box shows the minute and its date on one line.
TEST_F(ListEditTest, TheArmedQuestionNeverPartsTheTimeFromItsDate) {
  WriteFile(Ini(), kFile);
  desk.SetNow(2026, 12, 22, 7, 0, 0);
  TEventDialog& w = StartApp();
  // The growing command pushes the time along the line, so the wrap is tried at many positions. No
  // keeps the program open, and one window serves all the rounds.
  for (size_t length = 1; length <= 80; ++length) {
    SCOPED_TRACE(length);
    // The test on length keeps the unsigned subtraction from wrapping below 6. Length 10 gives
    // "touch xxxx"; length 3 starts as "touch " and is cut to "tou" by resize.
    std::string command = "touch " + std::string(length > 6 ? length - 6 : 0, 'x');
    command.resize(length, 'x');
    Arm(command, "09:45", "12/22/26");
    desk.Answer("Event Armed", IDNO);
    w.UserEscape();
    auto asked = desk.BoxesCaptioned("Event Armed");
    ASSERT_FALSE(asked.empty());
    // Boxes of earlier rounds stay recorded, so back() is the one just shown. Its text is laid out
    // again and wrapped at the box's width, and one line has to hold the time and date whole.
    DialogTemplate t = MessageBoxTemplate(asked.back().text, "Event Armed", asked.back().style);
    bool together = false;
    for (const ControlTemplate& control : t.controls)
      for (const std::string& line : WrapWords(control.text, kMessageBoxColumns))
        together = together || line.find("09:45 12/22/26") != std::string::npos;
    EXPECT_TRUE(together) << asked.back().text;
  }
}

// While Recycle List waits, the question names what the change of day arms,
// as the Upcoming list does: a recurring entry on its next day, not its form,
// and not one that sorts first but does not come then.
struct WaitingExit {
  // named is the rest of the question after "to arm ", with its line break but without the
  // question mark.
  const char* name;
  const char* list;
  const char* named;
};

class WaitingExitTest : public ListEditTest, public ::testing::WithParamInterface<WaitingExit> {};

TEST_P(WaitingExitTest, NamesWhatTheDayChangeArms) {
  const WaitingExit& c = GetParam();
  WriteFile(Ini(), std::string("[options]\nRecycleList=1\n[cmdlist]\n") + c.list);
  desk.SetNow(2026, 12, 25, 7, 0, 0);  // a Friday
  TEventDialog& w = StartApp();
  // Picks by content, because backup is not the first entry in every list.
  for (int i = 0; i < w.CommandBox->GetCount(); ++i)
    if (w.CommandBox->Item(i)->find("backup") != std::string::npos) w.UserPick(IdCommandBox, i);
  w.UserPress(IdStart);
  desk.AdvanceTo(FromCivil(2026, 12, 25, 7, 31));
  ASSERT_EQ(w.CommandBox->GetText(), "WAITING FOR DAY CHANGE");
  desk.Answer("Event Armed", IDNO);
  w.UserEscape();
  auto asked = desk.BoxesCaptioned("Event Armed");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, std::string("End Tolvarek although Recycle List waits for the day "
                                       "change to arm ") +
                               c.named + "?\nNothing is called while Tolvarek is not running.");
}

// On Friday 12/25 the Mo-Fr entry has run, so its next day is Monday 12/28. In the second list the
// entry for the 15th sorts first but does not come on 12/26, so the every-day backup is named.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, WaitingExitTest,
    ::testing::Values(WaitingExit{"WorkdaysOnMonday", "CmdList1=*Mo-Fr     07:30  backup\n",
                                  "backup\nfor 07:30 12/28/26"},
                      WaitingExit{
                          "EveryDayBeforeAMonthDayThatSortsFirst",
                          "CmdList1=***/15/**  10:00  monthly\nCmdList2=+00/00/00  07:30  backup\n",
                          "backup\nfor 07:30 12/26/26"}),
    [](const auto& info) { return std::string(info.param.name); });

// After a save the list is as last saved: Escape ends at once again.
TEST_F(QuickExitTest, QuickAgainAfterASave) {
  WriteFile(Ini(), kFile);
  TEventDialog& w = StartApp();
  AddEntry(w);
  std::string error;
  ASSERT_TRUE(app->SaveShownList(&error)) << error;
  std::string saved = ReadFile(Ini());
  // No answer is queued for "EXIT", as none should be asked for.
  w.UserEscape();
  EXPECT_TRUE(desk.BoxesCaptioned("EXIT").empty());
  EXPECT_TRUE(app->QuitPosted());
  EndApp();
  EXPECT_EQ(ReadFile(Ini()), saved);
}

// Edits after a save are weighed against that save: undone they ask nothing,
// kept they ask.
TEST_F(QuickExitTest, EditsAfterASaveAreWeighedAgainstIt) {
  struct Case {
    const char* name;
    bool undone;
  } cases[] = {{"added and removed again", true}, {"the saved entry removed", false}};
  // Each round is a whole run of its own, from a fresh file and StartApp to EndApp.
  for (const Case& c : cases) {
    WriteFile(Ini(), kFile);
    TEventDialog& w = StartApp();
    AddEntry(w);
    std::string error;
    ASSERT_TRUE(app->SaveShownList(&error)) << error;
    std::string saved = ReadFile(Ini());
    if (c.undone) {
      w.UserType(IdCommandBox, "later");
      w.UserType(IdTimeEdit, "09:45");
      w.UserType(IdDateEdit, "00/00/00");
      w.UserPress(IdAdd);
      RemoveEntry(w, "+00/00/00  09:45  later");
    } else {
      // This brings the list back to what kFile held at the start. It still has to ask, since the
      // save in between included report.
      RemoveEntry(w, "+00/00/00  08:15  report");
    }
    // Queued in both cases, though the undone one must end without using it.
    desk.Answer("EXIT", IDNO);
    w.UserEscape();
    EXPECT_EQ(desk.BoxesCaptioned("EXIT").size(), c.undone ? 0u : 1u) << c.name;
    EXPECT_TRUE(app->QuitPosted()) << c.name;
    EndApp();
    // No drops only what came after the save, so the file keeps report in both cases.
    EXPECT_EQ(ReadFile(Ini()), saved) << c.name;
    // The recorded boxes outlive the program, and the next round's count has to start from zero.
    desk.Boxes.clear();
  }
}

// Close asks always, also with the list as it was loaded.
TEST_F(QuickExitTest, CloseAsksAlsoWhenNothingChanged) {
  WriteFile(Ini(), kFile);
  TEventDialog& w = StartApp();
  desk.Answer("EXIT", IDCANCEL);
  w.UserPress(IdClose);
  EXPECT_EQ(desk.BoxesCaptioned("EXIT").size(), 1u);
  EXPECT_FALSE(app->QuitPosted());
  // The program is taken down while its window is still open, which must not write the file
  // either.
  EndApp();
  EXPECT_EQ(ReadFile(Ini()), kFile);
}

}  // namespace
