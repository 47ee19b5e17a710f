/*
 * Exercises the INI parser and the settings store built on it, first on text in memory, then
 * through whole reads and writes in a temporary settings folder. The in-memory tests hold
 * Serialize to giving back the parsed bytes except where Set touched them. The store tests place a
 * file, call the profile functions and compare the bytes on disk afterwards, so a refused or
 * failed write is shown to leave the old file as it was. Cases that need a store without an
 * earlier refusal build their own Platform and BareApp.
 */
#include "platform/os/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/headless/faulty_file_system.h"
#include "platform/window_system/services.h"
#include "tests/support/app_fixture.h"

namespace {

TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase) {
  // CR LF and LF are mixed on purpose. The key ends at the first '=', so "CmdList1==12/24/92"
  // gives a value that itself begins with '='.
  IniFile f =
      IniFile::Parse("[Options]\r\nClockFast=0\r\n[cmdlist]\nCmdList1==12/24/92  18:00  x\n");
  ASSERT_NE(f.Get("options", "clockfast"), nullptr);
  EXPECT_EQ(*f.Get("OPTIONS", "ClockFast"), "0");
  EXPECT_EQ(*f.Get("cmdlist", "CmdList1"), "=12/24/92  18:00  x");
  EXPECT_EQ(f.Get("cmdlist", "CmdList2"), nullptr);
  // CmdList1 does exist, but under cmdlist: an unknown section gives null and does not fall back
  // to another section.
  EXPECT_EQ(f.Get("nosuch", "CmdList1"), nullptr);
}

TEST(IniFile, LookupsInAnyOrderFindTheirKeys) {
  IniFile f = IniFile::Parse("[a]\nk1=a1\nk2=a2\nk3=a3\n[b]\nk1=b1\nk2=b2\n");
  // The queries step forward, jump between the sections and go back. Both sections use the same
  // key names, so a lookup that strays is seen by its value: k2 is a2 in one and b2 in the other.
  const char* order[][3] = {{"a", "k1", "a1"}, {"a", "k2", "a2"}, {"b", "k2", "b2"},
                            {"a", "k3", "a3"}, {"b", "k1", "b1"}, {"a", "k1", "a1"},
                            {"b", "K2", "b2"}, {"a", "k2", "a2"}};
  for (const auto& q : order) {
    const std::string_view* v = f.Get(q[0], q[1]);
    ASSERT_NE(v, nullptr) << q[0] << "/" << q[1];
    EXPECT_EQ(*v, q[2]) << q[0] << "/" << q[1];
  }
  // Both keys exist, so each Set must replace its own line. A position carried over wrongly from
  // the lookups would change section b or append a line.
  f.Set("a", "k2", "new");  // then the next key in order
  f.Set("a", "k3", "newer");
  EXPECT_EQ(f.Serialize(), "[a]\nk1=a1\nk2=new\nk3=newer\n[b]\nk1=b1\nk2=b2\n");
}

TEST(IniFile, ValuesRoundTripUnchanged) {
  // Characters that other INI readers take as comments, quotes or separators are plain text here,
  // and blanks at either end belong to the value.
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
  // The values pass through text into a second object, so writer and parser must agree. The empty
  // value has to come back as a present key with nothing in it, not as null.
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
  // An existing key is changed in place, between the lines around it. The new key below goes after
  // the section's last line with text and before the blank line that closes it.
  f.Set("options", "ClockFast", "0");
  f.Set("options", "Iconize", "1");
  EXPECT_EQ(
      f.Serialize(),
      "; a comment\n[options]\nClockFast=0\njunk line\nMyKey=mine\nIconize=1\n\n[extra]\nx=1\n");
}

TEST(IniFile, NewSectionFollowsABlankLine) {
  IniFile f;
  // The first section of an empty file gets no blank line before it; the second one does.
  f.Set("options", "A", "1");
  f.Set("cmdlist", "B", "");
  EXPECT_EQ(f.Serialize(), "[options]\nA=1\n\n[cmdlist]\nB=\n");
}

TEST(IniFile, FirstOfTwiceNamedKeysAndSectionsCounts) {
  // Names ignore case, so [A] is [a] again and its k is hidden by the first. Get and Set must
  // settle on the same line: if Set changed a later k, the next Get would still return the old
  // value.
  IniFile f = IniFile::Parse("[a]\nk=1\nk=2\n[A]\nk=3\n");
  EXPECT_EQ(*f.Get("a", "k"), "1");
  f.Set("a", "k", "9");
  EXPECT_EQ(f.Serialize(), "[a]\nk=9\nk=2\n[A]\nk=3\n");
}

