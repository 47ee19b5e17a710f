// Requests from the command line on the settings file, with no copy running:
// what they change, what they print, and that bad input changes nothing.
#include "app/schedule_request.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "call/recent_calls.h"
#include "platform/os/local_time.h"
#include "platform/window_system/services.h"
#include "tests/support/app_fixture.h"

namespace {

// Each test works in a temporary folder of its own, which TOLVAREK_HOME points to. Write lays down
// the settings file, Run sends one request, and the checks read the answer and the file's bytes.
class ScheduleRequestTest : public ::testing::Test {
 protected:
  // Owner-only modes are set explicitly, here and in Write, so the result does not depend on the
  // umask of whoever runs the tests.
  ScheduleRequestTest() : home_("TOLVAREK_HOME", dir_.Path().c_str()) {
    ::chmod(dir_.Path().c_str(), 0700);
  }
  std::filesystem::path Ini() const { return dir_.Path() / "Tolvarek.INI"; }
  void Write(const std::string& text) {
    WriteFile(Ini(), text);
    ::chmod(Ini().c_str(), 0600);
  }
  // Every call opens the settings file anew and drops the holder at the end, so a second Run sees
  // only what the first one saved, not what it had in memory.
  RequestAnswer Run(const std::string& verb, std::vector<std::string> args = {},
                    bool json = false) {
    RequestAnswer a;
    std::unique_ptr<ScheduleHolder> file = FileSchedule(&a);
    // With no holder, the reason for the refusal is already in the answer that FileSchedule was
    // given.
    if (!file) return a;
    return RunRequest({verb, std::move(args), json}, *file);
  }

