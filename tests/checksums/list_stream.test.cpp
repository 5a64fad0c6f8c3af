#include "checksums/list_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "checksums/list_stream_verifier.h"
#include "support/fake_os.h"
#include "support/forwarding_os.h"
#include "support/job_inputs.h"
#include "support/scratch_dir.h"
#include "support/system_texts.h"

namespace tarnwick::checksums {
namespace {

using hasher::Algorithm;
using testing::ScratchDir;
using testing::TestToken;

// Digests of "abc" from the standards' own examples (FIPS 180-2, RFC 1321).
constexpr const char* abc_sha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr const char* abc_md5 = "900150983cd24fb0d6963f7d28e17f72";

const std::vector<std::uint8_t> abc{'a', 'b', 'c'};

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// Every line of the list, read to its end.
struct StreamRead {
  // After a failed read these are still the lines that came before it, so a test can check both
  // members together.
  std::vector<ListLine> lines;
  std::optional<ListReadError> error;
};

// Alternates between taking the lines already complete and asking for more bytes. An empty
// next_line means only that the bytes held give no further line, so ended() is asked after the
// inner loop has run dry; asked earlier, it could drop lines still waiting. A read error ends the
// loop but keeps the lines collected so far.
StreamRead read_all(ListStream& stream, const hasher::CancelToken& token) {
  StreamRead read;
  for (;;) {
    while (std::optional<ListLine> line = stream.next_line()) read.lines.push_back(std::move(*line));
    if (stream.ended()) return read;
    auto more = stream.read_more(token);
    if (auto* error = std::get_if<ListReadError>(&more)) {
      read.error = std::move(*error);
      return read;
    }
    // The tests that use this helper never cancel their token, so a cancelled read is reported as
    // a test failure and is not a way out of the loop.
    EXPECT_FALSE(std::holds_alternative<hasher::JobCancelled>(more));
  }
}

// Turns a refused list into an exception, which gtest reports as a failure with the list's own
// message. The stream is moved out of the variant. It keeps reading through `os` afterwards, since
// read_more is given no system, so `os` has to live as long as the stream.
ListStream opened(platform::Os& os, const std::string& path) {
  auto stream = ListStream::open(os, path);
  if (auto* error = std::get_if<ListReadError>(&stream)) throw std::runtime_error(error->message);
  return std::get<ListStream>(std::move(stream));
}

// The lines as parse_checksum_list reads the whole list.
void expect_same_as_whole_list(const std::vector<ListLine>& lines, const ChecksumList& whole) {
  // The stream yields one mixed sequence while ChecksumList keeps entries and bad lines apart, so
  // each kind has its own counter into its own vector. Order between the two kinds is checked only
  // through the line numbers.
  std::size_t entries = 0;
  std::size_t bad_lines = 0;
  bool signed_message = false;
  for (const ListLine& line : lines) {
    if (const auto* entry = std::get_if<ListEntry>(&line)) {
      // Must be fatal, because the next line indexes with this counter. It leaves this helper
      // only; the calling test goes on.
      ASSERT_LT(entries, whole.entries.size());
      const ListEntry& expected = whole.entries[entries++];
      SCOPED_TRACE(expected.line_number);
      EXPECT_EQ(entry->line_number, expected.line_number);
      EXPECT_EQ(entry->form, expected.form);
      EXPECT_EQ(entry->name, expected.name);
      EXPECT_EQ(entry->candidates, expected.candidates);
      EXPECT_EQ(entry->expected, expected.expected);
      EXPECT_EQ(entry->binary_mark, expected.binary_mark);
    } else if (const auto* bad = std::get_if<BadLine>(&line)) {
      ASSERT_LT(bad_lines, whole.bad_lines.size());
      const BadLine& expected = whole.bad_lines[bad_lines++];
      EXPECT_EQ(bad->line_number, expected.line_number);
      EXPECT_EQ(bad->text, expected.text);
      EXPECT_EQ(bad->reason, expected.reason);
    } else {
      // What is neither an entry nor a bad line is the start of a signed message. The whole list
      // records that as a single flag, so a second one in the stream could not be matched with
      // anything and counts as a failure.
      EXPECT_FALSE(signed_message) << "one signed message";
      signed_message = true;
    }
  }
  // The loop sees only lines the stream did give. Comparing the final counters with the sizes
  // catches lines it left out at the end.
  EXPECT_EQ(entries, whole.entries.size());
  EXPECT_EQ(bad_lines, whole.bad_lines.size());
  EXPECT_EQ(signed_message, whole.pgp_signed);
}

// A list with every kind of line the reader knows, its armour, a line of more than a kept bad
// line's bytes (with a two-byte character across the cut), and a last line without a line feed.
const std::string mixed_list = std::string("\xEF\xBB\xBF# a comment\r\n") + abc_sha256 + "  a\r\n" +
                               "not a checksum line\n"
                               "\n"
                               "-----BEGIN PGP SIGNED MESSAGE-----\n"
                               "Hash: SHA256\n"
                               "\n"
                               "- SHA256 (paren(s).txt) = " + abc_sha256 + "\n" +
                               "MD5 (b) = " + abc_md5 + "\n" +
                               "-----BEGIN PGP SIGNATURE-----\n"
                               "iQIzBAEBCAAdFiEE\n"
                               "-----END PGP SIGNATURE-----\n" +
                               std::string(255, 'x') + "\xC3\xBC" + std::string(40, 'y') + "\n" +
                               "; an SFV comment\n" + abc_md5 + " *last";

TEST(ListStreamTest, ReadsTheLinesAsTheWholeListReaderDoesWhereverTheReadsEnd) {
  ScratchDir dir;
  // (the list's name, for what it tells of the lines)
  for (const std::string name : {"SUMS", "list.md5", "files.sfv"}) {
    const std::string path = dir.write(name, bytes_of(mixed_list));
    const ChecksumList whole = parse_checksum_list(mixed_list, path);
    // A limit of 1 ends a read between every two bytes: inside the byte order mark, between CR and
    // LF, within the armour lines and in the middle of the two-byte character. The larger limits
    // move the breaks to other places, and the lines must come out the same.
    for (const std::size_t read_limit : {std::size_t{1}, std::size_t{7}, std::size_t{100}, stream_read_bytes}) {
      SCOPED_TRACE(::testing::Message() << name << ", reads of at most " << read_limit << " bytes");
      testing::FakeOs os;
      os.read_limit = read_limit;
      TestToken token;
      ListStream stream = opened(os, path);
      const StreamRead read = read_all(stream, *token);
      EXPECT_FALSE(read.error);
      expect_same_as_whole_list(read.lines, whole);
    }
  }
}

TEST(ListStreamTest, AListOfAnyLengthIsReadAndOnlyALineTooLongToHoldIsRefused) {
  // Longer than the lists read whole may be, by a line longer than any line is held: that line
  // is a bad line known by its start, and the lines after it are read.
  ScratchDir dir;
  const std::string first = std::string(abc_md5) + "  a\n";
  const std::string last = std::string(abc_md5) + "  c\n";
  // Exceeds the longest line held by a whole read, so the limit is passed well before the line
  // feed arrives and the rest has to be skipped across reads.
  const std::string long_line = std::string(max_stream_line_bytes + stream_read_bytes, 'z') + "\n";
  const std::string path = dir.write("MD5SUMS", bytes_of(first + long_line + "# after it\n" + last));
  TestToken token;
  ListStream stream = opened(platform::system_os(), path);
  const StreamRead read = read_all(stream, *token);
  EXPECT_FALSE(read.error);
  ASSERT_EQ(read.lines.size(), 3u);
  EXPECT_EQ(std::get<ListEntry>(read.lines[0]).name, "a");
  const auto& bad = std::get<BadLine>(read.lines[1]);
  EXPECT_EQ(bad.line_number, 2u);
  // The text is computed here from the full line, so the start that the stream kept must be enough
  // to give the same shortened text.
  EXPECT_EQ(bad.text, bad_line_text(long_line));
  const auto& after = std::get<ListEntry>(read.lines[2]);
  EXPECT_EQ((std::pair{after.line_number, after.name}), (std::pair{std::size_t{4}, std::string("c")}));
}

TEST(ListStreamTest, KeepsOnlyTheAlgorithmsAskedFor) {
  ScratchDir dir;
  const std::string path =
      dir.write("SUMS", bytes_of(std::string(abc_sha256) + "  a\n" + abc_md5 + "  b\n" + "MD5 (c) = " + abc_md5 + "\n"));
  TestToken token;
  ListStream stream = opened(platform::system_os(), path);
  // Set before the first read, so that it applies to the first line too.
  stream.keep_only(testing::options_of({Algorithm::sha256, Algorithm::blake3}));
  const StreamRead read = read_all(stream, *token);
  ASSERT_EQ(read.lines.size(), 3u);
  // Several algorithms have 64-digit digests. Of those, only the ones asked for remain as
  // candidates, here two.
  EXPECT_EQ(std::get<ListEntry>(read.lines[0]).candidates, (std::vector{Algorithm::sha256, Algorithm::blake3}));
  // An MD5 digest, told by its length or by its tag, is no line of these algorithms.
  for (const std::size_t i : {1u, 2u}) {
    const auto* bad = std::get_if<BadLine>(&read.lines[i]);
    ASSERT_NE(bad, nullptr) << i;
    EXPECT_EQ(bad->line_number, i + 1);
  }
}

TEST(ListStreamTest, AListThatCannotBeReadIsRefusedAsReadListFileRefusesIt) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "folder");
  // Two steps up from this source file lead to the tests folder, so the sources must still be at
  // the path they were compiled from when the test runs.
  const std::filesystem::path signatures =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "checksums" / "signatures";
  std::filesystem::copy_file(signatures / "SHA256SUMS.gpg", dir.path() / "SHA256SUMS.gpg");
  const std::string cases[] = {(dir.path() / "gone").string(), (dir.path() / "folder").string(),
                               (dir.path() / "SHA256SUMS.gpg").string()};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    auto stream = ListStream::open(platform::system_os(), path);
    // The expected message comes from the other reader, so this loop proves that the two agree,
    // not what they say. The check after the loop pins the actual words for the missing file.
    const auto expected = read_list_file(platform::system_os(), path);
    ASSERT_TRUE(std::holds_alternative<ListReadError>(expected));
    const auto* error = std::get_if<ListReadError>(&stream);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message, std::get<ListReadError>(expected).message);
  }
  EXPECT_EQ(std::get<ListReadError>(ListStream::open(platform::system_os(), cases[0])).message,
            "Failed to open file: " + testing::text_of(testing::file_not_found));

  // Named as a signature, but a list that carries its own: read as any list.
  std::filesystem::copy_file(signatures / "CLEARSIGNED.asc", dir.path() / "CLEARSIGNED.asc");
  const std::string signed_path = (dir.path() / "CLEARSIGNED.asc").string();
  TestToken token;
  ListStream stream = opened(platform::system_os(), signed_path);
  expect_same_as_whole_list(read_all(stream, *token).lines,
                            parse_checksum_list(testing::read_file(signed_path), signed_path));
}

