/*
 * Checks the fixed table that links each export format to its code, its filter name and its file
 * extension, and that parsing a code accepts no near misses.
 */
#include "export/export_format.h"

#include <gtest/gtest.h>

namespace tarnwick::exporting {
namespace {

TEST(ExportFormat, CodesFiltersAndExtensions) {
  struct Case {
    const char* code;
    ExportFormat format;
    const char* filter;
    const char* extension;
  };
  const Case cases[] = {
      {"txt", ExportFormat::txt, "Text", "txt"},
      {"html", ExportFormat::html, "HTML", "html"},
      {"json", ExportFormat::json, "JSON", "json"},
      {"csv", ExportFormat::csv, "CSV", "csv"},
  };
  for (const Case& c : cases) {
    const auto format = parse_export_format(c.code);
    // Stops the test on an empty result, since the next line dereferences it.
    ASSERT_TRUE(format.has_value()) << c.code;
    EXPECT_EQ(*format, c.format) << c.code;
    EXPECT_EQ(filter_name(c.format), c.filter) << c.code;
    EXPECT_EQ(filter_extension(c.format), c.extension) << c.code;
  }
}

TEST(ExportFormat, OnlyTheExactLowerCaseCodesAreFormats) {
  using namespace std::string_literals;
  // The s suffix makes "txt\0" four characters long; without it the string would end at the NUL
  // and be the valid code "txt".
  const std::string rejected[] = {"TXT", "Txt", "HTML", "Json", "CSV", "xml", "", " txt", "txt ", "csv\n",
                                  "htm", "jsonl", "t", "txt\0"s, "Text"};
  for (const std::string& code : rejected) EXPECT_FALSE(parse_export_format(code).has_value()) << '"' << code << '"';
}

}  // namespace
}  // namespace tarnwick::exporting
