/*
 * Checks how a checksum list is told from other files. The table calls the decision function
 * directly with a path, the start of the content and whether that start is all of it, so no file
 * is needed. The second test goes through the operating system layer, where the limit on how much
 * is read and paths that are not regular files matter.
 */
#include "checksums/list_recognition.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "support/scratch_dir.h"

namespace tarnwick::checksums {
namespace {

using testing::ScratchDir;

const std::string sha256_line = std::string(64, 'a') + "  image.iso\n";

struct Case {
  const char* what;
  std::string path;
  std::string head;
  // False means head was cut off, so a last piece without a newline may be half a line and does
  // not count against the list.
  bool whole;
  bool list;
};

TEST(ListRecognition, ByNameOrByWhatTheBeginningHolds) {
  // One checksum line against two prose lines is not a list, yet the clear-signed row passes with
  // one checksum line among five non-empty armor lines, so armor must not be weighed as bad lines.
  const Case cases[] = {
      {"a list's name, whatever it holds", "/d/SHA256SUMS", "not a list", true, true},
      {"a sidecar's name", "/d/image.iso.sha256", "", true, true},
      {"a wrapped list name", "/d/x.md5.txt", "hello", true, true},
      {"GNU lines under another name", "/d/hashes", sha256_line + sha256_line, true, true},
      {"BSD tag lines (Fedora's CHECKSUM)", "/d/CHECKSUM",
       "# image.iso: 4 bytes\nSHA256 (image.iso) = " + std::string(64, 'b') + "\n", true, true},
      {"a clear-signed list", "/d/CHECKSUM",
       "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n" + sha256_line +
           "-----BEGIN PGP SIGNATURE-----\nabc\n-----END PGP SIGNATURE-----\n",
       true, true},
      {"prose", "/d/notes.txt", "Dear reader,\nthis is a letter.\nRegards\n", true, false},
      {"more bad lines than checksum lines", "/d/notes.txt", sha256_line + "one\ntwo\n", true, false},
      {"an empty file", "/d/empty", "", true, false},
      {"a NUL byte", "/d/data.bin", sha256_line + std::string(1, '\0'), true, false},
      {"a cut last line is left out", "/d/big", sha256_line + std::string(40, 'c'), false, true},
      {"a beginning without a whole line", "/d/big", std::string(100, 'c'), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(looks_like_checksum_list(c.path, c.head, c.whole), c.list) << c.what;
  }
}

TEST(ListRecognition, FilesOnDiskAreJudgedByTheirBeginningOnly) {
  ScratchDir dir;
  const auto bytes = [](const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
  EXPECT_TRUE(is_checksum_list(platform::system_os(), dir.write("hashes", bytes(sha256_line))));
  EXPECT_FALSE(is_checksum_list(platform::system_os(), dir.write("letter", bytes("Dear reader\n"))));

  // Checksum lines, then far more prose than the part that is read: a list.
  std::string long_list;
  while (long_list.size() < list_recognition_bytes) long_list += sha256_line;
  // The loop above ends at or past list_recognition_bytes, so all 600,000 bytes of prose lie
  // beyond the part that is read.
  for (int i = 0; i < 100000; ++i) long_list += "prose\n";
  EXPECT_TRUE(is_checksum_list(platform::system_os(), dir.write("long", bytes(long_list))));

  EXPECT_FALSE(is_checksum_list(platform::system_os(), (dir.path() / "missing").string()));
  EXPECT_FALSE(is_checksum_list(platform::system_os(), dir.path().string()));
#ifdef _WIN32
  // A device is not opened.
  EXPECT_FALSE(is_checksum_list(platform::system_os(), "NUL"));
#else
  // A FIFO is not opened (that would wait for a writer).
  const std::string fifo = (dir.path() / "fifo").string();
  // This must be an ASSERT: without the FIFO the next check would still pass, because a missing
  // path also gives false.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(is_checksum_list(platform::system_os(), fifo));
#endif
}

}  // namespace
}  // namespace tarnwick::checksums
