#include "checksums/expected_hash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_dir.h"

namespace tarnwick::checksums {
namespace {

using hasher::Algorithm;
using testing::ScratchDir;

const std::string sha256_a(64, 'a');
const std::string sha256_b(64, 'b');

class ExpectedHashTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string put(const std::string& name, const std::string& text) {
    const std::string path = (dir.path() / name).string();
    testing::write_file(path, text);
    return path;
  }
  std::optional<ExpectedHash> find(const std::string& name) {
    return find_expected_hash(platform::system_os(), (dir.path() / name).string());
  }
};

TEST_F(ExpectedHashTest, ASidecarHoldingOnlyTheDigestIsFoundFirst) {
  put("a.iso", "data");
  put("a.iso.sha256", sha256_a + "\n");
  put("SHA256SUMS", sha256_b + "  a.iso\n");
  const auto found = find("a.iso");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->hash, sha256_a);
  EXPECT_EQ(found->algorithms, std::vector<Algorithm>{Algorithm::sha256});
  EXPECT_EQ(found->source, "a.iso.sha256");
}

TEST_F(ExpectedHashTest, AListNamingTheFileIsUsedWhenNoSidecarIs) {
  put("b.iso", "data");
  put("a.iso", "data");
  put("SHA256SUMS", sha256_b + "  ./b.iso\n" + sha256_a + "  sub/a.iso\n");
  const auto found = find("b.iso");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->hash, sha256_b);
  EXPECT_EQ(found->source, "SHA256SUMS");
  // A name in a subfolder is another file.
  EXPECT_FALSE(find("a.iso"));
}

TEST_F(ExpectedHashTest, ReleaseListsAndSidecarsWrittenFromElsewhere) {
  put("f.iso", "data");
  put("Fedora-Workstation-40-1.14-x86_64-CHECKSUM",
      "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\nSHA256 (f.iso) = " + sha256_a +
          "\n-----BEGIN PGP SIGNATURE-----\nxx\n-----END PGP SIGNATURE-----\n");
  auto found = find("f.iso");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->source, "Fedora-Workstation-40-1.14-x86_64-CHECKSUM");

  put("g.bin", "data");
  put("g.bin.md5", std::string(32, 'c') + "  build/out/g.bin\n");
  found = find("g.bin");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->algorithms, std::vector<Algorithm>{Algorithm::md5});
}

TEST_F(ExpectedHashTest, OversizedAndSpecialCandidatesArePassedOver) {
  put("a.iso", "data");
  // Larger than a candidate may be, though it names the file first.
  put("a.iso.sha512", std::string(128, 'e') + "  a.iso\n" + std::string(max_candidate_bytes, '#'));
#ifdef _WIN32
  // A folder of a list's name is no list.
  std::filesystem::create_directory(dir.path() / "SHA384SUMS");
#else
  // A FIFO would make a reader wait for a writer that never comes.
  ASSERT_EQ(::mkfifo((dir.path() / "SHA384SUMS").c_str(), 0600), 0);
#endif
  put("MD5SUMS", std::string(32, 'd') + "  a.iso\n");
  const auto found = find("a.iso");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->source, "MD5SUMS");
  EXPECT_EQ(found->hash, std::string(32, 'd'));
}

// Signatures lie beside the lists they sign; they are no source of a hash, and a signature's
// own hash is not in the list it signs (fixtures by tests/data/checksums/signatures/).
TEST_F(ExpectedHashTest, SignaturesAreNeverTakenForLists) {
  const auto fixture = [](const char* name) {
    return testing::read_file(std::string(TARNWICK_TEST_DATA_DIR) + "/checksums/signatures/" + name);
  };
  put("a.iso", "abc");
  put("SHA256SUMS.asc", fixture("SHA256SUMS.asc"));
  put("SHA256SUMS.gpg", fixture("SHA256SUMS.gpg"));
  put("a.iso.sha256.asc", fixture("SHA256SUMS.asc"));
  put("a.iso.sha256.minisig", fixture("SHA256SUMS.minisig"));
  put("a.iso.sig", fixture("SHA256SUMS.sig"));
  EXPECT_FALSE(find("a.iso").has_value());

  put("SHA256SUMS", fixture("SHA256SUMS"));
  const auto found = find("a.iso");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->source, "SHA256SUMS");
  EXPECT_FALSE(find("SHA256SUMS.gpg").has_value());
  EXPECT_FALSE(find("a.iso.sig").has_value());
}

TEST(ExpectedHashCandidates, AreFewAndInOrder) {
  std::vector<platform::DirectoryEntry> folder;
  const auto regular = [&](const std::string& name) { folder.push_back({name, platform::EntryKind::regular}); };
  for (const char* name : {"x.iso.md5", "SHA256SUMS", "x.iso.sha256", "MD5SUMS", "z-CHECKSUM", "a-CHECKSUM", "x.iso",
                           "B3SUMS", "SHA1SUMS", "SHA512SUMS", "CHECKSUM", "x.iso.b3", "notes.txt"}) {
    regular(name);
  }
  folder.push_back({"SHA384SUMS", platform::EntryKind::other});
  folder.push_back({"x.iso.sha512", platform::EntryKind::directory});
  EXPECT_EQ(expected_hash_candidates("x.iso", folder),
            (std::vector<std::string>{"x.iso.sha256", "x.iso.md5", "x.iso.b3", "SHA512SUMS", "SHA256SUMS", "SHA1SUMS",
                                      "MD5SUMS", "B3SUMS"}));
}

}  // namespace
}  // namespace tarnwick::checksums
