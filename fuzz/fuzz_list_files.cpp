// The checksum-list readers fed from files and pipes: the input's first line is the list's file
// name (made a file name: "/" and NUL become "_", "", "." and ".." become "list", cut at 200
// bytes), the rest its content. Each run writes the content to a regular file of that name in a
// scratch folder made once, and streams it through a FIFO of the same name, written by a thread
// in pieces whose sizes (and a byte limit) are drawn from a generator seeded with the input's
// hash (as are the verifier's one or two workers): each piece is read before the next is
// written, so that the reads, and the lines split across them, are the same every time an input
// runs.
//
// What reads it, through the real system (counting the bytes read on the way):
// - the page: read_list_file with a byte limit, load_checksum_list, load_signed_checksum_list
//   with regular files only, as read_checksum_list reads;
// - the command line: ListStream over the file, and over the FIFO with verify_list_stream
//   hashing the entries' files (a few small files in a folder of their own);
// - the hand-off of `tarnwick FILE`: is_checksum_list and app::open_request.
//
// Invariants (L is parse_checksum_list of the content with the file's path as the list's name):
// - the file read (load_checksum_list) is L: entries with their names, digests, candidates,
//   forms and line numbers, bad lines and their count, the armour flag; read_list_file gives
//   exactly the content; a detached signature by name and content is refused
//   (list_is_signature) by every reader alike, and nothing else is;
// - the streamed readings, of the file and of the FIFO, hand on L's entries and bad lines in the
//   same order, every bad line counted (the kept ones L's), the start of a signed message exactly
//   when L saw one; through the verifier exactly one result per entry and none for other lines,
//   its callbacks never beside each other, an entry naming one of the folder's files judged ok or
//   failed, ok exactly when a candidate's digest (by OpenSSL, where it has the algorithm) is the
//   expected one, a plain name of nothing there missing; its progress never above its total, and
//   a completed verification's last report knows its total and has done all of it;
// - byte limit: a content longer than the limit is refused with list_too_large naming the
//   limit's megabytes, a file without a byte read (its size says so), a pipe after at most
//   limit + 1 bytes; a content within the limit is read exactly;
// - the page's signed reading: without a signature carried (none lies beside the list) it is L
//   and has no signature; a carried one (a clear-signed or signify message) is checked but never
//   good (gpg is not started: its scratch folder cannot be made), and when the message could be
//   taken apart, on the lines the signature covers the same entries as L, except where the two
//   cannot agree by design: lines with trailing blanks or a carriage return (which the signed
//   text drops), a byte-order mark (the signed text's own first line), and messages signed again
//   (the signed text holds another message start);
// - recognition of the file (what the hand-off asks): a name that names an algorithm and no
//   signature is a list whatever it holds; otherwise a detached signature by name and by its
//   first 64 KiB is not; otherwise a name that names an algorithm is; otherwise it is a list
//   exactly when its first 64 KiB (cut after their last line feed when the file is longer) hold
//   no NUL and L's entries in them are at least one and more than L's bad lines in them; no more
//   than list_recognition_bytes + 1 bytes are read. A FIFO is a list only by its name and is not
//   read. open_request sends the path to the Checksums page exactly when it is a list by that
//   rule or is named "CHECKSUM" or "...-CHECKSUM", else to the File page without an error;
// - the page refuses the FIFO as not a regular file without reading it;
// - no descriptor is left open after a run (the entries of /proc/self/fd are counted).
//
// Confinement: the verifier hashes only the scratch folder's files: a list with an entry whose
// name leads out of its folder (leaves_list_folder) is streamed from the FIFO without it.

#include <fcntl.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include "app/open_request.h"
#include "checksums/checksum_list.h"
#include "checksums/list_algorithms.h"
#include "checksums/list_reader.h"
#include "checksums/list_recognition.h"
#include "checksums/list_scope.h"
#include "checksums/list_stream.h"
#include "checksums/list_stream_verifier.h"
#include "checksums/list_verifier.h"
#include "checksums/signature_files.h"
#include "checksums/signed_list.h"
#include "fuzz_check.h"
#include "hasher/cancel_registry.h"
#include "hasher/catalogue.h"
#include "hasher/monotonic_clock.h"
#include "platform/os.h"
#include "platform/process.h"
#include "signatures/check.h"

namespace {

namespace fs = std::filesystem;
namespace checksums = tarnwick::checksums;
namespace platform = tarnwick::platform;
using checksums::BadLine;
using checksums::ChecksumList;
using checksums::EntryResult;
using checksums::EntryStatus;
using checksums::ListEntry;
using checksums::ListLine;
using checksums::ListReadError;
using checksums::SignedMessageStart;
using tarnwick::failures::Code;
using tarnwick::hasher::Algorithm;

// ---------------------------------------------------------------------------------------------
// The scratch folder.

// The entries' files, as fuzz/make_seeds.py names and fills them: its seeds' lines verify.
const std::vector<std::string> fixture_names{"hello.txt", "empty file", "back\\slash", "new\nline",
                                             " lead",     "par(en)s.iso", "-dash",     "\xC3\xBCmlaut"};

// OpenSSL's names of the algorithms it has.
const std::map<Algorithm, const char*> openssl_names{
    {Algorithm::md5, "MD5"},           {Algorithm::sha1, "SHA1"},
    {Algorithm::sha224, "SHA224"},     {Algorithm::sha256, "SHA256"},
    {Algorithm::sha384, "SHA384"},     {Algorithm::sha512, "SHA512"},
    {Algorithm::sha3_256, "SHA3-256"}, {Algorithm::sha3_512, "SHA3-512"},
    {Algorithm::blake2b_512, "BLAKE2b512"}, {Algorithm::blake2s_256, "BLAKE2s256"}};

std::string openssl_digest(const char* name, std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  const EVP_MD* md = EVP_get_digestbyname(name);
  FUZZ_CHECK(md != nullptr && EVP_Digest(bytes.data(), bytes.size(), digest, &size, md, nullptr) == 1,
             std::string("OpenSSL cannot compute ") + name);
  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < size; ++i) {
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 15];
  }
  return text;
}