TEST(ListStreamTest, AReadThatFailsEndsTheListAfterTheLinesBeforeIt) {
  ScratchDir dir;
  const std::string line = std::string(abc_md5) + "  a\n";
  const std::string path = dir.write("MD5SUMS", bytes_of(line + line + line));
  testing::FakeOs os;
  os.read_limit = line.size() * 2;
  // Reads are numbered from 0. Read 0 brings two whole lines and read 1 fails, so the third line
  // is never seen; returning 0 lets a read go through.
  os.before_read = [](std::size_t read) { return read == 1 ? EIO : 0; };
  TestToken token;
  ListStream stream = opened(os, path);
  const StreamRead read = read_all(stream, *token);
  EXPECT_EQ(read.lines.size(), 2u);
  ASSERT_TRUE(read.error);
  EXPECT_EQ(read.error->message, "Failed to read file: Input/output error");
}

// ---------------------------------------------------------------------------------------------
// Verifying as the list is read.

// The real system, counting the bytes read; safe for the verifier's threads.
class ReadCountingOs final : public testing::ForwardingOs {
 public:
  SystemError read(int fd, void* buffer, std::size_t length, std::size_t& got) override {
    const SystemError error = real().read(fd, buffer, length, got);
    // Failed reads add nothing, so the count is of bytes the reader really received.
    if (error == 0) bytes_read += got;
    return error;
  }
  std::atomic<std::uint64_t> bytes_read{0};
};