TEST(IniFile, ManyKeysAreFoundInAnyOrderAndCase) {
  // Enough keys for the index to grow many times; asked from the last one
  // back, so that no lookup is the line after the one before.
  const int n = 3000;
  std::string text = "[cmdlist]\n";
  for (int i = 1; i <= n; ++i)
    text += "CmdList" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
  // A second CmdList7 in other case, after all the others: the lookup for 7 must still find "v7",
  // not "twice".
  text += "CMDLIST7=twice\n";
  IniFile f = IniFile::Parse(text);
  for (int i = n; i >= 1; --i) {
    const std::string_view* v = f.Get("CMDLIST", "cmdLIST" + std::to_string(i));
    ASSERT_NE(v, nullptr) << i;
    EXPECT_EQ(*v, "v" + std::to_string(i));
  }
  // One below and one above the range 1 to 3000, then a real key under a section that is not in
  // the text.
  EXPECT_EQ(f.Get("cmdlist", "CmdList0"), nullptr);
  EXPECT_EQ(f.Get("cmdlist", "CmdList" + std::to_string(n + 1)), nullptr);
  EXPECT_EQ(f.Get("options", "CmdList1"), nullptr);
}

TEST(IniFile, SurvivesMangledText) {
  std::string huge(1 << 20, 'x');
  using namespace std::string_literals;
  // The s suffix keeps the NUL byte and what follows it; a plain literal would end at "nul" when
  // joined to the string.
  std::string text = "no equals here\n=novalue\n[broken\n[options]\nClockFast=0\n" + huge +
                     "\nnul\0key=1\n\xff\xfe=binary\nIconize=1\n"s;
  IniFile f = IniFile::Parse(text);
  // Both keys must be found under options: ClockFast follows a section line with no closing
  // bracket, and Iconize follows a line of 1 MiB, a NUL and bytes that are not UTF-8. None of
  // these may end the section or stop the reading.
  ASSERT_NE(f.Get("options", "ClockFast"), nullptr);
  ASSERT_NE(f.Get("options", "Iconize"), nullptr);
  EXPECT_EQ(*f.Get("options", "ClockFast"), "0");
  EXPECT_EQ(*f.Get("options", "Iconize"), "1");
  EXPECT_EQ(f.Serialize().find("nul\0key=1"s) != std::string::npos, true);
  // Written back, every line is still there.
  EXPECT_EQ(IniFile::Parse(f.Serialize()).Serialize(), f.Serialize());
  EXPECT_NE(f.Serialize().find(huge), std::string::npos);
}

TEST(IniFile, AFileWhoseFirstLineEndsInCRReadsEveryLineEnd) {
  // The first line ends in CR alone, the rest in LF or CR LF: a long section
  // of them, each line read, each end kept.
  std::string text = "; notes\r";
  for (int i = 0; i < 200; ++i) text += "; more\n";
  text += "[cmdlist]\n";
  // Every tenth line ends in CR LF, so 20 of the 200 do. A CR left on the value would make those
  // read as "+e\r".
  for (int i = 1; i <= 200; ++i)
    text += "CmdList" + std::to_string(i) + "=+e" + (i % 10 ? "\n" : "\r\n");
  IniFile f = IniFile::Parse(text);
  for (int i = 1; i <= 200; ++i) {
    const std::string_view* v = f.Get("cmdlist", "CmdList" + std::to_string(i));
    ASSERT_NE(v, nullptr) << i;
    EXPECT_EQ(*v, "+e") << i;
  }
  EXPECT_EQ(f.Serialize(), text);
  // The line before this one is CmdList200, which ends in CR LF, yet the new line must end in the
  // CR of the very first line.
  f.Set("cmdlist", "CmdList201", "+new");
  EXPECT_EQ(f.Serialize(), text + "CmdList201=+new\r") << "a new line ends as the first";
}

TEST(IniFile, NewKeysGoBeforeTheBlankLinesThatCloseTheirSection) {
  // The layout the program itself writes: the list first, a blank line, the options.
  IniFile f = IniFile::Parse("[cmdlist]\nCmdList1=+a\n\n\n[options]\nClockFast=1\n");
  // These 1999 keys each go in ahead of the two blank lines, which stay together at the end of the
  // section.
  for (int i = 2; i <= 2000; ++i) f.Set("cmdlist", "CmdList" + std::to_string(i), "");
  f.Set("cmdlist", "CmdList1", "+b");
  // The options section now lies 1999 lines further down than when it was parsed. A line number
  // remembered from before the inserts would put Iconize in the middle of the list.
  f.Set("options", "Iconize", "0");
  std::string expected = "[cmdlist]\nCmdList1=+b\n";
  for (int i = 2; i <= 2000; ++i) expected += "CmdList" + std::to_string(i) + "=\n";
  expected += "\n\n[options]\nClockFast=1\nIconize=0\n";
  EXPECT_EQ(f.Serialize(), expected);
  // Steps of 7 from the end, 2000, 1993 and so on down to 5, look keys up backwards after all the
  // inserts.
  for (int i = 2000; i >= 1; i -= 7)
    EXPECT_NE(f.Get("cmdlist", "CmdList" + std::to_string(i)), nullptr) << i;
  // A section that is only blank lines still gets no second blank line before the next.
  IniFile blank = IniFile::Parse("\n");
  blank.Set("options", "A", "1");
  EXPECT_EQ(blank.Serialize(), "\n[options]\nA=1\n");
}