void write_whole(const fs::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  FUZZ_CHECK(out.good(), "cannot write " + path.string());
}

class Scratch {
 public:
  Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tarnwick-fuzz-XXXXXX";
    FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr, "cannot make the scratch folder " + pattern);
    root_ = pattern;
    for (const char* folder : {"list", "fifo", "files", "gnupg"}) fs::create_directory(root_ / folder);
    for (std::size_t i = 0; i < fixture_names.size(); ++i) {
      const std::string content(i, 'x');
      write_whole(files() / fixture_names[i], content);
      for (const auto& [algorithm, name] : openssl_names) digests_[fixture_names[i]][algorithm] = openssl_digest(name, content);
    }
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path list() const { return root_ / "list"; }
  fs::path fifo() const { return root_ / "fifo"; }
  fs::path files() const { return root_ / "files"; }
  fs::path gnupg_home() const { return root_ / "gnupg"; }
  // Never made: a signature check's scratch folder cannot be made in it, so gpg never starts.
  fs::path absent() const { return root_ / "absent"; }

  // A fixture's digests by OpenSSL; nothing for a name that is no fixture.
  const std::map<Algorithm, std::string>* digests(const std::string& name) const {
    const auto found = digests_.find(name);
    return found == digests_.end() ? nullptr : &found->second;
  }

 private:
  fs::path root_;
  std::map<std::string, std::map<Algorithm, std::string>> digests_;
};

const Scratch& scratch() {
  static const Scratch folder;
  return folder;
}

std::size_t open_descriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// ---------------------------------------------------------------------------------------------
// The real system, watched: the bytes read through it are counted, and when the FIFO is opened
// for reading its write end is opened at once and handed to the writer, which therefore never
// waits in open(2) for a reader that may not come.

class WatchedOs final : public platform::Os {
 public:
  explicit WatchedOs(platform::Os& inner) : inner_(inner) {}

  // Starts a pass: no byte read yet, and `fifo` the FIFO whose opening is waited for.
  void start(std::string fifo) {
    std::lock_guard lock(mutex_);
    bytes_read_ = 0;
    fifo_ = std::move(fifo);
    write_end_ = -1;
    stopped_ = false;
  }
  // Ends a pass: the writer stops waiting, for the FIFO's opening or for a read.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
      fifo_.clear();
    }
    changed_.notify_all();
  }

  std::uint64_t bytes_read() {
    std::lock_guard lock(mutex_);
    return bytes_read_;
  }

  // The FIFO's write end, once a reader opened it; -1 when the pass ended first.
  int wait_for_write_end() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || write_end_ >= 0; });
    return std::exchange(write_end_, -1);
  }

  // False when the pass ended before `bytes` were read.
  bool wait_for_bytes_read(std::uint64_t bytes) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || bytes_read_ >= bytes; });
    return bytes_read_ >= bytes;
  }

  platform::SystemError read(int fd, void* buffer, std::size_t length, std::size_t& got) override {
    const platform::SystemError error = inner_.read(fd, buffer, length, got);
    if (error == 0 && got != 0) {
      {
        std::lock_guard lock(mutex_);
        bytes_read_ += got;
      }
      changed_.notify_all();
    }
    return error;
  }

  platform::SystemError open_read_sequential(const std::string& path, int& fd) override {
    const platform::SystemError error = inner_.open_read_sequential(path, fd);
    if (error == 0) {
      std::lock_guard lock(mutex_);
      if (!fifo_.empty() && path == fifo_) {
        // A reader is there: this open does not wait, and fails for nothing else.
        const int write_end = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        FUZZ_CHECK(write_end >= 0, "cannot open the FIFO's write end: " + platform::error_text(errno));
        FUZZ_CHECK(::fcntl(write_end, F_SETFL, 0) == 0, "cannot make the FIFO's writes wait");
        write_end_ = write_end;
        fifo_.clear();
        changed_.notify_all();
      }
    }
    return error;
  }

  platform::SystemError stat_path(const std::string& path, platform::FileStatus& status) override {
    return inner_.stat_path(path, status);
  }
  platform::SystemError stat_fd(int fd, platform::FileStatus& status) override { return inner_.stat_fd(fd, status); }
  platform::SystemError create_exclusive(const std::string& path, std::uint32_t permissions, int& fd) override {
    return inner_.create_exclusive(path, permissions, fd);
  }
  platform::SystemError set_permissions(int fd, std::uint32_t permissions) override {
    return inner_.set_permissions(fd, permissions);
  }
  platform::SystemError write(int fd, const void* data, std::size_t length, std::size_t& written) override {
    return inner_.write(fd, data, length, written);
  }
  platform::SystemError sync(int fd) override { return inner_.sync(fd); }
  platform::SystemError close(int fd) override { return inner_.close(fd); }
  platform::SystemError rename(const std::string& from, const std::string& to) override {
    return inner_.rename(from, to);
  }
  platform::SystemError sync_directory(const std::string& path) override { return inner_.sync_directory(path); }
  platform::SystemError remove(const std::string& path) override { return inner_.remove(path); }
  platform::SystemError list_directory(const std::string& path,
                                       std::vector<platform::DirectoryEntry>& entries) override {
    return inner_.list_directory(path, entries);
  }
  unsigned processor_count() override { return inner_.processor_count(); }
  std::int64_t process_id() override { return inner_.process_id(); }
  platform::SystemError read_offset(int fd, std::uint64_t& offset) override { return inner_.read_offset(fd, offset); }
  bool is_terminal(int fd) override { return inner_.is_terminal(fd); }

 private:
  platform::Os& inner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t bytes_read_ = 0;
  std::string fifo_;
  int write_end_ = -1;
  bool stopped_ = false;
};

