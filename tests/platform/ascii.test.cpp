// Letter case in ASCII: every byte value, and the comparisons made of it.

#include "platform/ascii.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tarnwick::platform {
namespace {

// Only the 26 letters change, each to its other case; every other byte stays.
TEST(Ascii, OnlyTheLettersChangeCase) {
  for (int value = 0; value < 256; ++value) {
    const char c = static_cast<char>(value);
    const bool upper = value >= 'A' && value <= 'Z';
    const bool lower = value >= 'a' && value <= 'z';
    EXPECT_EQ(ascii_lower(c), upper ? static_cast<char>(value + 32) : c) << value;
    EXPECT_EQ(ascii_upper(c), lower ? static_cast<char>(value - 32) : c) << value;
  }
}

TEST(Ascii, ComparisonsIgnoreTheCaseOfLettersOnly) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool equal;
  };
  const std::vector<Case> cases{
      {"file", "FILE", true},
      {"LocalHost", "localhost", true},
      {"ABCDEF0123", "abcdef0123", true},
      {"", "", true},
      {"file", "files", false},
      {"file", "fild", false},
      // Not letters: '@' and '`' are 'A' - 1 and 'a' - 1, '[' and '{' follow 'Z' and 'z'.
      {"@", "`", false},
      {"[", "{", false},
      // Bytes beyond ASCII are compared as they are: "É" is not "é".
      {"\xC3\x89", "\xC3\xA9", false},
      {"caf\xC3\xA9", "CAF\xC3\xA9", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(equals_ignoring_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(equals_ignoring_case(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
  EXPECT_TRUE(starts_with_ignoring_case("HTTPS://example.org", "https://"));
  EXPECT_TRUE(starts_with_ignoring_case("mailto:", "MAILTO:"));
  EXPECT_FALSE(starts_with_ignoring_case("http:", "https://"));
  EXPECT_FALSE(starts_with_ignoring_case("xhttps://", "https://"));
  EXPECT_TRUE(ends_with_ignoring_case("SHA256SUMS.GPG", ".gpg"));
  EXPECT_TRUE(ends_with_ignoring_case(".gpg", ".GPG"));
  EXPECT_FALSE(ends_with_ignoring_case("gpg", ".gpg"));
  EXPECT_FALSE(ends_with_ignoring_case("SHA256SUMS.gpg.txt", ".gpg"));
}

}  // namespace
}  // namespace tarnwick::platform
