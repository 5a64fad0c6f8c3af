// The errors a user meets, each through the command that meets it: the English text the core has
// always answered, and beside it the code and values that the page translates it from.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "app/dispatcher.h"
#include "export/fault_os.h"
#include "fake_host.h"
#include "support/abc_digests.h"
#include "support/fake_os.h"
#include "support/forwarding_os.h"
#include "support/scratch_dir.h"
#include "wire/path_text.h"

namespace tarnwick::app {
namespace {

namespace fs = std::filesystem;
using failures::Code;
using failures::Parameter;

using testing::read_file;
using testing::write_file;
using wire::path_to_text;

// The arguments of one hashing call. Only MD5 is asked for, as the cases that use this expect a
// failure and no digest. The call id and the channel can be the fixed 1 because answer_of gives
// each call a dispatcher and a host of its own, so ids never meet.
Json file_args(const fs::path& path) {
  return Json{{"filePath", path_to_text(path.string())},
              {"options", {{"md5", true}}},
              {"calcId", 1},
              {"onProgress", {{"__channel", 1}}}};
}

// Enough for read_checksum_list alone; verify_checksum_list also takes a calcId and a progress
// channel, so its callers build their arguments themselves.
Json list_args(const fs::path& path) { return Json{{"listPath", path_to_text(path.string())}}; }

// Shared safely between calls: answer_of takes its arguments by value and moves from its own copy.
const Json export_args = Json::parse(R"({"format": "txt", "defaultFileName": "a.txt", "hashes": [["MD5", "00"]]})");

// One call on a dispatcher of its own, over `os`; `prepare` sets up the host first.
Answer answer_of(platform::Os& os, const std::string& command, Json args,
                 const std::function<void(FakeHost&)>& prepare = {}) {
  // Declared before the dispatcher, so destroyed after it: the dispatcher holds the host by
  // reference and may still use it while being torn down.
  FakeHost host;
  // An empty function tests as false, so the default means no setup. Setup has to come before the
  // dispatcher exists, since set_open_error and set_resource_directory write their fields without
  // taking the host's lock.
  if (prepare) prepare(host);
  Dispatcher dispatcher(host, DispatcherEnvironment{.os = os});
  dispatcher.dispatch(1, command, std::move(args));
  // The answer may arrive from another thread, so this blocks for it. After 60 s the host records
  // a test failure and hands back a failed answer with the text "(no answer)", so a caller still
  // gets something to compare.
  return host.wait_for(1);
}

// Sets up one file tree and three operating systems with faults, then runs a table of commands
// against them. Each row names the exact text, code and values expected, and each command starts
// from a fresh host and dispatcher, so no row depends on the one before.
TEST(EngineErrors, EachComesWithItsCodeAndValuesBesideItsEnglishText) {
  testing::ScratchDir dir;
  const fs::path file = dir.path() / "data.bin";
  // The file exists and has content, so the failing_reads and failing_status cases get past
  // opening it and meet their own fault.
  write_file(file, std::string(100, 'x'));
  fs::create_directory(dir.path() / "folder");
  // Larger than the lists' limit without taking the room: a sparse file.
  const fs::path huge = dir.path() / "HUGE-SUMS";
  // resize_file needs a file that already exists, so an empty one is made first.
  write_file(huge, "");
  // One byte over the limit: 64 << 20 is 67,108,864, and the file gets 67,108,865.
  fs::resize_file(huge, (std::uintmax_t{64} << 20) + 1);
  // Made by gpg (tests/data/checksums/signatures/make_signatures.sh), under a name that is not UTF-8.
  const fs::path signature = dir.path() / "\xFF-SUMS.gpg";
  write_file(signature, read_file(std::string(TARNWICK_TEST_DATA_DIR) + "/checksums/signatures/SHA256SUMS.gpg"));
  // The folder layout repeats the docs/help.pdf that the error text names, so that with this
  // resource directory the document is found and only opening it can fail.
  fs::create_directories(dir.path() / "with-help" / "docs");
  write_file(dir.path() / "with-help" / "docs" / "help.pdf", "%PDF-1.4\n");

  platform::Os& real = platform::system_os();
  testing::FakeOs failing_reads;
  // The hook ignores its argument, so every read it is asked about fails with EIO.
  failing_reads.before_read = [](std::size_t) { return EIO; };
  testing::FakeOs failing_status;
  failing_status.stat_fd_error = EOVERFLOW;
  exporting::test_support::FaultOs full_disk;
  full_disk.fail(exporting::test_support::Call::write, 1, ENOSPC);
  // Without a queued answer the fake host returns nullopt, which stands for a cancelled dialog,
  // and the export would never come to the disk that is full.
  const auto save_to = [&](FakeHost& host) { host.queue_dialog_answer((dir.path() / "saved.txt").string()); };

  // The command is held as a function and not as a finished answer, so that it runs inside the
  // loop, under the trace that names its case.
  struct Case {
    const char* what;
    std::function<Answer()> run;
    std::string message;
    Code code;
    std::vector<Parameter> parameters;
  };
  // The functions capture the fakes and paths above by reference, so the table must not outlive
  // them. Parameters are compared as a vector, so their order counts: "reason" comes before
  // "errno".
  const Case cases[] = {
      {"a file that is not there", [&] { return answer_of(real, "calculate_file_hash", file_args(dir.path() / "gone")); },
       "Failed to open file: No such file or directory", Code::file_open_failed,
       {{"reason", "No such file or directory"}, {"errno", "ENOENT"}}},
      {"a folder to hash", [&] { return answer_of(real, "calculate_file_hash", file_args(dir.path() / "folder")); },
       "Selected path is a directory, not a file", Code::path_is_directory, {}},
      {"a device to hash", [&] { return answer_of(real, "calculate_file_hash", file_args("/dev/null")); },
       "Selected path is not a regular file", Code::path_not_regular, {}},
      {"a read that fails", [&] { return answer_of(failing_reads, "calculate_file_hash", file_args(file)); },
       "Failed to read file: Input/output error", Code::file_read_failed,
       {{"reason", "Input/output error"}, {"errno", "EIO"}}},
      {"a file that cannot be examined", [&] { return answer_of(failing_status, "calculate_file_hash", file_args(file)); },
       "Failed to read file metadata: Value too large for defined data type", Code::file_metadata_failed,
       {{"reason", "Value too large for defined data type"}, {"errno", "EOVERFLOW"}}},
      {"a list that is not there", [&] { return answer_of(real, "read_checksum_list", list_args(dir.path() / "gone")); },
       "Failed to open file: No such file or directory", Code::file_open_failed,
       {{"reason", "No such file or directory"}, {"errno", "ENOENT"}}},
      {"a folder as a list", [&] { return answer_of(real, "read_checksum_list", list_args(dir.path() / "folder")); },
       "Selected path is a directory, not a file", Code::path_is_directory, {}},
      {"a list too large", [&] { return answer_of(real, "read_checksum_list", list_args(huge)); },
       "Checksum list is larger than 64 MB", Code::list_too_large, {{"megabytes", "64"}}},
      {"a signature to verify",
       [&] {
         // The file's name holds the byte FF, which is not valid UTF-8 and cannot go into JSON
         // text as it is, so the path travels in path_to_text's form. The expected name shows
         // U+FFFD (EF BF BD) in its place.
         return answer_of(real, "verify_checksum_list",
                          Json{{"listPath", path_to_text(signature.string())}, {"calcId", 1},
                               {"onProgress", {{"__channel", 1}}}});
       },
       // The name for display, in the text and in its value alike.
       "This is a signature of \xEF\xBF\xBD-SUMS; open the list itself", Code::list_is_signature,
       {{"name", "\xEF\xBF\xBD-SUMS"}}},
      {"a full disk", [&] { return answer_of(full_disk, "export_hashes", export_args, save_to); },
       "Failed to export file: No space left on device", Code::export_failed,
       {{"reason", "No space left on device"}, {"errno", "ENOSPC"}}},
      {"no help document", [&] { return answer_of(real, "open_help_documentation", Json::object()); },
       "Help documentation file (docs/help.pdf) could not be found", Code::help_not_found, {}},
      {"no viewer for the help document",
       [&] {
         return answer_of(real, "open_help_documentation", Json::object(), [&](FakeHost& host) {
           // The case before this one leaves the resource directory unset and gets help_not_found;
           // setting it moves the failure on to the opening step.
           host.set_resource_directory(dir.path() / "with-help");
           host.set_open_error("No application is registered as handling this file");
         });
       },
       "Failed to open help documentation: No application is registered as handling this file",
       Code::help_open_failed, {{"reason", "No application is registered as handling this file"}}},
  };
  // An ASSERT that fails ends the whole test, so the remaining cases are not run; a failed EXPECT
  // lets the loop go on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer answer = c.run();
    ASSERT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, c.message);
    EXPECT_EQ(answer.failure.message, c.message);
    // The code is optional: a failure without one compares unequal here, and needs no check of its
    // own.
    EXPECT_EQ(answer.failure.code, c.code);
    EXPECT_EQ(answer.failure.parameters, c.parameters);
  }
  // The export left the file as it was: nothing half-written.
  EXPECT_FALSE(fs::exists(dir.path() / "saved.txt"));
}

