/*
 * Checks how text is made ready for display: wrapping words to a width, reading a file's lines,
 * turning simple HTML into plain text, taking the & marks out of captions, and telling from a
 * control's template whether its text wraps or must fit. Wrapping and captions are driven by
 * tables of named cases, so a failure prints the name of its case. The file tests work in a
 * temporary directory, and one reads in a second thread so that a hang shows up as a failure.
 */
#include "platform/window_system/text_lines.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "platform/window_system/template_text.h"
#include "templates/control_ids.h"
#include "tests/support/app_fixture.h"

namespace {

struct WrapCase {
  const char* name;
  std::string text;
  size_t width;
  std::vector<std::string> lines;
};

TEST(TextLinesTest, WordsWrapToTheWidthAndNothingIsCut) {
  // At width 20, "The settings file" has 17 characters and " could" would make 23, so the line
  // ends there, while "could not be read or" fills exactly 20 and stays whole. An indented text
  // passes its two blanks on to the lines that follow, and they count towards the width: "  two
  // three" would be 11 wide, so it is split at 10.
  const WrapCase cases[] = {
      {"fits", "Event Call Canceled", 30, {"Event Call Canceled"}},
      {"wraps_at_a_blank",
       "The settings file could not be read or answ",
       20,
       {"The settings file", "could not be read or", "answ"}},
      {"line_breaks_kept", "one\ntwo", 10, {"one", "two"}},
      {"empty_line_kept", "a\n\nb", 10, {"a", "", "b"}},
      {"long_word_broken", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"indent_kept", "  * one two three", 10, {"  * one", "  two", "  three"}},
      {"double_blanks_kept",
       "Log Entry -- 12/22/26  04:54:18",
       40,
       {"Log Entry -- 12/22/26  04:54:18"}},
      {"blanks_at_a_wrap_dropped", "ab  cd   ef", 6, {"ab  cd", "ef"}},
      {"trailing_blanks_dropped", "ab   ", 10, {"ab"}},
      {"utf8_counts_characters",
       "\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9",
       4,
       {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
  };
  for (const WrapCase& c : cases) EXPECT_EQ(WrapWords(c.text, c.width), c.lines) << c.name;
}

TEST(TextLinesTest, FileLinesTakeCrLfAsTheLineEnd) {
  TempDir dir;
  auto file = dir.Path() / "TOLVAREK.LOG";
  WriteFile(file, "Log Entry -- 1\r\nEvent Called\r\n\r\nLog Entry -- 2\nplain\n");
  bool exists = false;
  // The empty line between two line ends is kept, but the line end that closes the file adds no
  // empty line after "plain".
  EXPECT_EQ(FileLines(file, &exists), (std::vector<std::string>{"Log Entry -- 1", "Event Called",
                                                                "", "Log Entry -- 2", "plain"}));
  EXPECT_TRUE(exists);
  EXPECT_TRUE(FileLines(dir.Path() / "none", &exists).empty());
  // The flag is still true from the read before, so the call has to write false itself.
  EXPECT_FALSE(exists);
}

TEST(TextLinesTest, FileLinesOfAFifoAreNoneAndDoNotWait) {
  TempDir dir;
  auto fifo = dir.Path() / "TOLVAREK.LOG";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  bool exists = false;
  auto read = std::async(std::launch::async, [&] { return FileLines(fifo, &exists); });
  // A reader held in open() is let go by a writer, so a failing run still ends.
  bool waited = read.wait_for(std::chrono::seconds(30)) == std::future_status::timeout;
  // O_NONBLOCK keeps this open from hanging in its turn: with no reader on the FIFO it fails at
  // once. Without the release, read.get() would wait for ever.
  if (waited) ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
  EXPECT_FALSE(waited) << "FileLines waited for a writer on the FIFO";
  EXPECT_TRUE(read.get().empty());
  EXPECT_TRUE(exists);
}

TEST(TextLinesTest, HelpHtmlBecomesParagraphs) {
  // The line break inside the paragraph counts as a blank, and the list item is closed although it
  // has no end tag of its own.
  EXPECT_EQ(HtmlText("<h1>Help</h1><p>One &amp; two\nthree</p><ul><li>item</ul>"),
            "\nHelp\n\nOne & two three\n\n  * item\n");
}

// mark is the index of the marked letter in plain, not in text, and -1 when there is none; letter
// is in lower case, or 0.
struct MarkCase {
  const char* name;
  std::string text;
  std::string plain;
  int mark;
  char letter;
};

TEST(TemplateTextTest, MnemonicsAndTheirMarks) {
  // In "A&&B &Go" the pair shrinks to one character, which puts the G at index 4 of "A&B Go".
  const MarkCase cases[] = {
      {"first_letter", "&Start", "Start", 0, 's'},
      {"inside", "Cloc&k", "Clock", 4, 'k'},
      {"group_title", " &Event Command List ", " Event Command List ", 1, 'e'},
      {"double_ampersand_is_one", "A&&B &Go", "A&B Go", 4, 'g'},
      {"none", "Cancel", "Cancel", -1, 0},
      {"trailing_ampersand_kept", "Tom&", "Tom&", -1, 0},
  };
  for (const MarkCase& c : cases) {
    MarkedText m = SplitMnemonic(c.text);
    EXPECT_EQ(m.plain, c.plain) << c.name;
    EXPECT_EQ(m.mark, c.mark) << c.name;
    EXPECT_EQ(MnemonicLetter(c.text), c.letter) << c.name;
  }
}

TEST(TemplateTextTest, WhichStaticsWrapAndWhichTextsMustFit) {
  ControlTemplate two{ControlKind::Static, IdAdvisoryDetails, "x", {3, 15, 177, 17}, SS_LEFT};
  ControlTemplate one{ControlKind::Static, IdAdvisorySummary, "x", {3, 5, 177, 8}, SS_LEFT};
  ControlTemplate twelve{ControlKind::Static, IdClockTime, "x", {7, 43, 30, 12}, SS_CENTER};
  ControlTemplate boxed{
      ControlKind::Static, IdPendingCommand, "x", {3, 4, 140, 11}, SS_LEFT | WS_BORDER};
  ControlTemplate icon{ControlKind::Static, -1, "1", {77, 39, 16, 16}, SS_ICON};
  ControlTemplate button{ControlKind::PushButton, IdStart, "&Start", {5, 60, 48, 12}, 0};
  EXPECT_TRUE(Wraps(two));
  EXPECT_FALSE(Wraps(one));
  EXPECT_FALSE(Wraps(twelve)) << "a line and a half is one line";
  EXPECT_FALSE(Wraps(boxed));
  EXPECT_FALSE(Wraps(icon));
  EXPECT_TRUE(MustFit(one));
  EXPECT_TRUE(MustFit(twelve));
  EXPECT_FALSE(MustFit(two));
  EXPECT_FALSE(MustFit(boxed));
  EXPECT_FALSE(MustFit(icon));
  EXPECT_TRUE(MustFit(button));
  DialogTemplate t{1, "t", {0, 0, 100, 50}, 0, "", {button}};
  // "Start" and two cells of frame in 12 cells: fits; in 3 cells it takes 7/3 as much.
  auto need = [](const ControlTemplate&, const MarkedText& m) { return m.plain.size() + 2.0; };
  // 48 units at 0.25 cells each are 12 cells and the caption needs 7. The ratio stays at 1 rather
  // than 7/12, so spare room never asks for a narrower dialog.
  EXPECT_DOUBLE_EQ(WideningRatio(t, 0.25, need), 1.0);
  t.controls[0].rect.cx = 12;
  EXPECT_DOUBLE_EQ(WideningRatio(t, 0.25, need), 7.0 / 3);
}

}  // namespace
