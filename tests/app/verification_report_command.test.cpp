// export_verification_report through the dispatcher: what it writes is read back by Python's own
// CSV, JSON and HTML readers, and its text form is compared with what `sha256sum -c` prints for
// the same files.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <future>
#include <utility>

#include "app/dispatcher.h"
#include "fake_host.h"
#include "support/abc_digests.h"
#include "support/scratch_dir.h"

namespace tarnwick::app {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

using testing::abc_sha256;
using testing::abd_sha256;

// Makes one shell word of any text without a NUL. Inside single quotes only the quote itself is
// special, so each one closes the word, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. Line feeds and backslashes pass through unchanged.
std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A status of -1 means that the command could not be started or did not exit by itself, for
// example because a signal ended it.
struct Ran {
  int status = -1;
  std::string output;
};

// Runs a shell command and gives its exit status and standard output.
Ran run(const std::string& command) {
  Ran result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer;
  // Reading goes on to the end of the output before pclose() waits for the command; a command with
  // more output than the pipe holds would otherwise block. Standard error is not captured.
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), got);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// What Python's readers find in a report file (tests/support/read_report.py).
Json read_back(const std::string& format, const fs::path& file) {
  const std::string script = std::string(TARNWICK_TEST_DATA_DIR) + "/../support/read_report.py";
  const Ran read = run("python3 " + shell_quoted(script) + " " + format + " " + shell_quoted(file.string()));
  EXPECT_EQ(read.status, 0) << "the " << format << " report could not be read back";
  // A function that returns a value cannot use ASSERT, so after a failed run it goes on to here
  // and gives null instead of parsing incomplete output.
  return read.status == 0 ? Json::parse(read.output) : Json();
}

// A report with the names that need care in each format: a comma and quotes, a line feed, a
// carriage return and a backslash, a byte that was not UTF-8 shown as U+FFFD, HTML's special
// characters, and a leading "=".
Json sample_report() {
  // Every entry expects the digest of "abc". Only the failed one has an actual digest, and only
  // the missing and unreadable ones have an error; the other fields are null.
  const auto entry = [](const char* name, const char* status, Json algorithm, Json actual, Json error) {
    return Json{{"name", name},    {"status", status},          {"algorithm", std::move(algorithm)},
                {"expected", abc_sha256}, {"actual", std::move(actual)}, {"error", std::move(error)}};
  };
  // The summary must fit the six entries below: three are ok, and failed, missing and error have
  // one each.
  return Json{
      {"list", "/srv/isos & more/SHA256SUMS"},
      {"algorithms", {"SHA-256"}},
      {"date", "2025-03-01T14:05:09.120Z"},
      {"summary", {{"ok", 3}, {"failed", 1}, {"missing", 1}, {"error", 1}}},
      {"ignoreMissing", false},
      {"signature", "Good signature from \"Release <key@example.org>\""},
      {"entries",
       {entry("plain.iso", "ok", "SHA-256", nullptr, nullptr),
        entry("with, comma \"quoted\"", "failed", "SHA-256", abd_sha256, nullptr),
        entry("line\nfeed\r and \\", "ok", "SHA-256", nullptr, nullptr),
        entry("\xEF\xBF\xBD-odd", "missing", nullptr, nullptr, "Failed to open file: No such file or directory"),
        entry("<b>&amp;'x'</b>", "error", nullptr, nullptr, "Selected path is a directory, not a file"),
        entry("=HYPERLINK(\"x\")", "ok", "SHA-256", nullptr, nullptr)}},
  };
}