// The result is empty for a line that names no file: a bad line or the start of a signed message.
struct HandedOn {
  ListLine line;
  std::optional<EntryResult> result;
};

// The outcome holds std::monostate when the list was verified to its end, otherwise the read
// error, the cancellation or the failure that stopped it.
struct Streamed {
  StreamOutcome outcome;
  std::vector<HandedOn> lines;
  std::vector<StreamProgress> progress;
};

// Runs the verifier to its end and records all it reports. The files are read through the real
// system whatever system the list was opened on, so a fake or counting system given to the stream
// affects the list alone. The vectors have no lock: the code relies on calls of the same callback
// not overlapping.
Streamed verify(ListStream& list, const std::string& folder, unsigned processors, const hasher::CancelToken& token,
                const std::function<void(const Streamed&)>& after_line = {}) {
  Streamed run;
  const StreamEnvironment environment{platform::system_os(), hasher::steady_clock_source(), processors,
                                      [&](const StreamProgress& progress) { run.progress.push_back(progress); },
                                      [&](const ListLine& line, const EntryResult* result) {
                                        // Line and result are copied, because the records are
                                        // examined after the callback has returned.
                                        run.lines.push_back({line, result ? std::optional(*result) : std::nullopt});
                                        // Called after the line is recorded, so lines.size()
                                        // includes the line just handed on. The outcome is not set
                                        // yet at this point. An exception thrown here passes
                                        // through the callback into the verifier.
                                        if (after_line) after_line(run);
                                      }};
  run.outcome = verify_list_stream(list, folder, token, environment);
  return run;
}

