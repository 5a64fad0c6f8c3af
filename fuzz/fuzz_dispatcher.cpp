// The command dispatcher, fed as the bridge feeds it: the input's first line is the command name,
// the rest the JSON text of its `args`. Both go into the call text {"command": ..., "args": ...}
// that the shell reads with read_call (depth limit, duplicate members as argument faults), and
// what it accepts is dispatched to a fresh Dispatcher with a host of our own.
//
// Confinement: every run works in one scratch folder made at start-up. A "filePath" or "listPath"
// argument is rewritten to the scratch entry named by its last component, the save dialog answers
// with paths inside the scratch folder (or is cancelled), and the help document is looked for
// there; the system's opener is never called for real. Whatever an export writes is removed after
// the run. The folder holds a checksum list, SHA256SUMS, of its files: one as listed, one changed,
// one missing, a folder, and a file outside the list's folder named by its absolute path.
//
// Invariants:
// - dispatch() never throws, and the call is answered exactly once: the answer arrives (waited
//   for on the host's condition variable; libFuzzer's -timeout catches a call left unanswered),
//   and no second one comes, up to the dispatcher's destruction, which waits for every job;
// - a rejection carries a text;
// - only the two exports (export_hashes, export_verification_report) open the save dialog, once,
//   with their format's filter; an export that answers true wrote exactly the rendering of its
//   list or report to the file the dialog's answer names, and one that answers false had its
//   dialog cancelled;
// - a completed text or file calculation lists exactly the algorithms asked for, in result
//   order, each as lower-case hexadecimal of its length, and its SHA-256 and MD5 equal
//   OpenSSL's digest of the text or file (so the bytes hashed are the bytes sent); a file's
//   totalBytes is its size, and its progress never goes back or beyond the total;
// - a list read or verified is the one shown, and checksum_list_rows gives its rows as the page
//   asks for them: as many as it has entries (up to a call's 1,000), the kinds of rows in their
//   order (failed, unreadable, missing, others), counted by the segments, each kind in list order;
//   no results after a read, every entry's after a verification, counted as its summary says;
//   the digest an entry expects equals OpenSSL's of the file when it matched, the digest computed
//   for a failed entry is OpenSSL's, and none is sent for an entry outside the list's folder (the
//   digest of the file outside is in no answer, message or row);
// - a verification's progress names its list from a first message before any result, its counts
//   are those of the entries handed on and never go back, and the last counts every entry;
// - with no list shown (a fresh dispatcher), checksum_list_rows answers that no list is, and a
//   report of a list the core holds is refused before any dialog.

#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/dispatcher.h"
#include "app/host.h"
#include "export/export_format.h"
#include "export/export_path.h"
#include "export/render.h"
#include "fuzz_check.h"
#include "hasher/catalogue.h"
#include "hasher/hash_options.h"
#include "hasher/hex.h"
#include "shell/call_request.h"
#include "wire/hash_list_json.h"
#include "wire/hash_options_json.h"
#include "wire/report_json.h"