// The six fields of each entry as the table forms hold them: null as empty.
std::vector<std::vector<std::string>> rows_of(const Json& report) {
  std::vector<std::vector<std::string>> rows;
  for (const Json& entry : report["entries"]) {
    std::vector<std::string> row;
    // The order of these keys is the column order of the CSV header and of the HTML table, so the
    // rows can be compared with both as they are.
    for (const char* key : {"name", "status", "algorithm", "expected", "actual", "error"}) {
      row.push_back(entry[key].is_null() ? "" : entry[key].get<std::string>());
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Each test gets a new fixture, and with it an empty folder, a host with no dialogs yet and a
// dispatcher that holds no list.
class VerificationReportCommandTest : public ::testing::Test {
 protected:
  // Sends one command and blocks until the host has the answer for its id. Tests that must see an
  // answer without waiting, or keep two calls open at once, use dispatcher_ directly with an id
  // from next_call_.
  Answer call(const std::string& command, Json args) {
    const CallId id = ++next_call_;
    dispatcher_.dispatch(id, command, std::move(args));
    return host_.wait_for(id);
  }
  // The answer of the save dialog must be queued on host_ before this is called, since the call
  // returns only once the export has been answered.
  Answer export_report(const std::string& format, const Json& report, const std::string& name = "report") {
    return call("export_verification_report", Json{{"format", format}, {"defaultFileName", name}, {"report", report}});
  }
  std::string at(const std::string& name) const { return (dir_.path() / name).string(); }

  testing::ScratchDir dir_;
  FakeHost host_;
  CallId next_call_ = 0;
  // Members are initialised in the order of their declaration, and this one uses host_ and dir_,
  // so it must stay below them; it is also destroyed before them. The marker path lies in the
  // scratch folder, so the result does not depend on the machine running the test.
  Dispatcher dispatcher_{host_, DispatcherEnvironment{.flatpak_marker = dir_.path() / ".flatpak-info"}};
};

TEST_F(VerificationReportCommandTest, EachFormatReadsBackFieldByFieldWithPythonsReaders) {
  const Json report = sample_report();
  const std::vector<std::vector<std::string>> rows = rows_of(report);
  struct Expected {
    const char* format;
    const char* filter;
  };
  for (const Expected& expected : {Expected{"csv", "CSV"}, Expected{"json", "JSON"}, Expected{"html", "HTML"}}) {
    SCOPED_TRACE(expected.format);
    // The dialog's answer has no extension: the format's is added, as for export_hashes.
    host_.queue_dialog_answer(at(std::string("report-") + expected.format));
    const Answer answer = export_report(expected.format, report, "SHA256SUMS-verification");
    ASSERT_TRUE(answer.ok) << answer.error;
    EXPECT_EQ(answer.value, true);
    // The host keeps the requests of all rounds of the loop, so the last one belongs to this
    // export.
    const SaveDialogRequest request = host_.dialog_requests().back();
    EXPECT_EQ(request.filter_name, expected.filter);
    EXPECT_EQ(request.extension, expected.format);
    EXPECT_EQ(request.suggested_name, "SHA256SUMS-verification");

    // For CSV the dialog answered "report-csv", so the file written is "report-csv.csv".
    const fs::path file = at(std::string("report-") + expected.format + "." + expected.format);
    const Json found = read_back(expected.format, file);
    EXPECT_EQ(found["bom"], false);
    EXPECT_EQ(found["endsWithLineFeed"], true);
    if (std::string(expected.format) == "csv") {
      // The header row is expected first, then the entries in the report's order. The name
      // beginning with "=" must come back unchanged, with nothing put before it.
      std::vector<std::vector<std::string>> expected_rows{{"name", "status", "algorithm", "expected", "actual", "error"}};
      expected_rows.insert(expected_rows.end(), rows.begin(), rows.end());
      EXPECT_EQ(found["rows"].get<std::vector<std::vector<std::string>>>(), expected_rows);
      // Line ends are LF; the one carriage return is inside its quoted name.
      const std::string content = read_file(file);
      EXPECT_EQ(std::count(content.begin(), content.end(), '\r'), 1);
      EXPECT_NE(content.find("\"line\nfeed\r and \\\""), std::string::npos);
    } else if (std::string(expected.format) == "json") {
      // JSON writes the name's carriage return as an escape, so no such byte is in the file.
      EXPECT_EQ(found["carriageReturn"], false);
      const Json& value = found["value"];
      for (const char* key : {"list", "date", "algorithms", "ignoreMissing", "summary", "signature", "entries"}) {
        EXPECT_EQ(value[key], report[key]) << key;
      }
      // Together with the seven keys compared above, the size proves that the file has no further
      // field.
      EXPECT_EQ(value.size(), 7u);
    } else {
      EXPECT_EQ(found["carriageReturn"], true);  // the name's own, as a character in its cell
      EXPECT_EQ(found["doctype"], true);
      EXPECT_EQ(found["balanced"], true);
      // The title takes only the last part of the list's path, "SHA256SUMS" of "/srv/isos &
      // more/SHA256SUMS"; the full path is in the summary.
      EXPECT_EQ(found["title"], "Verification of SHA256SUMS");
      EXPECT_EQ(found["heading"], "Verification of SHA256SUMS");
      // The labels differ from the report's keys: "error" is shown as "Unreadable", and
      // ignoreMissing as "yes" or "no".
      EXPECT_EQ(found["summary"], Json::parse(R"([["List", "/srv/isos & more/SHA256SUMS"], ["Algorithms", "SHA-256"],
          ["Date", "2025-03-01T14:05:09.120Z"], ["OK", "3"], ["Failed", "1"], ["Missing", "1"], ["Unreadable", "1"],
          ["Missing files ignored", "no"], ["Signature", "Good signature from \"Release <key@example.org>\""]])"));
      EXPECT_EQ(found["header"], Json::parse(R"(["Name", "Status", "Algorithm", "Expected", "Actual", "Error"])"));
      // The reader has already decoded the character references, so the name holding "&amp;" must
      // come back with these same five characters. Text written without escaping would come back
      // as "&".
      EXPECT_EQ(found["rows"].get<std::vector<std::vector<std::string>>>(), rows);
    }
  }
}

// The report of a real verification, as the core fills it from the list it holds, and as the
// page writes it itself from the rows it was given: both are the same file, whose text form must
// begin with exactly what `sha256sum -c` prints.
TEST_F(VerificationReportCommandTest, TheTextFormIsWhatSha256sumPrintsForTheSameList) {
  // The files go in a folder of their own, so that the reports written next to it are not matched
  // by the shell's "*".
  const fs::path folder = dir_.path() / "files";
  fs::create_directories(folder / "a folder");
  // These names cover what the text form has to treat with care. sha256sum writes a name with a
  // line feed or a backslash in escaped form and marks the line with a leading backslash. All
  // seven files hold "abc" when the list is made.
  for (const char* name : {"plain", "with, comma \"q\"", "new\nline", "back\\slash", "cr\rname", "changed", "gone"}) {
    write_file(folder / name, "abc");
  }
  // The shell expands "*" before it creates SHA256SUMS, so the list does not contain itself. "*"
  // also matches the folder, for which sha256sum prints only an error and no line; the closing
  // "true" keeps that failure out of the status.
  ASSERT_EQ(run("cd " + shell_quoted(folder.string()) + " && sha256sum * > SHA256SUMS 2>/dev/null; "
                "sha256sum 'a folder' 2>/dev/null; true").status, 0);
  // A folder where a file was, a file changed since, a file gone.
  std::string list = read_file(folder / "SHA256SUMS");
  // sha256sum makes no line for a folder, so this one is added by hand. Its digest is never
  // compared, because reading the folder fails first.
  list += std::string(abc_sha256) + "  a folder\n";
  write_file(folder / "SHA256SUMS", list);
  // The list was made from "abc", so this entry now fails. With the removed file and the folder,
  // the eight entries give 5 ok, 1 failed, 1 missing and 1 unreadable.
  write_file(folder / "changed", "abd");
  fs::remove(folder / "gone");
  const std::string list_path = (folder / "SHA256SUMS").string();

  // The algorithms for the report's header come from this answer; the id of the held list and the
  // summary come from the verification below.
  const Answer read = call("read_checksum_list", Json{{"listPath", list_path}});
  ASSERT_TRUE(read.ok) << read.error;
  const Answer verified =
      call("verify_checksum_list", Json{{"listPath", list_path}, {"calcId", 1}, {"onProgress", {{"__channel", 1}}}});
  ASSERT_TRUE(verified.ok) << verified.error;
  // A reference into verified, which therefore has to stay unchanged as long as the id is used.
  const Json& list_id = verified.value["listId"];
  // The count is well above the eight entries, so one call gives them all.
  const Answer shown = call("checksum_list_rows", Json{{"listId", list_id}, {"first", 0}, {"count", 1000}});
  ASSERT_TRUE(shown.ok) << shown.error;
  std::vector<Json> rows(shown.value["rows"].begin(), shown.value["rows"].end());
  // The report must have its entries in the list's order, as sha256sum prints them, whatever order
  // the rows were returned in.
  std::sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) { return a["index"] < b["index"]; });
  ASSERT_EQ(rows.size(), 8u);

  for (const bool ignore_missing : {false, true}) {
    SCOPED_TRACE(ignore_missing ? "--ignore-missing" : "every entry");
    const Json header{{"list", list_path},
                      {"algorithms", read.value["algorithms"]},
                      {"date", "2025-03-01T14:05:09+01:00"},
                      {"ignoreMissing", ignore_missing}};
    // Two reports with the same header: held names the list by its id and leaves summary and
    // entries to the core, while own carries both itself, as the page would send them.
    Json held = header;
    held["listId"] = list_id;
    Json own = header;
    own["summary"] = verified.value["summary"];
    own["entries"] = Json::array();
    for (const Json& row : rows) {
      const Json& result = row["result"];
      // A result without "actual" or "error" gives null here, which is the form an entry of a
      // report has for an empty field.
      own["entries"].push_back({{"name", row["name"]},
                                {"status", result["status"]},
                                {"algorithm", result["algorithm"]},
                                {"expected", row["expected"]},
                                {"actual", result.value("actual", Json())},
                                {"error", result.value("error", Json())}});
    }

    // The oracle runs once for each mode, on the same files the core has just verified. Its
    // warnings go to standard error and are dropped, as the comparison is with standard output
    // alone.
    const Ran oracle = run("cd " + shell_quoted(folder.string()) + " && sha256sum -c " +
                           (ignore_missing ? "--ignore-missing " : "") + "SHA256SUMS 2>/dev/null");
    // The status is 1 in both modes: the changed file and the folder fail even when missing files
    // are ignored.
    EXPECT_EQ(oracle.status, 1);
    ASSERT_FALSE(oracle.output.empty());
    std::string written_before;
    // The pairs hold references, so the type is written out; a deduced pair would copy both
    // reports.
    for (const auto& [what, report] : {std::pair<const char*, const Json&>{"filled by the core", held},
                                       std::pair<const char*, const Json&>{"the page's own", own}}) {
      SCOPED_TRACE(what);
      // The name tells the mode and the kind of report apart, for example "ignoring-held.txt" and
      // "all-own.txt", so no export overwrites another.
      const std::string target = at(std::string(ignore_missing ? "ignoring-" : "all-") + (report.contains("listId") ? "held.txt" : "own.txt"));
      host_.queue_dialog_answer(target);
      const Answer answer = export_report("txt", report);
      ASSERT_TRUE(answer.ok) << answer.error;
      const std::string written = read_file(target);
      // The oracle's output ends with a line feed, so the one added here makes an empty line
      // before "List:". A result line too many or too few would break the match at that point.
      ASSERT_TRUE(written.starts_with(oracle.output + "\nList: " + list_path + "\n")) << written << "\n---\n"
                                                                                      << oracle.output;
      // The summary still counts the missing file when missing files are ignored: the option takes
      // away its result line, not its count.
      EXPECT_TRUE(written.ends_with(std::string("\nOK: 5\nFailed: 1\nMissing: 1\nUnreadable: 1\nMissing files ignored: ") +
                                    (ignore_missing ? "yes" : "no") + "\n"))
          << written;
      // Empty in the first round, which has nothing to compare with; in the second round the
      // page's own report must equal the one filled by the core, byte for byte.
      if (!written_before.empty()) {
        EXPECT_EQ(written, written_before);
      }
      written_before = written;
    }

    // In JSON, entry by entry the same as the page's; the digests in upper case when the page
    // shows them so.
    for (const bool uppercase : {false, true}) {
      // The option is set on a copy, so held stays the same for both rounds.
      Json of_held = held;
      of_held["uppercaseHashes"] = uppercase;
      const std::string target = at(std::string(ignore_missing ? "ignoring-" : "all-") + (uppercase ? "upper.json" : "lower.json"));
      host_.queue_dialog_answer(target);
      const Answer answer = export_report("json", of_held);
      ASSERT_TRUE(answer.ok) << answer.error;
      const Json value = Json::parse(read_file(target));
      EXPECT_EQ(value["summary"], verified.value["summary"]);
      // All eight entries are expected in both modes: in JSON the missing file keeps its entry
      // even when ignoreMissing is true.
      Json expected_entries = own["entries"];
      for (Json& entry : expected_entries) {
        for (const char* key : {"expected", "actual"}) {
          // Entries without a computed digest have null here, which cannot be read as a string and
          // stays null in the report.
          if (!uppercase || entry[key].is_null()) continue;
          std::string digest = entry[key];
          // toupper() is defined only for values of unsigned char and EOF, hence the cast. The
          // digits of the digest stay as they are.
          for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          entry[key] = digest;
        }
      }
      EXPECT_EQ(value["entries"], expected_entries) << (uppercase ? "upper case" : "lower case");
    }
  }
}

TEST_F(VerificationReportCommandTest, BadArgumentsAreRefusedBeforeAnyDialog) {
  Json no_list = sample_report();
  no_list.erase("list");
  Json bad_status = sample_report();
  // The third entry is changed, and the message calls it "element 2" because it counts from 0.
  bad_status["entries"][2]["status"] = "passed";
  // The header of a report of the list the core holds with this id.
  const auto of_held = [](Json report, Json id) {
    // The id takes the place of summary and entries, so these cases reach the checks of the form
    // that names a held list.
    report.erase("summary");
    report.erase("entries");
    report["listId"] = std::move(id);
    return report;
  };
  // No list has been verified in this test. That the answer is still about uppercaseHashes shows
  // that the field is checked before the list is looked up.
  Json upper_as_text = of_held(sample_report(), 1u);
  upper_as_text["uppercaseHashes"] = "yes";
  struct Case {
    Json args;
    std::string error;
  };
  // Each case expects one exact message, which also fixes the order of the checks. Arguments that
  // are an array count as having no format, format names are case-sensitive, and the title of 201
  // characters is one over the limit. An id must be a number that is not negative; 12345 has the
  // right form but names no held list.
  const Case cases[] = {
      {Json{{"defaultFileName", "r"}, {"report", sample_report()}},
       "invalid args `format` for command `export_verification_report`: command export_verification_report missing "
       "required key format"},
      {Json{{"format", "csv"}, {"report", sample_report()}},
       "invalid args `defaultFileName` for command `export_verification_report`: command export_verification_report "
       "missing required key defaultFileName"},
      {Json{{"format", "csv"}, {"defaultFileName", 3}, {"report", sample_report()}},
       "invalid args `defaultFileName` for command `export_verification_report`: "
       "[json.exception.type_error.302] type must be string, but is number"},
      {Json{{"format", "csv"}, {"defaultFileName", "r"}},
       "invalid args `report` for command `export_verification_report`: command export_verification_report missing "
       "required key report"},
      {Json{{"format", "csv"}, {"defaultFileName", "r"}, {"report", nullptr}},
       "invalid args `report` for command `export_verification_report`: expected an object, but is null"},
      {Json{{"format", "csv"}, {"defaultFileName", "r"}, {"report", no_list}},
       "invalid args `report` for command `export_verification_report`: missing field `list`"},
      {Json{{"format", "csv"}, {"defaultFileName", "r"}, {"report", bad_status}},
       "invalid args `report` for command `export_verification_report`: field `entries`: element 2: field `status` "
       "must be one of `ok`, `failed`, `missing`, `error`, but is `passed`"},
      {Json{{"format", "CSV"}, {"defaultFileName", "r"}, {"report", sample_report()}}, "Unsupported export format: CSV"},
      {Json{{"format", "xml"}, {"defaultFileName", "r"}, {"report", sample_report()}}, "Unsupported export format: xml"},
      {Json{{"format", "csv"}, {"defaultFileName", "r"}, {"dialogTitle", std::string(201, 'a')}, {"report", sample_report()}},
       "invalid args `dialogTitle` for command `export_verification_report`: invalid value: a title of more than 200 "
       "characters"},
      {Json::array(), "invalid args `format` for command `export_verification_report`: command "
                      "export_verification_report missing required key format"},
      // A report of the list the core holds: its header is checked the same, then its id.
      {Json{{"format", "csv"}, {"defaultFileName", "r"}, {"report", of_held(no_list, 1u)}},
       "invalid args `report` for command `export_verification_report`: missing field `list`"},
      {Json{{"format", "csv"}, {"defaultFileName", "r"}, {"report", of_held(sample_report(), "1")}},
       "invalid args `report` for command `export_verification_report`: field `listId` must be a list's id"},
      {Json{{"format", "csv"}, {"defaultFileName", "r"}, {"report", of_held(sample_report(), -1)}},
       "invalid args `report` for command `export_verification_report`: field `listId` must be a list's id"},
      {Json{{"format", "csv"}, {"defaultFileName", "r"}, {"report", upper_as_text}},
       "invalid args `report` for command `export_verification_report`: field `uppercaseHashes` must be a boolean"},
      {Json{{"format", "csv"}, {"defaultFileName", "r"}, {"report", of_held(sample_report(), 12345u)}},
       "The verified list is no longer shown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // call() would wait for an answer and so hide one that came late; here it has to be present as
    // soon as dispatch() returns.
    const CallId id = ++next_call_;
    dispatcher_.dispatch(id, "export_verification_report", c.args);
    const auto answer = host_.answered(id);  // refused before dispatch() returned
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->error, c.error);
  }
  // Checked once after all the cases, since the host keeps every request it has received.
  EXPECT_TRUE(host_.dialog_requests().empty());
}

TEST_F(VerificationReportCommandTest, TheSaveDialogsAnswersAndFailuresAreThoseOfExportHashes) {
  // Dismissed: false, nothing written.
  host_.queue_dialog_answer(std::nullopt);
  // Dismissing the dialog is an ordinary answer with the value false, not an error.
  EXPECT_EQ(export_report("txt", sample_report()).value, false);
  EXPECT_TRUE(fs::is_empty(dir_.path()));
  // The dialog has the page's title when it gives one.
  EXPECT_EQ(host_.dialog_requests().back().title, "");
  host_.queue_dialog_answer(std::nullopt);
  EXPECT_EQ(call("export_verification_report", Json{{"format", "txt"},
                                                    {"defaultFileName", "report"},
                                                    {"dialogTitle", "Save the Verification Report"},
                                                    {"report", sample_report()}})
                .value,
            false);
  EXPECT_EQ(host_.dialog_requests().back().title, "Save the Verification Report");

  // A name typed with an extension of its own keeps it; a file replaced keeps nothing old.
  write_file(at("kept.report"), std::string(100000, 'x'));
  // The dialog may answer with a file URI as well as with a path. The old file is far longer than
  // the report, so if its end were left in place, parsing the JSON below would fail.
  host_.queue_dialog_answer("file://" + at("kept.report"));
  ASSERT_EQ(export_report("json", sample_report()).value, true);
  EXPECT_EQ(Json::parse(read_file(at("kept.report")))["list"], "/srv/isos & more/SHA256SUMS");

  // Paths the dialog cannot mean, and a folder that is not there.
  host_.queue_dialog_answer("relative/report");
  EXPECT_EQ(export_report("csv", sample_report()).error, "Invalid export path: 'relative/report' is not an absolute path");
  host_.queue_dialog_answer(at("missing/report"));
  // The path is absolute and passes the first check, so this error comes from the attempt to
  // write. The folder is not created.
  EXPECT_EQ(export_report("csv", sample_report()).error, "Failed to export file: No such file or directory");
  // Neither the failed exports nor the replaced file may leave anything else in the folder, such
  // as a partly written file.
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    EXPECT_EQ(entry.path().filename(), "kept.report") << "left behind";
  }

  // One save dialog at a time, shared with export_hashes.
  std::promise<void> close_dialog;
  // A shared_future can be copied into the callback, which a plain future cannot. If an assertion
  // below ends the test early, destroying the promise also releases the wait, so the open dialog
  // does not hang.
  std::shared_future<void> closed = close_dialog.get_future().share();
  host_.while_dialog_open([closed] { closed.wait(); });
  host_.queue_dialog_answer(std::nullopt);
  const CallId first = ++next_call_;
  dispatcher_.dispatch(first, "export_hashes", Json::parse(R"({"format": "txt", "defaultFileName": "x", "hashes": []})"));
  host_.wait_for_dialogs(5);
  const CallId second = ++next_call_;
  dispatcher_.dispatch(second, "export_verification_report",
                       Json{{"format", "txt"}, {"defaultFileName", "r"}, {"report", sample_report()}});
  // The first export still holds its dialog, so this answer cannot depend on that one being
  // closed. The refusal is there without waiting.
  const auto refused = host_.answered(second);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->error, "Another export is waiting for its save dialog");
  // Released only after the refusal has been checked. The first export then gets its queued
  // dismissal and answers false, unharmed by the second call.
  close_dialog.set_value();
  EXPECT_EQ(host_.wait_for(first).value, false);
}

}  // namespace
}  // namespace tarnwick::app
