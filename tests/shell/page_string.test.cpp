#include "shell/page_string.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarnwick::shell {
namespace {

TEST(PageString, CountsUtf16CodeUnitsOfUtf8) {
  struct Case {
    std::string utf8;
    std::size_t units;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {std::string("a\0b", 3), 3},         // U+0000 is a character like any other
      {"caf\xC3\xA9", 4},                  // two-byte sequence: one unit
      {"\xE6\x9D\xB1\xE4\xBA\xAC", 2},     // three-byte sequences: one unit each
      {"\xF0\x9F\x98\x80", 2},             // above U+FFFF: a surrogate pair
      {"x\xF0\x9F\x98\x80y\xC2\xBD", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(utf16_length(c.utf8), c.units) << c.utf8;
}

// What WebKit hands over for page strings, and what the page's string was: WebKit stops at a
// lone surrogate, so "a\ud800b" (3 units) arrives as "a".
TEST(PageString, RefusesATextCutShortAtALoneSurrogate) {
  struct Case {
    const char* page;  // as the page would write it
    std::string utf8;
    std::size_t page_length;
    std::optional<std::string> refusal;
  };
  const Case cases[] = {
      {"a\\ud800b", "a", 3, "the text has a lone surrogate at code unit 1, which has no UTF-8 form"},
      {"ab\\udc00", "ab", 3, "the text has a lone surrogate at code unit 2, which has no UTF-8 form"},
      {"\\ud800", "", 1, "the text has a lone surrogate at code unit 0, which has no UTF-8 form"},
      {"\\ud83d\\ude00\\ud83d", "\xF0\x9F\x98\x80", 3,
       "the text has a lone surrogate at code unit 2, which has no UTF-8 form"},
      {"\\ud83d\\ude00x", "\xF0\x9F\x98\x80x", 3, std::nullopt},
      {"a\\u0000b", std::string("a\0b", 3), 3, std::nullopt},
      {"", "", 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(check_whole(c.utf8, c.page_length), c.refusal) << c.page;
}

}  // namespace
}  // namespace tarnwick::shell
