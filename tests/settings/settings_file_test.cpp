#include <gtest/gtest.h>

#include "tests/support/app_fixture.h"

namespace {

class SettingsFileTest : public AppTest {
 protected:
  std::vector<std::string> Loaded() {
    app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL);
    app->ReadOptions();
    app->LoadList();
    return app->ListData ? *app->ListData : std::vector<std::string>{};
  }
};

TEST_F(SettingsFileTest, OptionValuesAsReadAndWrittenBack) {
  WriteFile(Ini(),
            "[options]\nClockFast=2\nUseSound=-1\nWarnPreEvent=99999\nMaxLog=40000\n"
            "MaxList=-5\nMyOwnKey=kept\n");
  app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL);
  app->ReadOptions();
  EXPECT_EQ(app->ClockFast, 2);
  EXPECT_EQ(app->UseSound, -1);
  EXPECT_EQ(app->WarnPreEvent, 32767);  // as far as 16 bits reach
  EXPECT_EQ(app->MaxLog, 40000);
  EXPECT_EQ(app->MaxList, 0);
  app->WriteOptions();
  std::string ini = ReadFile(Ini());
  EXPECT_NE(ini.find("ClockFast=2\n"), std::string::npos);
  EXPECT_NE(ini.find("UseSound=-1\n"), std::string::npos);
  EXPECT_NE(ini.find("MaxLog=40000\n"), std::string::npos);
  EXPECT_NE(ini.find("MyOwnKey=kept\n"), std::string::npos);
  app.reset();
}

TEST_F(SettingsFileTest, OptionsSectionGetsExactlyTheEightKeys) {
  app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL);
  app->ReadOptions();
  app->WriteOptions();
  app.reset();  // writes them once more, unchanged
  EXPECT_EQ(ReadFile(Ini()),
            "[options]\nClockFast=1\nIconize=0\nRunList=0\nRecycleList=0\nWarnPreEvent=1\n"
            "WarnPostEvent=1\nUseSound=0\nActLog=0\n");
}

TEST_F(SettingsFileTest, ListReadingStopsAtTheFirstValueThatIsNotPrintable) {
  struct Case {
    const char* name;
    std::string cmdlist;
    std::vector<std::string> expected;
  } cases[] = {
      {"gap after the first", "CmdList1=+a\nCmdList2=\nCmdList3=+c\n", {"+a"}},
      {"missing first", "CmdList2=+b\n", {}},
      {"control character", "CmdList1=+a\nCmdList2=\x01x\n", {"+a"}},
      {"DEL", "CmdList1=\x7fx\n", {}},
      {"high byte", "CmdList1=+a\nCmdList2=\xe9t\xe9\n", {"+a"}},
      {"leading blank is fine", "CmdList1= +a\n", {" +a"}},
      {"CR LF file", "CmdList1=+a\r\nCmdList2==b\r\n", {"+a", "=b"}},
      {"keys in any case and order", "cmdlist2==b\nCMDLIST1=+a\n", {"+a", "=b"}},
  };
  for (const Case& c : cases) {
    WriteFile(Ini(), "[cmdlist]\n" + c.cmdlist);
    EXPECT_EQ(Loaded(), c.expected) << c.name;
    EXPECT_EQ(app->ListData == nullptr, c.expected.empty()) << c.name;
  }
}

TEST_F(SettingsFileTest, LongValuesComeBackWhole) {
  std::string entry = "=12/24/26  18:00  " + std::string(80, 'c');
  std::string odd = "+ x;y=z #1 100% \"q\" " + std::string(220, 'w');
  WriteFile(Ini(), "[cmdlist]\nCmdList1=" + entry + "\nCmdList2=" + odd + "\n");
  EXPECT_EQ(Loaded(), (std::vector<std::string>{entry, odd}));
}

TEST_F(SettingsFileTest, MaxListBoundsWhatIsReadAndWritten) {
  std::string list = "[options]\nMaxList=2\n[cmdlist]\nCmdList1=+a\nCmdList2=+b\nCmdList3=+c\n";
  WriteFile(Ini(), list);
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"+a", "+b"}));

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
  EXPECT_TRUE(app->SaveList(&error)) << error;
  EXPECT_EQ(ReadFile(Ini()),
            "[options]\nMaxList=3\n[cmdlist]\nCmdList1=+a\nCmdList5=+keep\nCmdList2=+old\n"
            "CmdList3==b\n");
}

TEST_F(SettingsFileTest, ThreeSavedEntriesComeBackAsThree) {
  TEventDialog& w = StartApp();
  for (const char* e : {"=03/01/27  10:00  c", "+00/00/00  07:00  a", "=01/02/27  09:00  b"})
    w.CommandBox->AddString(e);
  desk.Answer("EXIT", IDYES);
  w.UserPress(401);
  EndApp();
  std::string ini = ReadFile(Ini());
  EXPECT_NE(ini.find("CmdList3==03/01/27  10:00  c\nCmdList4=\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("CmdList10=\n"), std::string::npos);
  TEventDialog& again = StartApp();
  EXPECT_EQ(again.CommandBox->Items(),
            (std::vector<std::string>{"+00/00/00  07:00  a", "=01/02/27  09:00  b",
                                      "=03/01/27  10:00  c"}));
  EXPECT_EQ(again.CommandBox->GetSelIndex(), -1);
  EXPECT_EQ(again.CommandBox->GetText(), "");
}

TEST_F(SettingsFileTest, LargestListReadAndWritten) {
  std::string ini = "[options]\nMaxList=65535\n[cmdlist]\n";
  for (int i = 1; i <= 65535; ++i)
    ini += "CmdList" + std::to_string(i) + "==12/24/27  18:00  prog" + std::to_string(i) + "\n";
  WriteFile(Ini(), ini);
  TEventDialog& w = StartApp();
  EXPECT_EQ(w.CommandBox->GetCount(), 65535);
  std::string error;
  EXPECT_TRUE(app->SaveList(&error)) << error;
  EXPECT_EQ(ReadFile(Ini()).size(), ini.size());
}

TEST_F(SettingsFileTest, BrokenFilesStartOnDefaultsAndLoseNothing) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 37) & 0xff));
  const std::string cases[] = {"", binary, "[options\nClockFast=0\n", "=\n==\n[]\n"};
  for (const std::string& text : cases) {
    WriteFile(Ini(), text);
    TEventDialog& w = StartApp();
    EXPECT_EQ(app->MaxList, 10);
    w.UserEscape();
    EndApp();
    std::string after = ReadFile(Ini());
    // Our eight keys are added; every byte that was there stays.
    EXPECT_NE(after.find(text), std::string::npos);
    EXPECT_NE(after.find("ActLog=0"), std::string::npos);
  }
}

TEST_F(SettingsFileTest, MissingUnwritableSettingsFolderRunsOnDefaults) {
  WriteFile(dir.Path() / "blocker", "x");
  platform.settingsDir = dir.Path() / "blocker" / "tolvarek";
  TEventDialog& w = StartApp();
  EXPECT_EQ(app->ClockFast, 1);
  Arm("calc", "09:01", "");
  desk.Advance(61 + 11);
  EXPECT_EQ(desk.Starts.size(), 1u);
  w.UserEscape();
  EndApp();
}

}  // namespace