// The reader of the command line: its reads wait with poll(2), as tarnwick-cli's do.
WatchedOs& watched_os() {
  static WatchedOs os(platform::interruptible_os());
  return os;
}

// Writes the content into the FIFO once a reader opened it, piece by piece, each piece once the
// one before it has been read; ends early when the reader is gone or the pass ended. One thread
// serves every pass: starting one a pass would cost more than the pass.
class FifoWriter {
 public:
  explicit FifoWriter(WatchedOs& os) : os_(os), thread_([this] { serve(); }) {}
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

  void begin(const std::string& fifo, std::string_view content, const std::vector<std::size_t>& pieces) {
    os_.start(fifo);
    {
      std::lock_guard lock(mutex_);
      content_ = content;
      pieces_ = &pieces;
      pending_ = true;
      done_ = false;
    }
    changed_.notify_all();
  }
  // Call once the reader's descriptors are closed.
  void end() {
    os_.stop();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done_; });
  }

 private:
  [[noreturn]] void serve() {
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return pending_; });
        pending_ = false;
      }
      write_pieces();
      {
        std::lock_guard lock(mutex_);
        done_ = true;
      }
      changed_.notify_all();
    }
  }

  void write_pieces() {
    const int fd = os_.wait_for_write_end();
    if (fd < 0) return;
    std::uint64_t written = 0;
    for (const std::size_t piece : *pieces_) {
      std::string_view rest = content_.substr(static_cast<std::size_t>(written), piece);
      while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EPIPE: the reader is gone
        rest.remove_prefix(static_cast<std::size_t>(n));
        written += static_cast<std::uint64_t>(n);
      }
      if (!rest.empty() || !os_.wait_for_bytes_read(written)) break;
    }
    ::close(fd);
  }

  WatchedOs& os_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string_view content_;
  const std::vector<std::size_t>* pieces_ = nullptr;
  bool pending_ = false;
  bool done_ = true;
  std::thread thread_;  // last: it starts once the rest is made
};

// Made once and never destroyed: its thread waits for the next pass until the process ends.
FifoWriter& fifo_writer() {
  static FifoWriter* writer = new FifoWriter(watched_os());
  return *writer;
}

// One pass of the writer over the FIFO, ended when it goes out of scope.
class PacedWriter {
 public:
  PacedWriter(const std::string& fifo, std::string_view content, const std::vector<std::size_t>& pieces) {
    fifo_writer().begin(fifo, content, pieces);
  }
  PacedWriter(const PacedWriter&) = delete;
  PacedWriter& operator=(const PacedWriter&) = delete;
  ~PacedWriter() { fifo_writer().end(); }
};

// ---------------------------------------------------------------------------------------------
// Lists compared.

std::string about(const ListEntry& entry) {
  return "the entry on line " + std::to_string(entry.line_number) + " (name '" + entry.name + "', digest '" +
         entry.expected + "')";
}

bool same_entry(const ListEntry& a, const ListEntry& b) {
  return a.line_number == b.line_number && a.form == b.form && a.name == b.name && a.candidates == b.candidates &&
         a.expected == b.expected && a.binary_mark == b.binary_mark;
}

bool same_bad_line(const BadLine& a, const BadLine& b) {
  return a.line_number == b.line_number && a.text == b.text && a.reason == b.reason;
}

// The first difference between two readings of one list; nothing when they are the same.
std::optional<std::string> difference(const ChecksumList& got, const ChecksumList& expected) {
  for (std::size_t i = 0; i < std::max(got.entries.size(), expected.entries.size()); ++i) {
    if (i == got.entries.size()) return "entry " + std::to_string(i) + " is missing: " + about(expected.entries[i]);
    if (i == expected.entries.size()) return "entry " + std::to_string(i) + " is one too many: " + about(got.entries[i]);
    if (!same_entry(got.entries[i], expected.entries[i])) {
      return "entry " + std::to_string(i) + " is " + about(got.entries[i]) + ", not " + about(expected.entries[i]);
    }
  }
  if (got.bad_line_count != expected.bad_line_count) {
    return std::to_string(got.bad_line_count) + " bad lines, not " + std::to_string(expected.bad_line_count);
  }
  if (got.bad_lines.size() != expected.bad_lines.size()) return "another number of bad lines kept";
  for (std::size_t i = 0; i < got.bad_lines.size(); ++i) {
    if (!same_bad_line(got.bad_lines[i], expected.bad_lines[i])) {
      return "bad line " + std::to_string(i) + " is line " + std::to_string(got.bad_lines[i].line_number) + " (" +
             got.bad_lines[i].reason + "), not line " + std::to_string(expected.bad_lines[i].line_number) + " (" +
             expected.bad_lines[i].reason + ")";
    }
  }
  if (got.pgp_signed != expected.pgp_signed) return "the signed-message flag differs";
  return std::nullopt;
}