// The real system, where a file named "locked" cannot be opened and a folder named "closed"
// cannot be listed (as for a user without the right, which the tests' root user always has).
class RefusingOs final : public testing::ForwardingOs {
 public:
  SystemError open_read_sequential(const std::string& path, int& fd) override {
    // Only the last part of the path is compared, so the refusal holds in whatever scratch folder
    // the test runs. The descriptor is left untouched on refusal.
    if (fs::path(path).filename() == "locked") return EACCES;
    return real().open_read_sequential(path, fd);
  }
  SystemError list_directory(const std::string& path, std::vector<platform::DirectoryEntry>& entries) override {
    // Refuses before the real listing, so no entries are added.
    if (fs::path(path).filename() == "closed") return EACCES;
    return real().list_directory(path, entries);
  }
};

// The JSON form of a system error's two values, as an object, so unlike the vector in the test
// above the order of the keys does not matter.
Json system_params(const char* reason, const char* name) { return Json{{"reason", reason}, {"errno", name}}; }

// A verification's results, and a creation's skipped and failed files, are answers that succeed:
// their errors come inside them, each text with its code and values beside it.
TEST(EngineErrors, ErrorsInsideAnswersComeWithTheirCodesAndValues) {
  testing::ScratchDir dir;
  fs::create_directories(dir.path() / "data" / "folder");
  fs::create_directories(dir.path() / "data" / "closed");
  write_file(dir.path() / "data" / "abc", "abc");
  write_file(dir.path() / "data" / "locked", "abc");
  write_file(dir.path() / "data" / "SHA256SUMS.asc", "an old signature");
  // The link points to a folder inside the same tree, so following it would visit that folder
  // twice; the creation below expects it among the skipped.
  fs::create_directory_symlink(dir.path() / "data" / "folder", dir.path() / "data" / "linked");
  // A FIFO is neither a regular file nor a folder. Asserted, because the expected skips further
  // down count on its being there.
  ASSERT_EQ(::mkfifo((dir.path() / "data" / "fifo").c_str(), 0600), 0);
  // Every entry carries the digest of "abc" and the two spaces that part digest from name in the
  // GNU format. As "locked" also holds "abc", it would verify if it could be opened: its error
  // comes from the refusal alone.
  const std::string line = std::string(testing::abc_sha256) + "  ";
  write_file(dir.path() / "data" / "SHA256SUMS",
             line + "abc\n" + line + "gone\n" + line + "folder\n" + line + "/dev/null\n" + line + "locked\n");
  RefusingOs os;

  // The results stay in the core, which sends the rows a page asks for: in list order here, as
  // missing files are left out of the problems and every other kind is asked for in turn.
  Json rows = Json::array();
  {
    FakeHost host;
    // Both calls below need this one dispatcher: the listId from the first is looked up by the
    // second, and answer_of would drop the dispatcher between them.
    Dispatcher dispatcher(host, DispatcherEnvironment{.os = os});
    dispatcher.dispatch(1, "verify_checksum_list",
                        Json{{"listPath", (dir.path() / "data" / "SHA256SUMS").string()},
                             {"calcId", 1},
                             {"onProgress", {{"__channel", 1}}}});
    const Answer verified = host.wait_for(1);
    ASSERT_TRUE(verified.ok) << verified.error;
    // Ten is more than the list's five entries, so a single page holds them all.
    dispatcher.dispatch(2, "checksum_list_rows",
                        Json{{"listId", verified.value["listId"]}, {"first", 0}, {"count", 10}});
    const Answer page = host.wait_for(2);
    ASSERT_TRUE(page.ok) << page.error;
    for (const Json& row : page.value["rows"]) rows.push_back(row["result"]);
  }
  // In the order of the list's lines: abc, gone, folder, /dev/null, locked. JSON objects compare
  // whole, so "outside" must appear for /dev/null, which lies beyond the list's folder, and must
  // be absent from the others.
  const Json results[] = {
      {{"status", "ok"}, {"algorithm", "SHA-256"}},
      {{"status", "missing"},
       {"algorithm", nullptr},
       {"error", "Failed to open file: No such file or directory"},
       {"errorCode", "file_open_failed"},
       {"errorParams", system_params("No such file or directory", "ENOENT")}},
      {{"status", "error"},
       {"algorithm", nullptr},
       {"error", "Selected path is a directory, not a file"},
       {"errorCode", "path_is_directory"},
       {"errorParams", Json::object()}},
      {{"status", "error"},
       {"algorithm", nullptr},
       {"outside", true},
       {"error", "Selected path is not a regular file"},
       {"errorCode", "path_not_regular"},
       {"errorParams", Json::object()}},
      {{"status", "error"},
       {"algorithm", nullptr},
       {"error", "Failed to open file: Permission denied"},
       {"errorCode", "file_open_failed"},
       {"errorParams", system_params("Permission denied", "EACCES")}},
  };
  // Shown problems first: the unreadable entries, then the missing one, then the intact one.
  const Json shown = Json::array({results[2], results[3], results[4], results[1], results[0]});
  EXPECT_EQ(rows, shown);

  // Two paths are given, a folder to walk and one that does not exist; the missing one ends up
  // among the skipped and does not fail the call.
  const Answer created = answer_of(os, "create_checksum_list",
                                   Json{{"paths", {(dir.path() / "data").string(), (dir.path() / "gone").string()}},
                                        {"algorithm", "sha256"},
                                        {"style", "gnu"},
                                        {"calcId", 1},
                                        {"onProgress", {{"__channel", 1}}}},
                                   [&](FakeHost& host) {
                                     // The chosen target is the list written earlier, inside the
                                     // folder being walked. That is what brings up the two skips
                                     // for the list itself and for its old .asc signature.
                                     host.queue_dialog_answer((dir.path() / "data" / "SHA256SUMS").string());
                                   });
  ASSERT_TRUE(created.ok) << created.error;
  const auto skipped = [&](const fs::path& path, const char* reason, const char* code, Json params) {
    return Json{{"path", path.string()}, {"reason", reason}, {"reasonCode", code}, {"reasonParams", std::move(params)}};
  };
  const fs::path data = dir.path() / "data";
  // Written in the byte order of the paths, to match the sort below: capitals come before small
  // letters, "SHA256SUMS" before the longer "SHA256SUMS.asc", and everything under "data" before
  // "gone".
  const Json expected_skipped[] = {
      skipped(data / "SHA256SUMS", "The list being written", "list_being_written", Json::object()),
      skipped(data / "SHA256SUMS.asc", "A signature of the list being replaced", "signature_being_replaced",
              Json::object()),
      skipped(data / "closed", "Failed to read folder: Permission denied", "folder_read_failed",
              system_params("Permission denied", "EACCES")),
      skipped(data / "fifo", "Selected path is not a regular file", "path_not_regular", Json::object()),
      skipped(data / "linked", "Symbolic link to a folder, not followed", "folder_link_not_followed", Json::object()),
      skipped(dir.path() / "gone", "Failed to open file: No such file or directory", "file_open_failed",
              system_params("No such file or directory", "ENOENT")),
  };
  // In the order of the paths: the walk's own order is the system's order of a folder's entries.
  std::vector<Json> got_skipped(created.value["skipped"].begin(), created.value["skipped"].end());
  std::sort(got_skipped.begin(), got_skipped.end(),
            [](const Json& a, const Json& b) { return a["path"].get<std::string>() < b["path"].get<std::string>(); });
  EXPECT_EQ(Json(got_skipped), Json(expected_skipped));
  // "locked" is a regular file that was due to be hashed, so it counts as failed and is not among
  // the skipped; its keys are "error", "errorCode" and "errorParams" where a skip has "reason" and
  // its companions.
  EXPECT_EQ(created.value["failed"], Json::array({{{"path", (data / "locked").string()},
                                                    {"error", "Failed to open file: Permission denied"},
                                                    {"errorCode", "file_open_failed"},
                                                    {"errorParams", system_params("Permission denied", "EACCES")}}}));
  // The empty "folder" adds nothing, and neither skipped nor failed files are counted.
  EXPECT_EQ(created.value["fileCount"], 1);  // abc
}

// The counterpart of the tables above: an unknown command, a path given as a number, and an export
// as "pdf" are refused with a message but with no code or values, so a reader of failures must
// cope with an empty code.
TEST(EngineErrors, OtherFailuresHaveTheirTextAlone) {
  platform::Os& real = platform::system_os();
  for (const auto& [command, args] : std::vector<std::pair<std::string, Json>>{
           {"no_such_command", Json::object()},
           {"calculate_file_hash", Json{{"filePath", 7}}},
           {"export_hashes", Json::parse(R"({"format": "pdf", "defaultFileName": "a", "hashes": []})")}}) {
    SCOPED_TRACE(command);
    const Answer answer = answer_of(real, command, args);
    ASSERT_FALSE(answer.ok);
    // The wording is not fixed here, only that there is some and that both places carry the same.
    EXPECT_FALSE(answer.error.empty());
    EXPECT_EQ(answer.failure.message, answer.error);
    EXPECT_EQ(answer.failure.code, std::nullopt);
    EXPECT_TRUE(answer.failure.parameters.empty());
  }
}

}  // namespace
}  // namespace tarnwick::app