  // Must be declared before home_: members are built in this order, and home_ reads the folder's
  // path. They are destroyed in reverse, so the folder outlives the setting that names it.
  TempDir dir_;
  ScopedEnv home_;
};

TEST_F(ScheduleRequestTest, AddListAndRemoveEditTheSavedList) {
  Write("[options]\nMaxList=5\n");
  RequestAnswer a = Run("add", {"07:30", "Mo-Fr", "backup-x"});
  EXPECT_EQ(a.status, 0) << a.err;
  // The five blanks are padding: "Mo-Fr" is filled up to the eight characters of a MM/DD/YY date,
  // then two blanks come before the time.
  EXPECT_NE(ReadFile(Ini()).find("CmdList1=*Mo-Fr     07:30  backup-x\n"), std::string::npos)
      << ReadFile(Ini());
  // Every day, with blanks in the command: its words are one command.
  EXPECT_EQ(Run("add", {"6:05", "00/00/00", "echo", "two words"}).status, 0);
  // In the list's own order: a recurring entry's '*' before the every-day '+'.
  a = Run("list");
  // The time given as 6:05 is stored as 06:05, and the date 00/00/00 gets the '+' mark. In
  // character order '*' is 2A and '+' is 2B.
  EXPECT_EQ(a.out, "1  *Mo-Fr     07:30  backup-x\n2  +00/00/00  06:05  echo two words\n");
  a = Run("remove", {"1"});
  EXPECT_EQ(a.status, 0) << a.err;
  // The remaining entry moves up from 2 to 1, so a number holds only until the next change of the
  // list.
  EXPECT_EQ(Run("list").out, "1  +00/00/00  06:05  echo two words\n");
  EXPECT_EQ(ReadFile(Ini()).find("backup-x"), std::string::npos);
  EXPECT_NE(ReadFile(Ini()).find("MaxList=5"), std::string::npos) << "the options stay";
}

TEST_F(ScheduleRequestTest, BadInputIsRefusedWithTheFieldsReasonAndChangesNothing) {
  // One entry with room for two: an add is refused for its own fault and not for a full list, and
  // entry 2 is the first number past the end.
  const std::string ini = "[options]\nMaxList=2\n[cmdlist]\nCmdList1=+00/00/00  07:00  a\n";
  struct Case {
    const char* name;
    std::string verb;
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {"hour out of range", "add", {"25:00", "Mo-Fr", "x"}, "Invalid Time: "},
      {"no such date", "add", {"07:30", "02/30/27", "x"}, "Invalid Date: "},
      {"no weekday", "add", {"07:30", "Mo-Xx", "x"}, "Invalid Date: "},
      {"blank command", "add", {"07:30", "Mo-Fr", " "}, "Invalid Command Line: "},
      {"no command", "add", {"07:30", "Mo-Fr"}, "--add needs TIME DATE COMMAND"},
      {"a line feed in the command", "add", {"07:30", "Mo-Fr", "a\n[options]"}, "line break"},
      {"a carriage return in the command", "arm", {"07:30", "00/00/00", "a\rb"}, "line break"},
      {"a passed date", "arm", {"07:30", "01/01/20", "x"}, "Event Time Passed: "},
      {"no entry 2", "remove", {"2"}, "the list has no entry 2; it holds 1"},
      {"not a number", "remove", {"1x"}, "the list has no entry 1x"},
  };
  for (const Case& c : cases) {
    // Written afresh for each case, so damage done by one cannot hide or cause a failure in the
    // next.
    Write(ini);
    RequestAnswer a = Run(c.verb, c.args);
    EXPECT_EQ(a.status, 2) << c.name;
    EXPECT_NE(a.err.find(c.said), std::string::npos) << c.name << ": " << a.err;
    EXPECT_EQ(a.out, "") << c.name;
    // Comparing the whole file also catches a rewrite that keeps the meaning but changes order or
    // spacing.
    EXPECT_EQ(ReadFile(Ini()), ini) << c.name << ": the user's bytes are untouched";
  }
  // A full list says so, as Add's box does.
  Write(ini + "CmdList2=+00/00/00  08:00  b\n");
  RequestAnswer full = Run("add", {"09:00", "00/00/00", "c"});
  EXPECT_EQ(full.status, 2);
  EXPECT_NE(full.err.find("List Full: The list already holds 2 entries"), std::string::npos);
}

TEST_F(ScheduleRequestTest, ArmAndDisarmKeepTheArmedEventThatStartWouldLeave) {
  Write("[options]\n");
  // Tomorrow at noon is still to come at whatever hour the test runs; 86400000 is one day in
  // milliseconds.
  LocalMillis now = SystemLocalNow();
  // A day ahead at 12:00: Start keeps a date to come as it is.
  std::string day = DateTextAt(now + 86400000LL);
  RequestAnswer a = Run("arm", {"12:00", day, "echo", "hi"});
  ASSERT_EQ(a.status, 0) << a.err;
  std::string ini = ReadFile(Ini());
  // One search across three lines checks that they stand together and in this order, as well as
  // their values.
  EXPECT_NE(ini.find("EventCommand=echo hi\nEventTime=12:00\nEventDate=" + day), std::string::npos)
      << ini;
  EXPECT_EQ(a.out, day + "  12:00  echo hi\n") << "answers with what it now holds";
  a = Run("upcoming", {}, true);
  EXPECT_EQ(a.out,
            "[{\"date\": \"" + day +
                "\", \"time\": \"12:00\", \"kind\": \"armed\", \"command\": \"echo hi\"}]\n");
  EXPECT_EQ(Run("disarm").status, 0);
  // Disarming empties the three values but leaves their keys in the file.
  EXPECT_NE(ReadFile(Ini()).find("EventCommand=\nEventTime=\nEventDate=\n"), std::string::npos);
  EXPECT_EQ(Run("upcoming", {}, true).out, "[]\n");
}

TEST_F(ScheduleRequestTest, AHandWrittenArmedEventIsListedAsStartWouldArmIt) {
  std::string day = DateTextAt(SystemLocalNow() + 86400000LL);
  // Blanks around the values, as a hand edit leaves them.
  Write("[options]\n[armed]\nEventCommand = echo hi \nEventTime = 12:00 \nEventDate = " + day +
        " \n");
  // The blanks around the values are gone, also the one after "echo hi", so the line is the same
  // as for an event armed by request.
  EXPECT_EQ(Run("upcoming").out, day + "  12:00  echo hi\n");
  EXPECT_EQ(Run("upcoming", {}, true).out,
            "[{\"date\": \"" + day +
                "\", \"time\": \"12:00\", \"kind\": \"armed\", \"command\": \"echo hi\"}]\n");
}

TEST_F(ScheduleRequestTest, ListAsJsonNamesEachEntrysParts) {
  // In CmdList1 the first '=' ends the key and the second is the entry's own mark for a dated
  // call. The numbers in the answer follow the sorted marks '*', '+', '=', 'j', not the CmdList
  // keys. "junk" loses its first character as if it were a mark, which leaves "unk" as the date.
  Write(
      "[cmdlist]\nCmdList1==01/05/27  07:30  say \"hi\"\\now\nCmdList2=***/15/**  10:00  m\n"
      "CmdList3=+00/00/00  06:00  d\nCmdList4=junk\n");
  RequestAnswer a = Run("list", {}, true);
  EXPECT_EQ(a.out,
            "[{\"number\": 1, \"date\": \"**/15/**\", \"time\": \"10:00\", \"kind\": \"monthly\", "
            "\"command\": \"m\"},\n"
            " {\"number\": 2, \"date\": \"00/00/00\", \"time\": \"06:00\", \"kind\": \"daily\", "
            "\"command\": \"d\"},\n"
            " {\"number\": 3, \"date\": \"01/05/27\", \"time\": \"07:30\", \"kind\": \"dated\", "
            "\"command\": \"say \\\"hi\\\"\\\\now\"},\n"
            " {\"number\": 4, \"date\": \"unk\", \"time\": \"\", \"kind\": \"malformed\", "
            "\"command\": \"\"}]\n");
}

TEST_F(ScheduleRequestTest, RecentAsJsonHasEachCallsResultAndDuration) {
  Write("[options]\n");
  std::filesystem::create_directory(dir_.Path() / "output");
  // A duration of -1 stands for a call still running and must come out as null; 65 stays a plain
  // number.
  WriteFile(dir_.Path() / "output" / "recent.list",
            RecentListText({{"2", "01/04/27 07:30", "running", -1, "", "long \"job\""},
                            {"1", "01/03/27 23:59", "4", 65, "output/1.out", "backup"}}));
  RequestAnswer a = Run("recent", {}, true);
  EXPECT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out,
            "[{\"date\": \"01/04/27\", \"time\": \"07:30\", \"kind\": \"call\", \"command\": "
            "\"long \\\"job\\\"\", \"result\": \"running\", \"duration\": null},\n"
            " {\"date\": \"01/03/27\", \"time\": \"23:59\", \"kind\": \"call\", \"command\": "
            "\"backup\", \"result\": \"4\", \"duration\": 65}]\n");
}

