/*
 * Checks that the command limit counts characters, not bytes, and that saved entries which typing
 * could not produce are refused when armed. SetUp writes the settings before StartApp; the tests
 * then drive the dialog with simulated typing and presses. They look at EventCommand for what was
 * armed, at the desktop's Starts for what ran, and at the list or settings file for what was kept.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/os/local_time.h"
#include "platform/text/utf8_text.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"

namespace {

// n copies of a character.
std::string Repeat(const std::string& c, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += c;
  return s;
}

class Utf8CommandTest : public AppTest {
 protected:
  void SetUp() override { WriteFile(Ini(), Options("WarnPreEvent=0\nWarnPostEvent=0\n")); }
};

// A test name suffix and one character in UTF-8; the values used take 2, 2, 3 and 4 bytes.
struct Letters {
  const char* name;
  std::string letter;
};

class TypingLimitTest : public Utf8CommandTest, public ::testing::WithParamInterface<Letters> {};

// 80 characters are 80 characters, whatever their bytes; the 81st is not taken.
TEST_P(TypingLimitTest, EightyCharactersAreArmedCalledAndSavedWhole) {
  const std::string& l = GetParam().letter;
  std::string command = "rec " + Repeat(l, 76);
  ASSERT_EQ(Utf8Length(command), 80u);
  TEventDialog& w = StartApp();
  // This types 81 characters. With the emoji the 80 kept are 4 + 76 * 4 = 308 bytes, so a limit
  // counted in bytes would cut much sooner.
  w.UserType(IdCommandBox, command + l);
  EXPECT_EQ(w.CommandBox->GetText(), command) << "the limit cuts after 80 characters";
  w.UserType(IdTimeEdit, "9:01");
  w.UserType(IdDateEdit, "");
  w.UserPress(IdStart);
  EXPECT_STREQ(app->EventCommand, command.c_str());
  desk.AdvanceTo(FromCivil(2026, 12, 22, 9, 2));
  ASSERT_EQ(desk.Starts.size(), 1u);
  EXPECT_EQ(desk.Starts[0].command, command);

  w.UserType(IdCommandBox, command);
  // The hour is saved padded, 7:30 as 07:30, which keeps the command at offset 18 of an entry: 1 +
  // 8 + 2 + 5 + 2.
  w.UserType(IdTimeEdit, "7:30");
  w.UserType(IdDateEdit, "00/00/00");
  w.UserPress(IdAdd);
  desk.Answer("EXIT", IDYES);
  w.UserPress(IdClose);
  EndApp();
  EXPECT_NE(ReadFile(Ini()).find("CmdList1=+00/00/00  07:30  " + command + "\n"), std::string::npos)
      << ReadFile(Ini());
}

INSTANTIATE_TEST_SUITE_P(Scripts, TypingLimitTest,
                         ::testing::Values(Letters{"Accented", "\xc3\xa9"},
                                           Letters{"Cyrillic", "\xd0\x96"},
                                           Letters{"Euro", "\xe2\x82\xac"},
                                           Letters{"Emoji", "\xf0\x9f\x98\x80"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hand-edited entry with a NUL inside is refused when armed, never run cut.
TEST_F(Utf8CommandTest, ANulInsideAnEntryIsRefused) {
  // The NUL is added as a char of its own, since a literal holding it would end there when made
  // into a string.
  std::string entry = std::string("=12/22/26  09:01  rec A") + '\0' + "rm -rf here";
  std::string file =
      Options("WarnPreEvent=0\nWarnPostEvent=0\n") + "[cmdlist]\nCmdList1=" + entry + "\n";
  WriteFile(Ini(), file);
  TEventDialog& w = StartApp();
  ASSERT_EQ(w.CommandBox->GetCount(), 1);
  ASSERT_EQ(*w.CommandBox->Item(0), entry) << "the entry is read whole";
  w.UserPick(IdCommandBox, 0);
  desk.Answer("Invalid Command Line", IDOK);
  w.UserPress(IdStart);
  EXPECT_EQ(desk.BoxesCaptioned("Invalid Command Line").size(), 1u);
  EXPECT_STREQ(app->EventCommand, "");
  desk.AdvanceTo(FromCivil(2026, 12, 22, 9, 2));
  EXPECT_TRUE(desk.Starts.empty());
}

// Stray continuation bytes count as no character: a hand-edited entry of a few
// letters and hundreds of them must be refused, not copied past the buffer
// (found by the fuzzer).
TEST_F(Utf8CommandTest, AnEntryTooLongInBytesIsRefused) {
  // The command part is 4 + 400 = 404 bytes but counts as 4 characters, so the 80-character limit
  // alone would let it through.
  std::string entry = "=12/22/26  09:01  rec " + std::string(400, '\xaa');
  std::string file =
      Options("WarnPreEvent=0\nWarnPostEvent=0\n") + "[cmdlist]\nCmdList1=" + entry + "\n";
  WriteFile(Ini(), file);
  TEventDialog& w = StartApp();
  ASSERT_EQ(w.CommandBox->GetCount(), 1);
  w.UserPick(IdCommandBox, 0);
  desk.Answer("Invalid Command Line", IDOK);
  w.UserPress(IdStart);
  EXPECT_EQ(desk.BoxesCaptioned("Invalid Command Line").size(), 1u);
  EXPECT_STREQ(app->EventCommand, "");
  EXPECT_EQ(*w.CommandBox->Item(0), entry) << "the list keeps the entry as read";
}

}  // namespace