namespace {

namespace fs = std::filesystem;
using tarnwick::Json;
using tarnwick::app::CallId;
using tarnwick::app::ChannelId;

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_whole(const fs::path& path, std::string_view content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::string openssl_digest(const char* name, std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  FUZZ_CHECK(EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_get_digestbyname(name), nullptr) == 1,
             std::string("OpenSSL cannot compute ") + name);
  return tarnwick::hasher::hex_bytes(digest, size);
}

// The folder every run works in, with a few entries for file paths to name.
class Scratch {
 public:
  Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tarnwick-fuzz-XXXXXX";
    FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr, "cannot make the scratch folder " + pattern);
    root_ = pattern;
    write_whole(root_ / "data.bin", "123456789");
    write_whole(root_ / "empty", "");
    std::string big(200 * 1024 + 17, '\0');
    std::uint32_t state = 0x9E3779B9u;
    for (char& c : big) {
      state = state * 1664525u + 1013904223u;
      c = static_cast<char>(state >> 24);
    }
    write_whole(root_ / "big", big);
    fs::create_directory(root_ / "dir");
    fs::create_directory(root_ / "docs");
    write_whole(root_ / "docs" / "help.pdf", "%PDF-1.4\n");
    fs::create_directory(root_ / "elsewhere");
    write_whole(root_ / "elsewhere" / "secret", "not for the page\n");
    secret_digest_ = openssl_digest("SHA256", "not for the page\n");
    const std::string zeros(64, '0');
    write_whole(root_ / "SHA256SUMS", openssl_digest("SHA256", "123456789") + "  data.bin\n" +
                                          openssl_digest("SHA256", "123456789") + "  big\n" +
                                          openssl_digest("SHA256", "") + "  empty\n" + zeros + "  missing\n" +
                                          zeros + "  dir\n" + zeros + "  " + (root_ / "elsewhere" / "secret").string() +
                                          "\n" + zeros + "  ../secret\n");
    for (const auto& entry : fs::directory_iterator(root_)) fixtures_.insert(entry.path().filename().string());
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  const fs::path& root() const { return root_; }
  // The SHA-256 of the file outside the list's folder, which no list command may send.
  const std::string& secret_digest() const { return secret_digest_; }

  // The scratch entry a page's path stands for: its last component, inside the scratch folder.
  fs::path confine(const std::string& page_path) const {
    const std::size_t slash = page_path.rfind('/');
    std::string name = slash == std::string::npos ? page_path : page_path.substr(slash + 1);
    if (name == "..") name = ".";
    return root_ / name;
  }

  // Removes what a run added (an export's file, a left-over temporary file).
  void clean() const {
    std::vector<fs::path> added;
    for (const auto& entry : fs::directory_iterator(root_)) {
      if (fixtures_.count(entry.path().filename().string()) == 0) added.push_back(entry.path());
    }
    for (const fs::path& path : added) fs::remove_all(path);
    FUZZ_CHECK(fs::is_empty(root_ / "dir"), "something was written into the scratch folder's dir/");
  }

 private:
  fs::path root_;
  std::string secret_digest_;
  std::set<std::string> fixtures_;
};

struct Answer {
  bool ok = false;
  Json value;
  std::string error;
};

// A host that records everything, answers the save dialog with a prepared answer, and never
// opens anything.
class FuzzHost final : public tarnwick::app::Host {
 public:
  FuzzHost(const Scratch& scratch, std::optional<std::string> dialog_answer)
      : scratch_(scratch), dialog_answer_(std::move(dialog_answer)) {}

  void resolve(CallId call, Json result) override { record(call, {true, std::move(result), {}}); }
  void reject(CallId call, tarnwick::failures::Failure failure) override {
    record(call, {false, nullptr, std::move(failure.message)});
  }

  void send(ChannelId channel, Json message) override {
    std::lock_guard lock(mutex_);
    messages_[channel].push_back(std::move(message));
  }

  std::optional<std::string> choose_save_path(const tarnwick::app::SaveDialogRequest& request) override {
    std::lock_guard lock(mutex_);
    dialogs_.push_back(request);
    return dialog_answer_;
  }

  std::optional<std::string> open_with_system(const fs::path& file) override {
    std::lock_guard lock(mutex_);
    opened_.push_back(file);
    return std::nullopt;
  }

  std::optional<fs::path> resource_directory() override { return scratch_.root(); }

  Answer wait_for(CallId call) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return answers_.count(call) > 0; });
    return answers_.at(call);
  }

  std::size_t answer_count() {
    std::lock_guard lock(mutex_);
    return answers_.size();
  }
  std::vector<tarnwick::app::SaveDialogRequest> dialogs() {
    std::lock_guard lock(mutex_);
    return dialogs_;
  }
  std::vector<Json> messages(ChannelId channel) {
    std::lock_guard lock(mutex_);
    return messages_[channel];
  }
  std::vector<fs::path> opened() {
    std::lock_guard lock(mutex_);
    return opened_;
  }

 private:
  void record(CallId call, Answer answer) {
    std::lock_guard lock(mutex_);
    FUZZ_CHECK(answers_.count(call) == 0, "call " + std::to_string(call) + " answered twice; the second answer: " +
                                               (answer.ok ? answer.value.dump() : answer.error));
    answers_.emplace(call, std::move(answer));
    changed_.notify_all();
  }

  const Scratch& scratch_;
  const std::optional<std::string> dialog_answer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<CallId, Answer> answers_;
  std::map<ChannelId, std::vector<Json>> messages_;
  std::vector<tarnwick::app::SaveDialogRequest> dialogs_;
  std::vector<fs::path> opened_;
};