TEST(ScheduleRequestCodecTest, JsonStringsAreValidWhateverTheFileHeld) {
  struct Case {
    const char* name;
    std::string text, json;
  } cases[] = {
      {"plain", "backup --all", "\"backup --all\""},
      {"quotes and backslashes", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"control characters", "a\tb\x1b\x7f", "\"a\\tb\\u001b\\u007f\""},
      {"UTF-8 kept", "caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},
      {"a stray byte", "a\xff b", "\"a\\ufffd b\""},
      {"a sequence cut short", "a\xe2\x82", "\"a\\ufffd\\ufffd\""},
      {"an overlong form", "\xc0\xaf", "\"\\ufffd\\ufffd\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.name;
}

TEST(ScheduleRequestCodecTest, RequestsAndAnswersSurviveTheWire) {
  // The arguments imitate framing: colons, digits before a colon, and an empty one that must not
  // get lost.
  ScheduleRequest r{"add", {"07:30", "Mo-Fr", "a:b", "", "12:x"}, true}, back;
  ASSERT_TRUE(DecodeRequest(EncodeRequest(r), &back));
  EXPECT_EQ(back.verb, r.verb);
  EXPECT_EQ(back.args, r.args);
  EXPECT_TRUE(back.json);
  RequestAnswer a{2, "out\n", "tolvarek: 3:4\n"}, got;
  ASSERT_TRUE(DecodeAnswer(EncodeAnswer(a), &got));
  EXPECT_EQ(got.status, 2);
  EXPECT_EQ(got.out, a.out);
  EXPECT_EQ(got.err, a.err);
  // Cut short, or claiming more than there is: no request at all.
  std::string bytes = EncodeRequest(r);
  // Even one missing byte at the end has to fail, not give a request with a shortened argument.
  EXPECT_FALSE(DecodeRequest(bytes.substr(0, bytes.size() - 1), &back));
  // After the one-byte field "0" comes a length of 999 with a single byte behind it.
  EXPECT_FALSE(DecodeAnswer("1:0999:x", &got));
}

}  // namespace