TEST(IniFile, AByteOrderMarkIsReadAsNothingAndKept) {
  const std::string bom = "\xEF\xBB\xBF";
  // If the mark counted as text, the first line would not begin with '[' and the options section
  // would be missed.
  IniFile f = IniFile::Parse(bom + "[options]\r\nClockFast=0\r\n");
  ASSERT_NE(f.Get("options", "ClockFast"), nullptr);
  EXPECT_EQ(*f.Get("options", "ClockFast"), "0");
  f.Set("options", "Iconize", "1");
  // Its CR LF line ends too, on the line written new.
  EXPECT_EQ(f.Serialize(), bom + "[options]\r\nClockFast=0\r\nIconize=1\r\n");
  // Only at the very start: elsewhere those bytes are text like any other.
  IniFile later = IniFile::Parse("[a]\nk=" + bom + "x\n");
  EXPECT_EQ(*later.Get("a", "k"), bom + "x");
  // Keys keep the blanks before them, so a blank before those bytes never
  // turns them into a mark at the next read (found by the fuzzer).
  std::string indented = "\t" + bom + " k=v\n";
  EXPECT_EQ(IniFile::Parse(indented).Serialize(), indented);
}

TEST(IniFile, EveryValueReadIsWrittenBackUnchanged) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string line;   // as hand-edited
    std::string value;  // as read
  } cases[] = {
      {"lone CR inside", "k=+a\rb", "+a\rb"},
      {"CR before CR LF", "k=+a\r\r", "+a"},
      {"UTF-8", "k==12/24/27  18:00  caf\xC3\xA9 \xD0\x9F\xD1\x80\xD0\xB8", ""},
      {"NUL inside", "k=a\0b"s, "a\0b"s},
      {"high bytes", "k=\xff\xfe", "\xff\xfe"},
      {"blanks around", "k=  x  ", "  x  "},
  };
  for (Case& c : cases) {
    // An empty expected value stands for everything after "k=", so the UTF-8 row need not spell
    // its text twice.
    if (c.value.empty()) c.value = c.line.substr(2);
    // The LF is added here, so the row "k=+a\r\r" is followed by LF and both CRs count as part of
    // the line end: the value is "+a". A CR with text after it stays in the value.
    std::string text = "[s]\n" + c.line + "\nnext=1\n";
    IniFile f = IniFile::Parse(text);
    ASSERT_NE(f.Get("s", "k"), nullptr) << c.name;
    std::string v(*f.Get("s", "k"));
    EXPECT_EQ(v, c.value) << c.name;
    // Whatever the parser hands out must be accepted by the writer, or a value from a hand-edited
    // file could not be saved again.
    EXPECT_TRUE(IniFile::Writable(v)) << c.name;
    f.Set("s", "k", v);
    IniFile back = IniFile::Parse(f.Serialize());
    EXPECT_EQ(*back.Get("s", "k"), c.value) << c.name;
    // The line after k shows that the rewritten value neither ran into the next line nor swallowed
    // it.
    EXPECT_EQ(*back.Get("s", "next"), "1") << c.name;
  }
}

TEST(IniFile, WhatTheWriterRefuses) {
  // An LF anywhere would split the line in two, and a CR at the end would be read back as part of
  // the line end and lost. A CR in the middle is allowed. The long row has its LF as the last of
  // 70001 bytes, so a check of the beginning alone would miss it.
  struct Case {
    std::string value;
    bool writable;
  } cases[] = {
      {"plain", true}, {"a\rb", true}, {"", true},       {"a\nb", false},
      {"\n", false},   {"a\r", false}, {"a\r\n", false}, {std::string(70000, 'x') + "\n", false}};
  // A failure prints the size, because the values hold line breaks and one is very long.
  for (const Case& c : cases) EXPECT_EQ(IniFile::Writable(c.value), c.writable) << c.value.size();
}

// The fixture is itself the app under test: the profile functions are called on it directly, and
// it is what a ProfileBatch is given.
class ProfileTest : public PlatformTest {
 protected:
  // Each file of the settings folder and its bytes.
  std::map<std::string, std::string> Folder() const {
    // Comparing this map with the expected one catches a changed file and a leftover file at once.
    // Only regular files are opened, since reading a FIFO could block the test.
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      files[e.path().filename().string()] = e.is_regular_file() ? ReadFile(e.path()) : "(other)";
    return files;
  }
  // Has no effect until a test points platform.files at it. A fault that is switched on stays on
  // until the test clears it.
  FaultyFileSystem faulty;
};

