// The errors a user meets, each through the command that meets it: the English text the core has
// always answered, and beside it the code and values that the page translates it from.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "app/dispatcher.h"
#include "app/path_text.h"
#include "export/fault_os.h"
#include "fake_host.h"
#include "support/fake_os.h"
#include "support/scratch_dir.h"

namespace tarnwick::app {
namespace {

namespace fs = std::filesystem;
using failures::Code;
using failures::Parameter;

using testing::read_file;
using testing::write_file;

Json file_args(const fs::path& path) {
  return Json{{"filePath", path_to_text(path.string())},
              {"options", {{"md5", true}}},
              {"calcId", 1},
              {"onProgress", {{"__channel", 1}}}};
}

Json list_args(const fs::path& path) { return Json{{"listPath", path_to_text(path.string())}}; }

const Json export_args = Json::parse(R"({"format": "txt", "defaultFileName": "a.txt", "hashes": [["MD5", "00"]]})");

// One call on a dispatcher of its own, over `os`; `prepare` sets up the host first.
Answer answer_of(platform::Os& os, const std::string& command, Json args,
                 const std::function<void(FakeHost&)>& prepare = {}) {
  FakeHost host;
  if (prepare) prepare(host);
  Dispatcher dispatcher(host, DispatcherEnvironment{.os = os});
  dispatcher.dispatch(1, command, std::move(args));
  return host.wait_for(1);
}

TEST(EngineErrors, EachComesWithItsCodeAndValuesBesideItsEnglishText) {
  testing::ScratchDir dir;
  const fs::path file = dir.path() / "data.bin";
  write_file(file, std::string(100, 'x'));
  fs::create_directory(dir.path() / "folder");
  // Larger than the lists' limit without taking the room: a sparse file.
  const fs::path huge = dir.path() / "HUGE-SUMS";
  write_file(huge, "");
  fs::resize_file(huge, (std::uintmax_t{64} << 20) + 1);
  // Made by gpg (tests/data/checksums/signatures/make_signatures.sh), under a name that is not UTF-8.
  const fs::path signature = dir.path() / "\xFF-SUMS.gpg";
  write_file(signature, read_file(std::string(TARNWICK_TEST_DATA_DIR) + "/checksums/signatures/SHA256SUMS.gpg"));
  fs::create_directories(dir.path() / "with-help" / "docs");
  write_file(dir.path() / "with-help" / "docs" / "help.pdf", "%PDF-1.4\n");

  platform::Os& real = platform::system_os();
  testing::FakeOs failing_reads;
  failing_reads.before_read = [](std::size_t) { return EIO; };
  testing::FakeOs failing_status;
  failing_status.stat_fd_error = EOVERFLOW;
  exporting::test_support::FaultOs full_disk;
  full_disk.fail(exporting::test_support::Call::write, 1, ENOSPC);
  const auto save_to = [&](FakeHost& host) { host.queue_dialog_answer((dir.path() / "saved.txt").string()); };

  struct Case {
    const char* what;
    std::function<Answer()> run;
    std::string message;
    Code code;
    std::vector<Parameter> parameters;
  };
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
           host.set_resource_directory(dir.path() / "with-help");
           host.set_open_error("No application is registered as handling this file");
         });
       },
       "Failed to open help documentation: No application is registered as handling this file",
       Code::help_open_failed, {{"reason", "No application is registered as handling this file"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer answer = c.run();
    ASSERT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, c.message);
    EXPECT_EQ(answer.failure.message, c.message);
    EXPECT_EQ(answer.failure.code, c.code);
    EXPECT_EQ(answer.failure.parameters, c.parameters);
  }
  // The export left the file as it was: nothing half-written.
  EXPECT_FALSE(fs::exists(dir.path() / "saved.txt"));
}

TEST(EngineErrors, OtherFailuresHaveTheirTextAlone) {
  platform::Os& real = platform::system_os();
  for (const auto& [command, args] : std::vector<std::pair<std::string, Json>>{
           {"no_such_command", Json::object()},
           {"calculate_file_hash", Json{{"filePath", 7}}},
           {"export_hashes", Json::parse(R"({"format": "pdf", "defaultFileName": "a", "hashes": []})")}}) {
    SCOPED_TRACE(command);
    const Answer answer = answer_of(real, command, args);
    ASSERT_FALSE(answer.ok);
    EXPECT_FALSE(answer.error.empty());
    EXPECT_EQ(answer.failure.message, answer.error);
    EXPECT_EQ(answer.failure.code, std::nullopt);
    EXPECT_TRUE(answer.failure.parameters.empty());
  }
}

}  // namespace
}  // namespace tarnwick::app
