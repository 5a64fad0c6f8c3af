/*
 * Pins the exact bytes that render_export returns for the same records as plain text, CSV, JSON
 * and HTML. One shared sample feeds the test of each format, so its awkward records show how each
 * escapes, quotes or leaves alone the same characters. JSON is tested further: single escapes, a
 * round trip through the JSON reader, and the RenderError thrown for text that is not UTF-8. HTML
 * is checked as html_head, one row per record and html_tail, with the two fixed parts pinned in a
 * test of their own.
 */
#include "export/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "wire/hash_result_json.h"

namespace tarnwick::exporting {
namespace {

using hasher::HashResult;

// A plain record, a type with a comma, a type with every HTML-special character, a non-ASCII
// type, and a hash that HTML must escape too.
const std::vector<HashResult> sample = {
    {"SHA-256", "e3b0c442"},
    {"CRC-32, gzip", "cbf43926"},
    {"<A&B> 'q' \"d\"", "ff"},
    {"BLAKE3 \xc3\xbc\xe2\x82\xac", "af13"},
    {"x", "a<b"},
};

TEST(Render, Text) {
  EXPECT_EQ(render_export(ExportFormat::txt, sample),
            "SHA-256: e3b0c442\n"
            "CRC-32, gzip: cbf43926\n"
            "<A&B> 'q' \"d\": ff\n"
            "BLAKE3 \xc3\xbc\xe2\x82\xac: af13\n"
            "x: a<b\n");
  EXPECT_EQ(render_export(ExportFormat::txt, {}), "");
}

TEST(Render, Csv) {
  EXPECT_EQ(render_export(ExportFormat::csv, sample),
            "SHA-256,e3b0c442\n"
            "\"CRC-32, gzip\",cbf43926\n"
            "\"<A&B> 'q' \"\"d\"\"\",ff\n"
            "BLAKE3 \xc3\xbc\xe2\x82\xac,af13\n"
            "x,a<b\n");
  // There is no header row, so an empty list renders as nothing at all.
  EXPECT_EQ(render_export(ExportFormat::csv, {}), "");
}

// Each field is tried in both columns, so quoting cannot hold for the type and be forgotten for
// the hash. A field that needs quoting is wrapped in double quotes and each quote inside it is
// doubled: the 8 characters of say "hi" become 12, two for the wrapping and two for the doubling.
// Spaces, semicolons and tabs stay as they are and do not cause quoting.
TEST(Render, CsvQuotesOnlyCommaQuoteCarriageReturnAndLineFeed) {
  struct Case {
    std::string field;
    std::string written;
  };
  const Case cases[] = {
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"a\rb", "\"a\rb\""},
      {"a\nb", "\"a\nb\""},
      {"a\r\n\"b,", "\"a\r\n\"\"b,\""},
      {"", ""},
      {" padded ", " padded "},
      {"semi;colon\ttab", "semi;colon\ttab"},
      {"it's", "it's"},
      {"\xc3\xa9\xe2\x80\x9c", "\xc3\xa9\xe2\x80\x9c"},  // a typographic quote is not a double quote
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render_export(ExportFormat::csv, {{c.field, "00"}}), c.written + ",00\n") << "type " << c.field;
    EXPECT_EQ(render_export(ExportFormat::csv, {{"T", c.field}}), "T," + c.written + "\n") << "hash " << c.field;
  }
}

TEST(Render, Json) {
  EXPECT_EQ(render_export(ExportFormat::json, sample),
            "[\n"
            "  {\n"
            "    \"type\": \"SHA-256\",\n"
            "    \"hash\": \"e3b0c442\"\n"
            "  },\n"
            "  {\n"
            "    \"type\": \"CRC-32, gzip\",\n"
            "    \"hash\": \"cbf43926\"\n"
            "  },\n"
            "  {\n"
            "    \"type\": \"<A&B> 'q' \\\"d\\\"\",\n"
            "    \"hash\": \"ff\"\n"
            "  },\n"
            "  {\n"
            "    \"type\": \"BLAKE3 \xc3\xbc\xe2\x82\xac\",\n"
            "    \"hash\": \"af13\"\n"
            "  },\n"
            "  {\n"
            "    \"type\": \"x\",\n"
            "    \"hash\": \"a<b\"\n"
            "  }\n"
            "]\n");
  // Unlike text and CSV, an empty JSON export is not an empty file: it must still parse, so it is
  // an empty array and a line feed.
  EXPECT_EQ(render_export(ExportFormat::json, {}), "[]\n");
  EXPECT_EQ(render_export(ExportFormat::json, {{"MD5", "d41d"}}),
            "[\n  {\n    \"type\": \"MD5\",\n    \"hash\": \"d41d\"\n  }\n]\n");
}

