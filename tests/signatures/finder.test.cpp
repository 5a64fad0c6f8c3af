// Where signatures are looked for, and the reading of the files a check needs, through the seam.

#include "signatures/finder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "signatures/data_reading.h"
#include "support/fake_os.h"
#include "support/scratch_dir.h"
#include "support/system_texts.h"

namespace tarnwick::signatures {
namespace {

namespace fs = std::filesystem;
using failures::Code;
using testing::ScratchDir;

std::string in(const ScratchDir& dir, const std::string& name) { return (dir.path() / name).string(); }

TEST(SignatureFinder, ListsAndFilesAreSignedUnderTheNamesTheirPublishersUse) {
  // Only names are made here; none of these files exists. The order counts, as
  // find_signature_files gives its finds in the same order. A list may have a .sign file, a single
  // file may not, and a file's .sig comes first.
  EXPECT_EQ(signature_candidates("/srv/SHA256SUMS", SignedKind::list),
            (std::vector<std::string>{"/srv/SHA256SUMS.gpg", "/srv/SHA256SUMS.asc", "/srv/SHA256SUMS.sig",
                                      "/srv/SHA256SUMS.sign", "/srv/SHA256SUMS.minisig"}));
  EXPECT_EQ(signature_candidates("archlinux.iso", SignedKind::file),
            (std::vector<std::string>{"archlinux.iso.sig", "archlinux.iso.asc", "archlinux.iso.gpg",
                                      "archlinux.iso.minisig"}));
}

TEST(SignatureFinder, FindsOnlyRegularFilesOfTheSizeOfASignature) {
  ScratchDir dir;
  const std::string list = in(dir, "SHA256SUMS");
  testing::write_file(list, "abc  a.iso\n");
  testing::write_file(list + ".gpg", "signature");
  // A directory under a candidate's name must be passed over.
  fs::create_directory(list + ".asc");
  testing::write_file(list + ".minisig", "");
  // One byte over the limit. Resizing gives the file its length without writing the content.
  fs::resize_file(list + ".minisig", max_signature_file_bytes + 1);
  std::vector<std::string> expected{list + ".gpg"};
#ifndef _WIN32
  // Its name is none of the candidates, so it can be found only through the link made next.
  testing::write_file(in(dir, "elsewhere.sig"), "signature");
  fs::create_symlink(in(dir, "elsewhere.sig"), list + ".sig");  // followed
  // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a finder that
  // simply opened it would hang the test.
  ASSERT_EQ(::mkfifo((list + ".sign").c_str(), 0600), 0);        // never waited on
  // Goes after .gpg, as the finds are compared in the order of the candidates.
  expected.push_back(list + ".sig");
#endif
  EXPECT_EQ(find_signature_files(platform::system_os(), list, SignedKind::list), expected);
  // Finding nothing is an empty list, not an error.
  EXPECT_TRUE(find_signature_files(platform::system_os(), in(dir, "other"), SignedKind::file).empty());
  // The length is given because a literal alone would end at the NUL. A system call would see only
  // "a", so such a name must find nothing.
  EXPECT_TRUE(find_signature_files(platform::system_os(), std::string("a\0b", 3), SignedKind::file).empty());
}

TEST(SmallFiles, AreReadWholeOrRefusedWithTheReason) {
  ScratchDir dir;
  platform::Os& os = platform::system_os();
  const std::string signature = in(dir, "SHA256SUMS.gpg");
  testing::write_file(signature, "signature bytes");
  // The last argument is the code to report when the file is over the limit, which lets signatures
  // and key files share this reader.
  auto read = read_small_file(os, signature, max_signature_file_bytes, Code::signature_file_too_large);
  ASSERT_TRUE(std::holds_alternative<SmallFile>(read));
  EXPECT_EQ(std::get<SmallFile>(read).bytes, "signature bytes");

  const std::string large = in(dir, "large.asc");
  testing::write_file(large, "");
  fs::resize_file(large, max_signature_file_bytes + 1);
  struct Case {
    std::string path;
    std::string message;
    Code code;
  };
  std::vector<Case> cases{
      {in(dir, "missing.gpg"), "Failed to open file: " + testing::text_of(testing::file_not_found),
       Code::file_open_failed},
      {dir.path().string(), "Selected path is a directory, not a file", Code::path_is_directory},
      {large, "Signature file is larger than 1 MiB", Code::signature_file_too_large},
  };
#ifndef _WIN32
  // As in the finder, reading this must be refused without waiting for a writer.
  ASSERT_EQ(::mkfifo(in(dir, "fifo").c_str(), 0600), 0);
  cases.push_back({in(dir, "fifo"), "Selected path is not a regular file", Code::path_not_regular});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto refused = read_small_file(os, c.path, max_signature_file_bytes, Code::signature_file_too_large);
    ASSERT_TRUE(std::holds_alternative<SmallFileError>(refused));
    EXPECT_EQ(std::get<SmallFileError>(refused).message, c.message);
    // The code is checked beside the message because callers can act on it without reading the
    // text.
    EXPECT_EQ(std::get<SmallFileError>(refused).code, c.code);
  }
  // The bound the text names is its value, for the page to say it in its words.
  const auto key = read_small_file(os, large, max_signature_file_bytes, Code::key_file_too_large);
  ASSERT_TRUE(std::holds_alternative<SmallFileError>(key));
  // The same file and the same limit as in the table above; only the code passed in differs, and
  // it decides whether the text speaks of a key file or a signature file.
  EXPECT_EQ(std::get<SmallFileError>(key).message, "Key file is larger than 1 MiB");
  EXPECT_EQ(std::get<SmallFileError>(key).parameters, (std::vector<failures::Parameter>{{"mebibytes", "1"}}));

