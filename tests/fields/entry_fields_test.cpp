/*
 * Checks how the typed time, date and command are read, refused or put into normal form. The same
 * tables of time and date examples are run twice: through the main window, where a refusal must
 * also show one warning box, and through the bare parsing functions, which need no application.
 * Further tests follow whole button presses. Start must store command, date and time together or
 * not at all, and Add must build a list entry without touching the armed event.
 */
#include <gtest/gtest.h>

#include <functional>

#include "fields/field_readers.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"

namespace {

// One row for both the window tests and the parser tests. The result serves as verdict and value:
// a text means accepted in exactly that form.
struct FieldCase {
  const char* name;
  std::string typed;
  const char* result;  // nullptr: refused
};

// The time and date fields, as typed and as read; "" is read as the fixture's today.
const FieldCase kTimeCases[] = {
    {"colon", "9:30", "09:30"},
    {"two digits", "09:30", "09:30"},
    {"four digits", "0930", "09:30"},
    {"dot", "9.30", "09:30"},
    {"blank", "9 30", "09:30"},
    {"hour alone", "9", "09:00"},
    {"two hour digits", "12", "12:00"},
    {"three digits", "123", "12:30"},
    {"one minute digit", "12:3", "12:30"},
    {"short both", "1:5", "01:50"},
    {"double colon", "1::30", "01:30"},
    {"double colon late", "12::3", "12:00"},
    {"no hours", ":30", "00:30"},
    {"letter first", "a12", "00:12"},
    {"letter after hour", "1a", "01:00"},
    {"letter minute", "12:a5", "12:00"},
    {"five digits", "12345", "12:34"},
    {"extra digit", "9:305", "09:30"},
    {"93 hours", "930", nullptr},
    {"24:00", "24:00", nullptr},
    {"29", "29", nullptr},
    {"23:60", "23:60", nullptr},
    {"letter alone", "a", nullptr},
    {"colons", "::", nullptr},
    {"empty", "", nullptr},
    {"leading blank", " 9", nullptr},
    {"last minute of the day", "23:59", "23:59"},
};

// A leading 00 settles the matter, so 00/15/93 and even 00/15 read as 00/00/00. Other dates need
// two digits in each part and must exist: 02/29/28 passes and 02/29/27 does not.
const FieldCase kDateCases[] = {
    {"slashes", "12/25/92", "12/25/92"},
    {"dashes", "12-25-92", "12/25/92"},
    {"dots", "12.25.92", "12/25/92"},
    {"empty is today", "", "12/22/26"},
    {"every day", "00/00/00", "00/00/00"},
    {"two zeros", "00", "00/00/00"},
    {"zeros then anything", "00/15/93", "00/00/00"},
    {"single digits", "1/2/93", nullptr},
    {"no year", "12/25", nullptr},
    {"six digits", "122592", nullptr},
    {"one zero", "0", nullptr},
    {"month 13", "13/45/99", nullptr},
    {"month 99", "99/12/93", nullptr},
    // Dates that never come are refused too.
    {"month 19", "19/31/99", nullptr},
    {"31 February", "02/31/93", nullptr},
    {"31 April", "04/31/27", nullptr},
    {"29 February in a leap year", "02/29/28", "02/29/28"},
    {"29 February in 2000", "02/29/00", "02/29/00"},
    {"29 February otherwise", "02/29/27", nullptr},
    {"month 00 with a day", "00/15", "00/00/00"},
    {"day 00", "12/00/26", nullptr},
};

class EntryFieldsTest : public AppTest {
 protected:
  void SetUp() override {
    // The answers are set before the application starts, so that each expected warning is closed
    // with OK and the reader can return.
    for (const char* c : {"Invalid Time", "Invalid Date", "Invalid Command Line"})
      desk.AlwaysAnswer(c, IDOK);
    StartApp();
  }
  // Counts the boxes shown since the test began, so a check for one new box compares the count
  // before and after.
  size_t Warnings(const char* caption) const { return desk.BoxesCaptioned(caption).size(); }