bool is_lower_hex(const std::string& text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The `hashes` of a completed calculation of `bytes` against the options that were asked for.
void check_hashes(const Json& hashes, const Json& options_argument, std::string_view bytes) {
  const tarnwick::hasher::HashOptions options = tarnwick::hasher::decode_hash_options(options_argument);
  FUZZ_CHECK(hashes.is_array(), "hashes is not an array: " + hashes.dump());
  std::vector<tarnwick::hasher::Algorithm> expected;
  for (const auto algorithm : tarnwick::hasher::result_order) {
    if (options.is_enabled(algorithm)) expected.push_back(algorithm);
  }
  FUZZ_CHECK(hashes.size() == expected.size(), "hashes holds " + std::to_string(hashes.size()) + " results for " +
                                                   std::to_string(expected.size()) + " algorithms: " + hashes.dump());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& row = tarnwick::hasher::info(expected[i]);
    const Json& result = hashes[i];
    FUZZ_CHECK(result.is_object() && result.size() == 2 && result.value("type", "") == row.label && result.contains("hash"),
               "result " + std::to_string(i) + " should be " + std::string(row.label) + ": " + result.dump());
    const Json& hash = result.at("hash");
    FUZZ_CHECK(hash.is_string() && hash.get_ref<const std::string&>().size() == row.text_length &&
                   is_lower_hex(hash.get_ref<const std::string&>()),
               "bad " + std::string(row.label) + " hash text: " + result.dump());
    if (expected[i] == tarnwick::hasher::Algorithm::sha256) {
      FUZZ_CHECK(hash == openssl_digest("SHA256", bytes), "SHA-256 differs from OpenSSL's: " + result.dump());
    } else if (expected[i] == tarnwick::hasher::Algorithm::md5) {
      FUZZ_CHECK(hash == openssl_digest("MD5", bytes), "MD5 differs from OpenSSL's: " + result.dump());
    }
  }
}

void check_progress(const std::vector<Json>& messages, std::uint64_t total) {
  std::uint64_t last = 0;
  for (const Json& message : messages) {
    FUZZ_CHECK(message.is_object() && message.size() == 3 && message.contains("bytesProcessed") &&
                   message.contains("totalBytes") && message.contains("percentage") &&
                   message.at("bytesProcessed").is_number_unsigned() && message.at("totalBytes").is_number_unsigned() &&
                   message.at("percentage").is_number(),
               "malformed progress message: " + message.dump());
    const auto done = message.at("bytesProcessed").get<std::uint64_t>();
    const double percentage = message.at("percentage").get<double>();
    FUZZ_CHECK(message.at("totalBytes").get<std::uint64_t>() == total, "progress total is not the file's size: " +
                                                                         message.dump());
    FUZZ_CHECK(done >= last && done <= total && percentage >= 0.0 && percentage <= 100.0,
               "progress went back or beyond the total: " + message.dump());
    last = done;
  }
}

void check_calculation(const std::string& command, const Json& args, const Answer& answer, FuzzHost& host,
                       const Scratch& scratch) {
  if (!answer.ok || !answer.value.is_object() || answer.value.value("status", "") != "completed") return;
  if (command == "calculate_text_hash") {
    check_hashes(answer.value.at("hashes"), args.at("options"), args.at("text").get_ref<const std::string&>());
    return;
  }
  const fs::path file = args.at("filePath").get<std::string>();
  FUZZ_CHECK(file.parent_path() == scratch.root(), "a file outside the scratch folder was hashed: " + file.string());
  const std::string content = read_whole(file);
  check_hashes(answer.value.at("hashes"), args.at("options"), content);
  FUZZ_CHECK(answer.value.at("totalBytes") == content.size(), "totalBytes is not the file's size: " + answer.value.dump());
  const Json& channel = args.at("onProgress").at(tarnwick::app::channel_key);
  check_progress(host.messages(channel.get<ChannelId>()), content.size());
}

