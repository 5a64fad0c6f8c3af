#include "checksums/expected_hash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "checksums/list_reader.h"
#include "support/forwarding_os.h"
#include "support/scratch_dir.h"

namespace tarnwick::checksums {
namespace {

using hasher::Algorithm;
using testing::ScratchDir;

// Both have the 64 digits of a SHA-256 digest but differ, so the returned hash shows which file or
// line it was taken from.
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
  // The list names the same file with another digest, so a search that preferred lists would
  // return sha256_b.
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
  // A sidecar may name its file by a path from another machine: "build/out/g.bin" still stands for
  // g.bin, whereas "sub/a.iso" in a shared list did not stand for a.iso.
  put("g.bin.md5", std::string(32, 'c') + "  build/out/g.bin\n");
  found = find("g.bin");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->algorithms, std::vector<Algorithm>{Algorithm::md5});
}

TEST_F(ExpectedHashTest, OversizedAndSpecialCandidatesArePassedOver) {
  put("a.iso", "data");
  // Larger than a list may be, though it names the file first.
  std::filesystem::resize_file(put("a.iso.sha512", std::string(128, 'e') + "  a.iso\n"), max_list_bytes + 1);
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

// A Downloads folder: sidecars of other files, notes, and lists of other downloads by the names
// tried before the one that holds the file.
TEST_F(ExpectedHashTest, ACrowdedFolderDoesNotHideTheList) {
  put("a.iso", "data");
  for (int i = 0; i < 40; ++i) {
    put("other-" + std::to_string(i) + ".iso.sha256", sha256_b + "  other-" + std::to_string(i) + ".iso\n");
    put("notes-" + std::to_string(i) + ".txt", "not a list\n");
  }
  for (const char* name : {"SHA512SUMS", "SHA384SUMS", "SHA256SUMS", "SHA224SUMS", "SHA1SUMS", "MD5SUMS", "B3SUMS",
                           "B2SUMS", "CHECKSUM", "CHECKSUMS", "sha512sum.txt"}) {
    put(name, sha256_b + "  other.iso\n");
  }
  put("sha256sum.txt", sha256_a + "  a.iso\n");
  const auto found = find("a.iso");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->source, "sha256sum.txt");
  EXPECT_EQ(found->hash, sha256_a);
}

// A list of 2 MiB whose entry for the file comes last is read: the lists' own limit applies.
TEST_F(ExpectedHashTest, ALargeListIsReadUpToTheListsLimit) {
  put("a.iso", "data");
  std::string list;
  for (int i = 0; list.size() < (std::size_t{2} << 20); ++i) list += sha256_b + "  other-" + std::to_string(i) + ".iso\n";
  put("SHA256SUMS", list + sha256_a + "  a.iso\n");
  const auto found = find("a.iso");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->source, "SHA256SUMS");
  EXPECT_EQ(found->hash, sha256_a);
}

// The real system, counting the files opened by name and the bytes read; used by one thread.
class OpenedListsOs final : public testing::ForwardingOs {
 public:
  SystemError open_read_sequential(const std::string& path, int& fd) override {
    const SystemError error = real().open_read_sequential(path, fd);
    if (error == 0) opened.push_back(std::filesystem::path(path).filename().string());
    return error;
  }
  SystemError read(int fd, void* buffer, std::size_t length, std::size_t& got) override {
    const SystemError error = real().read(fd, buffer, length, got);
    if (error == 0) bytes_read += got;
    return error;
  }
  std::vector<std::string> opened;
  std::uint64_t bytes_read = 0;
};

// The lookup reads at most max_lookup_bytes in all and at most max_candidates_read files: past
// either, what is left is not read, the file's entry or not.
TEST_F(ExpectedHashTest, TheWorkIsBoundedInAll) {
  put("a.iso", "data");
  // Three lists of 60 MiB (empty space: one line of NULs each), then the one naming the file.
  constexpr std::uint64_t large = std::uint64_t{60} << 20;
  for (const char* name : {"SHA512SUMS", "SHA384SUMS", "SHA256SUMS"}) std::filesystem::resize_file(put(name, ""), large);
  put("MD5SUMS", std::string(32, 'd') + "  a.iso\n");
  OpenedListsOs os;
  const auto found = find_expected_hash(os, (dir.path() / "a.iso").string());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->source, "MD5SUMS");
  // Two large lists fit; the third is passed over unread.
  EXPECT_EQ(os.opened, (std::vector<std::string>{"SHA512SUMS", "SHA384SUMS", "MD5SUMS"}));
  EXPECT_GE(os.bytes_read, 2 * large);
  EXPECT_LE(os.bytes_read, max_lookup_bytes);

  ScratchDir crowded;
  testing::write_file(crowded.path() / "a.iso", "data");
  for (std::size_t i = 0; i < max_candidates_read; ++i) {
    testing::write_file(crowded.path() / ("r" + std::to_string(100 + i) + "-CHECKSUM"), sha256_b + "  other.iso\n");
  }
  testing::write_file(crowded.path() / "r999-CHECKSUM", sha256_a + "  a.iso\n");
  OpenedListsOs counting;
  EXPECT_FALSE(find_expected_hash(counting, (crowded.path() / "a.iso").string()).has_value());
  EXPECT_EQ(counting.opened.size(), max_candidates_read);
  EXPECT_EQ(counting.opened.back(), "r" + std::to_string(100 + max_candidates_read - 1) + "-CHECKSUM");
}

TEST(ExpectedHashCandidates, AreEveryNameThatMayHoldTheHashInOrder) {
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
                                      "MD5SUMS", "B3SUMS", "CHECKSUM", "a-CHECKSUM", "z-CHECKSUM"}));
}

}  // namespace
}  // namespace tarnwick::checksums