  // Types each case into field id and reads it: the normal form shown, or the
  // warning box and the user's text left for correction.
  template <size_t N>
  void CheckField(int id, const char* warning, const std::function<const char*()>& read,
                  const FieldCase (&cases)[N]) {
    TEdit* field = Main().Control<TEdit>(id);
    for (const FieldCase& c : cases) {
      Main().UserType(id, c.typed);
      // Taken after the typing and just before the read, so that only a box raised by read() makes
      // up the difference.
      size_t before = Warnings(warning);
      const char* got = read();
      if (c.result) {
        // A fatal failure leaves only CheckField and skips its remaining rows; the calling test
        // still goes on to its own checks.
        ASSERT_NE(got, nullptr) << c.name;
        EXPECT_STREQ(got, c.result) << c.name;
        EXPECT_EQ(field->GetText(), c.result) << c.name << ": the field shows the normal form";
      } else {
        EXPECT_EQ(got, nullptr) << c.name;
        EXPECT_EQ(Warnings(warning), before + 1) << c.name;
        EXPECT_EQ(field->GetText(), c.typed) << c.name << ": the user's text stays";
      }
    }
  }
};

TEST_F(EntryFieldsTest, TimeExamples) {
  CheckField(
      IdTimeEdit, "Invalid Time", [this] { return Main().ReadTime(); }, kTimeCases);
  // Index 0 is the box of the first refused row, 930. It exists only because CheckField has
  // already run the refused cases.
  EXPECT_EQ(desk.BoxesCaptioned("Invalid Time")[0].text,
            "Please enter a valid time.  Check for an out of range number or leading space.");
  EXPECT_EQ(desk.BoxesCaptioned("Invalid Time")[0].style, MB_OK | MB_ICONEXCLAMATION);
}

TEST_F(EntryFieldsTest, DateExamples) {
  CheckField(
      IdDateEdit, "Invalid Date", [this] { return Main().ReadDate(); }, kDateCases);
  EXPECT_EQ(desk.BoxesCaptioned("Invalid Date")[0].text,
            "Please enter a valid date. Check that the format is MM/DD/YY. or 00/00/00");
}

TEST_F(EntryFieldsTest, EveryDayDateIsArmedForToday) {
  TEventDialog& w = Main();
  // The date is typed as 00/15/93 to show that the normal form 00/00/00, and not the typed text,
  // is what gets turned into today.
  w.UserType(IdCommandBox, "calc");
  w.UserType(IdTimeEdit, "23:00");
  w.UserType(IdDateEdit, "00/15/93");
  ASSERT_NE(w.ReadCommand(), nullptr);
  ASSERT_STREQ(w.ReadDate(), "00/00/00");
  ASSERT_NE(w.ReadTime(), nullptr);
  // Called only after all three readers have accepted their fields. It replaces the every-day date
  // with today's in both the application and the field, hence 12/22/26 twice below.
  w.LoadCheckedFields();
  EXPECT_STREQ(app->EventDate, "12/22/26");
  EXPECT_EQ(w.DateEdit->GetText(), "12/22/26");
}

// A list entry has fixed columns: the prefix at 0, the date at 1 to 8, the time at 11 to 15 and
// the command from 18, with two blanks between the parts. In =12/25/26 09:45 gzip the single
// blanks move everything left, so column 18 falls on the i of gzip and the text is refused.
TEST_F(EntryFieldsTest, CommandBoxExamples) {
  struct Case {
    const char* name;
    std::string text;
    const char* command;  // nullptr: refused
    const char* time;     // the fields afterwards
    const char* date;
  } cases[] = {
      {"plain", "notepad.exe readme.txt", "notepad.exe readme.txt", "07:07", "07/07/07"},
      {"every-day entry", "+00/00/00  08:15  calc.exe", "calc.exe", "08:15", "00/00/00"},
      {"dated entry", "=12/24/92  18:00  pbrush.exe", "pbrush.exe", "18:00", "12/24/92"},
      {"entry without command", "+00/00/00  08:15", nullptr, "07:07", "07/07/07"},
      {"entry without command, blanks kept", "+00/00/00  08:15  ", nullptr, "07:07", "07/07/07"},
      {"short entry", "+12/2", nullptr, "07:07", "07/07/07"},
      {"single blanks: offset 18 inside a word", "=12/25/26 09:45 gzip -d notes.txt.gz", nullptr,
       "07:07", "07/07/07"},
      {"three blanks before the command", "=12/25/26  09:45   gzip", nullptr, "07:07", "07/07/07"},
      {"a letter in the time", "=12/25/26  0a:45  gzip", nullptr, "07:07", "07/07/07"},
      {"a letter in the date", "=12/2x/26  09:45  gzip", nullptr, "07:07", "07/07/07"},
      {"tab for a blank", "=12/25/26\t 09:45  gzip", nullptr, "07:07", "07/07/07"},
      {"the prefix alone decides nothing", "+12/24/92  18:00  pbrush.exe", "pbrush.exe", "18:00",
       "12/24/92"},
      {"empty", "", nullptr, "07:07", "07/07/07"},
      {"leading blank", " calc.exe", nullptr, "07:07", "07/07/07"},
      {"leading tab", "\tcalc.exe", nullptr, "07:07", "07/07/07"},
      {"control character",
       "\x01"
       "calc",
       nullptr, "07:07", "07/07/07"},
      {"high byte",
       "\xe9"
       "calc",
       nullptr, "07:07", "07/07/07"},
      {"the program's own waiting text", "WAITING FOR DAY CHANGE", nullptr, "07:07", "07/07/07"},
  };
  TEventDialog& w = Main();
  for (const Case& c : cases) {
    // Values that no row contains, set again each time because an accepted entry overwrites them.
    // If they are still there afterwards, ReadCommand left the fields alone.
    w.TimeEdit->SetWindowText("07:07");
    w.DateEdit->SetWindowText("07/07/07");
    w.CommandBox->SetText(c.text);
    size_t before = Warnings("Invalid Command Line");
    const char* got = w.ReadCommand();
    if (c.command) {
      ASSERT_NE(got, nullptr) << c.name;
      EXPECT_STREQ(got, c.command) << c.name;
      // The box is left with the command alone, without the date and time of a list entry.
      EXPECT_EQ(w.CommandBox->GetText(), c.command) << c.name;
    } else {
      EXPECT_EQ(got, nullptr) << c.name;
      EXPECT_EQ(Warnings("Invalid Command Line"), before + 1) << c.name;
    }
    // Checked for refused rows too: a half-good entry such as the one with a letter in its time
    // must not leave its date behind in the field.
    EXPECT_EQ(w.TimeEdit->GetText(), c.time) << c.name;
    EXPECT_EQ(w.DateEdit->GetText(), c.date) << c.name;
  }
  EXPECT_EQ(desk.BoxesCaptioned("Invalid Command Line")[0].text, "Select or enter a command.");
}

TEST_F(EntryFieldsTest, CommandsAreTakenWholeUpToEightyCharacters) {
  TEventDialog& w = Main();
  std::string typed(80, 'a');
  // 83 characters are typed and the first 80 are read back, so the surplus is dropped without a
  // refusal.
  w.UserType(IdCommandBox, typed + "bcd");
  const char* got = w.ReadCommand();
  // Fatal, because building a std::string from a null pointer is undefined.
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(std::string(got), typed);

  // The limit applies to the command and not to the whole entry: 18 characters of prefix, date,
  // time and blanks plus 80 of command make 98.
  std::string longest = "=12/24/26  18:00  " + std::string(80, 'x');  // 98 characters
  w.CommandBox->AddString(longest);
  w.UserPick(IdCommandBox, 0);
  got = w.ReadCommand();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(std::string(got), std::string(80, 'x'));
  // Arms the 80 characters so that the last check has a stored command to compare with.
  Arm(got, "18:00", "12/24/26");

  // Only a hand-edited file holds more: refused rather than armed cut.
  w.CommandBox->SetText("=12/24/26  18:00  " + std::string(81, 'y'));
  EXPECT_EQ(w.ReadCommand(), nullptr);
  // The refused read leaves the armed command as it was.
  EXPECT_EQ(std::string(app->EventCommand), std::string(80, 'x'));
}

// Each failing start has just one bad field. After it all three stored values must still be those
// of the first start, which shows that storing waits until every field has passed.
TEST_F(EntryFieldsTest, StartReadsCommandDateTimeAndStopsAtTheFirstFailure) {
  TEventDialog& w = Main();
  Arm("first", "10:00", "12/30/26");
  EXPECT_STREQ(app->EventCommand, "first");
  EXPECT_TRUE(w.Minimized());

  Arm("second", "10:30", "13/01/26");  // the date fails: nothing of it is stored
  EXPECT_STREQ(app->EventCommand, "first");
  EXPECT_STREQ(app->EventDate, "12/30/26");
  EXPECT_STREQ(app->EventTime, "10:00");

  Arm("third", "99:99", "12/31/26");  // the time fails: nor is the command or the date
  EXPECT_STREQ(app->EventCommand, "first");
  EXPECT_STREQ(app->EventDate, "12/30/26");
  EXPECT_STREQ(app->EventTime, "10:00");

  // A good start after two refusals replaces all three values, so a refusal blocks nothing later.
  Arm("fourth", "11:15", "12/31/26");
  EXPECT_STREQ(app->EventCommand, "fourth");
  EXPECT_STREQ(app->EventDate, "12/31/26");
  EXPECT_STREQ(app->EventTime, "11:15");
  // One box for each failed start; the two good ones add none.
  EXPECT_EQ(Warnings("Invalid Date"), 1u);
  EXPECT_EQ(Warnings("Invalid Time"), 1u);
  EXPECT_EQ(Warnings("Invalid Command Line"), 0u);
}

// Nothing is typed into the time and date fields, so what Start arms can only come from the picked
// entry.
TEST_F(EntryFieldsTest, PickedEntryIsSplitIntoTheFieldsAndArmed) {
  TEventDialog& w = Main();
  w.CommandBox->AddString("=12/24/26  18:00  pbrush.exe");
  w.UserPick(IdCommandBox, 0);
  w.UserPress(IdStart);
  EXPECT_STREQ(app->EventCommand, "pbrush.exe");
  EXPECT_STREQ(app->EventTime, "18:00");
  EXPECT_STREQ(app->EventDate, "12/24/26");
  EXPECT_EQ(w.TimeEdit->GetText(), "18:00");
  EXPECT_EQ(w.DateEdit->GetText(), "12/24/26");
  EXPECT_EQ(w.CommandBox->GetText(), "pbrush.exe");
  EXPECT_TRUE(w.Minimized());
}

// Add reads date and time first and the command last. The checks on the fields below depend on
// that order.
TEST_F(EntryFieldsTest, AddReadsDateTimeCommandAndBuildsTheEntry) {
  TEventDialog& w = Main();
  w.UserType(IdCommandBox, "calc.exe");
  w.UserType(IdTimeEdit, "7:30");
  w.UserType(IdDateEdit, "00/00/00");
  w.UserPress(IdAdd);
  // Typed again because Add empties the command box when it succeeds.
  w.UserType(IdCommandBox, "calc.exe");
  w.UserType(IdTimeEdit, "7:30");
  // An empty date means today, so this entry gets = and 12/22/26, while 00/00/00 above gave an
  // entry with +.
  w.UserType(IdDateEdit, "");
  w.UserPress(IdAdd);
  EXPECT_EQ(w.CommandBox->Items(),
            (std::vector<std::string>{"+00/00/00  07:30  calc.exe", "=12/22/26  07:30  calc.exe"}));
  EXPECT_EQ(w.CommandBox->GetText(), "");
  EXPECT_EQ(w.DateEdit->GetText(), "12/22/26");
  EXPECT_STREQ(app->EventCommand, "") << "Add changes no event";

  // With an entry in the box the fields' own date and time go into the new entry.
  w.UserPick(IdCommandBox, 0);
  w.UserType(IdTimeEdit, "11:11");
  w.UserType(IdDateEdit, "01/02/27");
  w.UserPress(IdAdd);
  // The new entry is at index 1 and not at the end: the list is in character order, where + comes
  // before = and =01/02/27 before =12/22/26.
  EXPECT_EQ(w.CommandBox->Items()[1], "=01/02/27  11:11  calc.exe");
  // The fields now show the picked entry's values, not the typed 11:11 and 01/02/27. Those were
  // read first and went into the new entry; reading the command then split the picked entry over
  // them.
  EXPECT_EQ(w.TimeEdit->GetText(), "07:30");
  EXPECT_EQ(w.DateEdit->GetText(), "00/00/00");

  // A bad time stops Add before the command is read: the entry stays in the box whole.
  w.UserPick(IdCommandBox, 0);
  w.UserType(IdTimeEdit, "25:00");
  w.UserPress(IdAdd);
  // Still the two entries from the start plus the one dated 01/02/27: the failed Add put nothing
  // in the list.
  EXPECT_EQ(w.CommandBox->GetCount(), 3);
  EXPECT_EQ(w.CommandBox->GetText(), "+00/00/00  07:30  calc.exe");
  EXPECT_EQ(Warnings("Invalid Time"), 1u);
}

// The same rules with no application: what each reader makes of its text.
TEST(FieldReaders, TimeExamplesWithoutTheApplication) {
  for (const FieldCase& c : kTimeCases) {
    std::optional<std::string> t = ParseTimeText(c.typed);
    // Reading takes two steps, and a text is refused if either fails: it may not parse, or it may
    // parse to a value that is not accepted. The test of t comes first because an empty optional
    // must not be dereferenced.
    bool accepted = t && TimeAccepted(*t);
    EXPECT_EQ(accepted, c.result != nullptr) << c.name;
    // The check above is not fatal, so both conditions are needed to keep a wrongly accepted row
    // from comparing with a null result.
    if (accepted && c.result) {
      EXPECT_EQ(*t, c.result) << c.name;
    }
  }
}

TEST(FieldReaders, DateExamplesWithoutTheApplication) {
  for (const FieldCase& c : kDateCases) {
    // The parser takes today's date as an argument, so the row with the empty date can expect
    // 12/22/26 whatever the real date is.
    std::optional<std::string> d = ParseDateText(c.typed, "12/22/26");
    bool accepted = d && DateAccepted(*d, 2026);
    EXPECT_EQ(accepted, c.result != nullptr) << c.name;
    if (accepted && c.result) {
      EXPECT_EQ(*d, c.result) << c.name;
    }
  }
}

TEST(FieldReaders, CommandExamplesWithoutTheApplication) {
  struct Case {
    const char* name;
    std::string text;
    const char* command;  // nullptr: refused
    const char* time;     // a list line's, else nullptr
    const char* date;
  } cases[] = {
      {"plain", "notepad.exe readme.txt", "notepad.exe readme.txt", nullptr, nullptr},
      {"list line", "=12/24/92  18:00  pbrush.exe", "pbrush.exe", "18:00", "12/24/92"},
      {"the waiting text", kWaitingText, nullptr, nullptr, nullptr},
      {"leading blank", " calc", nullptr, nullptr, nullptr},
      {"single blanks in a list line", "=12/25/26 09:45 gzip -d notes.gz", nullptr, nullptr,
       nullptr},
      {"81 characters", std::string(81, 'x'), nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    std::optional<CommandRead> r = ParseCommandText(c.text);
    // Fatal, so past this line r has a value exactly when the row names a command. The continue
    // then skips the refused rows before r is used.
    ASSERT_EQ(r.has_value(), c.command != nullptr) << c.name;
    if (!r) continue;
    EXPECT_EQ(r->command, c.command) << c.name;
    // A missing time and a null expectation both become an empty text, which lets plain commands
    // and list lines share one comparison.
    EXPECT_EQ(r->time.value_or(""), c.time ? c.time : "") << c.name;
    EXPECT_EQ(r->date.value_or(""), c.date ? c.date : "") << c.name;
  }
}

}  // namespace