// The parameter is the number of processors given to the verifier. Each test and each parameter
// gets a fresh folder and a token not yet cancelled.
class ListStreamVerifierTest : public ::testing::TestWithParam<unsigned> {
 protected:
  ScratchDir dir;
  TestToken token;
};

TEST_P(ListStreamVerifierTest, HandsOnEveryLineInListOrderWithItsResult) {
  dir.write("abc", abc);
  dir.write("changed", {'a', 'b', 'd'});
  std::filesystem::create_directory(dir.path() / "folder");
  const std::string list = std::string("-----BEGIN PGP SIGNED MESSAGE-----\n\n") +  //
                           abc_sha256 + "  abc\n" +                                   // 3
                           abc_sha256 + "  changed\n" +                               // 4
                           "not a line\n" +                                           // 5
                           abc_md5 + "  gone\n" +                                     // 6
                           abc_md5 + "  folder\n" +                                   // 7
                           abc_md5 + "  ./abc\n" +                                    // 8: read once with line 3
                           "MD5 (abc) = " + std::string(32, '0') + "\n";              // 9
  const std::string path = dir.write("SUMS", bytes_of(list));
  ListStream stream = opened(platform::system_os(), path);
  const Streamed run = verify(stream, dir.path().string(), GetParam(), *token);
  ASSERT_TRUE(std::holds_alternative<std::monostate>(run.outcome));

  struct Expected {
    std::size_t line_number;
    std::optional<EntryStatus> status;  // nothing: no entry
    std::optional<Algorithm> algorithm;
    std::string error;
  };
  const std::string not_found = "Failed to open file: " + testing::text_of(testing::file_not_found);
  const Expected expected[] = {
      {1, std::nullopt, std::nullopt, ""},
      {3, EntryStatus::ok, Algorithm::sha256, ""},
      {4, EntryStatus::failed, Algorithm::sha256, ""},
      {5, std::nullopt, std::nullopt, ""},
      {6, EntryStatus::missing, std::nullopt, not_found},
      {7, EntryStatus::error, std::nullopt, "Selected path is a directory, not a file"},
      {8, EntryStatus::ok, Algorithm::md5, ""},
      {9, EntryStatus::failed, Algorithm::md5, ""},
  };
  ASSERT_EQ(run.lines.size(), std::size(expected));
  for (std::size_t i = 0; i < run.lines.size(); ++i) {
    const HandedOn& got = run.lines[i];
    SCOPED_TRACE(::testing::Message() << "line " << expected[i].line_number);
    const auto* entry = std::get_if<ListEntry>(&got.line);
    // Entry and result must both be there exactly when the row has a status. These checks are
    // fatal because the lines below dereference all three.
    ASSERT_EQ(entry != nullptr, expected[i].status.has_value());
    ASSERT_EQ(got.result.has_value(), expected[i].status.has_value());
    if (entry == nullptr) {
      const std::size_t number = std::holds_alternative<BadLine>(got.line)
                                     ? std::get<BadLine>(got.line).line_number
                                     : std::get<SignedMessageStart>(got.line).line_number;
      EXPECT_EQ(number, expected[i].line_number);
      continue;
    }
    EXPECT_EQ(entry->line_number, expected[i].line_number);
    EXPECT_EQ(got.result->status, *expected[i].status);
    EXPECT_EQ(got.result->algorithm, expected[i].algorithm);
    EXPECT_EQ(got.result->error.message, expected[i].error);
  }
  EXPECT_TRUE(std::holds_alternative<SignedMessageStart>(run.lines[0].line));
  EXPECT_EQ(run.lines[1].result->path, (dir.path() / "abc").string());

  ASSERT_FALSE(run.progress.empty());
  const StreamProgress& last = run.progress.back();
  EXPECT_TRUE(last.total_known);
  EXPECT_EQ(last.bytes_total, 6u);  // "abc" and "changed" once each; the folder and the missing file count 0
  EXPECT_EQ(last.bytes_done, last.bytes_total);
}