TEST_F(ProfileTest, ABatchWithOneRefusedValueWritesNothing) {
  const std::string before = "[cmdlist]\nCmdList1=+a\nCmdList2=+b\n";
  WriteFile(Ini(), before);
  ProfileBatch batch(*this, "Tolvarek.INI");
  EXPECT_TRUE(batch.Set("cmdlist", "CmdList1", "+b"));
  // Written as it stands, this value would add a CmdList3 line of its own. The refusal spoils the
  // whole batch: the next Set still returns true, but Commit fails and its error names CmdList2.
  EXPECT_FALSE(batch.Set("cmdlist", "CmdList2", "+c\nCmdList3=+injected"));
  EXPECT_TRUE(batch.Set("cmdlist", "CmdList3", "+d"));
  std::string error;
  EXPECT_FALSE(batch.Commit(&error));
  EXPECT_NE(error.find("CmdList2"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(Ini()), before);
  // And the store forgets what was not written.
  EXPECT_EQ(GetPrivateProfileString("cmdlist", "CmdList1", "", "Tolvarek.INI"), "+a");
  EXPECT_EQ(GetPrivateProfileString("cmdlist", "CmdList3", "none", "Tolvarek.INI"), "none");
}

TEST_F(ProfileTest, FailedWritesLeaveTheFileAndNoTemporary) {
  const std::string before = "; mine\n[o]\nk=old\n";
  struct Case {
    const char* name;
    // A pointer to one of the fault flags, so that each row can switch on its own fault through
    // faulty.*c.fault.
    bool FaultyFileSystem::*fault;
    const char* reason;
  } cases[] = {
      {"no space", &FaultyFileSystem::NoSpace, "No space left on device"},
      {"write fails part way", &FaultyFileSystem::WriteFailsPartWay, "Input/output error"},
      {"rename fails", &FaultyFileSystem::RenameFails, "cannot replace the file"},
  };
  platform.files = &faulty;
  for (const Case& c : cases) {
    // Written afresh for each row, because the successful write that ends a round leaves k=new
    // behind.
    WriteFile(Ini(), before);
    faulty.*c.fault = true;
    EXPECT_FALSE(WritePrivateProfileString("o", "k", "new", "Tolvarek.INI")) << c.name;
    EXPECT_NE(platform.profiles.LastError().find(c.reason), std::string::npos)
        << c.name << ": " << platform.profiles.LastError();
    // Exactly one file with the old bytes: a temporary left behind would show as a second entry.
    EXPECT_EQ(Folder(), (std::map<std::string, std::string>{{"Tolvarek.INI", before}})) << c.name;
    // The store must also drop the new value from memory, or the program would go on with a
    // setting that was never saved.
    EXPECT_EQ(GetPrivateProfileString("o", "k", "", "Tolvarek.INI"), "old") << c.name;
    faulty.*c.fault = false;
    // Not refused for good: the next write goes through.
    EXPECT_TRUE(WritePrivateProfileString("o", "k", "new", "Tolvarek.INI")) << c.name;
    EXPECT_EQ(ReadFile(Ini()), "; mine\n[o]\nk=new\n") << c.name;
  }
}

// After a failed read the callers get defaults, just as with an empty file. A write made from that
// state would replace all the user's settings with the one new key, so the refusal has to outlast
// the fault.
TEST_F(ProfileTest, AFileThatFailedToReadIsNeverWritten) {
  const std::string before = "[o]\nk=the user's\n" + std::string(10000, ';') + "\n";
  WriteFile(Ini(), before);
  platform.files = &faulty;
  faulty.ReadFails = true;
  EXPECT_EQ(GetPrivateProfileString("o", "k", "dflt", "Tolvarek.INI"), "dflt");
  EXPECT_EQ(ProfileRefusal("Tolvarek.INI"), "cannot read it: Input/output error");
  faulty.ReadFails = false;  // even once it could be read again, in this run
  EXPECT_FALSE(WritePrivateProfileString("o", "k", "new", "Tolvarek.INI"));
  {
    // The batch path must meet the same refusal as a single write. The block ends the batch before
    // the file is checked, so its destructor is covered too.
    ProfileBatch batch(*this, "Tolvarek.INI");
    batch.Set("o", "j", "1");
    EXPECT_FALSE(batch.Commit());
  }
  EXPECT_NE(platform.profiles.LastError().find("Input/output error"), std::string::npos);
  EXPECT_EQ(ReadFile(Ini()), before);
  // Equal bytes alone could also come from rewriting the same text; a count of zero rules that
  // out.
  EXPECT_EQ(faulty.Replaces, 0);
}

TEST_F(ProfileTest, FilesThatAreNotRegularAreRefusedWithoutBlocking) {
  // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends, so a store
  // that simply opened and read the path would hang on these rows. Here make puts the obstacle
  // where the INI belongs.
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* reason;
  } cases[] = {
      {"FIFO", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "it is not a regular file"},
      {"endless device", [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); },
       "it is not a regular file"},
      {"folder", [](const auto& p) { std::filesystem::create_directory(p); },
       "it is not a regular file"},
      {"too large",
       [](const auto& p) {
         WriteFile(p, "[o]\nk=1\n");
         // Growing the file this way writes no data, so a file one byte over the limit costs
         // little. Its text stays at the front, followed by zero bytes.
         std::filesystem::resize_file(p, ProfileStore::kSizeLimit + 1);
       },
       "it is larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    Platform fresh(desk);  // a run of its own
    fresh.settingsDir = dir.Path() / c.name;
    BareApp run(fresh);
    std::filesystem::create_directory(fresh.settingsDir);
    auto ini = fresh.settingsDir / "Tolvarek.INI";
    c.make(ini);
    // symlink_status looks at the link and not at /dev/zero behind it. The same type after the
    // write shows that the entry was not replaced by a regular file.
    auto type = std::filesystem::symlink_status(ini).type();
    // The default 7 has to come back even for the large file, which does hold k=1.
    EXPECT_EQ(run.GetPrivateProfileInt("o", "k", 7, "Tolvarek.INI"), 7) << c.name;
    EXPECT_NE(run.ProfileRefusal("Tolvarek.INI").find(c.reason), std::string::npos)
        << c.name << ": " << run.ProfileRefusal("Tolvarek.INI");
    EXPECT_FALSE(run.WritePrivateProfileString("o", "k", "2", "Tolvarek.INI")) << c.name;
    EXPECT_EQ(std::filesystem::symlink_status(ini).type(), type) << c.name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fresh.settingsDir),
                            std::filesystem::directory_iterator()),
              1)
        << c.name;
  }
  auto large = dir.Path() / "too large" / "Tolvarek.INI";
  // The folders are named after the cases, so the large file can be found again here. Its size and
  // its first 8 bytes, the whole of the text written, must be as they were.
  EXPECT_EQ(std::filesystem::file_size(large), ProfileStore::kSizeLimit + 1);
  EXPECT_EQ(ReadFile(large).substr(0, 8), "[o]\nk=1\n");
}