void check_same(const ChecksumList& got, const ChecksumList& expected, const std::string& what) {
  const std::optional<std::string> differs = difference(got, expected);
  FUZZ_CHECK(!differs, what + " differs from the content parsed: " + differs.value_or(""));
}

void check_refused(const ListReadError& error, Code code, const std::string& what) {
  FUZZ_CHECK(error.code == code, what + " failed with another error: " + error.message);
}

void check_too_large(const ListReadError& error, std::uint64_t limit, const std::string& what) {
  check_refused(error, Code::list_too_large, what);
  FUZZ_CHECK(error.parameters.size() == 1 && error.parameters[0].name == "megabytes" &&
                 error.parameters[0].value == std::to_string(limit >> 20),
             what + " does not name the limit: " + error.message);
}

// ---------------------------------------------------------------------------------------------
// The streamed readings.

// The lines a stream handed on, as a list; every bad line kept.
struct Streamed {
  ChecksumList list;
  std::vector<BadLine> all_bad_lines;
  std::optional<ListReadError> error;
  std::size_t last_line = 0;

  void add(const ListLine& line, const std::string& what) {
    std::size_t number = 0;
    if (const auto* entry = std::get_if<ListEntry>(&line)) {
      number = entry->line_number;
      list.entries.push_back(*entry);
    } else if (const auto* bad = std::get_if<BadLine>(&line)) {
      number = bad->line_number;
      all_bad_lines.push_back(*bad);
    } else {
      number = std::get<SignedMessageStart>(line).line_number;
      list.pgp_signed = true;
    }
    FUZZ_CHECK(number > last_line, what + " handed on line " + std::to_string(number) + " after line " +
                                       std::to_string(last_line));
    last_line = number;
  }

  // The list as parse_checksum_list keeps it.
  const ChecksumList& finished() {
    list.bad_line_count = all_bad_lines.size();
    const std::size_t kept = std::min(all_bad_lines.size(), checksums::max_kept_bad_lines);
    list.bad_lines.assign(all_bad_lines.begin(), all_bad_lines.begin() + static_cast<std::ptrdiff_t>(kept));
    return list;
  }
};

const tarnwick::hasher::CancelToken& unset_token() {
  static tarnwick::hasher::CancelRegistry registry;
  static const tarnwick::hasher::CancelTokenPtr token =
      std::get<tarnwick::hasher::CancelTokenPtr>(registry.register_calculation(1));
  return *token;
}

// Reads the stream as the verifier does, without it.
void read_stream(checksums::ListStream& stream, Streamed& streamed, const std::string& what) {
  for (;;) {
    while (std::optional<ListLine> line = stream.next_line()) streamed.add(*line, what);
    if (stream.ended()) return;
    auto read = stream.read_more(unset_token());
    FUZZ_CHECK(!std::holds_alternative<tarnwick::hasher::JobCancelled>(read), what + " was cancelled");
    if (auto* error = std::get_if<ListReadError>(&read)) {
      streamed.error = std::move(*error);
      return;
    }
  }
}

void check_result(const Scratch& folder, const ListEntry& entry, const EntryResult& result) {
  const std::string what = "the result of " + about(entry) + " (" + std::string(checksums::status_code(result.status)) +
                           ", " + result.error.message + ")";
  if (result.status == EntryStatus::ok) {
    FUZZ_CHECK(result.algorithm && std::count(entry.candidates.begin(), entry.candidates.end(), *result.algorithm) == 1,
               what + ": ok by an algorithm that is no candidate");
  }
  if (result.status == EntryStatus::failed) {
    FUZZ_CHECK(result.algorithm == entry.candidates.front(), what + ": failed with another algorithm than the first");
  }
  if (const auto* digests = folder.digests(entry.name)) {
    FUZZ_CHECK(result.status == EntryStatus::ok || result.status == EntryStatus::failed, what + ": a fixture unread");
    bool matches = false;
    for (const Algorithm candidate : entry.candidates) {
      const auto digest = digests->find(candidate);
      matches = matches || (digest != digests->end() && digest->second == entry.expected);
    }
    if (matches) FUZZ_CHECK(result.status == EntryStatus::ok, what + ": OpenSSL's digest of a candidate matches");
    if (result.status == EntryStatus::ok) {
      const auto digest = digests->find(*result.algorithm);
      FUZZ_CHECK(digest == digests->end() || digest->second == entry.expected, what + ": OpenSSL's digest differs");
    } else {
      const auto digest = digests->find(entry.candidates.front());
      FUZZ_CHECK(digest == digests->end() || digest->second == result.actual, what + ": the digest computed differs");
    }
  } else if (entry.name.find('/') == std::string::npos && entry.name != "." && entry.name != ".." &&
             entry.name.size() <= 255) {
    FUZZ_CHECK(result.status == EntryStatus::missing, what + ": not missing, and the folder has no such file");
  }
}