void check_export(const Json& args, const std::optional<std::string>& dialog_answer, const Answer& answer,
                  FuzzHost& host) {
  const auto dialogs = host.dialogs();
  if (dialogs.empty()) return;  // refused before its dialog
  const auto format = tarnwick::exporting::parse_export_format(args.at("format").get<std::string>());
  FUZZ_CHECK(format.has_value(), "the dialog opened for an unknown format");
  FUZZ_CHECK(dialogs[0].extension == tarnwick::exporting::filter_extension(*format) &&
                 dialogs[0].filter_name == tarnwick::exporting::filter_name(*format) &&
                 dialogs[0].suggested_name == args.at("defaultFileName").get<std::string>(),
             "the save dialog was asked with the wrong filter or name");
  if (!answer.ok) return;
  FUZZ_CHECK(answer.value.is_boolean(), "export answered " + answer.value.dump());
  if (!answer.value.get<bool>()) {
    FUZZ_CHECK(!dialog_answer.has_value(), "export answered false although the dialog chose a file");
    return;
  }
  FUZZ_CHECK(dialog_answer.has_value(), "export answered true although the dialog was cancelled");
  const auto target = tarnwick::exporting::export_path_from_dialog(*dialog_answer, *format);
  FUZZ_CHECK(target.path.has_value(), "export answered true for an unusable path: " + target.error);
  const std::string expected =
      args.contains("hashes")
          ? tarnwick::exporting::render_export(*format, tarnwick::hasher::decode_hash_list(args.at("hashes")))
          : tarnwick::exporting::render_verification_report(
                *format, tarnwick::exporting::decode_verification_report(args.at("report")));
  FUZZ_CHECK(read_whole(*target.path) == expected, "the exported file is not the rendering of its content");
}

std::uint64_t count_of(const Json& value, const std::string& what) {
  FUZZ_CHECK(value.is_number_unsigned(), what + " is not a count: " + value.dump());
  return value.get<std::uint64_t>();
}

// A summary's counts, checked: ok, failed, missing, error.
std::vector<std::uint64_t> counts_of(const Json& summary) {
  FUZZ_CHECK(summary.is_object() && summary.size() == 4, "malformed summary: " + summary.dump());
  std::vector<std::uint64_t> counts;
  for (const char* status : {"ok", "failed", "missing", "error"}) counts.push_back(count_of(summary.value(status, Json()), status));
  return counts;
}

std::uint64_t total_of(const std::vector<std::uint64_t>& counts) {
  std::uint64_t total = 0;
  for (const std::uint64_t count : counts) total += count;
  return total;
}

// The kind of row a result makes.
std::string group_of(const Json& result) {
  if (result.is_null()) return "other";
  const std::string status = result.value("status", "");
  return status == "failed" || status == "error" || status == "missing" ? status : "other";
}

