/*
 * Tests the splitting of a command line into words by shell quoting rules, without running a shell
 * or expanding anything. Tables pair a line with its expected words, first for '#', then for
 * quotes and backslashes, then for lines that must be refused. The last test needs no expected
 * words, as it takes GLib's parser for the reference.
 */
#include "platform/os/command_line.h"

#include <glib.h>
#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

struct Case {
  const char* name;
  std::string line;
  Words words;
};

// A shell, and GLib's parser too, takes a '#' at the start of a word as the beginning of a
// comment. Here it must stay in the word, so these lines cannot be compared with GLib.
TEST(SplitCommandLine, HashIsAnOrdinaryCharacter) {
  const Case cases[] = {
      {"at a word's start", "rec a #b \"c d\"", {"rec", "a", "#b", "c d"}},
      {"alone", "rec # x", {"rec", "#", "x"}},
      {"starting the line", "#prog arg", {"#prog", "arg"}},
      {"inside a word", "rec a#b", {"rec", "a#b"}},
      {"in double quotes", "rec \"#b c\"", {"rec", "#b c"}},
      {"in single quotes", "rec '#' '# c'", {"rec", "#", "# c"}},
      {"after a backslash", "rec \\#b c", {"rec", "#b", "c"}},
      {"after a quoted word", "rec ''#b", {"rec", "#b"}},
      {"at the end", "rec a #", {"rec", "a", "#"}},
      {"before a line end", "rec #a\nb", {"rec", "#a", "b"}},
  };
  for (const Case& c : cases) {
    Words words;
    EXPECT_TRUE(SplitCommandLine(c.line, &words)) << c.name;
    EXPECT_EQ(words, c.words) << c.name;
  }
}

// Inside double quotes a backslash escapes only a few characters: \" becomes a quote, but \n stays
// a backslash and an n. Before a line end it vanishes together with the line end, so "a\", line
// end, "b" is the one word "ab".
TEST(SplitCommandLine, QuotesAndBackslashes) {
  const Case cases[] = {
      {"blanks and tabs separate", "  a\t b  c ", {"a", "b", "c"}},
      {"a line end separates", "a\nb", {"a", "b"}},
      {"single quotes keep everything", "a 'b \\\" $HOME'", {"a", "b \\\" $HOME"}},
      {"double quotes group", "a \"b  c\"", {"a", "b  c"}},
      {"escapes in double quotes", "a \"\\\" \\\\ \\` \\$\"", {"a", "\" \\ ` $"}},
      {"other backslashes stay in double quotes", "a \"\\n\\x\"", {"a", "\\n\\x"}},
      {"backslash outside quotes", "a\\ b \\\\ \\'", {"a b", "\\", "'"}},
      {"backslash joins lines", "a\\\nb \\\n c", {"ab", "c"}},
      {"quotes join a word", "a'b'\"c\"d", {"abcd"}},
      {"empty quotes are a word", "a '' \"\"", {"a", "", ""}},
      {"no expansion", "ls ~ $HOME *.txt `id`", {"ls", "~", "$HOME", "*.txt", "`id`"}},
      {"a CR is no blank", "a\rb", {"a\rb"}},
  };
  for (const Case& c : cases) {
    Words words;
    EXPECT_TRUE(SplitCommandLine(c.line, &words)) << c.name;
    EXPECT_EQ(words, c.words) << c.name;
  }
}

TEST(SplitCommandLine, RefusesWhatHasNoWordsOrEndsInsideAQuote) {
  // The line with a NUL is given its length of 6, because a string built from the bare literal
  // would end at the NUL and be the valid "ls a".
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"blanks only", " \t\n"},
      {"a backslash before a line end only", "\\\n"},
      {"unclosed double quote", "ls \"a"},
      {"unclosed single quote", "ls 'a"},
      {"escaped closing quote", "ls \"a\\\""},
      {"backslash at the end", "ls a\\"},
      {"a NUL", std::string("ls a\0b", 6)},
  };
  for (const auto& [name, line] : cases) {
    // Filled beforehand to show that a refusal empties the list, so a caller never sees words from
    // an earlier line.
    Words words = {"left over"};
    EXPECT_FALSE(SplitCommandLine(line, &words)) << name;
    EXPECT_TRUE(words.empty()) << name;
  }
}

// Without a '#' the line splits as GLib's shell parser splits it.
TEST(SplitCommandLine, AgreesWithGlibWhereNoHashIsInvolved) {
  // Lines that GLib refuses are included, such as an open quote, so the two must agree on failures
  // as well.
  const char* lines[] = {
      "a b c",   "'a b'\"c d\"e", "\"a\\\"b\"", "a\\ b",    "a\\\nb",    "\"a\\\nb\"",
      "'a\\'",   "\"\\x\\\\\"",   "x '' y",     " \t lead", "a\"b\"'c'", "\"unclosed",
      "trail\\", "'$HOME' ~",     "\"`x`\"",    "\n\n",     "a\tb\nc",   "\\\\\\\"",
  };
  for (const char* line : lines) {
    gint argc = 0;
    gchar** parts = nullptr;
    bool glibOk = g_shell_parse_argv(line, &argc, &parts, nullptr);
    Words glib;
    // Only on success does parts hold argc strings. Otherwise it is still null, which g_strfreev
    // accepts, and the expected list stays empty.
    if (glibOk) glib.assign(parts, parts + argc);
    g_strfreev(parts);
    Words ours;
    EXPECT_EQ(SplitCommandLine(line, &ours), glibOk) << line;
    EXPECT_EQ(ours, glib) << line;
  }
}

}  // namespace
