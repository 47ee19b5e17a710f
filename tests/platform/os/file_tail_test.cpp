// The end of a log followed as it grows: at most the last 4 MiB, whole lines,
// new bytes read alone, a replaced or shortened file read afresh.
#include "platform/os/file_tail.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/app_fixture.h"

namespace {

std::string Records(int from, int count) {
  std::string text;
  for (int i = from; i < from + count; ++i) text += "Record " + std::to_string(i) + "\r\n";
  return text;
}

void Append(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::app) << bytes;
}

std::vector<std::string> Lines(const FileTail& t) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < t.LineCount(); ++i) lines.emplace_back(t.Line(i));
  return lines;
}

class FileTailTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::filesystem::path log = dir.Path() / "TOLVAREK.LOG";
};

TEST_F(FileTailTest, LinesEndInLfWithTheirCrAndALastLineGrowsWhenTheRestComes) {
  WriteFile(log, "one\r\ntwo\r\nthr");
  FileTail t(log);
  ASSERT_TRUE(t.Update());
  EXPECT_EQ(Lines(t), (std::vector<std::string>{"one", "two", "thr"}));
  Append(log, "ee\r\n");
  ASSERT_TRUE(t.Update());
  EXPECT_EQ(Lines(t), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_FALSE(t.Update()) << "nothing new, yet read again";
  EXPECT_FALSE(t.Cut());
}

TEST_F(FileTailTest, AGrownFileIsReadFromWhereTheLastReadEnded) {
  WriteFile(log, Records(0, 3));
  FileTail t(log);
  t.Update();
  // Written over in place and grown: only the new bytes are read, so the
  // first line stays as it was read.
  {
    std::fstream f(log, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(0);
    f << "RECORD";
  }
  Append(log, Records(3, 1));
  ASSERT_TRUE(t.Update());
  EXPECT_EQ(Lines(t), (std::vector<std::string>{"Record 0", "Record 1", "Record 2", "Record 3"}));
}

TEST_F(FileTailTest, AReplacedOrShortenedFileIsReadAfresh) {
  struct Case {
    const char* name;
    bool replace;
  } cases[] = {{"replaced", true}, {"shortened", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(log, Records(0, 5));
    FileTail t(log);
    t.Update();
    if (c.replace) {
      WriteFile(dir.Path() / "new", Records(10, 6));
      std::filesystem::rename(dir.Path() / "new", log);
    } else {
      std::filesystem::resize_file(log, 0);
      Append(log, Records(20, 1));
    }
    ASSERT_TRUE(t.Update());
    EXPECT_EQ(t.Dropped(), SIZE_MAX);
    EXPECT_EQ(Lines(t).front(), c.replace ? "Record 10" : "Record 20");
    EXPECT_EQ(t.LineCount(), c.replace ? 6u : 1u);
  }
}

TEST_F(FileTailTest, ABigLogShowsItsLastFourMebibytesFromALineStart) {
  // About 10 MiB of records; the last one whole.
  std::string bytes;
  int n = 0;
  while (bytes.size() < (size_t{10} << 20)) bytes += Records(n++, 1);
  WriteFile(log, bytes);
  FileTail t(log);
  t.Update();
  EXPECT_TRUE(t.Cut());
  EXPECT_EQ(t.FileSize(), bytes.size());
  size_t held = 0;
  for (size_t i = 0; i < t.LineCount(); ++i) held += t.Line(i).size() + 2;
  EXPECT_LE(held, FileTail::kMostShown);
  EXPECT_GT(held, FileTail::kMostShown - 100);
  EXPECT_EQ(t.Line(0).rfind("Record ", 0), 0u) << "cut inside a line: " << t.Line(0);
  EXPECT_EQ(t.Line(t.LineCount() - 1), "Record " + std::to_string(n - 1));
  // Growing on, it stays within the limit, whole lines leaving at the front.
  std::string first(t.Line(0));
  Append(log, Records(n, 1000));
  ASSERT_TRUE(t.Update());
  EXPECT_GT(t.Dropped(), 0u);
  EXPECT_NE(std::string(t.Line(0)), first);
  EXPECT_EQ(t.Line(t.LineCount() - 1), "Record " + std::to_string(n + 999));
  held = 0;
  for (size_t i = 0; i < t.LineCount(); ++i) held += t.Line(i).size() + 2;
  EXPECT_LE(held, FileTail::kMostShown);
}

TEST_F(FileTailTest, NoFileAFifoAndAnUnreadableFileShowNothingAndSaySo) {
  FileTail none(log);
  none.Update();
  EXPECT_FALSE(none.Exists());
  EXPECT_EQ(none.LineCount(), 0u);
  ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
  FileTail fifo(log);
  fifo.Update();  // would wait for a writer for good if it opened the FIFO to read it
  EXPECT_TRUE(fifo.Exists());
  EXPECT_FALSE(fifo.Readable());
  EXPECT_EQ(fifo.LineCount(), 0u);
}

}  // namespace
