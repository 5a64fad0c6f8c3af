/*
 * Holds the two JSON shapes of an error: to_json makes an object of its own, and put_failure
 * spreads the error over members of an existing object, named after the key it is given. An error
 * without a code leaves just its text in both.
 */
#include "wire/failure_json.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tarnwick::failures {
namespace {

TEST(FailureJson, AnEngineErrorTravelsWithItsCodeAndValuesAndAnyOtherTextAlone) {
  EXPECT_EQ(to_json(system_failure(Code::file_open_failed, ENOENT)).dump(),
            R"({"message":"Failed to open file: No such file or directory","code":"file_open_failed",)"
            R"("params":{"reason":"No such file or directory","errno":"ENOENT"}})");
  // Without values "params" is still there, as an empty object.
  EXPECT_EQ(to_json(failure(Code::path_is_directory)).dump(),
            R"({"message":"Selected path is a directory, not a file","code":"path_is_directory","params":{}})");
  EXPECT_EQ(to_json(Failure("Command x not found")).dump(), R"({"message":"Command x not found"})");
}

TEST(FailureJson, AnErrorInsideAnAnswerStandsBesideItsTextWithItsCause) {
  Json answer{{"status", "missing"}};
  // The key "error" also forms errorCode and errorParams, added behind the "status" already there.
  put_failure(answer, "error", system_failure(Code::file_open_failed, ENOENT));
  EXPECT_EQ(answer.dump(), R"({"status":"missing","error":"Failed to open file: No such file or directory",)"
                           R"("errorCode":"file_open_failed","errorParams":{"reason":"No such file or directory",)"
                           R"("errno":"ENOENT"}})");

  Json check = Json::object();
  // The cause's message serves as the reason, in the text and in the params, and the whole cause
  // follows under problemCause. The answer above, with no cause, has no such member.
  put_failure(check, "problem", failure_caused_by(Code::signature_file_unreadable, failure(Code::path_is_directory)));
  EXPECT_EQ(check.dump(),
            R"({"problem":"The signature file cannot be read: Selected path is a directory, not a file",)"
            R"("problemCode":"signature_file_unreadable",)"
            R"("problemParams":{"reason":"Selected path is a directory, not a file"},)"
            R"("problemCause":{"message":"Selected path is a directory, not a file","code":"path_is_directory",)"
            R"("params":{}}})");
  // The same cause in a failed call's answer.
  EXPECT_EQ(to_json(failure_caused_by(Code::key_file_given, failure(Code::secret_key_file)))["cause"]["code"],
            "secret_key_file");

  // No code, so neither reasonCode nor reasonParams may appear.
  Json plain = Json::object();
  put_failure(plain, "reason", Failure("Hash task failed: out of memory"));
  EXPECT_EQ(plain.dump(), R"({"reason":"Hash task failed: out of memory"})");
}

}  // namespace
}  // namespace tarnwick::failures