  testing::FakeOs failing;
  // An errno value returned here makes the read fail. The file exists and can be opened, so the
  // failure comes after the open, when there is a descriptor to close.
  failing.before_read = [](std::size_t) { return EIO; };
  auto failed = read_small_file(failing, signature, max_signature_file_bytes, Code::signature_file_too_large);
  ASSERT_TRUE(std::holds_alternative<SmallFileError>(failed));
  EXPECT_EQ(std::get<SmallFileError>(failed).message, "Failed to read file: " + platform::error_text(EIO));
  EXPECT_EQ(failing.open_descriptors(), 0);
}

TEST(SignedDataReading, AFileIsHandedOverInPiecesAsItIs) {
  ScratchDir dir;
  std::string content(std::size_t{600} << 10, '\0');
  // 251 is prime, so the pattern does not line up with pieces whose size is a power of two: at
  // offset 65536 the value is 25, not 0 again. Pieces swapped or repeated would show.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 251);
  const std::string file = in(dir, "image.iso");
  testing::write_file(file, content);

  testing::FakeOs short_reads;
  // A read may bring fewer bytes than were asked for, and that must not be taken for the end of
  // the file.
  short_reads.read_limit = 1000;
  // The same expectations hold for the real system and for the one with short reads.
  for (platform::Os* os : {&platform::system_os(), static_cast<platform::Os*>(&short_reads)}) {
    std::string read;
    std::size_t pieces = 0;
    const auto error = read_pieces(SignedFile{*os, file}, [&](std::string_view piece) {
      read += piece;
      ++pieces;
    });
    EXPECT_FALSE(error) << error->message;
    EXPECT_EQ(read, content);
    // More than two pieces for 614400 bytes: the file may not be handed over in one go or in two
    // halves.
    EXPECT_GT(pieces, 2U);
  }
  EXPECT_EQ(short_reads.open_descriptors(), 0);

  // A read that fails half way fails the whole.
  testing::FakeOs failing;
  // 0 lets a read go on, so only the read numbered 1 fails. By then part of the file may already
  // have been handed over, so what a caller has gathered counts only if no error comes back.
  failing.before_read = [](std::size_t number) { return number == 1 ? EIO : 0; };
  const auto error = read_pieces(SignedFile{failing, file}, [](std::string_view) {});
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "Failed to read file: " + platform::error_text(EIO));
  EXPECT_EQ(error->code, Code::file_read_failed);
  // The descriptor is closed on the way out of a failure too.
  EXPECT_EQ(failing.open_descriptors(), 0);

  // Bytes held are handed over as they are, at once.
  std::string read;
  EXPECT_FALSE(read_pieces(std::string_view(content), [&](std::string_view piece) { read += piece; }));
  EXPECT_EQ(read, content);
}

TEST(SignedDataReading, AWholeMessageIsBoundedByTheLargestList) {
  ScratchDir dir;
  const std::string file = in(dir, "SHA256");
  testing::write_file(file, "SHA256 (a.iso) = 0\n");
  std::string storage;
  // The answer is only a view. A file's bytes are kept in storage, which must outlive the view and
  // not be used for another call while the view is still needed.
  auto whole = whole_data(SignedFile{platform::system_os(), file}, max_whole_message_bytes, storage);
  ASSERT_TRUE(std::holds_alternative<std::string_view>(whole));
  EXPECT_EQ(std::get<std::string_view>(whole), "SHA256 (a.iso) = 0\n");

  // One byte over the limit, reached by resizing, so that no 64 MiB have to be written.
  fs::resize_file(file, max_whole_message_bytes + 1);
  auto refused = whole_data(SignedFile{platform::system_os(), file}, max_whole_message_bytes, storage);
  ASSERT_TRUE(std::holds_alternative<failures::Failure>(refused));
  EXPECT_EQ(std::get<failures::Failure>(refused).message,
            "The file is larger than 64 MiB, the most this kind of signature is checked over");
  EXPECT_EQ(std::get<failures::Failure>(refused).code, Code::signed_data_too_large);
  const std::string held(16, 'x');
  // The bound holds for bytes already in memory as well: 16 of them against a limit of 15 are
  // refused.
  auto held_refused = whole_data(std::string_view(held), 15, storage);
  EXPECT_TRUE(std::holds_alternative<failures::Failure>(held_refused));
}

}  // namespace
}  // namespace tarnwick::signatures
