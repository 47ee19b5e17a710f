/*
 * Runs ReadHelpDocument on real files in a temporary folder. It returns the text and an empty
 * note, or no text and a note that starts with the reason and the path. One test goes through a
 * table of file kinds; the other reads on a second thread, so that a blocking read shows as a
 * failure.
 */
#include "platform/os/help_document.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include "tests/support/app_fixture.h"

namespace {

TEST(HelpDocumentTest, OnlyARegularFileOfASaneSizeIsRead) {
  TempDir dir;
  const std::string html = "<h1>Tolvarek Help</h1><p>\xC3\xA9t\xC3\xA9</p>\n";
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    std::string html;  // what is read
    std::string note;  // the start of what the viewer says instead
  } cases[] = {
      {"regular", [&](const auto& p) { WriteFile(p, html); }, html, ""},
      {"missing", [](const auto&) {}, "", "The help document was not found: "},
      {"directory", [](const auto& p) { std::filesystem::create_directory(p); }, "",
       "The help document cannot be read: "},
      {"larger_than_any_help",
       [](const auto& p) {
         WriteFile(p, "<p>");
         std::filesystem::resize_file(p, 64 << 20);  // sparse: costs no disk
       },
       "", "The help document cannot be read: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = dir.Path() / c.name;
    c.make(path);
    // Not empty at the start, so a read that succeeds has to clear the note itself.
    std::string note = "unset";
    EXPECT_EQ(ReadHelpDocument(path.string(), &note), c.html);
    // The table holds only the start of a note; what follows the path is not compared.
    if (c.note.empty())
      EXPECT_EQ(note, "");
    else
      EXPECT_EQ(note.substr(0, c.note.size() + path.string().size()), c.note + path.string());
  }
}

TEST(HelpDocumentTest, AFifoIsNotWaitedForAndSaysItCannotBeRead) {
  TempDir dir;
  auto fifo = dir.Path() / "help.html";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string note;
  auto read =
      std::async(std::launch::async, [&] { return ReadHelpDocument(fifo.string(), &note); });
  // A reader held in open() is let go by a writer, so a failing run still ends.
  bool waited = read.wait_for(std::chrono::seconds(30)) == std::future_status::timeout;
  // O_NONBLOCK keeps this open from hanging in its turn: with no reader it fails at once.
  if (waited) ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
  EXPECT_FALSE(waited) << "the help document was waited for on a FIFO";
  EXPECT_EQ(read.get(), "");
  EXPECT_EQ(note,
            "The help document cannot be read: " + fifo.string() + " (it is not a regular file)");
}

}  // namespace
