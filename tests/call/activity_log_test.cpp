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
  static constexpr size_t kBareRecord = 35;  // CR LF, "Log Entry -- MM/DD/YY  HH:MM:SS", CR LF
};

TEST_F(ActivityLogTest, RecordLayout) {
  WriteFile(Ini(), Options("ActLog=1\n"));
  TEventDialog& w = StartApp();
  desk.Advance(5);
  w.WriteLog(nullptr, nullptr);
  w.WriteLog("message only", nullptr);
  w.WriteLog("with empty second", "");
  EXPECT_EQ(ReadFile(Log()),
            "\r\nLog Entry -- 12/22/26  09:00:00\r\nTolvarek Initialized\r\n"
            "\r\nLog Entry -- 12/22/26  09:00:00\r\nEvent Timer Activated\r\n"
            "\r\nLog Entry -- 12/22/26  09:00:05\r\n"
            "\r\nLog Entry -- 12/22/26  09:00:05\r\nmessage only\r\n"
            "\r\nLog Entry -- 12/22/26  09:00:05\r\nwith empty second\r\n\r\n");
}

TEST_F(ActivityLogTest, NothingIsLoggedWhenLoggingIsOff) {
  for (const char* value : {"0", "2"}) {
    WriteFile(Ini(), Options(std::string("ActLog=") + value + "\n"));
    StartApp().UserEscape();
    EndApp();
    EXPECT_FALSE(std::filesystem::exists(Log())) << value;
  }
}

TEST_F(ActivityLogTest, LogFullOnlyPastTheLimit) {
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
  EXPECT_EQ(desk.Boxes[1].text, "Your log file has exceeded 40 K Bytes");
  EXPECT_EQ(desk.Boxes[1].style, MB_OK | MB_ICONINFORMATION);
  EXPECT_EQ(desk.Boxes[1].owner, &w);
}

TEST_F(ActivityLogTest, UnwritableLogIsPassedOverSilently) {
  WriteFile(Ini(), Options("ActLog=1\nMaxLog=1\n"));
  std::filesystem::create_directory(Log());  // the log's name is taken by a folder
  TEventDialog& w = StartApp();
  Arm("calc", "09:01", "");
  desk.Advance(60 + 12);
  EXPECT_EQ(desk.Starts.size(), 1u);
  EXPECT_EQ(w.Call().LogFull, 0);
  std::filesystem::remove(Log());
  std::filesystem::create_symlink("/dev/full", Log());  // a full disk
  w.WriteLog("lost", nullptr);
  EXPECT_EQ(w.Call().LogFull, 0);
}

TEST_F(ActivityLogTest, AFifoAsTheLogNeverBlocksAndGetsNothing) {
  WriteFile(Ini(), Options("ActLog=1\nMaxLog=1\n"));
  ASSERT_EQ(::mkfifo(Log().c_str(), 0600), 0);
  // First with nobody reading (the open would wait for a reader), then with a reader.
  TEventDialog& w = StartApp();
  Arm("calc", "09:01", "");
  desk.Advance(60 + 12);
  EXPECT_EQ(desk.Starts.size(), 1u);
  int reader = ::open(Log().c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  w.WriteLog("into a pipe?", "no");
  char buf[64];
  EXPECT_EQ(::read(reader, buf, sizeof buf), 0) << "nothing was written into the FIFO";
  ::close(reader);
  EXPECT_EQ(w.Call().LogFull, 0);
  w.UserEscape();
  EndApp();
  EXPECT_EQ(std::filesystem::status(Log()).type(), std::filesystem::file_type::fifo);
}

TEST_F(ActivityLogTest, AFullDiskOrAFailedWriteIsPassedOver) {
  FaultyFileSystem faulty;
  platform.files = &faulty;
  WriteFile(Ini(), Options("ActLog=1\nMaxLog=1\n"));
  const std::string before = "\r\nLog Entry -- 12/21/26  08:00:00\r\nthe user's record\r\n";
  WriteFile(Log(), before);
  faulty.NoSpace = true;
  TEventDialog& w = StartApp();
  w.WriteLog("lost", nullptr);
  EXPECT_EQ(w.Call().LogFull, 0);
  EXPECT_EQ(ReadFile(Log()), before);
  faulty.NoSpace = false;
  faulty.WriteFailsPartWay = true;
  w.WriteLog("half of it", nullptr);
  EXPECT_EQ(w.Call().LogFull, 0);
  EXPECT_EQ(ReadFile(Log()).substr(0, before.size()), before) << "what was there stays";
  faulty.WriteFailsPartWay = false;
  w.WriteLog("whole", nullptr);
  EXPECT_EQ(w.Call().LogFull, 1);
  EXPECT_EQ(faulty.Appends, 1);
  w.UserEscape();
  EndApp();
}

}  // namespace
