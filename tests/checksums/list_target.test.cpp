/*
 * Tests which paths ListTarget says to leave out when a checksum list is about to be written. The
 * fixture fills a scratch folder with a list, files named like its signatures, some near misses,
 * and links to a few of them. Each test builds a ListTarget from an Os and the list's path, then
 * asks reason_to_leave_out about paths, expecting a code or nullopt. What varies is whether the
 * list already exists and whether the Os reports file identities.
 */
#include "checksums/list_target.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/forwarding_os.h"
#include "support/scratch_dir.h"

namespace tarnwick::checksums {
namespace {

namespace fs = std::filesystem;
using failures::Code;
using testing::ScratchDir;

// The real system, but one that tells no file's identity, as some do not: paths alone decide.
class NoIdentityOs final : public testing::ForwardingOs {
 public:
  // The real call still decides existence and the error; just the two identity numbers are
  // blanked. Since every file then shows 0/0, these zeros must not be compared as an identity, or
  // each existing path would match the list.
  SystemError stat_path(const std::string& path, platform::FileStatus& status) override {
    const SystemError error = real().stat_path(path, status);
    status.device = 0;
    status.inode = 0;
    return error;
  }
};

class ListTargetTest : public ::testing::Test {
 protected:
  ListTargetTest() {
    // The near misses each differ in one respect: other.sig has another stem, .txt is no signature
    // ending, and .gpg.old carries something after one. NEW.gpg has no NEW beside it.
    for (const char* name : {"SHA256SUMS", "SHA256SUMS.gpg", "SHA256SUMS.asc", "SHA256SUMS.sig", "SHA256SUMS.sign",
                             "SHA256SUMS.minisig", "other.sig", "SHA256SUMS.txt", "SHA256SUMS.gpg.old", "NEW.gpg"}) {
      testing::write_file(dir.path() / name, name);
    }
    fs::create_directory(dir.path() / "sub");
    // The same files under other names: hard links everywhere, symbolic links where they need
    // no privilege.
    fs::create_hard_link(dir.path() / "SHA256SUMS", dir.path() / "sub" / "hard-link-to-list");
    fs::create_hard_link(dir.path() / "SHA256SUMS.minisig", dir.path() / "sub" / "hard-link-to-signature");
#ifndef _WIN32
    fs::create_symlink("SHA256SUMS", dir.path() / "link-to-list");
    fs::create_symlink("../SHA256SUMS.asc", dir.path() / "sub" / "link-to-signature");
#endif
  }
  // Joining does not normalize, so dots in a name such as "./sub/../SHA256SUMS" reach ListTarget
  // as they are written.
  std::string at(const std::string& name) const { return (dir.path() / name).string(); }

  ScratchDir dir;
};

TEST_F(ListTargetTest, TheListAndWhenReplacedItsSignaturesAreLeftOutHoweverTheyAreReached) {
  struct Row {
    std::string path;
    std::optional<Code> reason;
  };
  const Row cases[] = {
      {at("SHA256SUMS"), Code::list_being_written},
      {at("./sub/../SHA256SUMS"), Code::list_being_written},
      {at("sub/hard-link-to-list"), Code::list_being_written},
      {at("sub/hard-link-to-signature"), Code::signature_being_replaced},
#ifndef _WIN32
      {at("link-to-list"), Code::list_being_written},
      {at("sub/link-to-signature"), Code::signature_being_replaced},
#endif
      {at("SHA256SUMS.gpg"), Code::signature_being_replaced},
      {at("SHA256SUMS.asc"), Code::signature_being_replaced},
      {at("SHA256SUMS.sig"), Code::signature_being_replaced},
      {at("SHA256SUMS.sign"), Code::signature_being_replaced},
      {at("SHA256SUMS.minisig"), Code::signature_being_replaced},
      {at("other.sig"), std::nullopt},
      {at("SHA256SUMS.txt"), std::nullopt},
      {at("SHA256SUMS.gpg.old"), std::nullopt},
      {at("sub"), std::nullopt},
      {at("gone"), std::nullopt},
  };
  const ListTarget target(platform::system_os(), at("SHA256SUMS"));
  for (const Row& c : cases) EXPECT_EQ(target.reason_to_leave_out(c.path), c.reason) << c.path;
}

TEST_F(ListTargetTest, ANewListLeavesOutOnlyItself) {
  // Nothing is replaced, so a signature beside it belongs to no list of ours.
  const ListTarget target(platform::system_os(), at("NEW"));
  // The fixture wrote NEW.gpg but no NEW, so the name fits while there is no old list it could
  // belong to.
  EXPECT_EQ(target.reason_to_leave_out(at("NEW.gpg")), std::nullopt);
  EXPECT_EQ(target.reason_to_leave_out(at("sub/../NEW")), Code::list_being_written);
  EXPECT_EQ(target.reason_to_leave_out(at("SHA256SUMS")), std::nullopt);
}

TEST_F(ListTargetTest, WithoutIdentitiesTheSpellingOfThePathDecides) {
  NoIdentityOs os;
  const ListTarget target(os, at("SHA256SUMS"));
  // These two spellings differ from the constructor's text, so without identities they match only
  // if the dots are resolved before comparing.
  EXPECT_EQ(target.reason_to_leave_out(at("sub/../SHA256SUMS")), Code::list_being_written);
  EXPECT_EQ(target.reason_to_leave_out(at("./SHA256SUMS.asc")), Code::signature_being_replaced);
  // A link is another file as far as the path tells.
  EXPECT_EQ(target.reason_to_leave_out(at("sub/hard-link-to-list")), std::nullopt);
}

}  // namespace
}  // namespace tarnwick::checksums
