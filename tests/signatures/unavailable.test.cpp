// The Windows build has neither GPGME nor libsodium: every check says it cannot be made, in words
// the user can act on, and what a list carries is still taken apart for reading.

#include <gtest/gtest.h>

#include <string>

#include "signatures/check.h"
#include "signatures/signing_keys.h"
#include "support/scratch_dir.h"

namespace tarnwick::signatures {
namespace {

std::string signature_fixture(const std::string& name) {
  return testing::read_file(std::string(TARNWICK_TEST_DATA_DIR) + "/checksums/signatures/" + name);
}

TEST(ChecksInThisBuild, SayTheyCannotBeMade) {
  const std::string list = signature_fixture("SHA256SUMS");
  const std::pair<const char*, const char*> detached[] = {
      {"SHA256SUMS.gpg", "OpenPGP signatures cannot be checked in this build"},
      {"SHA256SUMS.asc", "OpenPGP signatures cannot be checked in this build"},
      {"SHA256SUMS.minisig", "minisign signatures cannot be checked in this build"},
      {"SHA256SUMS.sig", "signify signatures cannot be checked in this build"},
  };
  for (const auto& [name, problem] : detached) {
    SCOPED_TRACE(name);
    const SignatureCheck check = check_detached(signature_fixture(name), std::string_view(list), CheckOptions{});
    EXPECT_EQ(check.verdict, Verdict::unavailable);
    EXPECT_EQ(check.problem.message, problem);
  }
  for (const char* name : {"CLEARSIGNED.asc", "SHA256.sig"}) {
    SCOPED_TRACE(name);
    const CarriedCheck check = check_carried(signature_fixture(name), CheckOptions{});
    EXPECT_EQ(check.check.verdict, Verdict::unavailable);
    ASSERT_TRUE(check.signed_text);
    EXPECT_NE(check.signed_text->text.find("a.iso"), std::string::npos);
  }
  const auto described = describe_key_file(std::string("\x99\x00\x01\x04", 4), OpenPgpSetup{});
  ASSERT_TRUE(std::holds_alternative<Problem>(described));
  EXPECT_EQ(std::get<Problem>(described).kind, ProblemKind::unavailable);
}

}  // namespace
}  // namespace tarnwick::signatures
