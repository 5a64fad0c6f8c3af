/*
 * Checks how the answer of a save dialog, an absolute path or a file URI, becomes the local path
 * an export writes to, or an error text. A name without an extension is given one, which can turn
 * the answer into a file the dialog never asked about; the choice then looks that file up and
 * requests a confirmation if it exists. The chosen path is later passed to the export, which
 * completes names by the same rule, so completing a finished name must change nothing. Existence
 * comes from a callback, so no real files are needed.
 */
#include "export/export_path.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnwick::exporting {
namespace {

// The path's UTF-8 (its bytes on Linux).
std::string utf8_of(const std::filesystem::path& path) {
#ifdef _WIN32
  // In C++20 u8string holds char8_t, a type distinct from char, so the bytes are copied over one
  // by one.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
#else
  return path.string();
#endif
}

TEST(ExportPath, LocalPathsAndFileUris) {
  struct Case {
    std::string answer;
    ExportFormat format;
    std::string path;
  };
  // The last dot of the last path component decides. One at the very start does not count, so
  // ".hashes" gains ".txt", but in "..hashes" the last dot is the second character and the name is
  // kept. A trailing dot, as in "report.", also counts as an extension. In URIs an empty host and
  // localhost in any letter case are local, and escapes are decoded before the extension is
  // judged: %E2%82%ac becomes three bytes, then ".html" is added.
  const Case cases[] = {
      {"/home/ada/report.csv", ExportFormat::csv, "/home/ada/report.csv"},
      {"/home/ada/report", ExportFormat::csv, "/home/ada/report.csv"},
      {"/home/ada/report", ExportFormat::html, "/home/ada/report.html"},
      {"/home/ada/report.txt", ExportFormat::csv, "/home/ada/report.txt"},  // any extension is kept
      {"/home/ada/report.tar.gz", ExportFormat::json, "/home/ada/report.tar.gz"},
      {"/home/ada/report.", ExportFormat::json, "/home/ada/report."},
      {"/home/ada/.hashes", ExportFormat::txt, "/home/ada/.hashes.txt"},  // a leading dot is no extension
      {"/home/ada/..hashes", ExportFormat::txt, "/home/ada/..hashes"},
      {"/home/ada/v1.2/report", ExportFormat::csv, "/home/ada/v1.2/report.csv"},  // dots in folders don't count
      {"/x", ExportFormat::json, "/x.json"},
#ifndef _WIN32
      {"/tmp/\xff", ExportFormat::txt, "/tmp/\xff.txt"},  // file names are bytes
#endif
      {"file:///home/ada/My%20Report.csv", ExportFormat::csv, "/home/ada/My Report.csv"},
      {"file:///tmp/%E2%82%ac", ExportFormat::html, "/tmp/\xe2\x82\xac.html"},
      {"file:///tmp/%25.csv", ExportFormat::csv, "/tmp/%.csv"},
      {"file://localhost/tmp/out", ExportFormat::txt, "/tmp/out.txt"},
      {"FILE://LocalHost/tmp/out.txt", ExportFormat::txt, "/tmp/out.txt"},
      {"file:/tmp/out.txt", ExportFormat::txt, "/tmp/out.txt"},
      {"file:///tmp/raw\xc3\xa9.csv", ExportFormat::csv, "/tmp/raw\xc3\xa9.csv"},
  };
  for (const Case& c : cases) {
    const ExportPath result = export_path_from_dialog(c.answer, c.format);
    // An assertion, because the next line dereferences the path.
    ASSERT_TRUE(result.path.has_value()) << c.answer << ": " << result.error;
    EXPECT_EQ(utf8_of(*result.path), c.path) << c.answer;
    EXPECT_EQ(result.error, "") << c.answer;
  }
}

TEST(ExportPath, AnswersThatAreNoLocalFile) {
  using namespace std::string_literals;
  struct Case {
    std::string answer;
    std::string error;
  };
  // The s suffix keeps the bytes after an embedded NUL, where a plain literal would end at it and
  // give the valid path "/tmp/a". An escaped slash is refused because decoding would add a folder
  // level: a%2Fb.csv would become b.csv inside a. An escape cut short, such as %4 or a final %, is
  // an error and is not taken literally. Schemes are recognised before the check for an absolute
  // path, so an sftp answer gets its own message.
  const Case cases[] = {
      {"", "Invalid export path: empty path"},
      {"report.csv", "Invalid export path: 'report.csv' is not an absolute path"},
      {"./report.csv", "Invalid export path: './report.csv' is not an absolute path"},
      {"/tmp/a\0b"s, "Invalid export path: path contains a NUL byte"},
      {"sftp://host/tmp/a.csv", "Invalid export path: 'sftp' URIs do not name local files"},
      {"smb://server/share/a.csv", "Invalid export path: 'smb' URIs do not name local files"},
      {"https://example.com/a.csv", "Invalid export path: 'https' URIs do not name local files"},
      {"file://server/tmp/a.csv", "Invalid export path: file URI on another host 'server'"},
      {"file://server", "Invalid export path: file URI on another host 'server'"},
      {"file://", "Invalid export path: file URI without an absolute path"},
      {"file:", "Invalid export path: file URI without an absolute path"},
      {"file:tmp/a.csv", "Invalid export path: file URI without an absolute path"},
      {"file:///tmp/a.csv?x=1", "Invalid export path: file URI with a query or fragment"},
      {"file:///tmp/a.csv#top", "Invalid export path: file URI with a query or fragment"},
      {"file:///tmp/a%2Fb.csv", "Invalid export path: file URI escapes a '/' or a NUL byte"},
      {"file:///tmp/a%2f..%2fb", "Invalid export path: file URI escapes a '/' or a NUL byte"},
      {"file:///tmp/a%00.csv", "Invalid export path: file URI escapes a '/' or a NUL byte"},
      {"file:///tmp/a%zz.csv", "Invalid export path: bad percent escape in file URI"},
      {"file:///tmp/a%4", "Invalid export path: bad percent escape in file URI"},
      {"file:///tmp/a%", "Invalid export path: bad percent escape in file URI"},
      {"/", "Invalid export path: '/' names a folder, not a file"},
      {"/tmp/", "Invalid export path: '/tmp/' names a folder, not a file"},
      {"/tmp/.", "Invalid export path: '/tmp/.' names a folder, not a file"},
      {"/tmp/..", "Invalid export path: '/tmp/..' names a folder, not a file"},
      {"file:///tmp/", "Invalid export path: '/tmp/' names a folder, not a file"},
#ifdef _WIN32
      {"/tmp/\xff", "Invalid export path: '/tmp/\xff.csv' is not UTF-8"},  // Windows names are UTF-16
#endif
  };
  for (const Case& c : cases) {
    const ExportPath result = export_path_from_dialog(c.answer, ExportFormat::csv);
    // The streamed part is evaluated only when the expectation fails, which is when the path has a
    // value, so the dereference is valid. PrintToString makes an embedded NUL visible.
    EXPECT_FALSE(result.path.has_value()) << testing::PrintToString(c.answer) << " gave " << utf8_of(*result.path);
    EXPECT_EQ(result.error, c.error) << testing::PrintToString(c.answer);
  }
}

TEST(ExportPath, FileNameGetsTheExtensionOnlyWhenItHasNone) {
  struct Case {
    std::string name;
    std::string extension;
    std::string expected;
  };
  const Case cases[] = {
      {"Tarnwick-Export-2026-03-07.csv", "csv", "Tarnwick-Export-2026-03-07.csv"},  // the page's suggestion
      {"hashes", "csv", "hashes.csv"},
      {"hashes", "html", "hashes.html"},
      {"hashes.txt", "csv", "hashes.txt"},
      {"hashes.", "json", "hashes."},
      {".hashes", "txt", ".hashes.txt"},
      {"..hashes", "txt", "..hashes"},
      {"a", "json", "a.json"},
      {"\xff", "txt", "\xff.txt"},
  };
  for (const Case& c : cases) {
    // The extension is passed without its dot, and one that is already there wins even if it
    // differs: "hashes.txt" with "csv" stays as it is.
    EXPECT_EQ(export_file_name(c.name, c.extension), c.expected) << c.name;
    // Adding it once is enough: the completed name is complete.
    EXPECT_EQ(export_file_name(c.expected, c.extension), c.expected) << c.name;
  }
}

TEST(ExportPath, AskedBeforeReplacingAFileTheDialogDidNotConfirm) {
  // Holds both "report" and "report.csv", so the first row can tell a question about the completed
  // name from one about the accepted name. "report.html" is absent, so the same answer saved as
  // HTML needs no question.
  const std::set<std::string> existing{"/home/ada/report.csv", "/home/ada/report", "/home/ada/old.txt",
                                       "/home/ada/.hashes.txt", "/home/ada/v1.2/report.csv"};
  struct Case {
    std::string accepted;
    ExportFormat format;
    std::string path;
    bool confirm;
  };
  // Confirmation needs two things at once: the name was changed by adding an extension, and the
  // changed name exists. "old.txt" exists but is unchanged, so the answer is false; ".hashes"
  // becomes ".hashes.txt", which exists, so it is true.
  const Case cases[] = {
      {"/home/ada/report", ExportFormat::csv, "/home/ada/report.csv", true},  // the dialog confirmed "report" only
      {"/home/ada/report", ExportFormat::html, "/home/ada/report.html", false},
      {"/home/ada/new", ExportFormat::csv, "/home/ada/new.csv", false},
      {"/home/ada/report.csv", ExportFormat::csv, "/home/ada/report.csv", false},  // the dialog asked itself
      {"/home/ada/old.txt", ExportFormat::csv, "/home/ada/old.txt", false},
      {"/home/ada/.hashes", ExportFormat::txt, "/home/ada/.hashes.txt", true},
      {"/home/ada/v1.2/report", ExportFormat::csv, "/home/ada/v1.2/report.csv", true},
      {"/home/ada/v1.2/report", ExportFormat::json, "/home/ada/v1.2/report.json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accepted);
    // Declared inside the loop so that lookups from one row do not count in the next.
    std::vector<std::string> asked;
    const auto exists = [&](const std::string& path) {
      asked.push_back(path);
      return existing.count(path) != 0;
    };
    // The choice takes the extension as text while the export takes the format, so
    // filter_extension has to yield the same extension that the export would add.
    const SaveDialogChoice choice = choose_export_file(c.accepted, filter_extension(c.format), exists);
    EXPECT_EQ(choice.path, c.path);
    EXPECT_EQ(choice.confirm_replacement, c.confirm);
    // Only a file the dialog was not asked about needs looking up.
    EXPECT_EQ(asked, c.path == c.accepted ? std::vector<std::string>{} : std::vector<std::string>{c.path});
    // The export writes exactly the file that was decided on.
    const ExportPath target = export_path_from_dialog(choice.path, c.format);
    ASSERT_TRUE(target.path.has_value()) << target.error;
    // Had the export completed the name differently, the user would have confirmed one file and
    // overwritten another.
    EXPECT_EQ(target.path->string(), c.path);
  }
}

TEST(ExportPath, ChoiceOfAPathThatNamesNoFileIsLeftForTheExportToRefuse) {
  for (const std::string accepted : {"/home/ada/", "/home/ada/.", "/home/ada/..", "/"}) {
    // The callback throws, so any lookup fails the test. Its bool return type is spelled out
    // because a lambda that only throws would be deduced to return void.
    const SaveDialogChoice choice =
        choose_export_file(accepted, "csv", [](const std::string&) -> bool { throw std::logic_error("looked up"); });
    EXPECT_EQ(choice.path, accepted);
    EXPECT_FALSE(choice.confirm_replacement) << accepted;
    // The path comes back unchanged, with no extension added, so the error can quote exactly what
    // was accepted.
    EXPECT_EQ(export_path_from_dialog(choice.path, ExportFormat::csv).error,
              "Invalid export path: '" + accepted + "' names a folder, not a file");
  }
}

}  // namespace
}  // namespace tarnwick::exporting
