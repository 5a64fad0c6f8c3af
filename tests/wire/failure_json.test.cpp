#include "wire/failure_json.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tarnwick::failures {
namespace {

TEST(FailureJson, AnEngineErrorTravelsWithItsCodeAndValuesAndAnyOtherTextAlone) {
  EXPECT_EQ(to_json(system_failure(Code::file_open_failed, ENOENT)).dump(),
            R"({"message":"Failed to open file: No such file or directory","code":"file_open_failed",)"
            R"("params":{"reason":"No such file or directory","errno":"ENOENT"}})");
  EXPECT_EQ(to_json(failure(Code::path_is_directory)).dump(),
            R"({"message":"Selected path is a directory, not a file","code":"path_is_directory","params":{}})");
  EXPECT_EQ(to_json(Failure("Command x not found")).dump(), R"({"message":"Command x not found"})");
}

}  // namespace
}  // namespace tarnwick::failures
