/*
 * Compares the exact JSON text of progress and completion answers, which pins both member order
 * and number format, and checks the percentage helper that supplies one of the progress values.
 */
#include "wire/answers.h"

#include <gtest/gtest.h>

namespace tarnwick::hasher {
namespace {

TEST(Answers, ProgressMessagesKeepOneDecimalOnWholePercentages) {
  EXPECT_EQ(to_json(FileHashProgress{0, 0, 100.0}).dump(), R"({"bytesProcessed":0,"totalBytes":0,"percentage":100.0})");
  EXPECT_EQ(to_json(FileHashProgress{0, 5, 0.0}).dump(), R"({"bytesProcessed":0,"totalBytes":5,"percentage":0.0})");
  // The last digits depend on scaling before dividing, 100 * 1 / 3; dividing first would print
  // 33.33333333333333.
  EXPECT_EQ(to_json(FileHashProgress{1, 3, percentage_while_hashing(1, 3)}).dump(),
            R"({"bytesProcessed":1,"totalBytes":3,"percentage":33.333333333333336})");
  // The largest 64-bit count must stay an unsigned integer, since passing through a double would
  // round it up by one.
  EXPECT_EQ(to_json(FileHashProgress{18446744073709551615u, 18446744073709551615u, 99.9}).dump(),
            R"({"bytesProcessed":18446744073709551615,"totalBytes":18446744073709551615,"percentage":99.9})");
}

TEST(Answers, PercentageWhileHashingNeverReaches100) {
  EXPECT_EQ(percentage_while_hashing(0, 10), 0.0);
  EXPECT_EQ(percentage_while_hashing(1, 8), 12.5);
  EXPECT_EQ(percentage_while_hashing(999, 1000), 99.9);
  // 99.99 is cut to 99.9, the same cap that a finished or overrun count gets.
  EXPECT_EQ(percentage_while_hashing(9999, 10000), 99.9);
  EXPECT_EQ(percentage_while_hashing(10, 10), 99.9);
  EXPECT_EQ(percentage_while_hashing(11, 10), 99.9);
  // A zero total has no ratio to compute, yet gives the cap and not NaN.
  EXPECT_EQ(percentage_while_hashing(0, 0), 99.9);
}

TEST(Answers, MembersComeInTheDocumentedOrder) {
  const std::vector<HashResult> hashes{{"CRC32", "cbf43926"}};
  EXPECT_EQ(cancelled_answer().dump(), R"({"status":"cancelled"})");
  EXPECT_EQ(text_completed_answer(TextHashes{hashes}).dump(),
            R"({"status":"completed","hashes":[{"type":"CRC32","hash":"cbf43926"}]})");
  // No hashes still yields an empty array, not a missing member.
  EXPECT_EQ(text_completed_answer(TextHashes{}).dump(), R"({"status":"completed","hashes":[]})");
  EXPECT_EQ(file_completed_answer(FileHashes{hashes, 9, 1.5}).dump(),
            R"({"status":"completed","hashes":[{"type":"CRC32","hash":"cbf43926"}],"totalBytes":9,"elapsedMs":1.5})");
  EXPECT_EQ(file_completed_answer(FileHashes{{}, 1000, 0.0}).dump(),
            R"({"status":"completed","hashes":[],"totalBytes":1000,"elapsedMs":0.0})");
}

}  // namespace
}  // namespace tarnwick::hasher