TEST(Render, JsonStringEscaping) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::string literal;
  };
  const Case cases[] = {
      {"a\"b", R"("a\"b")"},
      {"a\\b", R"("a\\b")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {"\0\x01\x1f"s, R"("\u0000\u0001\u001f")"},
      {"\x0b\x1a\x1b", R"("\u000b\u001a\u001b")"},  // hexadecimal digits in lower case
      {"\x7f", "\"\x7f\""},                          // DEL is not below U+0020
      {"a/b", R"("a/b")"},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
      {"\xe2\x80\xa8", "\"\xe2\x80\xa8\""},  // U+2028 stays raw too
  };
  for (const Case& c : cases) {
    const std::string expected = "[\n  {\n    \"type\": " + c.literal + ",\n    \"hash\": " + c.literal + "\n  }\n]\n";
    EXPECT_EQ(render_export(ExportFormat::json, {{c.text, c.text}}), expected) << testing::PrintToString(c.text);
  }
}

TEST(Render, JsonReadsBackAsTheSameStrings) {
  // Every byte below 0x80 in one type, and the sample: the JSON reader must give back exactly
  // what went in, in order.
  std::string all_ascii;
  for (int byte = 0; byte < 0x80; ++byte) all_ascii += static_cast<char>(byte);
  std::vector<HashResult> results = sample;
  results.push_back({all_ascii, "\\" + all_ascii});
  const Json parsed = Json::parse(render_export(ExportFormat::json, results));
  EXPECT_EQ(parsed, hasher::to_json(results));
}

TEST(Render, JsonRefusesTextThatIsNotUtf8) {
  struct Case {
    std::vector<HashResult> results;
    const char* error;
  };
  // The index counts bytes from the start of the field and names the first byte of the bad
  // sequence; records count from 0. In "ab\xc3" the lead byte at index 2 has no continuation. The
  // bytes ed a0 80 have the shape of a three-byte sequence but encode a surrogate, which UTF-8
  // forbids, so index 0 is reported.
  const Case cases[] = {
      {{{"\xff", "00"}}, "Failed to serialize JSON: invalid UTF-8 byte at index 0 of record 0's type"},
      {{{"MD5", "00"}, {"SHA-1", "ab\xc3"}}, "Failed to serialize JSON: invalid UTF-8 byte at index 2 of record 1's hash"},
      {{{"\xed\xa0\x80", "00"}}, "Failed to serialize JSON: invalid UTF-8 byte at index 0 of record 0's type"},
  };
  for (const Case& c : cases) {
    try {
      (void)render_export(ExportFormat::json, c.results);
      // Reached only if nothing was thrown; without it a call that returned normally would pass
      // unnoticed.
      ADD_FAILURE() << "rendered " << c.error;
    } catch (const RenderError& error) {
      EXPECT_STREQ(error.what(), c.error);
    }
  }
}

TEST(Render, HtmlHeadAndTail) {
  // Size, line count, start and end together stand in for a full copy of the head, so an edit to
  // it usually means new numbers here. The tail is short enough to compare whole: 9 + 9 + 8 + 8 =
  // 34 bytes.
  EXPECT_EQ(html_head().size(), 567u);
  EXPECT_EQ(std::count(html_head().begin(), html_head().end(), '\n'), 21);
  EXPECT_TRUE(html_head().starts_with("<!doctype html>\n<html lang=\"en\">\n"));
  EXPECT_TRUE(html_head().ends_with("<tr><th>Algorithm</th><th>Hash</th></tr>\n</thead>\n<tbody>\n"));
  EXPECT_EQ(html_tail(), "</tbody>\n</table>\n</body>\n</html>\n");
  EXPECT_EQ(html_tail().size(), 34u);
}

TEST(Render, Html) {
  const std::string rows =
      "      <tr><td>SHA-256</td><td><code>e3b0c442</code></td></tr>\n"
      "      <tr><td>CRC-32, gzip</td><td><code>cbf43926</code></td></tr>\n"
      "      <tr><td>&lt;A&amp;B&gt; &#39;q&#39; &quot;d&quot;</td><td><code>ff</code></td></tr>\n"
      "      <tr><td>BLAKE3 \xc3\xbc\xe2\x82\xac</td><td><code>af13</code></td></tr>\n"
      "      <tr><td>x</td><td><code>a&lt;b</code></td></tr>\n";
  EXPECT_EQ(render_export(ExportFormat::html, sample), std::string(html_head()) + rows + std::string(html_tail()));
  EXPECT_EQ(render_export(ExportFormat::html, {}), std::string(html_head()) + std::string(html_tail()));
  // Already-escaped text is escaped again, so it shows as typed.
  EXPECT_EQ(render_export(ExportFormat::html, {{"&amp;", "&#39;"}}),
            std::string(html_head()) + "      <tr><td>&amp;amp;</td><td><code>&amp;#39;</code></td></tr>\n" +
                std::string(html_tail()));
}

TEST(Render, NoFormatAddsCarriageReturnsOrByteOrderMark) {
  for (const ExportFormat format : {ExportFormat::txt, ExportFormat::html, ExportFormat::json, ExportFormat::csv}) {
    const std::string content = render_export(format, sample);
    // The sample has no carriage return of its own, so one found here could only come from the
    // renderer.
    EXPECT_EQ(content.find('\r'), std::string::npos) << filter_name(format);
    EXPECT_FALSE(content.starts_with("\xef\xbb\xbf")) << filter_name(format);
    EXPECT_TRUE(content.ends_with('\n')) << filter_name(format);
  }
}

}  // namespace
}  // namespace tarnwick::exporting
