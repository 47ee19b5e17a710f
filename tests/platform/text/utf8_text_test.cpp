/*
 * Checks that UTF-8 text is measured in characters and cut, by character count or byte budget,
 * only between whole characters; the byte cut then gives the expected result for formatted output.
 */
#include "platform/text/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Cut {
  const char* name;
  std::string text;
  size_t chars;
  std::string prefix;
};

class Utf8PrefixTest : public ::testing::TestWithParam<Cut> {};

TEST_P(Utf8PrefixTest, CountsCharactersAndCutsBetweenThem) {
  const Cut& c = GetParam();
  EXPECT_EQ(std::string(Utf8Prefix(c.text, c.chars)), c.prefix);
  // At most, not equal: a shorter text comes back whole, as "calc" with a limit of 80 has length
  // 4.
  EXPECT_LE(Utf8Length(Utf8Prefix(c.text, c.chars)), c.chars);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8PrefixTest,
    ::testing::Values(Cut{"Ascii", "calc.exe", 4, "calc"}, Cut{"Shorter", "calc", 80, "calc"},
                      Cut{"Accented", "caf\xc3\xa9 cr\xc3\xa8me", 4, "caf\xc3\xa9"},
                      Cut{"Cyrillic", "\xd0\xbf\xd1\x80\xd0\xb8", 2, "\xd0\xbf\xd1\x80"},
                      Cut{"ThreeBytes", "\xe2\x82\xac\xe2\x82\xac", 1, "\xe2\x82\xac"},
                      Cut{"FourBytes", "a\xf0\x9f\x98\x80z", 2, "a\xf0\x9f\x98\x80"},
                      Cut{"Zero", "abc", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8TextTest, LengthCountsCharacters) {
  EXPECT_EQ(Utf8Length(""), 0u);
  EXPECT_EQ(Utf8Length("caf\xc3\xa9"), 4u);
  EXPECT_EQ(Utf8Length("\xd0\xbf\xd1\x80\xd0\xb8"), 3u);
  EXPECT_EQ(Utf8Length("a\xf0\x9f\x98\x80z"), 3u);
}

TEST(Utf8TextTest, FitInBytesEndsOnABoundary) {
  std::string s = "ab\xd0\xbf\xe2\x82\xac";  // a b, two bytes, three bytes
  EXPECT_EQ(std::string(Utf8Fit(s, 3)), "ab");
  EXPECT_EQ(std::string(Utf8Fit(s, 4)), "ab\xd0\xbf");
  // Six bytes would hold two of the last character's three, so it is dropped whole and four bytes
  // remain.
  EXPECT_EQ(std::string(Utf8Fit(s, 6)), "ab\xd0\xbf");
  EXPECT_EQ(std::string(Utf8Fit(s, 7)), s);
}

// A cut of every length keeps whole characters only.
TEST(Utf8TextTest, FormatTextNeverEndsInsideACharacter) {
  std::string word = "\xd0\x9f\xd1\x80\xd0\xb8\xe2\x82\xac\xf0\x9f\x98\x80x";
  // The word is 14 bytes: size 1 has room for the terminator alone, size 15 for everything.
  for (size_t size = 1; size <= word.size() + 1; ++size) {
    char out[32];
    int n = FormatText(out, size, "%s", word.c_str());
    // The untruncated length, 14 at every size, so it does not tell how much out holds.
    EXPECT_EQ(n, static_cast<int>(word.size()));
    std::string got = out;
    EXPECT_EQ(got, std::string(Utf8Fit(word, size - 1))) << size;
  }
}

}  // namespace
