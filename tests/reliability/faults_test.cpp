// A settings folder on a full or read-only file system, or on a disk whose
// writes fail: the program starts, keeps what it has, and never reports a
// failed save as done.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstring>

#include "platform/headless/faulty_file_system.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"
#include "tests/support/saved_settings.h"

namespace {

class FaultsTest : public AppTest {
 protected:
  void SetUp() override {
    mount_ = dir.Path() / "small";
    std::filesystem::create_directory(mount_);
    if (::mount("tmpfs", mount_.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0)
      GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                   << "): run as root where mounts are allowed";
    mounted_ = true;
    platform.settingsDir = mount_;
    WriteFile(mount_ / "Tolvarek.INI",
              "[options]\nActLog=1\n\n[cmdlist]\nCmdList1==12/24/26  18:00  keep me\n");
  }
  void TearDown() override {
    app.reset();
    if (mounted_) ::umount2(mount_.c_str(), MNT_DETACH);
  }
  void Fill() {
    std::string block(4096, 'x');
    FILE* f = std::fopen((mount_ / "filler").c_str(), "w");
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    std::fclose(f);
  }
  void ReadOnly() {
    ASSERT_EQ(::mount("tmpfs", mount_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k"), 0)
        << std::strerror(errno);
  }
  // Starts, adds an entry, answers Yes at Close: the save fails, says so, and stays open.
  void SaveMustFailVisibly(const char* reason) {
    std::string before = ReadFile(mount_ / "Tolvarek.INI");
    desk.Answer("Log Not Written", IDOK);
    TEventDialog& w = StartApp();
    EXPECT_EQ(w.CommandBox->GetCount(), 1) << "the list on disk was read";
    EXPECT_EQ(app->Options().ActLog, 1);
    Arm("echo called", "09:01", "");
    desk.Advance(60 + 25);
    EXPECT_EQ(desk.Starts.size(), 1u) << "the program keeps working";
    // The log's records are lost, and that is told once, with the reason.
    ASSERT_EQ(desk.BoxesCaptioned("Log Not Written").size(), 1u);
    EXPECT_NE(desk.BoxesCaptioned("Log Not Written")[0].text.find(reason), std::string::npos)
        << desk.BoxesCaptioned("Log Not Written")[0].text;
    w.UserType(IdCommandBox, "new entry");
    w.UserPress(IdAdd);
    desk.Answer("EXIT", IDYES);
    desk.Answer("List Not Saved", IDOK);
    w.UserPress(IdClose);
    ASSERT_EQ(desk.BoxesCaptioned("List Not Saved").size(), 1u);
    EXPECT_NE(desk.BoxesCaptioned("List Not Saved")[0].text.find(reason), std::string::npos)
        << desk.BoxesCaptioned("List Not Saved")[0].text;
    EXPECT_FALSE(app->QuitPosted());
    EXPECT_EQ(ReadFile(mount_ / "Tolvarek.INI"), before) << "nothing it had is lost";
    EXPECT_EQ(w.CommandBox->GetCount(), 2);
    // The unsaved entry makes Escape ask too; No leaves without saving.
    desk.Answer("EXIT", IDNO);
    w.UserEscape();
    EXPECT_TRUE(app->QuitPosted());
    EndApp();
    EXPECT_EQ(ReadFile(mount_ / "Tolvarek.INI"), before);
  }

  std::filesystem::path mount_;
  bool mounted_ = false;
};

TEST_F(FaultsTest, FullFileSystem) {
  Fill();
  SaveMustFailVisibly("No space left on device");
}

TEST_F(FaultsTest, ReadOnlyFileSystem) {
  ReadOnly();
  SaveMustFailVisibly("Read-only file system");
  EXPECT_FALSE(std::filesystem::exists(mount_ / "TOLVAREK.LOG"));
}

// The same without root: the faults of the file-system twin, one at a time.
class FaultyDiskTest : public AppTest {};

TEST_F(FaultyDiskTest, AFailedSaveSaysWhyStaysOpenAndLosesNothing) {
  struct Case {
    const char* name;
    bool FaultyFileSystem::*fault;
    const char* reason;
  } cases[] = {
      {"no space", &FaultyFileSystem::NoSpace, "No space left on device"},
      {"write fails part way", &FaultyFileSystem::WriteFailsPartWay, "Input/output error"},
      {"rename fails", &FaultyFileSystem::RenameFails, "cannot replace the file"},
  };
  const std::string before = DefaultOptions() + "\n[cmdlist]\nCmdList1==12/24/26  18:00  keep me\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultyFileSystem faulty;
    platform.files = &faulty;
    WriteFile(Ini(), before);
    desk.Boxes.clear();
    TEventDialog& w = StartApp();
    faulty.*c.fault = true;
    w.UserType(IdCommandBox, "new entry");
    w.UserPress(IdAdd);
    desk.Answer("EXIT", IDYES);
    desk.Answer("List Not Saved", IDOK);
    w.UserPress(IdClose);
    ASSERT_EQ(desk.BoxesCaptioned("List Not Saved").size(), 1u);
    EXPECT_NE(desk.BoxesCaptioned("List Not Saved")[0].text.find(c.reason), std::string::npos)
        << desk.BoxesCaptioned("List Not Saved")[0].text;
    EXPECT_FALSE(app->QuitPosted());
    EXPECT_EQ(w.CommandBox->GetCount(), 2);
    EXPECT_EQ(ReadFile(Ini()), before);
    // Room again: the same Yes saves the whole list.
    faulty.*c.fault = false;
    desk.Answer("EXIT", IDYES);
    w.UserPress(IdClose);
    EndApp();
    std::string after = ReadFile(Ini());
    EXPECT_NE(
        after.find("CmdList1==12/22/26  09:00  new entry\nCmdList2==12/24/26  18:00  keep me\n"),
        std::string::npos)
        << after;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left";
  }
}

}  // namespace