// The rows of the list with `list_id`, which must be the one shown: `entries` of them, all with
// a result once `verified` (counted as `summary` says), none before.
void check_rows(const Json& rows, const Json& list_id, std::uint64_t entries, bool verified, const Json& summary,
                const Scratch& scratch) {
  FUZZ_CHECK(rows.is_object() && rows.value("listId", Json()) == list_id, "the list just shown has no rows: " + rows.dump());
  FUZZ_CHECK(rows.dump().find(scratch.secret_digest()) == std::string::npos,
             "the digest of a file outside the list's folder was sent: " + rows.dump());
  const Json& segments = rows.at("segments");
  const Json& shown = rows.at("rows");
  FUZZ_CHECK(segments.is_array() && shown.is_array(), "malformed rows: " + rows.dump());
  FUZZ_CHECK(shown.size() == std::min<std::uint64_t>(entries, 1000), std::to_string(shown.size()) + " rows of a list of " +
                                                                          std::to_string(entries) + " entries");
  const std::vector<std::string> order = {"failed", "error", "missing", "other"};
  std::uint64_t counted = 0;
  std::size_t rank = 0;
  std::size_t row = 0;
  std::map<std::string, std::uint64_t> by_group;
  for (const Json& segment : segments) {
    const std::string group = segment.value("group", "");
    const auto at = std::find(order.begin(), order.end(), group);
    FUZZ_CHECK(at != order.end() && static_cast<std::size_t>(at - order.begin()) >= rank,
               "segments out of order: " + segments.dump());
    rank = static_cast<std::size_t>(at - order.begin()) + 1;
    const std::uint64_t count = count_of(segment.value("count", Json()), "a segment's count");
    FUZZ_CHECK(count > 0, "an empty segment: " + segments.dump());
    counted += count;
    // The rows of this kind, in list order.
    std::uint64_t previous = 0;
    for (std::uint64_t k = 0; k < count && row < shown.size(); ++k, ++row) {
      const Json& entry = shown[row];
      FUZZ_CHECK(group_of(entry.value("result", Json())) == group, "a row among the wrong kind: " + entry.dump());
      const std::uint64_t index = count_of(entry.value("index", Json()), "a row's index");
      FUZZ_CHECK(index < entries && (k == 0 || index > previous), "rows of a kind out of list order: " + entry.dump());
      previous = index;
      FUZZ_CHECK(entry.at("expected").get_ref<const std::string&>().size() <=
                     count_of(segment.value("longestDigits", Json()), "a segment's longest digest"),
                 "a row's digest is longer than its kind's longest: " + entry.dump());
    }
  }
  FUZZ_CHECK(counted == entries, "the segments count " + std::to_string(counted) + " of " + std::to_string(entries) +
                                     " entries");
  FUZZ_CHECK(row == shown.size(), "rows beyond the segments");

  for (const Json& entry : shown) {
    const Json& result = entry.at("result");
    FUZZ_CHECK(result.is_null() != verified, (verified ? "a verified entry without a result: " : "a result before any verification: ") + entry.dump());
    if (result.is_null()) continue;
    ++by_group[result.at("status").get<std::string>()];
    const bool outside = entry.at("outside").get<bool>();
    if (outside) {
      FUZZ_CHECK(!result.contains("actual") || result.at("actual").is_null(),
                 "a digest computed for an entry outside the list's folder was sent: " + entry.dump());
    }
    // A file of the scratch folder named plainly: its digest is OpenSSL's.
    const std::string name = entry.at("name").get<std::string>();
    if (outside || name.find('/') != std::string::npos || result.value("algorithm", Json()) != "SHA-256") continue;
    const fs::path file = scratch.root() / name;
    std::error_code error;
    if (!fs::is_regular_file(file, error)) continue;
    const std::string digest = openssl_digest("SHA256", read_whole(file));
    if (result.at("status") == "ok") {
      FUZZ_CHECK(entry.at("expected") == digest, "an entry matched a digest that is not its file's: " + entry.dump());
    } else if (result.at("status") == "failed") {
      FUZZ_CHECK(result.at("actual") == digest && entry.at("expected") != digest,
                 "a failed entry's digest is not its file's: " + entry.dump());
    }
  }
  const std::vector<std::uint64_t> counts = counts_of(rows.at("summary"));
  FUZZ_CHECK(rows.at("summary") == summary, "the rows' summary is not the answer's: " + rows.dump());
  if (verified && entries <= 1000) {
    FUZZ_CHECK(counts == (std::vector<std::uint64_t>{by_group["ok"], by_group["failed"], by_group["missing"],
                                                     by_group["error"]}),
               "the summary does not count the rows' results: " + rows.dump());
  }
}

