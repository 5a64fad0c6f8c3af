#include "wire/path_text.h"

#include <gtest/gtest.h>

namespace tarnwick::wire {
namespace {

TEST(PathText, UTF8PathsTravelAsThemselvesAndOthersAsBase64) {
  struct Case {
    std::string path;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"/home/ada/ubuntu.iso", "/home/ada/ubuntu.iso", "/home/ada/ubuntu.iso"},
      {"/tmp/gr\xC3\xBC\xC3\x9F \xE6\x97\xA5.txt", "/tmp/gr\xC3\xBC\xC3\x9F \xE6\x97\xA5.txt",
       "/tmp/gr\xC3\xBC\xC3\x9F \xE6\x97\xA5.txt"},
      {"", "", ""},
      // base64 of "/tmp/\xFF" and of names one and two bytes longer, for each padding.
      {"/tmp/\xFF", std::string(1, '\0') + "L3RtcC//", "/tmp/\xEF\xBF\xBD"},
      {"/tmp/\xFFx", std::string(1, '\0') + "L3RtcC//eA==", "/tmp/\xEF\xBF\xBDx"},
      {"/tmp/\xFFxy", std::string(1, '\0') + "L3RtcC//eHk=", "/tmp/\xEF\xBF\xBDxy"},
      // A lone continuation byte, an overlong "/" and an encoded surrogate are not UTF-8 either.
      {"a\x80z", std::string(1, '\0') + "YYB6", "a\xEF\xBF\xBDz"},
      {"\xC0\xAF", std::string(1, '\0') + "wK8=", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80", std::string(1, '\0') + "7aCA", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(path_to_text(c.path), c.text);
    EXPECT_EQ(path_from_text(c.text), c.path);
    EXPECT_EQ(display_name(c.path), c.shown);
  }
}

TEST(PathText, AMarkedTextThatIsNotBase64StandsForNoPath) {
  for (const std::string rest : {"L3RtcC/", "L3Rt=C//", "L3RtcC/=/", "====", "L3RtcC//eA=", "ab\xFF="}) {
    EXPECT_FALSE(path_from_text(std::string(1, '\0') + rest)) << rest;
  }
  EXPECT_EQ(path_from_text(std::string(1, '\0')), "");
}

}  // namespace
}  // namespace tarnwick::wire