TEST_F(ProfileTest, ALinkedFileKeepsItsLinkAndItsTargetIsReplaced) {
  auto dotfiles = dir.Path() / "dotfiles";
  std::filesystem::create_directory(dotfiles);
  WriteFile(dotfiles / "Tolvarek.INI", "[o]\nk=old\n");
  // A relative target counts from the folder that holds the link, not from the working directory,
  // and the store has to resolve it the same way.
  std::filesystem::create_symlink("dotfiles/Tolvarek.INI", Ini());  // relative, as ln -s makes it
  EXPECT_EQ(GetPrivateProfileString("o", "k", "", "Tolvarek.INI"), "old");
  EXPECT_TRUE(WritePrivateProfileString("o", "k", "new", "Tolvarek.INI"));
  // Renaming a temporary over the link itself would leave a regular file here and the old text in
  // dotfiles.
  ASSERT_TRUE(std::filesystem::is_symlink(Ini()));
  EXPECT_EQ(std::filesystem::read_symlink(Ini()), "dotfiles/Tolvarek.INI");
  EXPECT_EQ(ReadFile(dotfiles / "Tolvarek.INI"), "[o]\nk=new\n");
  // The temporary was made beside the target, and is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dotfiles),
                          std::filesystem::directory_iterator()),
            1);
  // A link to a link, and one to a file not there yet.
  std::filesystem::remove(Ini());
  // The chain now runs from the INI over "second" to dotfiles/Fresh.INI, which does not exist. The
  // write must follow both links and create the file at the end, leaving the links and the former
  // target alone.
  std::filesystem::create_symlink(dir.Path() / "second", Ini());
  std::filesystem::create_symlink(dotfiles / "Fresh.INI", dir.Path() / "second");
  EXPECT_TRUE(WritePrivateProfileString("o", "k", "fresh", "Tolvarek.INI"));
  EXPECT_TRUE(std::filesystem::is_symlink(Ini()));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "second"));
  EXPECT_EQ(ReadFile(dotfiles / "Fresh.INI"), "[o]\nk=fresh\n");
  EXPECT_EQ(ReadFile(dotfiles / "Tolvarek.INI"), "[o]\nk=new\n");
}