// A verification's progress: a first message naming the list before any result, then counts of
// the entries handed on that never go back, the last of them every entry.
void check_verification_progress(const std::vector<Json>& messages, const Json& list_id, std::uint64_t entries,
                                 const Scratch& scratch) {
  FUZZ_CHECK(!messages.empty(), "a verification without progress");
  std::uint64_t done_before = 0;
  std::vector<std::uint64_t> counts_before(4, 0);
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const Json& message = messages[i];
    FUZZ_CHECK(message.is_object() && message.value("listId", Json()) == list_id,
               "a progress message of another list: " + message.dump());
    FUZZ_CHECK(message.dump().find(scratch.secret_digest()) == std::string::npos,
               "the digest of a file outside the list's folder was sent: " + message.dump());
    const std::uint64_t done = count_of(message.value("entriesDone", Json()), "entriesDone");
    FUZZ_CHECK(count_of(message.value("entriesTotal", Json()), "entriesTotal") == entries,
               "entriesTotal is not the list's: " + message.dump());
    FUZZ_CHECK(done >= done_before && done <= entries, "entriesDone went back or beyond the total: " + message.dump());
    FUZZ_CHECK(count_of(message.value("bytesDone", Json()), "bytesDone") <=
                   count_of(message.value("bytesTotal", Json()), "bytesTotal"),
               "more bytes done than in all: " + message.dump());
    const std::vector<std::uint64_t> counts = counts_of(message.value("summary", Json()));
    FUZZ_CHECK(total_of(counts) == done, "the counts are not those of the entries handed on: " + message.dump());
    for (std::size_t k = 0; k < counts.size(); ++k) {
      FUZZ_CHECK(counts[k] >= counts_before[k], "a count went back: " + message.dump());
    }
    FUZZ_CHECK(i > 0 || done == 0, "the first message comes after a result: " + message.dump());
    for (const Json& active : message.at("active")) {
      FUZZ_CHECK(count_of(active.value("index", Json()), "an active entry") < entries,
                 "an active entry beyond the list: " + message.dump());
    }
    done_before = done;
    counts_before = counts;
  }
  FUZZ_CHECK(done_before == entries, "the last message does not count every entry: " + messages.back().dump());
}

// What a read or verification left shown, asked for as the page asks, through the same
// dispatcher; and what the list commands answer with no list shown. The number of calls made
// since `call`.
CallId check_shown_list(tarnwick::app::Dispatcher& dispatcher, FuzzHost& host, const std::string& command,
                        const Json& args, const Answer& answer, const Scratch& scratch, CallId call) {
  if (command == "checksum_list_rows" && answer.ok) {
    FUZZ_CHECK(answer.value == Json::parse(R"({"listId":null,"segments":[],"rows":[]})"),
               "rows of a list never shown: " + answer.value.dump());
  }
  if (command == "close_checksum_list") FUZZ_CHECK(answer.ok && answer.value.is_null(), "close answered otherwise");
  const bool reads = command == "read_checksum_list";
  const bool verifies = command == "verify_checksum_list" && answer.ok && answer.value.value("status", "") == "completed";
  if (!(reads || verifies) || !answer.ok) return 0;
  FUZZ_CHECK(answer.value.dump().find(scratch.secret_digest()) == std::string::npos,
             "the digest of a file outside the list's folder was sent: " + answer.value.dump());
  const Json& list_id = answer.value.at("listId");
  FUZZ_CHECK(list_id.is_number_unsigned(), "a list shown without an id: " + answer.value.dump());

  dispatcher.dispatch(call + 1, "checksum_list_rows", Json{{"listId", list_id}, {"first", 0}, {"count", 1000}});
  const Answer rows = host.wait_for(call + 1);
  FUZZ_CHECK(rows.ok, "checksum_list_rows refused the list just shown: " + rows.error);
  if (reads) {
    const std::uint64_t entries = count_of(answer.value.at("entryCount"), "entryCount");
    const Json no_results = Json::parse(R"({"ok":0,"failed":0,"missing":0,"error":0})");
    check_rows(rows.value, list_id, entries, false, no_results, scratch);
    if (entries <= 1000) {
      std::uint64_t outside = 0;
      for (const Json& row : rows.value.at("rows")) outside += row.at("outside").get<bool>() ? 1 : 0;
      FUZZ_CHECK(outside == answer.value.at("outsideCount"), "outsideCount is not the rows': " + answer.value.dump());
    }
  } else {
    const std::uint64_t entries = total_of(counts_of(answer.value.at("summary")));
    const Json& channel = args.at("onProgress").at(tarnwick::app::channel_key);
    check_verification_progress(host.messages(channel.get<ChannelId>()), list_id, entries, scratch);
    check_rows(rows.value, list_id, entries, true, answer.value.at("summary"), scratch);
  }
  return 1;
}