TEST_P(ListStreamVerifierTest, HoldsNoMoreOfTheListThanItsWindowWhateverItsLength) {
  // Far more lines than the window holds, naming a few files in turn: when a line is handed on,
  // the list has been read at most a window of lines and one read beyond it.
  constexpr std::size_t files = 256;
  constexpr std::size_t lines = 7 * stream_window_lines;
  std::vector<std::string> digests;
  for (std::size_t i = 0; i < files; ++i) {
    // Size and seed differ for each file, so the digests differ too and a result taken from the
    // wrong file would not come out as ok.
    const auto bytes = testing::generated_bytes(4096 + i, i + 1);
    char name[16];
    // Three digits suffice for 256 files and give every line the same length: 32 digits, 2 spaces,
    // 4 characters of name and a line feed, 39 bytes. The byte arithmetic below multiplies by that
    // length, so names of varying width would break it.
    std::snprintf(name, sizeof name, "f%03zu", i);
    dir.write(name, bytes);
    digests.push_back(testing::reference_hashes(bytes, testing::options_of({Algorithm::md5}))[0].hash + "  " + name +
                      "\n");
  }
  const std::size_t line_bytes = digests[0].size();
  std::string list;
  for (std::size_t i = 0; i < lines; ++i) list += digests[i % files];
  const std::string path = dir.write("MD5SUMS", bytes_of(list));

  // Used for the list only; the files named are read through the real system and do not enter the
  // count.
  ReadCountingOs list_os;
  ListStream stream = opened(list_os, path);
  std::uint64_t most_ahead = 0;  // bytes read beyond the lines handed on, at most
  const Streamed run = verify(stream, dir.path().string(), GetParam(), *token, [&](const Streamed& so_far) {
    const std::uint64_t handed_on = so_far.lines.size() * line_bytes;
    // Both values are unsigned, and the min keeps the difference from wrapping round to a huge
    // number.
    most_ahead = std::max(most_ahead, list_os.bytes_read.load() - std::min(handed_on, list_os.bytes_read.load()));
  });
  ASSERT_TRUE(std::holds_alternative<std::monostate>(run.outcome));
  ASSERT_EQ(run.lines.size(), lines);
  for (std::size_t i = 0; i < lines; ++i) {
    const auto& entry = std::get<ListEntry>(run.lines[i].line);
    ASSERT_EQ(entry.line_number, i + 1);
    ASSERT_EQ(run.lines[i].result->status, EntryStatus::ok) << entry.line_number;
  }
  EXPECT_LE(most_ahead, stream_window_lines * line_bytes + stream_read_bytes);
  // Guards the check above against becoming empty. Half the list is 3.5 windows of lines, so one
  // read must stay below 2.5 windows; otherwise a verifier that took in the whole list might still
  // pass.
  EXPECT_LT(stream_window_lines * line_bytes + stream_read_bytes, list.size() / 2) << "a list longer than that";
}

