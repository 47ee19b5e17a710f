/*
 * Checks what a log record looks like, when the log counts as full, and what happens when it
 * cannot be written. Failures come from real objects put in the log's place, such as a folder, a
 * FIFO or another user's file, or from a FaultyFileSystem set in platform.files before the start.
 * Set-up writes the first records, so a fault has to be in place, and the box's answer queued,
 * before the app starts. A failure is told once for each app started, and LogFull carries the size
 * check from a written record to the question at Close.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "call/event_call.h"
#include "platform/headless/faulty_file_system.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"

namespace {

class ActivityLogTest : public AppTest {
 protected:
  // 2 + 31 + 2 bytes: "Log Entry -- " is 13, the date 8, the two spaces 2 and the time 8.
  static constexpr size_t kBareRecord = 35;  // CR LF, "Log Entry -- MM/DD/YY  HH:MM:SS", CR LF

  // Starts as a login does (--start, nobody to answer) or as a user does, who
  // answers the log's box.
  void StartTelling(bool launchStart) {
    if (launchStart) {
      desk.Answer("Tolvarek 1.0", IDOK, 20);
      desk.Answer("Nothing Armed", IDOK);
      app = std::make_unique<TEventApp>("Tolvarek", SW_SHOWNORMAL, platform, TEventDialog::Make);
      // Has to be set between construction and Start, which is why this path does not use
      // StartApp.
      app->Options().LaunchStart = true;
      // A fatal assertion leaves only this helper, so callers wrap the call in
      // ASSERT_NO_FATAL_FAILURE to stop the test as well.
      ASSERT_TRUE(app->Start());
    } else {
      desk.Answer("Log Not Written", IDOK);
      StartApp();
    }
  }
};

TEST_F(ActivityLogTest, RecordLayout) {
  WriteFile(Ini(), Options("ActLog=1\n"));
  TEventDialog& w = StartApp();
  // Moves the time stamp on, so the three records below differ from those of set-up.
  desk.Advance(5);
  // With both texts null, the record is the bare heading line.
  w.WriteLog(nullptr, nullptr);
  w.WriteLog("message only", nullptr);
  // An empty second text is not the same as null: it adds an empty line, hence the doubled CR LF
  // at the end.
  w.WriteLog("with empty second", "");
  EXPECT_EQ(ReadFile(Log()),
            "\r\nLog Entry -- 12/22/26  09:00:00\r\nTolvarek Initialized\r\n"
            "\r\nLog Entry -- 12/22/26  09:00:00\r\nEvent Timer Activated\r\n"
            "\r\nLog Entry -- 12/22/26  09:00:05\r\n"
            "\r\nLog Entry -- 12/22/26  09:00:05\r\nmessage only\r\n"
            "\r\nLog Entry -- 12/22/26  09:00:05\r\nwith empty second\r\n\r\n");
}

TEST_F(ActivityLogTest, NothingIsLoggedWhenLoggingIsOff) {
  // The value 2 counts as off too; only 1 turns the log on.
  for (const char* value : {"0", "2"}) {
    WriteFile(Ini(), Options(std::string("ActLog=") + value + "\n"));
    StartApp().UserEscape();
    EndApp();
    EXPECT_FALSE(std::filesystem::exists(Log())) << value;
  }
}

TEST_F(ActivityLogTest, LogFullOnlyPastTheLimit) {
  // The check is "more than", not "at least": 19965 + 35 = 20000 is not full, 19966 + 35 = 20001
  // is. A MaxLog of 0 sets no limit, so even 100035 bytes pass.
  struct Case {
    const char* maxLog;
    size_t before;  // bytes in the file before one bare record
    int full;
  } cases[] = {
      {"20000", 20000 - kBareRecord, 0},
      {"20000", 20000 - kBareRecord + 1, 1},
      {"0", 100000, 0},
      {"40000", 39000, 0},
      {"40000", 40000, 1},
  };
  for (const Case& c : cases) {
    // ActLog stays off, so set-up adds no records and the size before is exact; a direct WriteLog
    // still writes.
    WriteFile(Ini(), Options(std::string("MaxLog=") + c.maxLog + "\n"));
    WriteFile(Log(), std::string(c.before, 'x'));
    TEventDialog& w = StartApp();
    w.WriteLog(nullptr, nullptr);
    EXPECT_EQ(w.Call().LogFull, c.full) << c.maxLog << " " << c.before;
    w.UserEscape();
    EndApp();
  }
}

TEST_F(ActivityLogTest, CloseShowsTheLimitBeforeTheQuestionEachTime) {
  WriteFile(Ini(), Options("MaxLog=40000\n"));
  TEventDialog& w = StartApp();
  // Set by hand, so no file of over 40000 bytes is needed. Nothing resets it at Cancel, and the
  // second Close tells the limit again.
  w.Call().LogFull = 1;
  desk.Answer("Log Size", IDOK);
  desk.Answer("EXIT", IDCANCEL);
  w.UserPress(IdClose);
  desk.Answer("Log Size", IDOK);
  desk.Answer("EXIT", IDNO);
  w.UserPress(IdClose);
  std::vector<std::string> boxes;
  for (const auto& b : desk.Boxes) boxes.push_back(b.caption);
  EXPECT_EQ(boxes,
            (std::vector<std::string>{"Tolvarek 1.0", "Log Size", "EXIT", "Log Size", "EXIT"}));
  // The first box is the start notice. The limit is divided by 1000, not 1024: 40000 is shown as
  // 40.
  EXPECT_EQ(desk.Boxes[1].text, "Your log file has exceeded 40 K Bytes");
  EXPECT_EQ(desk.Boxes[1].style, MB_OK | MB_ICONINFORMATION);
  EXPECT_EQ(desk.Boxes[1].owner, &w);
}

TEST_F(ActivityLogTest, UnwritableLogIsPassedOverAndToldOnce) {
  // With a limit of one byte, any record that got written would set LogFull, so a LogFull of 0
  // proves that none did.
  WriteFile(Ini(), Options("ActLog=1\nMaxLog=1\n"));
  std::filesystem::create_directory(Log());  // the log's name is taken by a folder
  desk.Answer("Log Not Written", IDOK);
  TEventDialog& w = StartApp();
  Arm("calc", "09:01", "");
  // Goes to 09:01:12, past the armed minute: the call must be made although its records cannot be
  // written.
  desk.Advance(60 + 12);
  EXPECT_EQ(desk.Starts.size(), 1u);
  EXPECT_EQ(w.Call().LogFull, 0);
  std::filesystem::remove(Log());
  // This device opens normally and fails each write for lack of space, so a second kind of failure
  // is met in the same run, and no second box may come.
  std::filesystem::create_symlink("/dev/full", Log());  // a full disk
  w.WriteLog("lost", nullptr);
  EXPECT_EQ(w.Call().LogFull, 0);
  auto told = desk.BoxesCaptioned("Log Not Written");
  ASSERT_EQ(told.size(), 1u) << "once a run";
  EXPECT_NE(told[0].text.find("TOLVAREK.LOG"), std::string::npos) << told[0].text;
  EXPECT_NE(told[0].text.find("cannot open it: Is a directory"), std::string::npos) << told[0].text;
}

TEST_F(ActivityLogTest, AFifoAsTheLogNeverBlocksAndGetsNothing) {
  WriteFile(Ini(), Options("ActLog=1\nMaxLog=1\n"));
  ASSERT_EQ(::mkfifo(Log().c_str(), 0600), 0);
  // First with nobody reading (the open would wait for a reader), then with a reader.
  desk.Answer("Log Not Written", IDOK);
  TEventDialog& w = StartApp();
  Arm("calc", "09:01", "");
  desk.Advance(60 + 12);
  EXPECT_EQ(desk.Starts.size(), 1u);
  // Opening a FIFO to read with O_NONBLOCK returns at once even without a writer.
  int reader = ::open(Log().c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  w.WriteLog("into a pipe?", "no");
  char buf[64];
  // A read of 0 means end of file: no bytes waiting and no writer holding the FIFO open. Waiting
  // data would give a positive count, an open writer -1.
  EXPECT_EQ(::read(reader, buf, sizeof buf), 0) << "nothing was written into the FIFO";
  ::close(reader);
  EXPECT_EQ(w.Call().LogFull, 0);
  w.UserEscape();
  EndApp();
  // The FIFO has not been replaced by a regular file.
  EXPECT_EQ(std::filesystem::status(Log()).type(), std::filesystem::file_type::fifo);
}

TEST_F(ActivityLogTest, AFullDiskOrAFailedWriteIsPassedOver) {
  FaultyFileSystem faulty;
  platform.files = &faulty;
  WriteFile(Ini(), Options("ActLog=1\nMaxLog=1\n"));
  const std::string before = "\r\nLog Entry -- 12/21/26  08:00:00\r\nthe user's record\r\n";
  WriteFile(Log(), before);
  faulty.NoSpace = true;
  desk.Answer("Log Not Written", IDOK);
  TEventDialog& w = StartApp();
  w.WriteLog("lost", nullptr);
  EXPECT_EQ(w.Call().LogFull, 0);
  EXPECT_EQ(ReadFile(Log()), before);
  faulty.NoSpace = false;
  faulty.WriteFailsPartWay = true;
  w.WriteLog("half of it", nullptr);
  EXPECT_EQ(w.Call().LogFull, 0);
  // Only the beginning is compared, because a write that fails part way may leave a piece of its
  // record after it.
  EXPECT_EQ(ReadFile(Log()).substr(0, before.size()), before) << "what was there stays";
  faulty.WriteFailsPartWay = false;
  w.WriteLog("whole", nullptr);
  EXPECT_EQ(w.Call().LogFull, 1);
  // The two failed attempts are not counted; only the whole record is.
  EXPECT_EQ(faulty.Appends, 1);
  ASSERT_EQ(desk.BoxesCaptioned("Log Not Written").size(), 1u) << "once a run";
  EXPECT_NE(desk.BoxesCaptioned("Log Not Written")[0].text.find("No space left on device"),
            std::string::npos);
  w.UserEscape();
  EndApp();
}

// A write that fails is told once a run with its reason: in a box, or on
// standard error and in a notice when started with --start (nobody may be
// there to answer a box); the records after are still tried.
TEST_F(ActivityLogTest, AFailedWriteIsToldOnceARunWithItsReason) {
  struct Case {
    const char* name;
    // A pointer to member lets each row name the switch to throw; faulty.*c.fault below sets and
    // clears it.
    bool FaultyFileSystem::*fault;
    const char* reason;
    bool launchStart;
  } cases[] = {
      {"disk full", &FaultyFileSystem::NoSpace, "cannot write it: No space left on device", false},
      {"read-only", &FaultyFileSystem::ReadOnly, "cannot open it: Read-only file system", false},
      {"write fails", &FaultyFileSystem::WriteFailsPartWay, "Input/output error", false},
      {"disk full at --start", &FaultyFileSystem::NoSpace, "No space left on device", true},
  };
  const std::string before = "\r\nLog Entry -- 12/21/26  08:00:00\r\nthe user's record\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultyFileSystem faulty;
    platform.files = &faulty;
    WriteFile(Ini(), Options("ActLog=1\n"));
    WriteFile(Log(), before);
    // The desk keeps its boxes and notices from one app to the next, and the counts below are for
    // this case alone.
    desk.Boxes.clear();
    desk.Notices.clear();
    // Set after the user's record is in place and before the start, so that the first record of
    // set-up already fails.
    faulty.*c.fault = true;
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(StartTelling(c.launchStart));
    TEventDialog& w = Main();
    w.WriteLog("lost too", nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    auto boxes = desk.BoxesCaptioned("Log Not Written");
    std::string told;
    if (c.launchStart) {
      EXPECT_TRUE(boxes.empty()) << "no box waits at --start";
      ASSERT_EQ(desk.Notices.size(), 1u);
      EXPECT_EQ(desk.Notices[0].first, "Log Not Written");
      told = err;
      EXPECT_EQ(err.find("tolvarek: "), 0u) << err;
      // The message starts at position 0, so a search from 1 would find a second one.
      EXPECT_EQ(err.find("tolvarek: ", 1), std::string::npos) << "once: " << err;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << "once a run";
      told = boxes[0].text;
      EXPECT_TRUE(err.empty()) << err;
    }
    EXPECT_NE(told.find("TOLVAREK.LOG"), std::string::npos) << told;
    EXPECT_NE(told.find(c.reason), std::string::npos) << told;
    EXPECT_EQ(ReadFile(Log()).substr(0, before.size()), before);
    faulty.*c.fault = false;
    w.WriteLog("written", nullptr);
    EXPECT_NE(ReadFile(Log()).find("written"), std::string::npos) << "the next record is tried";
    EndApp();
    // The file system above ends with this pass, so the fixture must not keep pointing to it;
    // EndApp comes first because the app still uses it.
    platform.files = nullptr;
  }
}

// A log that is another user's file, or a link to one, is refused as the
// settings file would be: told once, naming it and why, and the log is off
// for the run; View Log does not show it.
TEST_F(ActivityLogTest, AnotherUsersLogIsRefusedAndTheLogIsOff) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  const uid_t other = 65534;
  const std::string theirs = "their own text\n";
  struct Case {
    const char* name;
    bool link;
    bool launchStart;
  } cases[] = {
      {"another user's file", false, false},
      {"a link to another user's file", true, false},
      {"a link to another user's file, at --start", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes a link itself and not the file it points to.
    std::filesystem::remove(Log());
    // Without a link the foreign file is the log itself; with one it lies elsewhere and the log's
    // name only leads to it.
    const std::filesystem::path target = c.link ? dir.Path() / "elsewhere" / "their.log" : Log();
    std::filesystem::create_directories(target.parent_path());
    WriteFile(target, theirs);
    ASSERT_EQ(::chown(target.c_str(), other, other), 0);
    if (c.link) std::filesystem::create_symlink(target, Log());
    WriteFile(Ini(), Options("ActLog=1\n"));
    desk.Boxes.clear();
    desk.Notices.clear();
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(StartTelling(c.launchStart));
    TEventDialog& w = Main();
    w.WriteLog("more", nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(target), theirs) << "nothing of ours in their file";
    std::string told = c.launchStart ? err : "";
    if (!c.launchStart) {
      auto boxes = desk.BoxesCaptioned("Log Not Written");
      ASSERT_EQ(boxes.size(), 1u) << "once a run";
      told = boxes[0].text;
    } else {
      EXPECT_TRUE(desk.BoxesCaptioned("Log Not Written").empty());
      EXPECT_EQ(err.find("tolvarek: ", 1), std::string::npos) << "once: " << err;
    }
    // The message gives the log's own name in the link cases too, not just the target's.
    EXPECT_NE(told.find("TOLVAREK.LOG"), std::string::npos) << told;
    EXPECT_NE(told.find("belongs to user 65534"), std::string::npos) << told;
    EXPECT_NE(told.find("off for this run"), std::string::npos) << told;
    // View Log: their file is not shown either.
    desk.Answer("Log Not Shown", IDOK);
    // Registered before Options is pressed. It tries View Log inside the dialog and then cancels,
    // so that the dialog ends.
    desk.After(IdOptionsDialog, 0, [](TWindow& o) {
      o.UserPress(IdViewLog);
      o.UserPress(IdCancel);
    });
    w.UserPress(IdOptions);
    EXPECT_TRUE(desk.Viewed.empty());
    ASSERT_EQ(desk.BoxesCaptioned("Log Not Shown").size(), 1u);
    EXPECT_NE(desk.BoxesCaptioned("Log Not Shown")[0].text.find("belongs to user 65534"),
              std::string::npos);
    EndApp();
  }
}

}  // namespace