// The answer of the save dialog for this input: cancelled, or a file in the scratch folder, with
// and without an extension, in a missing folder, or a folder itself.
std::optional<std::string> dialog_answer_for(const Scratch& scratch, std::size_t choice) {
  switch (choice % 5) {
    case 0: return std::nullopt;
    case 1: return (scratch.root() / "export").string();
    case 2: return "file://" + (scratch.root() / "export%20file.txt").string();
    case 3: return (scratch.root() / "missing" / "export").string();
    default: return (scratch.root() / "dir").string();
  }
}

const Scratch& scratch() {
  static const Scratch folder;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)scratch();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = input.find('\n');
  const std::string command(input.substr(0, line_end));
  const std::string_view args_text = line_end == std::string_view::npos ? "{}" : input.substr(line_end + 1);

  // The call text as the page sends it. A name that is not UTF-8 cannot be in a page's string.
  std::string call_text;
  try {
    call_text = R"({"command":)" + Json(command).dump() + R"(,"args":)" + std::string(args_text) + "}";
  } catch (const Json::exception&) {
    return -1;
  }
  auto read = tarnwick::shell::read_call(call_text);
  auto* request = std::get_if<tarnwick::shell::CallRequest>(&read);
  if (request == nullptr) return 0;

  const Scratch& folder = scratch();
  if (request->args.is_object()) {
    for (const char* key : {"filePath", "listPath"}) {
      const auto path = request->args.find(key);
      if (path != request->args.end() && path->is_string()) *path = folder.confine(path->get<std::string>()).string();
    }
  }
  const Json args = request->args;
  const bool faulty = request->fault.has_value();
  const std::optional<std::string> dialog_answer = dialog_answer_for(folder, args_text.size());

  constexpr CallId call = 1;
  FuzzHost host(folder, dialog_answer);
  Answer answer;
  CallId calls = 1;
  {
    tarnwick::app::Dispatcher dispatcher(host, {.flatpak_marker = folder.root() / ".flatpak-info"});
    try {
      dispatcher.dispatch(call, request->command, std::move(request->args), std::move(request->fault));
    } catch (const std::exception& error) {
      FUZZ_CHECK(false, std::string("dispatch threw: ") + error.what());
    }
    answer = host.wait_for(call);
    if (!faulty) calls += check_shown_list(dispatcher, host, request->command, args, answer, folder, call);
  }  // the dispatcher waits for its jobs here: a late second answer would show now
  FUZZ_CHECK(host.answer_count() == calls, "answers to other calls");
  FUZZ_CHECK(answer.ok || !answer.error.empty(), "a rejection without a text");

  const auto dialogs = host.dialogs();
  FUZZ_CHECK(dialogs.size() <= 1, "the save dialog opened twice for one call");
  const bool exports = request->command == "export_hashes" || request->command == "export_verification_report";
  FUZZ_CHECK(dialogs.empty() || (exports && !faulty), "the save dialog opened for " + request->command);
  for (const fs::path& opened : host.opened()) {
    FUZZ_CHECK(opened == folder.root() / "docs" / "help.pdf", "asked the system to open " + opened.string());
  }
  if (!faulty) {
    if (request->command == "calculate_text_hash" || request->command == "calculate_file_hash") {
      check_calculation(request->command, args, answer, host, folder);
    } else if (exports && args.is_object() && args.contains("report") && args.at("report").is_object() &&
               args.at("report").contains("listId")) {
      FUZZ_CHECK(!answer.ok && dialogs.empty(), "a report of a list never shown was exported");
    } else if (exports) {
      check_export(args, dialog_answer, answer, host);
    }
  }
  folder.clean();
  return 0;
}