TEST_F(ProfileTest, FilesOthersCanWriteAreRefused) {
  using std::filesystem::perms;
  struct Case {
    const char* name;
    const char* folderMode;  // of the settings folder; null: 0700
    const char* fileMode;    // of the INI; null: 0600
    // Goes to FaultyFileSystem::Owner, so a foreign owner can be tried without a real chown, which
    // needs privileges.
    std::optional<uid_t> owner;
    const char* reason;
  } cases[] = {
      {"folder writable by all",
       "0777",
       nullptr,
       {},
       "can be written by group and others (mode 0777)"},
      {"folder writable by its group",
       "0770",
       nullptr,
       {},
       "can be written by its group (mode 0770)"},
      {"sticky folder writable by all", "1777", nullptr, {}, "(mode 1777)"},
      {"file writable by others",
       nullptr,
       "0602",
       {},
       "Tolvarek.INI can be written by others (mode 0602)"},
      {"owned by another user", nullptr, nullptr, 4242, "belongs to user 4242"},
  };
  // A sticky folder is refused here because it is the settings folder itself; higher up the path
  // it is accepted, as the test of the folders above shows.
  for (const Case& c : cases) {
    Platform fresh(desk);
    FaultyFileSystem files;
    files.Owner = c.owner;
    fresh.files = &files;
    fresh.settingsDir = dir.Path() / c.name;
    BareApp run(fresh);
    std::filesystem::create_directory(fresh.settingsDir);
    auto ini = fresh.settingsDir / "Tolvarek.INI";
    const std::string before = "[o]\nk=planted\n";
    // The modes are set by chmod after the file is made, so the umask has no part in them. The
    // strings are read as octal: "0602" is read and write for the owner and write for others.
    WriteFile(ini, before);
    ::chmod(fresh.settingsDir.c_str(), c.folderMode ? std::stoi(c.folderMode, nullptr, 8) : 0700);
    ::chmod(ini.c_str(), c.fileMode ? std::stoi(c.fileMode, nullptr, 8) : 0600);
    EXPECT_EQ(run.GetPrivateProfileString("o", "k", "dflt", "Tolvarek.INI"), "dflt") << c.name;
    std::string why = run.ProfileRefusal("Tolvarek.INI");
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    // The reason must also offer the remedy that fits: chown for a wrong owner, chmod go-w for a
    // wrong mode.
    EXPECT_NE(why.find(c.owner ? "chown " : "chmod go-w "), std::string::npos) << why;
    EXPECT_FALSE(run.WritePrivateProfileString("o", "k", "2", "Tolvarek.INI")) << c.name;
    // This holds even in the row where the folder is 0700 and only the file is open to others, so
    // the folder's own mode is not all that counts.
    EXPECT_FALSE(fresh.profiles.MayWriteIn(fresh.settingsDir)) << c.name;
    EXPECT_EQ(ReadFile(ini), before) << c.name;
    EXPECT_EQ(files.Replaces, 0) << c.name;
  }
  // Ours, or root's, with nobody else writing: read as usual.
  for (uid_t owner : {::geteuid(), uid_t{0}}) {
    Platform fresh(desk);
    FaultyFileSystem files;
    files.Owner = owner;
    fresh.files = &files;
    fresh.settingsDir = dir.Path() / ("fine" + std::to_string(owner));
    BareApp run(fresh);
    std::filesystem::create_directory(fresh.settingsDir);
    ::chmod(fresh.settingsDir.c_str(), 0755);
    // 0755 and 0644 let everybody read, which is no ground for refusal; only write permission is.
    WriteFile(fresh.settingsDir / "Tolvarek.INI", "[o]\nk=mine\n");
    ::chmod((fresh.settingsDir / "Tolvarek.INI").c_str(), 0644);
    EXPECT_EQ(run.GetPrivateProfileString("o", "k", "", "Tolvarek.INI"), "mine") << owner;
    EXPECT_TRUE(run.ProfileRefusal("Tolvarek.INI").empty()) << owner;
  }
}

TEST_F(ProfileTest, FoldersAboveTheSettingsFolderAreCheckedUpToHome) {
  namespace fs = std::filesystem;
  const fs::path d = dir.Path();
  struct Case {
    const char* name;
    const char* settings;                            // the settings folder, under d
    std::vector<std::pair<const char*, int>> modes;  // folders under d and their modes
    const char* home;                                // $HOME under d; null: outside it all
    const char* link;     // made a link to the folder named in link's second half
    const char* refused;  // the folder the reason names, under d; null: read
  } cases[] = {
      {"writable above", "a/tolvarek", {{"a", 0777}}, nullptr, nullptr, "a"},
      {"group two above", "b/c/tolvarek", {{"b", 0770}, {"b/c", 0755}}, nullptr, nullptr, "b"},
      {"sticky above, as /tmp", "s/tolvarek", {{"s", 01777}}, nullptr, nullptr, nullptr},
      {"above home is not asked",
       "h/home/.config/tolvarek",
       {{"h", 0777}},
       "h/home",
       nullptr,
       nullptr},
      {"home itself is",
       "g/home/.config/tolvarek",
       {{"g/home", 0777}},
       "g/home",
       nullptr,
       "g/home"},
      {"where a linked folder leads",
       "l/tolvarek",
       {{"w", 0777}},
       nullptr,
       "l/tolvarek>w/real",
       "w"},
      {"where a linked file leads",
       "t/tolvarek",
       {{"u", 0777}},
       nullptr,
       "t/tolvarek/Tolvarek.INI>u/dot/Tolvarek.INI",
       "u"},
  };
  for (const Case& c : cases) {
    Platform fresh(desk);
    fresh.settingsDir = d / c.settings;
    BareApp run(fresh);
    // The upward check stops at home. In the row "h/home" the 0777 folder lies above home and is
    // not reported, while in "g/home" it is home itself and still counts. The variable is set
    // before the first profile call of the round.
    ScopedEnv home("HOME", c.home ? (d / c.home).c_str() : "/nonexistent");
    fs::path ini = fresh.settingsDir / "Tolvarek.INI";
    if (c.link) {
      std::string l = c.link;
      // "l/tolvarek>w/real" is cut at '>': l/tolvarek becomes the link and w/real the folder it
      // leads to. A second half that ends in Tolvarek.INI means that the file is linked instead.
      fs::path from = d / l.substr(0, l.find('>')), to = d / l.substr(l.find('>') + 1);
      bool file = to.filename() == "Tolvarek.INI";
      fs::create_directories(file ? to.parent_path() : to);
      fs::create_directories(from.parent_path());
      fs::create_symlink(to, from);
      // From here on ini is the real file behind the link, so the test writes and reads the target
      // directly.
      ini = file ? to : to / "Tolvarek.INI";
    }
    // Where the settings folder is itself the link just made, it already leads to a folder and
    // nothing is created.
    fs::create_directories(fresh.settingsDir);
    const std::string before = "[o]\nk=planted\n";
    WriteFile(ini, before);
    // The modes come last, when every folder in the row exists.
    for (auto [folder, mode] : c.modes) ::chmod((d / folder).c_str(), static_cast<mode_t>(mode));
    std::string why = run.ProfileRefusal("Tolvarek.INI");
    if (!c.refused) {
      EXPECT_EQ(why, "") << c.name;
      EXPECT_EQ(run.GetPrivateProfileString("o", "k", "", "Tolvarek.INI"), "planted") << c.name;
      continue;
    }
    const std::string named = (d / c.refused).string();
    // rfind from position 0 tests how the text begins. The reason must name the folder at fault
    // and not the settings folder: for b/c/tolvarek with b at 0770 that is b, while b/c at 0755 is
    // fine.
    EXPECT_EQ(why.rfind(named + " can be written by", 0), 0u) << c.name << ": " << why;
    EXPECT_NE(why.find("; chmod go-w " + named + " mends it"), std::string::npos) << why;
    EXPECT_EQ(run.GetPrivateProfileString("o", "k", "dflt", "Tolvarek.INI"), "dflt") << c.name;
    EXPECT_FALSE(run.WritePrivateProfileString("o", "k", "2", "Tolvarek.INI")) << c.name;
    EXPECT_EQ(ReadFile(ini), before) << c.name;
  }
}

