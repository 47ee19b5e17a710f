/*
 * Checks the settings file on two levels. The IniFile tests work on text in memory: Parse, Get,
 * Set and Serialize must find keys and keep every line they do not change. The ProfileTest cases
 * go through the profile calls to a real file in a temporary folder, and check what lands on disk,
 * how ProfileBatch delays and commits writes, and what remains after a failure.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/services.h"
#include "tests/support/app_fixture.h"

namespace {

TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase) {
  IniFile f =
      IniFile::Parse("[Options]\r\nClockFast=0\r\n[cmdlist]\nCmdList1==12/24/92  18:00  x\n");
  ASSERT_NE(f.Get("options", "clockfast"), nullptr);
  EXPECT_EQ(*f.Get("OPTIONS", "ClockFast"), "0");
  // The value starts after the first =, so the second one belongs to it.
  EXPECT_EQ(*f.Get("cmdlist", "CmdList1"), "=12/24/92  18:00  x");
  EXPECT_EQ(f.Get("cmdlist", "CmdList2"), nullptr);
  EXPECT_EQ(f.Get("nosuch", "CmdList1"), nullptr);
}

TEST(IniFile, LookupsInAnyOrderFindTheirKeys) {
  IniFile f = IniFile::Parse("[a]\nk1=a1\nk2=a2\nk3=a3\n[b]\nk1=b1\nk2=b2\n");
  // The lookups go forward, back and across the two sections, whose keys share names, so a search
  // that resumes from the last hit must still find the right one.
  const char* order[][3] = {{"a", "k1", "a1"}, {"a", "k2", "a2"}, {"b", "k2", "b2"},
                            {"a", "k3", "a3"}, {"b", "k1", "b1"}, {"a", "k1", "a1"},
                            {"b", "K2", "b2"}, {"a", "k2", "a2"}};
  for (const auto& q : order) {
    const std::string_view* v = f.Get(q[0], q[1]);
    ASSERT_NE(v, nullptr) << q[0] << "/" << q[1];
    EXPECT_EQ(*v, q[2]) << q[0] << "/" << q[1];
  }
  f.Set("a", "k2", "new");  // then the next key in order
  f.Set("a", "k3", "newer");
  EXPECT_EQ(f.Serialize(), "[a]\nk1=a1\nk2=new\nk3=newer\n[b]\nk1=b1\nk2=b2\n");
}

TEST(IniFile, ValuesRoundTripUnchanged) {
  const std::string values[] = {
      "a;b",
      "x=y=z",
      "#hash",
      "100%",
      "\"quoted\"",
      "'single'",
      " leading and trailing ",
      std::string(300, 'w'),
      "",
  };
  IniFile f;
  for (size_t i = 0; i < std::size(values); ++i) f.Set("s", "k" + std::to_string(i), values[i]);
  // Goes through the text form, where quotes, semicolons and outer blanks could be taken for
  // syntax; an empty value must come back as empty, not as a missing key.
  IniFile back = IniFile::Parse(f.Serialize());
  for (size_t i = 0; i < std::size(values); ++i) {
    const std::string_view* v = back.Get("s", "k" + std::to_string(i));
    ASSERT_NE(v, nullptr) << i;
    EXPECT_EQ(*v, values[i]) << i;
  }
}

TEST(IniFile, KeepsWhatItDoesNotKnow) {
  const std::string text =
      "; a comment\n[options]\nClockFast=1\njunk line\nMyKey=mine\n\n[extra]\nx=1\n";
  IniFile f = IniFile::Parse(text);
  f.Set("options", "ClockFast", "0");
  // ClockFast changed in its own place; a new key goes after the last filled line of its section,
  // before the blank line that sets off [extra].
  f.Set("options", "Iconize", "1");
  EXPECT_EQ(
      f.Serialize(),
      "; a comment\n[options]\nClockFast=0\njunk line\nMyKey=mine\nIconize=1\n\n[extra]\nx=1\n");
}

TEST(IniFile, NewSectionFollowsABlankLine) {
  IniFile f;
  f.Set("options", "A", "1");
  f.Set("cmdlist", "B", "");
  EXPECT_EQ(f.Serialize(), "[options]\nA=1\n\n[cmdlist]\nB=\n");
}

TEST(IniFile, FirstOfTwiceNamedKeysAndSectionsCounts) {
  // Names ignore case, so [A] repeats [a]. Reading and writing both use the first match, and the
  // later ones stay in the text untouched.
  IniFile f = IniFile::Parse("[a]\nk=1\nk=2\n[A]\nk=3\n");
  EXPECT_EQ(*f.Get("a", "k"), "1");
  f.Set("a", "k", "9");
  EXPECT_EQ(f.Serialize(), "[a]\nk=9\nk=2\n[A]\nk=3\n");
}

TEST(IniFile, SurvivesMangledText) {
  // One line of 1 << 20 = 1048576 characters.
  std::string huge(1 << 20, 'x');
  using namespace std::string_literals;
  // The s suffix makes a std::string of the whole literal; as a plain C string it would end at the
  // embedded NUL.
  std::string text = "no equals here\n=novalue\n[broken\n[options]\nClockFast=0\n" + huge +
                     "\nnul\0key=1\n\xff\xfe=binary\nIconize=1\n"s;
  IniFile f = IniFile::Parse(text);
  // Both keys belong to [options] although junk lies before, between and around them: a mangled
  // line does not end the section.
  ASSERT_NE(f.Get("options", "ClockFast"), nullptr);
  ASSERT_NE(f.Get("options", "Iconize"), nullptr);
  EXPECT_EQ(*f.Get("options", "ClockFast"), "0");
  EXPECT_EQ(*f.Get("options", "Iconize"), "1");
  EXPECT_EQ(f.Serialize().find("nul\0key=1"s) != std::string::npos, true);
  // Written back, every line is still there.
  EXPECT_EQ(IniFile::Parse(f.Serialize()).Serialize(), f.Serialize());
  EXPECT_NE(f.Serialize().find(huge), std::string::npos);
}

class ProfileTest : public PlatformTest {};

TEST_F(ProfileTest, WriteCreatesDirectoryAndFile) {
  // Two missing levels, so the write has to make deep as well as er.
  platform.settingsDir = dir.Path() / "deep" / "er";
  EXPECT_TRUE(WritePrivateProfileString("options", "ClockFast", "1", "Tolvarek.INI"));
  EXPECT_EQ(ReadFile(platform.settingsDir / "Tolvarek.INI"), "[options]\nClockFast=1\n");
  EXPECT_EQ(
      std::filesystem::status(platform.settingsDir).permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_all);
}

TEST_F(ProfileTest, IntegersDefaultsAndJunk) {
  // A number is read as far as it goes: "12xyz" gives 12, "  5" gives 5 and "abc" gives 0. The
  // default of 99 applies to a missing key and also to the empty value of d.
  WriteFile(Ini(), "[o]\na=42\nb=-7\nc=abc\nd=\ne=12xyz\nf=  5\n");
  struct Case {
    const char* key;
    int expected;
  } cases[] = {{"a", 42}, {"b", -7}, {"c", 0}, {"d", 99}, {"e", 12}, {"f", 5}, {"missing", 99}};
  for (const Case& c : cases)
    EXPECT_EQ(GetPrivateProfileInt("o", c.key, 99, "Tolvarek.INI"), c.expected) << c.key;
}

TEST_F(ProfileTest, StringIntoASmallBufferIsCut) {
  WriteFile(Ini(), "[o]\nk=abcdefgh\n");
  char buf[5];
  // Five bytes hold four characters and the closing NUL; the result counts the characters without
  // it.
  EXPECT_EQ(GetPrivateProfileString("o", "k", "", buf, sizeof buf, "Tolvarek.INI"), 4u);
  EXPECT_STREQ(buf, "abcd");
  EXPECT_EQ(GetPrivateProfileString("o", "none", "dflt", "Tolvarek.INI"), "dflt");
}

TEST_F(ProfileTest, SeesChangesMadeOnDiskByOthers) {
  EXPECT_TRUE(WritePrivateProfileString("o", "k", "1", "Tolvarek.INI"));
  EXPECT_EQ(GetPrivateProfileString("o", "k", "", "Tolvarek.INI"), "1");
  WriteFile(Ini(), "[o]\nk=from another copy\n");
  EXPECT_EQ(GetPrivateProfileString("o", "k", "", "Tolvarek.INI"), "from another copy");
  // The write must start from the text now on disk: adding j to an older copy in memory would
  // bring back k=1 and lose the other writer's change.
  EXPECT_TRUE(WritePrivateProfileString("o", "j", "2", "Tolvarek.INI"));
  EXPECT_EQ(ReadFile(Ini()), "[o]\nk=from another copy\nj=2\n");
}

TEST_F(ProfileTest, BatchWritesOnceAndLeavesNoTemporaryFiles) {
  {
    ProfileBatch batch("Tolvarek.INI");
    for (int i = 0; i < 100; ++i)
      WritePrivateProfileString("cmdlist", "CmdList" + std::to_string(i), "v", "Tolvarek.INI");
    EXPECT_FALSE(std::filesystem::exists(Ini()));  // nothing until the batch ends
  }
  // The batch's destructor has written the file at the end of the block, without a call to Commit.
  EXPECT_EQ(GetPrivateProfileString("cmdlist", "CmdList99", "", "Tolvarek.INI"), "v");
  // The count of 1 is Tolvarek.INI itself, so a leftover temporary would make it 2.
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(ProfileTest, WritesRemoveTemporariesLeftByKilledWritesOnly) {
  auto old = dir.Path() / "Tolvarek.INI.k1ll3d";
  auto fresh = dir.Path() / "Tolvarek.INI.wr1t1n";
  WriteFile(old, "[cmdlist]\nCmdList1=+half");
  WriteFile(fresh, "another copy is writing");
  // Age tells the two apart: a temporary last written five minutes ago is taken as left over,
  // while a fresh one may belong to a write still going on.
  std::filesystem::last_write_time(
      old, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
  EXPECT_TRUE(WritePrivateProfileString("o", "k", "1", "Tolvarek.INI"));
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_TRUE(std::filesystem::exists(fresh));
}

TEST_F(ProfileTest, LineBreaksInAValueAreRefused) {
  // Written as it is, this value would become two lines, and the second would read back as a key
  // of its own.
  EXPECT_FALSE(WritePrivateProfileString("o", "k", "a\nCmdList2=injected", "Tolvarek.INI"));
  EXPECT_EQ(GetPrivateProfileString("o", "CmdList2", "none", "Tolvarek.INI"), "none");
}

TEST_F(ProfileTest, WriteIntoReadOnlyDirectoryFailsWithReasonAndKeepsFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into read-only folders";
  WriteFile(Ini(), "[o]\nk=old\n");
  // Without write permission no file can be made in the folder, but the existing one can still be
  // read.
  std::filesystem::permissions(
      dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  ProfileBatch batch("Tolvarek.INI");
  WritePrivateProfileString("o", "k", "new", "Tolvarek.INI");
  std::string error;
  EXPECT_FALSE(batch.Commit(&error));
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  // After the failed commit a read gives the value on disk, not the pending one, even though the
  // batch object still lives.
  EXPECT_EQ(GetPrivateProfileString("o", "k", "", "Tolvarek.INI"), "old");
}

TEST_F(ProfileTest, WriteWhereTheDirectoryCannotBeMadeFails) {
  // A plain file stands where a folder is needed, so file/sub cannot be made and the system's
  // reason has to reach LastError.
  WriteFile(dir.Path() / "file", "x");
  platform.settingsDir = dir.Path() / "file" / "sub";
  EXPECT_FALSE(WritePrivateProfileString("o", "k", "1", "Tolvarek.INI"));
  EXPECT_NE(Sys().profiles.LastError().find("Not a directory"), std::string::npos)
      << Sys().profiles.LastError();
}

}  // namespace
