/*
 * Checks how the settings file is read into the options and the command list, and what a write
 * leaves of the user's text. Options are read before the list, because MaxList bounds the numbers
 * of the CmdList keys that are read and written. A write changes keys where they stand, adds
 * missing ones to the end of their section and keeps every other line. Tests of the whole program
 * write the file before StartApp, queue the answers before the press that opens a box, and call
 * EndApp before the final comparison, since ending the program writes the options once more. The
 * last fixture puts a file system with faults underneath to show that a file refused at reading is
 * left alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>

#include "platform/headless/faulty_file_system.h"
#include "settings/settings.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"
#include "tests/support/saved_settings.h"

namespace {

class SettingsFileTest : public AppTest {
 protected:
  // Reads the file as a new run would, without opening a window. The options must come first,
  // since ReadList goes by their MaxList. The application stays in app, so a caller can go on with
  // it.
  std::vector<std::string> Loaded() {
    app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL, platform, TEventDialog::Make);
    app->ReadOptions();
    return app->ReadList();
  }
};

TEST_F(SettingsFileTest, OptionValuesAsReadAndWrittenBack) {
  WriteFile(Ini(),
            "[options]\nClockFast=2\nUseSound=-1\nWarnPreEvent=99999\nMaxLog=40000\n"
            "MaxList=-5\nMyOwnKey=kept\n");
  app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL, platform, TEventDialog::Make);
  app->ReadOptions();
  EXPECT_EQ(app->Options().ClockFast, 2);
  EXPECT_EQ(app->Options().UseSound, -1);
  EXPECT_EQ(app->Options().WarnPreEvent, 32767);  // as far as 16 bits reach
  EXPECT_EQ(app->Options().MaxLog, 40000);
  EXPECT_EQ(app->Options().MaxList, 65531);  // -5 as an unsigned 16-bit number
  // The values are written back as they were read, without being brought to 0 or 1, and a key the
  // program does not know stays in the section.
  app->WriteOptions();
  std::string ini = ReadFile(Ini());
  EXPECT_NE(ini.find("ClockFast=2\n"), std::string::npos);
  EXPECT_NE(ini.find("UseSound=-1\n"), std::string::npos);
  EXPECT_NE(ini.find("MaxLog=40000\n"), std::string::npos);
  EXPECT_NE(ini.find("MyOwnKey=kept\n"), std::string::npos);
  app.reset();
}

// The settings are a value that settings/ reads and writes over the platform
// alone, with no application object: a write of what was read leaves the
// file's bytes as they were, and an option changed in the value is the one
// key written.
TEST_F(SettingsFileTest, TheValueIsReadAndWrittenOverThePlatformAlone) {
  const std::string before = DefaultOptions() + "MyOwnKey=kept\n";
  WriteFile(Ini(), before);
  Settings s;
  // Set to the opposite of what the file holds, so that the 1 below can only have come from
  // reading it.
  s.ClockFast = 0;
  ReadOptions(*this, s);
  EXPECT_EQ(s.ClockFast, 1);
  WriteOptions(*this, s);
  EXPECT_EQ(ReadFile(Ini()), before);
  s.RunList = 1;
  WriteOptions(*this, s);
  std::string expected = before;
  // Replaces just the nine characters of "RunList=0", so the comparison fails if the write moves,
  // adds or rewrites anything else.
  expected.replace(expected.find("RunList=0"), 9, "RunList=1");
  EXPECT_EQ(ReadFile(Ini()), expected);
}

// The number is first held between -32768 and 65535 and then taken as unsigned 16 bits. So -1
// becomes 65535, 70000 stops at 65535, and -40000 stops at -32768, which reads as 32768. Text that
// is no number gives 0.
TEST_F(SettingsFileTest, MaxListAndMaxLogAreUnsignedSixteenBitNumbers) {
  struct Case {
    const char* text;
    uint16_t value;
  } cases[] = {{"-1", 65535}, {"65535", 65535}, {"-32768", 32768}, {"40000", 40000},
               {"0", 0},      {"70000", 65535}, {"-40000", 32768}, {"junk", 0}};
  for (const Case& c : cases) {
    std::string before = Options(std::string("MaxList=") + c.text + "\nMaxLog=" + c.text + "\n");
    WriteFile(Ini(), before);
    app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL, platform, TEventDialog::Make);
    app->ReadOptions();
    EXPECT_EQ(app->Options().MaxList, c.value) << c.text;
    EXPECT_EQ(app->Options().MaxLog, c.value) << c.text;
    app.reset();
    // Never written by us: the user's text stays as it was.
    std::string after = ReadFile(Ini());
    // Only the front of the file is compared, because the option keys it lacked are added behind
    // it when the program ends.
    EXPECT_EQ(after.substr(0, before.size()), before) << c.text;
  }
}

// Unlike MaxList, a value outside 0 to 10080 (7 days of 24 hours of 60 minutes) becomes 0 and is
// neither clamped nor wrapped. Wrapping would turn 70000 into 4464, which looks like a proper
// limit. Digits followed by text are refused as a whole, so "30min" is 0 and not 30.
TEST_F(SettingsFileTest, LateLimitIsReadAsZeroToAWeekOfMinutes) {
  struct Case {
    const char* name;
    const char* text;
    uint16_t value;
  } cases[] = {
      {"missing", nullptr, 0},
      {"empty", "", 0},
      {"zero", "0", 0},
      {"an hour", "60", 60},
      {"blanks around", " 45 ", 45},
      {"a week", "10080", 10080},
      {"a week and a minute", "10081", 0},
      {"65535", "65535", 0},
      {"larger than 16 bits", "70000", 0},
      {"negative", "-1", 0},
      {"minus a week", "-10080", 0},
      {"not a number", "soon", 0},
      {"digits then text", "30min", 0},
      {"a fraction", "1.5", 0},
  };
  for (const Case& c : cases) {
    // Null means that the key is left out of the file, which is a different case from a key with
    // nothing after its equals sign. It must be tested before it is joined to a string.
    std::string before = Options(c.text ? std::string("LateLimit=") + c.text + "\n" : "");
    WriteFile(Ini(), before);
    app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL, platform, TEventDialog::Make);
    app->ReadOptions();
    EXPECT_EQ(app->Options().LateLimit, c.value) << c.name;
    app.reset();
    EXPECT_EQ(ReadFile(Ini()).substr(0, before.size()), before) << c.name << ": kept as typed";
  }
}

TEST_F(SettingsFileTest, OptionsSectionGetsExactlyTheEightKeys) {
  app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL, platform, TEventDialog::Make);
  app->ReadOptions();
  app->WriteOptions();
  app.reset();  // writes them once more, unchanged
  // The file did not exist, so the explicit write created it, and the write at the end of the
  // program found nothing to change.
  EXPECT_EQ(ReadFile(Ini()), DefaultOptions());
}

// Each number from 1 to MaxList is looked up by its key, so a missing or empty key is passed over
// and does not end the list. The result closes the gaps and follows the numbers, whatever the
// order of the lines in the file.
TEST_F(SettingsFileTest, EveryListKeyUpToMaxListIsReadAndEmptyOnesAreSkipped) {
  struct Case {
    const char* name;
    std::string cmdlist;
    std::vector<std::string> expected;
  } cases[] = {
      {"a hole after the first", "CmdList1=+a\nCmdList2=\nCmdList3=+c\n", {"+a", "+c"}},
      {"missing first", "CmdList2=+b\n", {"+b"}},
      {"holes at 3 and 6 to 9",
       "CmdList1=+a\nCmdList2=+b\nCmdList4=+d\nCmdList10=+j\n",
       {"+a", "+b", "+d", "+j"}},
      {"only empty keys", "CmdList1=\nCmdList2=\n", {}},
      {"control character", "CmdList1=+a\nCmdList2=\x01x\nCmdList3=+c\n", {"+a", "\x01x", "+c"}},
      {"DEL", "CmdList1=\x7fx\n", {"\x7fx"}},
      {"high byte", "CmdList1=+a\nCmdList2=\xe9t\xe9\n", {"+a", "\xe9t\xe9"}},
      {"leading blank is fine", "CmdList1= +a\n", {" +a"}},
      {"CR LF file", "CmdList1=+a\r\nCmdList2==b\r\n", {"+a", "=b"}},
      {"keys in any case and order", "cmdlist2==b\nCMDLIST1=+a\n", {"+a", "=b"}},
      {"beyond MaxList is not read", "CmdList1=+a\nCmdList11=+k\n", {"+a"}},
      {"in order beyond MaxList",
       "CmdList1=+a\nCmdList2=+b\nCmdList3=+c\nCmdList4=+d\nCmdList5=+e\nCmdList6=+f\n"
       "CmdList7=+g\nCmdList8=+h\nCmdList9=+i\nCmdList10=+j\nCmdList11=+k\n",
       {"+a", "+b", "+c", "+d", "+e", "+f", "+g", "+h", "+i", "+j"}},
      {"in order, lower case, a comment between",
       "cmdlist1=+a\n; note\ncmdlist2=+b\n",
       {"+a", "+b"}},
      {"a key twice: the first counts", "CmdList1=+a\nCmdList2=+b\ncmdlist2=+x\n", {"+a", "+b"}},
      {"another key after the list", "CmdList1=+a\nCmdList2=+b\nOther=+o\n", {"+a", "+b"}},
      {"a leading zero names another key",
       "CmdList1=+a\nCmdList02=+b\nCmdList3=+c\n",
       {"+a", "+c"}},
  };
  for (const Case& c : cases) {
    // The cases set no MaxList, so its default of 10 applies: CmdList10 is read and CmdList11 is
    // not.
    WriteFile(Ini(), "[cmdlist]\n" + c.cmdlist);
    EXPECT_EQ(Loaded(), c.expected) << c.name;
    app->LoadList();
    // Only the count is compared, because the schedule sorts its entries and need not keep the
    // order of the keys.
    EXPECT_EQ(app->Schedule().Count(), static_cast<int>(c.expected.size())) << c.name;
  }
}

// Yes at exit after a start on a file with holes: every line the user wrote is
// written again, in the list's order, and nothing beyond MaxList is touched.
TEST_F(SettingsFileTest, YesAtExitKeepsEveryLineOfAListWithHoles) {
  // MaxList is 6, so keys 1, 2, 4 and 5 give four entries, and key 9 is out of reach both for
  // reading and for writing.
  const std::string before =
      "[options]\nMaxList=6\n[cmdlist]\nCmdList1==12/24/26  18:00  b\n"
      "CmdList2=+00/00/00  07:30  a\nCmdList4==12/25/26  09:00  d\nCmdList5==12/26/26  10:00  "
      "e\nCmdList9=+00/00/00  06:00  beyond\n";
  WriteFile(Ini(), before);
  TEventDialog& w = StartApp();
  EXPECT_EQ(w.CommandBox->GetCount(), 4);
  desk.Answer("EXIT", IDYES);
  w.UserPress(IdClose);
  EndApp();
  // Sorted, the four entries take keys 1 to 4. Keys 1, 2, 4 and 5 have lines already and are
  // changed in place, with 5 emptied. Keys 3 and 6 have none, so they are added at the end of the
  // section, after the untouched key 9.
  EXPECT_EQ(ReadFile(Ini()),
            "[options]\nMaxList=6\n" + std::string(kDefaultOptionKeys) +
                "[cmdlist]\n"
                "CmdList1=+00/00/00  07:30  a\nCmdList2==12/24/26  18:00  b\n"
                "CmdList4==12/26/26  10:00  e\nCmdList5=\nCmdList9=+00/00/00  06:00  beyond\n"
                "CmdList3==12/25/26  09:00  d\nCmdList6=\n");
}

TEST_F(SettingsFileTest, LongValuesComeBackWhole) {
  std::string entry = "=12/24/26  18:00  " + std::string(80, 'c');
  // Only the first equals sign splits the line. The later ones, the semicolon, the number sign and
  // the quotes are part of the value and do not start a comment or get removed.
  std::string odd = "+ x;y=z #1 100% \"q\" " + std::string(220, 'w');
  WriteFile(Ini(), "[cmdlist]\nCmdList1=" + entry + "\nCmdList2=" + odd + "\n");
  EXPECT_EQ(Loaded(), (std::vector<std::string>{entry, odd}));
}

TEST_F(SettingsFileTest, MaxListBoundsWhatIsReadAndWritten) {
  std::string list = "[options]\nMaxList=2\n[cmdlist]\nCmdList1=+a\nCmdList2=+b\nCmdList3=+c\n";
  WriteFile(Ini(), list);
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"+a", "+b"}));

  // A MaxList of 0 is taken literally: no key is read, and the default does not step in.
  WriteFile(Ini(), "[options]\nMaxList=0\n[cmdlist]\nCmdList1=+a\n");
  EXPECT_TRUE(Loaded().empty());
  app.reset();
}

TEST_F(SettingsFileTest, SavingWritesEveryKeyAndLeavesHigherOnesAlone) {
  WriteFile(Ini(), "[options]\nMaxList=3\n[cmdlist]\nCmdList1=+old\nCmdList5=+keep\n");
  TEventDialog& w = StartApp();
  w.CommandBox->AddString("=b");
  w.CommandBox->AddString("+a");
  w.CommandBox->AddString("=c");
  w.CommandBox->AddString("=d");  // beyond MaxList: not saved
  std::string error;
  // The box holds +a, +old, =b, =c, =d in that order, and the first three are saved, so =c is left
  // out together with =d. The save still reports success. CmdList5 lies above MaxList and keeps
  // its old value.
  EXPECT_TRUE(app->SaveShownList(&error)) << error;
  EXPECT_EQ(ReadFile(Ini()),
            "[options]\nMaxList=3\n[cmdlist]\nCmdList1=+a\nCmdList5=+keep\nCmdList2=+old\n"
            "CmdList3==b\n");
}

TEST_F(SettingsFileTest, ThreeSavedEntriesComeBackAsThree) {
  TEventDialog& w = StartApp();
  for (const char* e : {"=03/01/27  10:00  c", "+00/00/00  07:00  a", "=01/02/27  09:00  b"})
    w.CommandBox->AddString(e);
  desk.Answer("EXIT", IDYES);
  w.UserPress(IdClose);
  EndApp();
  std::string ini = ReadFile(Ini());
  // Keys past the last entry, up to MaxList, are written empty. Without that, the tail of an
  // earlier and longer list would come back at the next start.
  EXPECT_NE(ini.find("CmdList3==03/01/27  10:00  c\nCmdList4=\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("CmdList10=\n"), std::string::npos);
  TEventDialog& again = StartApp();
  EXPECT_EQ(again.CommandBox->Items(),
            (std::vector<std::string>{"+00/00/00  07:00  a", "=01/02/27  09:00  b",
                                      "=03/01/27  10:00  c"}));
  // Loading fills the list without selecting an entry or putting its text into the edit field.
  EXPECT_EQ(again.CommandBox->GetSelIndex(), -1);
  EXPECT_EQ(again.CommandBox->GetText(), "");
}

// 65535 is the largest MaxList that 16 bits hold, and the loop counter is an int so that it can go
// past it and end the loop.
TEST_F(SettingsFileTest, LargestListReadAndWritten) {
  std::string ini = "[options]\nMaxList=65535\n[cmdlist]\n";
  for (int i = 1; i <= 65535; ++i)
    ini += "CmdList" + std::to_string(i) + "==12/24/27  18:00  prog" + std::to_string(i) + "\n";
  WriteFile(Ini(), ini);
  TEventDialog& w = StartApp();
  EXPECT_EQ(w.CommandBox->GetCount(), 65535);
  std::string error;
  EXPECT_TRUE(app->SaveShownList(&error)) << error;
  // The save reorders the entries, since by text prog10 comes before prog2, so the bytes differ.
  // The same keys and the same entries still add up to the same length. The size is read before
  // the program ends, as the option keys added then would lengthen the file.
  EXPECT_EQ(ReadFile(Ini()).size(), ini.size());
}

TEST_F(SettingsFileTest, BrokenFilesStartOnDefaultsAndLoseNothing) {
  std::string binary;
  // Because 37 is odd, each run of 256 steps gives every byte value once, so the text holds NUL,
  // CR and LF among the rest and is the same on each run.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 37) & 0xff));
  const std::string cases[] = {"", binary, "[options\nClockFast=0\n", "=\n==\n[]\n"};
  for (const std::string& text : cases) {
    WriteFile(Ini(), text);
    TEventDialog& w = StartApp();
    // The default of 10 shows that nothing in these texts was taken for a MaxList.
    EXPECT_EQ(app->Options().MaxList, 10);
    w.UserEscape();
    EndApp();
    std::string after = ReadFile(Ini());
    // Our eight keys are added; every byte that was there stays.
    EXPECT_NE(after.find(text), std::string::npos);
    EXPECT_NE(after.find("ActLog=0"), std::string::npos);
  }
}

TEST_F(SettingsFileTest, MissingUnwritableSettingsFolderRunsOnDefaults) {
  // A plain file stands where a folder would be needed, so the settings folder cannot be created
  // whatever rights the test runs with. Removing write permission would not stop a run as root.
  WriteFile(dir.Path() / "blocker", "x");
  platform.settingsDir = dir.Path() / "blocker" / "tolvarek";
  TEventDialog& w = StartApp();
  EXPECT_EQ(app->Options().ClockFast, 1);
  Arm("calc", "09:01", "");
  desk.Advance(61 + 11);
  EXPECT_EQ(desk.Starts.size(), 1u);
  w.UserEscape();
  EndApp();
}

TEST_F(SettingsFileTest, AByteOrderMarkHidesNoSectionAndStays) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string entry =
      "=12/24/27  18:00  caf\xC3\xA9 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
  // The mark stands directly before "[options]". If it were read as part of that line, the section
  // would not be found and ClockFast would keep its default of 1.
  WriteFile(Ini(), bom + "[options]\r\nClockFast=0\r\n\r\n[cmdlist]\r\nCmdList1=" + entry + "\r\n");
  TEventDialog& w = StartApp();
  EXPECT_EQ(app->Options().ClockFast, 0);
  EXPECT_EQ(w.CommandBox->Items(), std::vector<std::string>{entry});
  desk.Answer("EXIT", IDYES);
  w.UserPress(IdClose);
  EndApp();
  // The file's CR LF line ends stay, on every line written new too.
  std::string expected =
      bom +
      "[options]\r\nClockFast=0\r\nIconize=0\r\nRunList=0\r\nRecycleList=0\r\n"
      "WarnPreEvent=1\r\nWarnPostEvent=1\r\nUseSound=0\r\nActLog=0\r\n\r\n[cmdlist]\r\n"
      "CmdList1=" +
      entry + "\r\n";
  // One entry was loaded and MaxList is 10, so the save writes keys 2 to 10 empty, with the line
  // ends of the file.
  for (int i = 2; i <= 10; ++i) expected += "CmdList" + std::to_string(i) + "=\r\n";
  EXPECT_EQ(ReadFile(Ini()), expected);
}

TEST_F(SettingsFileTest, AnEntryReadIsAnEntrySavedUnchanged) {
  // Hand-edited: a lone CR inside an entry, UTF-8, a NUL.
  using namespace std::string_literals;
  // The s suffix on the third entry keeps the text after the NUL; a plain literal would be cut
  // there when turned into a string.
  const std::string entries[] = {"+00/00/00  07:00  a\rb", "=01/02/27  09:00  d\xC3\xA9j\xC3\xA0",
                                 "=03/04/27  10:00  x\0y"s};
  std::string before = "[cmdlist]\n";
  for (int i = 0; i < 3; ++i) before += "CmdList" + std::to_string(i + 1) + "=" + entries[i] + "\n";
  // The file is built just as the save would leave it: entries already in sorted order, the unused
  // keys empty and all options present. Any difference at the end is therefore a change made to an
  // entry.
  for (int i = 4; i <= 10; ++i) before += "CmdList" + std::to_string(i) + "=\n";
  before += "\n" + DefaultOptions();
  WriteFile(Ini(), before);
  TEventDialog& w = StartApp();
  EXPECT_EQ(w.CommandBox->GetCount(), 3);
  desk.Answer("EXIT", IDYES);
  w.UserPress(IdClose);
  EXPECT_TRUE(desk.BoxesCaptioned("List Not Saved").empty());
  EndApp();
  EXPECT_EQ(ReadFile(Ini()), before);
}

TEST_F(SettingsFileTest, ASaveIsAllOrNothing) {
  const std::string before =
      "[cmdlist]\nCmdList1=+00/00/00  07:00  a\nCmdList2==01/02/27  09:00  b\n\n" +
      DefaultOptions();
  WriteFile(Ini(), before);
  TEventDialog& w = StartApp();
  // Sorted between the two: keys 1 and 3 could be written, key 2 cannot.
  w.CommandBox->AddString("+00/00/00  08:00  c\nCmdList9=+00/00/00  08:01  injected");
  w.CommandBox->AddString("=12/31/27  23:00  z");
  desk.Answer("EXIT", IDYES);
  // Both answers are queued before the press, because the refusal box opens while that same press
  // is still being handled.
  desk.Answer("List Not Saved", IDOK);
  w.UserPress(IdClose);
  ASSERT_EQ(desk.BoxesCaptioned("List Not Saved").size(), 1u);
  EXPECT_NE(desk.BoxesCaptioned("List Not Saved")[0].text.find("CmdList2 holds a line break"),
            std::string::npos)
      << desk.BoxesCaptioned("List Not Saved")[0].text;
  // Compared while the program is still running: not even the entries that could be written have
  // reached the file.
  EXPECT_EQ(ReadFile(Ini()), before);
  // The list still differs from the file, so Escape asks again; No leaves it.
  desk.Answer("EXIT", IDNO);
  w.UserEscape();
  EndApp();
  EXPECT_EQ(ReadFile(Ini()), before);
}

TEST_F(SettingsFileTest, SavingTheProgramsOwnLayoutKeepsIt) {
  // The list first and a blank line before the options, as a first save leaves it.
  WriteFile(Ini(), "[cmdlist]\nCmdList1=+00/00/00  07:00  a\n\n[options]\nMaxList=65535\n");
  TEventDialog& w = StartApp();
  // The box is emptied first, so that the list saved below holds only the generated entries.
  w.CommandBox->DeleteString(0);
  std::vector<std::string> list;
  for (int i = 0; i < 65535; ++i) {
    char e[64];
    // The number is padded to five digits so that the order by text is also the order by number.
    // Entry i then belongs to key i + 1 in the expected file.
    std::snprintf(e, sizeof e, "=01/01/27  00:00  p%05d", i);
    list.push_back(e);
  }
  w.CommandBox->Transfer(list);
  std::string error;
  ASSERT_TRUE(app->SaveShownList(&error)) << error;
  w.UserEscape();
  EndApp();
  std::string expected = "[cmdlist]\n";
  for (int i = 0; i < 65535; ++i)
    expected += "CmdList" + std::to_string(i + 1) + "=" + list[static_cast<size_t>(i)] + "\n";
  // The new keys go at the end of their own section, before the blank line, so that the options
  // section still follows it.
  expected += "\n[options]\nMaxList=65535\n" + std::string(kDefaultOptionKeys);
  std::string after = ReadFile(Ini());
  // Finds the first differing byte, so that a failure prints 60 characters from there instead of
  // two files of several megabytes.
  auto differ = std::mismatch(after.begin(), after.end(), expected.begin(), expected.end());
  EXPECT_TRUE(after == expected) << "differs from byte " << (differ.first - after.begin()) << ": "
                                 << after.substr(differ.first - after.begin(), 60);
}

TEST_F(SettingsFileTest, ALinkedSettingsFileStaysALink) {
  auto dotfiles = dir.Path() / "dotfiles";
  std::filesystem::create_directory(dotfiles);
  WriteFile(dotfiles / "Tolvarek.INI", "[cmdlist]\nCmdList1=+00/00/00  07:00  a\n");
  // The target is relative to the folder of the link and must still read the same after the save.
  std::filesystem::create_symlink("dotfiles/Tolvarek.INI", Ini());
  TEventDialog& w = StartApp();
  EXPECT_EQ(w.CommandBox->GetCount(), 1);
  w.CommandBox->AddString("=01/02/27  09:00  b");
  desk.Answer("EXIT", IDYES);
  w.UserPress(IdClose);
  EndApp();
  // A save that put a new file in the place of the link would leave the text right but break the
  // link, so the link and the file it points to are checked separately.
  ASSERT_TRUE(std::filesystem::is_symlink(Ini()));
  EXPECT_EQ(std::filesystem::read_symlink(Ini()), "dotfiles/Tolvarek.INI");
  std::string expected =
      SavedList({"+00/00/00  07:00  a", "=01/02/27  09:00  b"}) + "\n" + DefaultOptions();
  EXPECT_EQ(ReadFile(dotfiles / "Tolvarek.INI"), expected);
}

// Settings that cannot be trusted or read: one box owned by the main window,
// the defaults, and the user's file exactly as it was at the end.
class RefusedSettingsTest : public SettingsFileTest {
 protected:
  // Each file but the log and its bytes (a large one by size and hash, to keep failures short).
  std::map<std::string, std::string> Folder() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
      std::string name = e.path().filename().string();
      // The log is left out because some cases do write it; the test checks separately whether it
      // exists.
      if (name == "TOLVAREK.LOG") continue;
      // Only regular files are opened, and links are not followed. Reading the FIFO would wait for
      // a writer, and reading through the link to /dev/zero would not end.
      std::string bytes = e.is_regular_file() && !e.is_symlink() ? ReadFile(e.path()) : "";
      // The link test has to come first, because is_regular_file looks at the target: a link to a
      // regular file would otherwise be taken for the file itself.
      files[name] = e.is_symlink()         ? "link to " + std::filesystem::read_symlink(e).string()
                    : !e.is_regular_file() ? "(not a file)"
                    : bytes.size() < 4096  ? bytes
                                           : std::to_string(bytes.size()) + " bytes, hash " +
                                                std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
  }
  FaultyFileSystem faulty;
};

TEST_F(RefusedSettingsTest, NothingIsWrittenToARefusedFile) {
  const std::string users =
      "[options]\nClockFast=0\nActLog=1\n\n[cmdlist]\nCmdList1==12/24/26  18:00  keep me\n";
  struct Case {
    const char* name;
    std::function<void()> make;
    // Part of the message, looked for both in the box at the start and in the one shown when
    // saving fails.
    const char* reason;
    bool othersCanWrite = false;  // then not even the log is written there
  } cases[] = {
      {"read fails",
       [&] {
         WriteFile(Ini(), users);
         // The file is really there and readable; the fault is made only in the file system the
         // program is given, so Folder() can still read the bytes.
         faulty.ReadFails = true;
       },
       "cannot read it: Input/output error"},
      {"FIFO", [this] { ::mkfifo(Ini().c_str(), 0600); }, "it is not a regular file"},
      {"link to /dev/zero", [this] { std::filesystem::create_symlink("/dev/zero", Ini()); },
       "it is not a regular file"},
      {"larger than 64 MiB",
       [&] {
         WriteFile(Ini(), users);
         // One byte past the limit: 64 << 20 is 67108864, and the file is made 67108865 bytes
         // long. It is extended without writing the data out.
         std::filesystem::resize_file(Ini(), (64 << 20) + 1);
       },
       "it is larger than 64 MiB"},
      {"folder others can write",
       [&] {
         WriteFile(Ini(), users);
         ::chmod(dir.Path().c_str(), 0777);
       },
       "can be written by group and others (mode 0777)", true},
      {"file its group can write",
       [&] {
         WriteFile(Ini(), users);
         ::chmod(Ini().c_str(), 0620);
       },
       "Tolvarek.INI can be written by its group (mode 0620)", true},
      {"owned by another user",
       [&] {
         WriteFile(Ini(), users);
         // The other owner is reported by the file system under test, since really giving the file
         // away would need the rights of root.
         faulty.Owner = 4242;
       },
       "belongs to user 4242", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Ini());
    std::filesystem::remove(Log());
    ::chmod(dir.Path().c_str(), 0700);
    // Assigning a fresh object clears the faults, the owner and the count of the case before,
    // while the address handed to the platform stays the same.
    faulty = FaultyFileSystem();
    platform.files = &faulty;
    // A new store starts without anything the old one may hold about the file, so each case is
    // read and refused afresh.
    platform.profiles = ProfileStore(&platform.files);  // a new run
    desk.Boxes.clear();
    c.make();
    // Taken after the case has made its file and before the program starts, so it is the state
    // that must still be there at the end.
    auto before = Folder();

    desk.Answer("Settings Not Read", IDOK);
    // Shown over the main window, so that a window manager places it there.
    bool ownerShown = false;
    // Visibility has to be noted at the moment the box opens, because by the time StartApp returns
    // the window is shown in either case. The hook holds a reference to a local and is removed
    // right after the start.
    desk.BoxOpened = [&](const ScriptedDesktop::Box& b) {
      if (b.caption == "Settings Not Read") ownerShown = b.owner && b.owner->Visible();
    };
    TEventDialog& w = StartApp();
    desk.BoxOpened = nullptr;
    auto boxes = desk.BoxesCaptioned("Settings Not Read");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, &w);
    EXPECT_TRUE(ownerShown) << "the box came before the main window";
    EXPECT_EQ(boxes[0].style, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_NE(boxes[0].text.find(Ini().string()), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(c.reason), std::string::npos) << boxes[0].text;
    // The file that was written says ClockFast=0 and ActLog=1, so these values show that a refused
    // file contributes nothing, not even its readable options.
    EXPECT_EQ(app->Options().ClockFast, 1) << "the defaults";
    EXPECT_EQ(app->Options().ActLog, 0);
    EXPECT_EQ(w.CommandBox->GetCount(), 0);

    w.UserType(IdCommandBox, "+00/00/00  07:00  new");
    w.UserPress(IdAdd);
    // Called directly, because ActLog is at its default of 0 here. A refused settings file alone
    // does not stop the log; write access for others, or another owner, does.
    w.WriteLog("not into a refused folder", nullptr);
    desk.Answer("EXIT", IDYES);
    desk.Answer("List Not Saved", IDOK);
    // Yes tries to save and is refused with the same reason. The program stays open after that, so
    // a second Close answered with No is needed to leave.
    w.UserPress(IdClose);
    ASSERT_EQ(desk.BoxesCaptioned("List Not Saved").size(), 1u);
    EXPECT_NE(desk.BoxesCaptioned("List Not Saved")[0].text.find(c.reason), std::string::npos);
    desk.Answer("EXIT", IDNO);
    w.UserPress(IdClose);
    EndApp();
    EXPECT_EQ(desk.BoxesCaptioned("Settings Not Read").size(), 1u) << "said once";
    EXPECT_EQ(Folder(), before);
    EXPECT_EQ(std::filesystem::exists(Log()), !c.othersCanWrite);
    // The folder comparison could not tell a rewrite with the same bytes from no write; the count
    // shows that no replacement was made.
    EXPECT_EQ(faulty.Replaces, 0);
  }
  ::chmod(dir.Path().c_str(), 0700);
}

}  // namespace