// Verifies the stream as tarnwick-cli -c does, on `processors` workers, the entries' files in
// the fixtures' folder.
void verify_stream(const Scratch& folder, checksums::ListStream& stream, unsigned processors, Streamed& streamed,
                   const std::string& what) {
  std::atomic<bool> inside{false};
  std::vector<checksums::StreamProgress> reports;
  const auto enter = [&] { FUZZ_CHECK(!inside.exchange(true), what + ": the verifier called out twice at once"); };
  const checksums::StreamEnvironment environment{
      platform::system_os(), tarnwick::hasher::steady_clock_source(), processors,
      [&](const checksums::StreamProgress& progress) {
        enter();
        FUZZ_CHECK(progress.bytes_done <= progress.bytes_total, what + ": progress beyond its total");
        reports.push_back(progress);
        inside = false;
      },
      [&](const ListLine& line, const EntryResult* result) {
        enter();
        const auto* entry = std::get_if<ListEntry>(&line);
        FUZZ_CHECK((entry != nullptr) == (result != nullptr), what + ": a result for no entry, or none for one");
        if (entry != nullptr) check_result(folder, *entry, *result);
        streamed.add(line, what);
        inside = false;
      }};
  const checksums::StreamOutcome outcome =
      checksums::verify_list_stream(stream, folder.files().string(), unset_token(), environment);
  FUZZ_CHECK(!std::holds_alternative<tarnwick::hasher::JobCancelled>(outcome), what + " was cancelled");
  const auto* failed = std::get_if<tarnwick::hasher::JobFailed>(&outcome);
  FUZZ_CHECK(failed == nullptr, what + " failed: " + failed->description);
  if (const auto* error = std::get_if<ListReadError>(&outcome)) streamed.error = *error;
  if (std::holds_alternative<std::monostate>(outcome)) {
    FUZZ_CHECK(!reports.empty() && reports.back().total_known && reports.back().bytes_done == reports.back().bytes_total,
               what + ": the last report of a completed verification is not its whole");
  }
}

// ---------------------------------------------------------------------------------------------
// The input.