TEST_P(ListStreamVerifierTest, TheTokenStopsIt) {
  dir.write("abc", abc);
  std::string list;
  for (int i = 0; i < 3 * static_cast<int>(stream_window_lines); ++i) list += std::string(abc_md5) + "  abc\n";
  ListStream stream = opened(platform::system_os(), dir.write("MD5SUMS", bytes_of(list)));
  const Streamed run = verify(stream, dir.path().string(), GetParam(), *token, [&](const Streamed& so_far) {
    // Cancels from within the callback, at the tenth line. The test does not demand that exactly
    // ten lines come out, only that the run stops short of the whole list, which is three windows
    // long.
    if (so_far.lines.size() == 10) token.cancel();
  });
  EXPECT_TRUE(std::holds_alternative<hasher::JobCancelled>(run.outcome));
  EXPECT_LT(run.lines.size(), 3 * stream_window_lines);
}

TEST_P(ListStreamVerifierTest, AFailedReadOfTheListEndsItOnceTheLinesBeforeAreHandedOn) {
  dir.write("abc", abc);
  const std::string line = std::string(abc_md5) + "  abc\n";
  testing::FakeOs list_os;
  list_os.read_limit = line.size() * 3;
  // With three lines to a read, reads 0 and 1 bring six lines and read 2 fails. The seventh line
  // is never reached, and the six before it must still be verified and handed on before the error
  // is the outcome.
  list_os.before_read = [](std::size_t read) { return read == 2 ? EIO : 0; };
  ListStream stream = opened(list_os, dir.write("MD5SUMS", bytes_of(line + line + line + line + line + line + line)));
  const Streamed run = verify(stream, dir.path().string(), GetParam(), *token);
  const auto* error = std::get_if<ListReadError>(&run.outcome);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->message, "Failed to read file: Input/output error");
  ASSERT_EQ(run.lines.size(), 6u);
  for (const HandedOn& handed : run.lines) EXPECT_EQ(handed.result->status, EntryStatus::ok);
}

TEST_P(ListStreamVerifierTest, ACallbackThatThrowsFailsIt) {
  dir.write("abc", abc);
  std::string list;
  for (int i = 0; i < 100; ++i) list += std::string(abc_md5) + "  abc\n";
  ListStream stream = opened(platform::system_os(), dir.write("MD5SUMS", bytes_of(list)));
  const Streamed run = verify(stream, dir.path().string(), GetParam(), *token, [](const Streamed& so_far) {
    // The fifth line is already recorded when this throws, so exactly five lines at the end shows
    // that none is handed on after the exception. Its text must come back as the failure's
    // description.
    if (so_far.lines.size() == 5) throw std::runtime_error("no room for the verdict");
  });
  const auto* failed = std::get_if<hasher::JobFailed>(&run.outcome);
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->description, "no room for the verdict");
  EXPECT_EQ(run.lines.size(), 5u);
}

// Runs each test above with one, two and eight processors: the order of the lines, the window and
// the way a run ends must not depend on how many there are.
INSTANTIATE_TEST_SUITE_P(Processors, ListStreamVerifierTest, ::testing::Values(1u, 2u, 8u));

}  // namespace
}  // namespace tarnwick::checksums
