// Names as the messages on standard error quote them. tests/cli/checksum_lists.test.py holds the
// same names against sha256sum itself; here are the forms it cannot show.

#include "cli/shell_quoting.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace tarnwick::cli {
namespace {

struct Quoting {
  std::string_view name;
  std::string_view when_needed;
  std::string_view always;
};

TEST(ShellQuoting, QuotesWhatAShellOrATerminalWouldReadOtherwise) {
  const Quoting cases[] = {
      {"ubuntu.iso", "ubuntu.iso", "'ubuntu.iso'"},
      {"Gr\xc3\xbc\xc3\x9f" "e/@x_1+2,3%", "Gr\xc3\xbc\xc3\x9f" "e/@x_1+2,3%", "'Gr\xc3\xbc\xc3\x9f" "e/@x_1+2,3%'"},
      {"", "''", "''"},
      {"with space", "'with space'", "'with space'"},
      {"a:b", "'a:b'", "'a:b'"},
      {"gone\x1b[1A", "'gone'$'\\033''[1A'", "'gone'$'\\033''[1A'"},
      {"\x1b[2J", "''$'\\033''[2J'", "''$'\\033''[2J'"},
      {"a\n", "'a'$'\\n'", "'a'$'\\n'"},
      {"\a\b\f\r\t\v", "''$'\\a\\b\\f\\r\\t\\v'", "''$'\\a\\b\\f\\r\\t\\v'"},
      {"it's", "\"it's\"", "\"it's\""},
      {"it's $5", "'it'\\''s $5'", "'it'\\''s $5'"},
      // After $'...', an apostrophe closes it as it closes '...'.
      {"a\n'b", "'a'$'\\n'\\''b'", "'a'$'\\n'\\''b'"},
      {"#1", "'#1'", "'#1'"},
      {"x#", "x#", "'x#'"},
      {"~x", "'~x'", "'~x'"},
      {"{", "'{'", "'{'"},
      {"{}", "{}", "'{}'"},
      // Bytes that are not UTF-8, an overlong form, a surrogate, a C1 control (CSI), U+2028.
      {"\xff-x", "''$'\\377''-x'", "''$'\\377''-x'"},
      {"\xc0\xaf", "''$'\\300\\257'", "''$'\\300\\257'"},
      {"\xed\xa0\x80", "''$'\\355\\240\\200'", "''$'\\355\\240\\200'"},
      {"c1\xc2\x9b", "'c1'$'\\302\\233'", "'c1'$'\\302\\233'"},
      {"\xe2\x80\xa8", "''$'\\342\\200\\250'", "''$'\\342\\200\\250'"},
      {"\x7f", "''$'\\177'", "''$'\\177'"},
  };
  for (const Quoting& c : cases) {
    EXPECT_EQ(quoted_name(c.name), c.when_needed) << c.name;
    EXPECT_EQ(quoted_always(c.name), c.always) << c.name;
  }
}

// Whether the text is UTF-8 without a control character of C0 (ESC among them), DEL or C1.
bool holds_no_control(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7f) return false;
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xc0) != 0x80) return false;
    }
    if (lead == 0xc2 && byte(i + 1) < 0xa0) return false;  // U+0080 to U+009F
    i += length;
  }
  return true;
}

// Whatever the name, what is printed is UTF-8 without a control character.
TEST(ShellQuoting, NoByteOfAnyNameReachesTheTerminalAsAControl) {
  for (int first = 0; first < 256; ++first) {
    for (const char second : {'\0', 'a', '\x1b', '\x80', '\x9b', '\xbf'}) {
      std::string name(1, static_cast<char>(first));
      if (second != '\0') name.push_back(second);
      for (const std::string& shown : {quoted_name(name), quoted_always(name), printable_text(name)}) {
        EXPECT_TRUE(holds_no_control(shown)) << ::testing::PrintToString(shown);
      }
    }
  }
}

// Sentences that quote outside text keep their words and spell out only what a terminal would obey.
TEST(ShellQuoting, PrintableTextSpellsOutOnlyControls) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"line 3 is \"-----END PGP SIGNATURE-----\"", "line 3 is \"-----END PGP SIGNATURE-----\""},
      {"its key is for \"\x1b[2J\"", "its key is for \"\\033[2J\""},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {"Gr\xc3\xbc\xc3\x9f" "e \xff \xc2\x9b", "Gr\xc3\xbc\xc3\x9f" "e \\377 \\302\\233"},
      {"", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(printable_text(text), shown) << text;
}

}  // namespace
}  // namespace tarnwick::cli
