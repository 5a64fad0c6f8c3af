#include "export/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::exporting {
namespace {

TEST(Utf8, FirstInvalidByte) {
  struct Case {
    std::string text;
    std::optional<std::size_t> invalid_at;
  };
  const Case cases[] = {
      {"", std::nullopt},
      {"SHA-256", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
      {"\xc3\xa9", std::nullopt},                          // U+00E9
      {"\xe2\x82\xac", std::nullopt},                      // U+20AC
      {"\xef\xbf\xbf", std::nullopt},                      // U+FFFF
      {"\xf0\x9f\x98\x80", std::nullopt},                  // U+1F600
      {"\xf4\x8f\xbf\xbf", std::nullopt},                  // U+10FFFF, the last code point
      {"\x80", 0},                                         // lone continuation byte
      {"ab\xff", 2},                                       // never valid
      {"\xc0\xaf", 0},                                     // overlong '/'
      {"\xc1\xbf", 0},                                     // overlong
      {"\xe0\x9f\xbf", 0},                                 // overlong below U+0800
      {"\xf0\x8f\xbf\xbf", 0},                             // overlong below U+10000
      {"x\xed\xa0\x80", 1},                                // surrogate U+D800
      {"\xed\xbf\xbf", 0},                                 // surrogate U+DFFF
      {"\xed\x9f\xbf", std::nullopt},                      // U+D7FF, just below the surrogates
      {"\xf4\x90\x80\x80", 0},                             // above U+10FFFF
      {"\xf5\x80\x80\x80", 0},                             // lead byte out of range
      {"\xc3", 0},                                         // truncated at the end
      {"ok\xe2\x82", 2},                                   // truncated at the end
      {"\xe2\x28\xa1", 0},                                 // bad second byte
      {"\xf0\x9f\x98\x28", 0},                             // bad fourth byte
      {"\xc3\xa9\xc3", 2},                                 // valid, then truncated
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first_invalid_utf8_byte(c.text), c.invalid_at) << ::testing::PrintToString(c.text);
    EXPECT_EQ(is_valid_utf8(c.text), !c.invalid_at.has_value()) << ::testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace tarnwick::exporting