TEST_F(ProfileTest, UnreadableFileIsRefusedOnARealFileSystem) {
  // Permission bits do not stop root, so the read would succeed and there would be nothing to
  // refuse.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string before = "[o]\nk=someone else's\n";
  WriteFile(Ini(), before);
  std::filesystem::permissions(Ini(), std::filesystem::perms::none);
  EXPECT_EQ(GetPrivateProfileString("o", "k", "dflt", "Tolvarek.INI"), "dflt");
  EXPECT_NE(ProfileRefusal("Tolvarek.INI").find("Permission denied"), std::string::npos);
  // The folder is still writable, so a rename over the unreadable file would succeed; only the
  // store's refusal keeps its content.
  EXPECT_FALSE(WritePrivateProfileString("o", "k", "new", "Tolvarek.INI"));
  // Read permission is given back just so that the test can look at the bytes.
  std::filesystem::permissions(Ini(), std::filesystem::perms::owner_read);
  EXPECT_EQ(ReadFile(Ini()), before);
}

TEST_F(ProfileTest, WriteCreatesDirectoryAndFile) {
  platform.settingsDir = dir.Path() / "deep" / "er";
  EXPECT_TRUE(WritePrivateProfileString("options", "ClockFast", "1", "Tolvarek.INI"));
  EXPECT_EQ(ReadFile(platform.settingsDir / "Tolvarek.INI"), "[options]\nClockFast=1\n");
  // A settings folder made by the store is open to its owner alone, mode 0700.
  EXPECT_EQ(
      std::filesystem::status(platform.settingsDir).permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_all);
}

TEST_F(ProfileTest, IntegersDefaultsAndJunk) {
  // Blanks before a number are skipped and reading stops at the first character that does not fit,
  // so "12xyz" is 12 and "abc" is 0. An empty value counts as missing and gives the default, 99.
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
  // Room for four characters and the closing NUL. The count returned is that of the characters
  // stored, 4, not the 8 of the full value.
  char buf[5];
  EXPECT_EQ(GetPrivateProfileString("o", "k", "", buf, sizeof buf, "Tolvarek.INI"), 4u);
  EXPECT_STREQ(buf, "abcd");
  EXPECT_EQ(GetPrivateProfileString("o", "none", "dflt", "Tolvarek.INI"), "dflt");
}

TEST_F(ProfileTest, SeesChangesMadeOnDiskByOthers) {
  EXPECT_TRUE(WritePrivateProfileString("o", "k", "1", "Tolvarek.INI"));
  EXPECT_EQ(GetPrivateProfileString("o", "k", "", "Tolvarek.INI"), "1");
  WriteFile(Ini(), "[o]\nk=from another copy\n");
  EXPECT_EQ(GetPrivateProfileString("o", "k", "", "Tolvarek.INI"), "from another copy");
  // The write must start from what is on disk now. Built on the remembered k=1, it would undo the
  // other copy's change.
  EXPECT_TRUE(WritePrivateProfileString("o", "j", "2", "Tolvarek.INI"));
  EXPECT_EQ(ReadFile(Ini()), "[o]\nk=from another copy\nj=2\n");
}