// splitmix64, seeded with the input's FNV-1a hash: the pieces and the limit of an input.
class Draws {
 public:
  explicit Draws(std::string_view input) {
    for (const char c : input) state_ = (state_ ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  }
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t state_ = 0xcbf29ce484222325u;
};

// Mostly a few bytes, at times a page, a pipe's buffer or more than a stream's read.
std::vector<std::size_t> pieces_of(std::size_t size, Draws& draws) {
  constexpr std::size_t most_pieces = 16;
  std::vector<std::size_t> pieces;
  while (size > 0) {
    const std::uint64_t draw = draws.next();
    std::size_t piece = 0;
    switch (draw % 16) {
      case 0: case 1: case 2: case 3: case 4: case 5: case 6: piece = 1 + (draw >> 8) % 16; break;
      case 7: case 8: case 9: case 10: piece = 1 + (draw >> 8) % 512; break;
      case 11: case 12: case 13: piece = 1 + (draw >> 8) % 16384; break;
      default: piece = 1 + (draw >> 8) % (320u << 10); break;
    }
    if (pieces.size() + 1 == most_pieces) piece = size;
    piece = std::min(piece, size);
    pieces.push_back(piece);
    size -= piece;
  }
  return pieces;
}

// Around the content's size, or the lists' own limit.
std::uint64_t limit_of(std::size_t size, Draws& draws) {
  switch (draws.next() % 6) {
    case 0: return size == 0 ? 0 : size - 1;
    case 1: return size;
    case 2: return size + 1;
    case 3: return size / 2;
    case 4: return draws.next() % (size + 1);
    default: return checksums::max_list_bytes;
  }
}

std::string file_name_of(std::string_view line) {
  std::string name(line.substr(0, 200));
  std::replace(name.begin(), name.end(), '/', '_');
  std::replace(name.begin(), name.end(), '\0', '_');
  if (name.empty() || name == "." || name == "..") name = "list";
  return name;
}

// The content's lines as stored (from 1 at index 0): without their line feed and one carriage
// return before it, the first without the byte-order mark.
std::vector<std::string_view> stored_lines(std::string_view content) {
  std::vector<std::string_view> lines;
  while (!content.empty()) {
    const std::size_t end = std::min(content.find('\n'), content.size());
    std::string_view line = content.substr(0, end);
    if (lines.empty() && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    content.remove_prefix(std::min(end + 1, content.size()));
  }
  return lines;
}

// ---------------------------------------------------------------------------------------------
// The checks.

struct Case {
  std::string path;  // the regular file
  std::string fifo;  // the FIFO, of the same name
  std::string_view content;
  const ChecksumList& parsed;  // L
  std::optional<tarnwick::failures::Failure> refusal;  // as a detached signature
  std::uint64_t limit;
  std::vector<std::size_t> pieces;
  unsigned processors;  // the verifier's workers
};

void check_file_reads(const Case& c) {
  WatchedOs& os = watched_os();
  const bool over = c.content.size() > c.limit;

  os.start("");
  auto read = checksums::read_list_file(os, c.path, {c.limit, false});
  if (over) {
    FUZZ_CHECK(std::holds_alternative<ListReadError>(read), "a file over the limit was read");
    check_too_large(std::get<ListReadError>(read), c.limit, "a file over the limit");
    FUZZ_CHECK(os.bytes_read() == 0, "a file over the limit by its size was read from");
  } else if (c.refusal) {
    FUZZ_CHECK(std::holds_alternative<ListReadError>(read), "a detached signature was read as a list");
    check_refused(std::get<ListReadError>(read), Code::list_is_signature, "a detached signature's read");
  } else {
    FUZZ_CHECK(std::holds_alternative<std::string>(read), "the file was not read: " + std::get<ListReadError>(read).message);
    FUZZ_CHECK(std::get<std::string>(read) == c.content, "the file read is not its content");
  }

  auto loaded = checksums::load_checksum_list(os, c.path, {}, unset_token());
  if (c.refusal) {
    FUZZ_CHECK(std::holds_alternative<ListReadError>(loaded), "a detached signature was loaded as a list");
    check_refused(std::get<ListReadError>(loaded), Code::list_is_signature, "a detached signature's load");
  } else {
    FUZZ_CHECK(std::holds_alternative<ChecksumList>(loaded), "the file's list was not loaded");
    check_same(std::get<ChecksumList>(loaded), c.parsed, "the list loaded from the file");
  }
}

// Whether the two readers must agree on this line of a message taken apart (see the top).
bool comparable(std::string_view line, const std::set<std::size_t>& outside, std::size_t number) {
  if (outside.count(number) != 0) return false;
  if (line.find('\r') != std::string_view::npos || line.ends_with(' ') || line.ends_with('\t')) return false;
  if (line.starts_with("- ")) line.remove_prefix(2);
  return !line.starts_with("\xEF\xBB\xBF");
}

void check_signed_read(const Case& c) {
  const Scratch& folder = scratch();
  WatchedOs& os = watched_os();
  const checksums::ListSignatureRequest request{
      std::nullopt, std::nullopt, {},
      tarnwick::signatures::OpenPgpSetup{os, "", folder.gnupg_home().string(), folder.absent().string()}};
  os.start("");
  auto loaded = checksums::load_signed_checksum_list(os, c.path, {c.limit, true}, request, unset_token());
  if (c.content.size() > c.limit) {
    FUZZ_CHECK(std::holds_alternative<ListReadError>(loaded), "the page read a list over the limit");
    check_too_large(std::get<ListReadError>(loaded), c.limit, "the page's read of a list over the limit");
    FUZZ_CHECK(os.bytes_read() == 0, "the page read from a list over the limit by its size");
    return;
  }
  if (c.refusal) {
    FUZZ_CHECK(std::holds_alternative<ListReadError>(loaded), "the page read a detached signature as a list");
    check_refused(std::get<ListReadError>(loaded), Code::list_is_signature, "the page's read of a signature");
    return;
  }
  FUZZ_CHECK(std::holds_alternative<checksums::SignedList>(loaded),
             "the page did not read the list: " + std::get<ListReadError>(loaded).message);
  const checksums::SignedList& signed_list = std::get<checksums::SignedList>(loaded);
  const bool carried = tarnwick::signatures::carries_signature(c.content);
  FUZZ_CHECK(signed_list.signature.has_value() == carried, "a signature found where none is carried, or none where one is");
  if (!carried || !signed_list.signature->unsigned_lines) {
    check_same(signed_list.list, c.parsed, "the page's list");
    if (!carried) return;
  }
  const checksums::ListSignature& signature = *signed_list.signature;
  FUZZ_CHECK(signature.signature_path == c.path, "the carried signature is said to be elsewhere");
  FUZZ_CHECK(signature.check.verdict != tarnwick::signatures::Verdict::good, "a signature nobody checked is good");
  if (!signature.unsigned_lines) return;

  const ChecksumList& list = signed_list.list;
  FUZZ_CHECK(list.bad_line_count >= signature.unsigned_line_count, "fewer bad lines than lines outside the signature");
  const std::vector<std::string_view> lines = stored_lines(c.content);
  std::set<std::size_t> outside;
  for (const checksums::UnsignedListLine& line : *signature.unsigned_lines) {
    FUZZ_CHECK(line.line >= 1 && line.line <= lines.size(), "a line outside the signature beyond the file");
    outside.insert(line.line);
  }
  std::size_t previous = 0;
  for (const ListEntry& entry : list.entries) {
    FUZZ_CHECK(entry.line_number > previous && entry.line_number <= lines.size() && outside.count(entry.line_number) == 0,
               "the page's " + about(entry) + " is out of order, beyond the file or outside the signature");
    previous = entry.line_number;
  }
  // A message signed again, and lines outside that were not all kept, leave the lines unmatched.
  const std::string_view begin = "-----BEGIN PGP SIGNED MESSAGE-----";
  const std::size_t first_begin = c.content.find(begin);
  if (signature.unsigned_line_count != outside.size() ||
      (first_begin != std::string_view::npos && c.content.find(begin, first_begin + 1) != std::string_view::npos)) {
    return;
  }
  // Entries are made whole as they are read from a list: kept by value.
  std::map<std::size_t, ListEntry> plain;
  for (const ListEntry& entry : c.parsed.entries) plain.emplace(entry.line_number, entry);
  std::map<std::size_t, ListEntry> covered;
  for (const ListEntry& entry : list.entries) covered.emplace(entry.line_number, entry);
  for (const auto& [number, entry] : covered) {
    if (!comparable(lines[number - 1], outside, number)) continue;
    const auto found = plain.find(number);
    FUZZ_CHECK(found != plain.end() && same_entry(found->second, entry),
               "the page's " + about(entry) + " under the signature is not the plain reading's");
  }
  for (const auto& [number, entry] : plain) {
    if (!comparable(lines[number - 1], outside, number)) continue;
    FUZZ_CHECK(covered.count(number) == 1, "the plain reading's " + about(entry) + " is not the page's");
  }
}

void check_file_stream(const Case& c) {
  WatchedOs& os = watched_os();
  os.start("");
  auto opened = checksums::ListStream::open(os, c.path);
  if (c.refusal) {
    FUZZ_CHECK(std::holds_alternative<ListReadError>(opened), "the command line opened a detached signature");
    check_refused(std::get<ListReadError>(opened), Code::list_is_signature, "the command line's open of a signature");
    return;
  }
  FUZZ_CHECK(std::holds_alternative<checksums::ListStream>(opened), "the command line could not open the file");
  Streamed streamed;
  read_stream(std::get<checksums::ListStream>(opened), streamed, "the file's stream");
  FUZZ_CHECK(!streamed.error, "the file's stream failed: " + streamed.error->message);
  check_same(streamed.finished(), c.parsed, "the file's stream");
}

void check_fifo_stream(const Case& c, bool confined) {
  WatchedOs& os = watched_os();
  Streamed streamed;
  std::optional<ListReadError> open_error;
  {
    PacedWriter writer(c.fifo, c.content, c.pieces);
    auto opened = checksums::ListStream::open(os, c.fifo);
    if (auto* error = std::get_if<ListReadError>(&opened)) {
      open_error = std::move(*error);
    } else {
      checksums::ListStream& stream = std::get<checksums::ListStream>(opened);
      if (confined) {
        verify_stream(scratch(), stream, c.processors, streamed, "the FIFO's verification");
      } else {
        read_stream(stream, streamed, "the FIFO's stream");
      }
    }
  }  // the stream's descriptor is closed, then the writer is done
  if (c.refusal) {
    FUZZ_CHECK(open_error.has_value(), "the command line opened a detached signature from a FIFO");
    check_refused(*open_error, Code::list_is_signature, "the command line's open of a signature from a FIFO");
    return;
  }
  FUZZ_CHECK(!open_error, "the command line could not open the FIFO: " + open_error.value_or(ListReadError{}).message);
  FUZZ_CHECK(!streamed.error, "the FIFO's stream failed: " + streamed.error->message);
  check_same(streamed.finished(), c.parsed, "the FIFO's stream");
}

void check_fifo_limit(const Case& c) {
  WatchedOs& os = watched_os();
  std::variant<std::string, ListReadError> read;
  std::uint64_t bytes_read = 0;
  {
    PacedWriter writer(c.fifo, c.content, c.pieces);
    read = checksums::read_list_file(os, c.fifo, {c.limit, false});
    bytes_read = os.bytes_read();
  }
  FUZZ_CHECK(bytes_read <= c.limit + 1, "a pipe read " + std::to_string(bytes_read) + " bytes with a limit of " +
                                            std::to_string(c.limit));
  if (c.content.size() > c.limit) {
    FUZZ_CHECK(std::holds_alternative<ListReadError>(read), "a pipe over the limit was read");
    check_too_large(std::get<ListReadError>(read), c.limit, "a pipe over the limit");
  } else if (c.refusal) {
    FUZZ_CHECK(std::holds_alternative<ListReadError>(read), "a detached signature was read from a pipe");
    check_refused(std::get<ListReadError>(read), Code::list_is_signature, "a detached signature's read from a pipe");
  } else {
    FUZZ_CHECK(std::holds_alternative<std::string>(read),
               "the pipe was not read: " + std::get<ListReadError>(read).message);
    FUZZ_CHECK(std::get<std::string>(read) == c.content, "the pipe read is not its content");
  }
}

// The names the hand-off takes for lists whatever they hold.
bool named_checksum(std::string_view name) {
  return name == "CHECKSUM" || (name.size() > 9 && name.ends_with("-CHECKSUM"));
}

void check_open_request(const std::string& path, bool list, const std::string& what) {
  const std::optional<tarnwick::app::OpenRequest> request = tarnwick::app::open_request(watched_os(), path, std::nullopt);
  FUZZ_CHECK(request && request->path == path, "the hand-off lost " + what);
  const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
  if (list || named_checksum(name)) {
    FUZZ_CHECK(request->page == tarnwick::app::StartPage::checksums, "the hand-off did not take " + what + " for a list");
  } else {
    FUZZ_CHECK(request->page == tarnwick::app::StartPage::file && !request->error,
               "the hand-off did not open " + what + " as a file");
  }
}

void check_recognition(const Case& c) {
  WatchedOs& os = watched_os();
  const bool named = checksums::algorithm_from_list_name(c.path).has_value();
  const bool signature_name = checksums::signed_file_name(c.path).has_value();
  const bool whole = c.content.size() <= checksums::list_recognition_bytes;
  std::string_view head = c.content.substr(0, checksums::list_recognition_bytes);

  bool expected = false;
  std::string rule;
  if (named && !signature_name) {
    expected = true;
    rule = "by its name";
  } else if (signature_name && checksums::is_detached_signature(head)) {
    rule = "a detached signature";
  } else if (named) {
    expected = true;
    rule = "by its name, a signature's name but not a signature";
  } else if (head.find('\0') != std::string_view::npos) {
    rule = "a NUL in its head";
  } else {
    if (!whole) head = head.substr(0, head.rfind('\n') + 1);  // nothing without a line feed
    // The lines of the head are the list's first lines: L's entries and bad lines on them.
    const std::size_t lines = static_cast<std::size_t>(std::count(head.begin(), head.end(), '\n')) +
                              (whole && !head.empty() && head.back() != '\n' ? 1 : 0);
    const auto within = [&](std::size_t number) { return number <= lines; };
    const std::size_t entries = static_cast<std::size_t>(std::count_if(
        c.parsed.entries.begin(), c.parsed.entries.end(), [&](const ListEntry& e) { return within(e.line_number); }));
    std::size_t bad = static_cast<std::size_t>(std::count_if(
        c.parsed.bad_lines.begin(), c.parsed.bad_lines.end(), [&](const BadLine& b) { return within(b.line_number); }));
    if (bad == checksums::max_kept_bad_lines) {
      bad = checksums::parse_checksum_list(head, c.path).bad_line_count;  // more than were kept
    }
    expected = entries > 0 && entries > bad;
    rule = std::to_string(entries) + " entries and " + std::to_string(bad) + " bad lines in its first " +
           std::to_string(lines) + " lines";
  }
  os.start("");
  const bool recognised = checksums::is_checksum_list(os, c.path);
  FUZZ_CHECK(recognised == expected, std::string("the file is ") + (recognised ? "" : "not ") +
                                         "recognised as a list, against the rule: " + rule);
  FUZZ_CHECK(os.bytes_read() <= checksums::list_recognition_bytes + 1, "recognition read the whole file");
  check_open_request(c.path, recognised, "the file");

  // A FIFO is never read to be recognised: a list only by its name.
  os.start("");
  const bool fifo_recognised = checksums::is_checksum_list(os, c.fifo);
  FUZZ_CHECK(fifo_recognised == (named && !signature_name), "the FIFO's recognition does not follow its name");
  check_open_request(c.fifo, fifo_recognised, "the FIFO");
  FUZZ_CHECK(os.bytes_read() == 0, "the FIFO was read to be recognised");
}

void check_page_refuses_fifo(const Case& c) {
  WatchedOs& os = watched_os();
  os.start("");
  const checksums::ListSignatureRequest request{
      std::nullopt, std::nullopt, {},
      tarnwick::signatures::OpenPgpSetup{os, "", scratch().gnupg_home().string(), scratch().absent().string()}};
  auto loaded = checksums::load_signed_checksum_list(os, c.fifo, {checksums::max_list_bytes, true}, request, unset_token());
  FUZZ_CHECK(std::holds_alternative<ListReadError>(loaded), "the page read a FIFO");
  check_refused(std::get<ListReadError>(loaded), Code::path_not_regular, "the page's read of a FIFO");
  FUZZ_CHECK(os.bytes_read() == 0, "the page read from a FIFO it refused");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A writer whose reader is gone gets EPIPE, not the signal.
  ::signal(SIGPIPE, SIG_IGN);
  (void)scratch();
  (void)watched_os();  // the interrupt pipe of the command line's reads, made once
  (void)fifo_writer();
  (void)unset_token();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = input.find('\n');
  const std::string name = file_name_of(input.substr(0, line_end));
  const std::string_view content = line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);
  const Scratch& folder = scratch();
  const std::size_t descriptors = open_descriptors();

  const std::string path = (folder.list() / name).string();
  const std::string fifo = (folder.fifo() / name).string();
  write_whole(path, content);
  FUZZ_CHECK(::mkfifo(fifo.c_str(), 0600) == 0, "cannot make the FIFO " + fifo + ": " + platform::error_text(errno));

  const ChecksumList parsed = checksums::parse_checksum_list(content, path);
  Draws draws(input);
  const std::uint64_t limit = limit_of(content.size(), draws);
  const Case c{path, fifo, content, parsed, checksums::signature_refusal(path, content), limit,
               pieces_of(content.size(), draws), 1 + static_cast<unsigned>(draws.next() % 2)};
  const bool confined = std::none_of(parsed.entries.begin(), parsed.entries.end(),
                                     [](const ListEntry& entry) { return checksums::leaves_list_folder(entry.name); });

  check_file_reads(c);
  check_signed_read(c);
  check_file_stream(c);
  check_recognition(c);
  check_page_refuses_fifo(c);
  check_fifo_stream(c, confined);
  check_fifo_limit(c);

  std::error_code ignored;
  fs::remove(path, ignored);
  fs::remove(fifo, ignored);
  FUZZ_CHECK(open_descriptors() == descriptors, "a run left " + std::to_string(open_descriptors() - descriptors) +
                                                    " descriptors open");
  return 0;
}
