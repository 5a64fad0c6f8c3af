/*
 * Checks the failures made for files that cannot be opened, examined or read. A table runs three
 * builders against three system errors, a second test covers a read stopped by an exception, and
 * the last covers the check that turns away whatever is not a regular file.
 */
#include "failures/file_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/os.h"

namespace tarnwick::failures {
namespace {

// The texts scripts and the page have always read, each with its code and, for a system error,
// the system's text as "reason" and the error's name as "errno".
TEST(FileErrors, EachSaysItsTextWithItsCodeAndTheSystemsError) {
  struct Case {
    std::function<Failure(platform::SystemError)> make;
    std::string prefix;
    Code code;
  };
  // file_read_failed takes a system error here and an exception in the next test, so its bare name
  // would not tell std::function which one is meant; the lambda settles it.
  const std::vector<Case> cases{
      {file_open_failed, "Failed to open file: ", Code::file_open_failed},
      {file_metadata_failed, "Failed to read file metadata: ", Code::file_metadata_failed},
      {[](platform::SystemError error) { return file_read_failed(error); }, "Failed to read file: ",
       Code::file_read_failed},
  };
  for (const Case& c : cases) {
    for (const auto& [error, name] : {std::pair{ENOENT, "ENOENT"}, std::pair{EACCES, "EACCES"},
                                      std::pair{EIO, "EIO"}}) {
      const Failure made = c.make(error);
      const std::string reason = platform::error_text(error);
      EXPECT_EQ(made.message, c.prefix + reason);
      EXPECT_EQ(made.code, c.code) << made.message;
      // Vectors compare in order, so reason has to come before errno.
      EXPECT_EQ(made.parameters, (std::vector<Parameter>{{"reason", reason}, {"errno", name}})) << made.message;
      EXPECT_EQ(made.cause, nullptr);
    }
  }
}

TEST(FileErrors, AReadThatFailedOnNoSystemErrorGivesTheExceptionsDescription) {
  const Failure made = file_read_failed(std::bad_alloc());
  // The text of what() is left to the standard library, so it is taken from an exception object
  // and not written out.
  const std::string description = std::bad_alloc().what();
  EXPECT_EQ(made.message, "Failed to read file: " + description);
  EXPECT_EQ(made.code, Code::file_read_failed);
  // With no error number behind the failure there is no errno entry.
  EXPECT_EQ(made.parameters, (std::vector<Parameter>{{"reason", description}}));
}

TEST(FileErrors, OnlyARegularFileIsTakenByWhatReadsRegularFilesOnly) {
  platform::FileStatus folder;
  folder.is_directory = true;
  platform::FileStatus regular;
  regular.is_regular = true;
  // Relies on both flags being false in a default-made FileStatus.
  const platform::FileStatus pipe;  // neither: a pipe, a device, a socket

  const std::optional<Failure> of_folder = not_a_regular_file(folder);
  ASSERT_TRUE(of_folder);
  EXPECT_EQ(of_folder->message, "Selected path is a directory, not a file");
  EXPECT_EQ(of_folder->code, Code::path_is_directory);
  EXPECT_TRUE(of_folder->parameters.empty());

  const std::optional<Failure> of_pipe = not_a_regular_file(pipe);
  ASSERT_TRUE(of_pipe);
  EXPECT_EQ(of_pipe->message, "Selected path is not a regular file");
  EXPECT_EQ(of_pipe->code, Code::path_not_regular);
  EXPECT_TRUE(of_pipe->parameters.empty());

  // An empty optional means there is no objection to the file.
  EXPECT_FALSE(not_a_regular_file(regular));
  // The check and the direct builders have to give the same texts.
  EXPECT_EQ(path_is_directory().message, of_folder->message);
  EXPECT_EQ(path_not_regular().message, of_pipe->message);
}

}  // namespace
}  // namespace tarnwick::failures