TEST_F(ProfileTest, BatchWritesOnceAndLeavesNoTemporaryFiles) {
  {
    // While the batch is open, plain WritePrivateProfileString calls for the file are held back as
    // well. No Commit is called here: the end of the block does the writing.
    ProfileBatch batch(*this, "Tolvarek.INI");
    for (int i = 0; i < 100; ++i)
      WritePrivateProfileString("cmdlist", "CmdList" + std::to_string(i), "v", "Tolvarek.INI");
    EXPECT_FALSE(std::filesystem::exists(Ini()));  // nothing until the batch ends
  }
  EXPECT_EQ(GetPrivateProfileString("cmdlist", "CmdList99", "", "Tolvarek.INI"), "v");
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(ProfileTest, WritesRemoveTemporariesLeftByKilledWritesOnly) {
  auto old = dir.Path() / "Tolvarek.INI.tolvarek-save-k1ll3d";
  auto fresh = dir.Path() / "Tolvarek.INI.tolvarek-save-wr1t1n";
  WriteFile(old, "[cmdlist]\nCmdList1=+half");
  WriteFile(fresh, "another copy is writing");
  // Both names fit the pattern of a temporary, so age alone tells them apart: one is set back five
  // minutes, the other was written just now and may still be in use.
  std::filesystem::last_write_time(
      old, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
  EXPECT_TRUE(WritePrivateProfileString("o", "k", "1", "Tolvarek.INI"));
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_TRUE(std::filesystem::exists(fresh));
}

TEST_F(ProfileTest, TheUsersFilesBesideTheSettingsAreNeverSwept) {
  // Near misses of the pattern: no marker, three or seven characters where six are needed, six
  // with punctuation among them, another INI's name, or no INI name in front.
  const char* names[] = {
      "Tolvarek.INI.backup",
      "Tolvarek.INI.old123",
      "Tolvarek.INI.XXXXXX",
      "Tolvarek.INI.tolvarek-save-abc",
      "Tolvarek.INI.tolvarek-save-abcdefg",
      "Tolvarek.INI.tolvarek-save-ab.c-d",
      "Other.INI.tolvarek-save-abcdef",
      "tolvarek-save-abcdef",
  };
  // A day old, so age would not save these files; only their names do.
  auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  for (const char* n : names) {
    WriteFile(dir.Path() / n, std::string("the user's ") + n);
    std::filesystem::last_write_time(dir.Path() / n, longAgo);
  }
  EXPECT_TRUE(WritePrivateProfileString("o", "k", "1", "Tolvarek.INI"));
  for (const char* n : names) EXPECT_EQ(ReadFile(dir.Path() / n), std::string("the user's ") + n);
}

TEST(TemporaryNames, OnlyOurPatternIsOurs) {
  struct Case {
    const char* name;
    bool ours;
  } cases[] = {
      {"Tolvarek.INI.tolvarek-save-a1B2c3", true},  {"Tolvarek.INI.a1B2c3", false},
      {"Tolvarek.INI.tolvarek-save-a1B2c", false},  {"Tolvarek.INI.tolvarek-save-a1B2c3d", false},
      {"Tolvarek.INI.tolvarek-save-a1.2c3", false}, {"tolvarek.ini.tolvarek-save-a1B2c3", false},
  };
  // The first argument is the full path of the INI, the second a bare file name. Unlike section
  // and key names, file names are compared with case, so "tolvarek.ini" does not match.
  for (const Case& c : cases)
    EXPECT_EQ(IsOurTemporary("/x/Tolvarek.INI", c.name), c.ours) << c.name;
}

TEST_F(ProfileTest, LineBreaksInAValueAreRefused) {
  EXPECT_FALSE(WritePrivateProfileString("o", "k", "a\nCmdList2=injected", "Tolvarek.INI"));
  EXPECT_EQ(GetPrivateProfileString("o", "CmdList2", "none", "Tolvarek.INI"), "none");
}

TEST_F(ProfileTest, WriteIntoReadOnlyDirectoryFailsWithReasonAndKeepsFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into read-only folders";
  WriteFile(Ini(), "[o]\nk=old\n");
  // Without write permission on the folder no temporary can be made in it, though the INI itself
  // could still be written.
  std::filesystem::permissions(
      dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  ProfileBatch batch(*this, "Tolvarek.INI");
  // The result is not checked because the batch holds the write back; the failure comes out at
  // Commit.
  WritePrivateProfileString("o", "k", "new", "Tolvarek.INI");
  std::string error;
  EXPECT_FALSE(batch.Commit(&error));
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  EXPECT_EQ(GetPrivateProfileString("o", "k", "", "Tolvarek.INI"), "old");
}

TEST_F(ProfileTest, WriteWhereTheDirectoryCannotBeMadeFails) {
  WriteFile(dir.Path() / "file", "x");
  // A regular file stands where a folder is needed, so making the folder fails for root as well
  // and this test needs no skip.
  platform.settingsDir = dir.Path() / "file" / "sub";
  EXPECT_FALSE(WritePrivateProfileString("o", "k", "1", "Tolvarek.INI"));
  EXPECT_NE(platform.profiles.LastError().find("Not a directory"), std::string::npos)
      << platform.profiles.LastError();
}

}  // namespace
