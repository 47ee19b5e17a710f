// "tolvarek --upcoming" reads the settings, prints what runs next and writes nothing.
#include "app/upcoming_print.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os/local_time.h"
#include "platform/window_system/services.h"
#include "tests/support/app_fixture.h"

namespace {

// PrintUpcoming with dir as the settings folder: its exit code, what it printed and said.
int Print(const TempDir& dir, std::string& printed, std::string& said) {
  const char* saved = std::getenv("TOLVAREK_HOME");
  std::string had = saved ? saved : "";
  ::setenv("TOLVAREK_HOME", dir.Path().c_str(), 1);
  char *text = nullptr, *errText = nullptr;
  size_t size = 0, errSize = 0;
  std::FILE* out = ::open_memstream(&text, &size);
  std::FILE* err = ::open_memstream(&errText, &errSize);
  int code = PrintUpcoming(out, err);
  std::fclose(out);
  std::fclose(err);
  printed.assign(text, size);
  said.assign(errText, errSize);
  std::free(text);
  std::free(errText);
  if (saved)
    ::setenv("TOLVAREK_HOME", had.c_str(), 1);
  else
    ::unsetenv("TOLVAREK_HOME");
  return code;
}

TEST(UpcomingPrintTest, PrintsTheNextCallsAndWritesNothing) {
  TempDir dir;
  ::chmod(dir.Path().c_str(), 0700);
  // Days from the machine's clock: the next two.
  LocalMillis now = SystemLocalNow();
  std::string day1 = DateTextAt(now + 86400000LL), day2 = DateTextAt(now + 2 * 86400000LL);
  const std::string ini =
      "[options]\nRunList=1\n[cmdlist]\nCmdList1==" + day1 + "  10:00  first\nCmdList2==" + day1 +
      "  11:00  second\nCmdList4==" + day2 + "  09:00  third\nCmdList5==" + day2 +
      " 09:30 loose\n[armed]\nEventCommand=first\nEventTime=10:00\n"
      "EventDate=" +
      day1 + "\n";
  WriteFile(dir.Path() / "Tolvarek.INI", ini);
  ::chmod((dir.Path() / "Tolvarek.INI").c_str(), 0600);
  std::string printed, said;
  int code = Print(dir, printed, said);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(printed,
            day1 + "  10:00  first\n" + day1 + "  11:00  second\n" + day2 + "  09:00  third\n");
  EXPECT_EQ(said, "");
  EXPECT_EQ(ReadFile(dir.Path() / "Tolvarek.INI"), ini) << "the user's bytes are untouched";
}

// A saved event whose command does not fit is one "tolvarek --start" never
// arms and no running copy could have armed: it is not listed, at any length.
TEST(UpcomingPrintTest, ASavedCommandTooLongToArmIsNotListed) {
  TempDir dir;
  ::chmod(dir.Path().c_str(), 0700);
  std::string day1 = DateTextAt(SystemLocalNow() + 86400000LL);
  for (size_t chars : {81, 1000000}) {
    WriteFile(dir.Path() / "Tolvarek.INI",
              "[options]\nRunList=1\n[cmdlist]\nCmdList1==" + day1 +
                  "  11:00  listed\n[armed]\nEventCommand=" + std::string(chars, 'x') +
                  "\nEventTime=10:00\nEventDate=" + day1 + "\n");
    ::chmod((dir.Path() / "Tolvarek.INI").c_str(), 0600);
    std::string printed, said;
    EXPECT_EQ(Print(dir, printed, said), 0);
    // Nothing armed: Call From List has no call to go on from.
    EXPECT_EQ(printed, "Nothing is armed, and the list arms nothing after it.\n") << chars;
  }
}

// A settings file the program refuses is not "nothing armed": whoever asks
// (a script, a user at a terminal) is told why, as the window's box would.
TEST(UpcomingPrintTest, ARefusedSettingsFileIsSaidAndFails) {
  TempDir dir;
  ::chmod(dir.Path().c_str(), 0770);
  const std::string ini =
      "[options]\nRecycleList=1\n[cmdlist]\nCmdList1=+00/00/00  09:00  backup\n";
  WriteFile(dir.Path() / "Tolvarek.INI", ini);
  ::chmod((dir.Path() / "Tolvarek.INI").c_str(), 0600);
  std::string printed, said;
  EXPECT_EQ(Print(dir, printed, said), 1);
  EXPECT_EQ(printed, "");
  EXPECT_NE(said.find((dir.Path() / "Tolvarek.INI").string()), std::string::npos) << said;
  EXPECT_NE(said.find("chmod go-w"), std::string::npos) << said;
  EXPECT_EQ(ReadFile(dir.Path() / "Tolvarek.INI"), ini) << "the user's bytes are untouched";
}

}  // namespace
