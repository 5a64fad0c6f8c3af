// The command dispatcher, fed as the bridge feeds it: the input's first line is the command name,
// the rest the JSON text of its `args`. Both go into the call text {"command": ..., "args": ...}
// that the shell reads with read_call (depth limit, duplicate members as argument faults), and
// what it accepts is dispatched to a fresh Dispatcher with a host of our own.
//
// Confinement: every run works in one scratch folder made at start-up. A "filePath" argument is
// rewritten to the scratch entry named by its last component, the save dialog answers with paths
// inside the scratch folder (or is cancelled), and the help document is looked for there; the
// system's opener is never called for real. Whatever an export writes is removed after the run.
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
//   totalBytes is its size, and its progress never goes back or beyond the total.

#include <openssl/evp.h>
#include <unistd.h>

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
#include "export/hash_list.h"
#include "export/render.h"
#include "export/report_argument.h"
#include "fuzz_check.h"
#include "hasher/catalogue.h"
#include "hasher/hash_options.h"
#include "hasher/hex.h"
#include "shell/call_request.h"
#include "wire/hash_options_json.h"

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
    for (const auto& entry : fs::directory_iterator(root_)) fixtures_.insert(entry.path().filename().string());
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  const fs::path& root() const { return root_; }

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

std::string openssl_digest(const char* name, std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  FUZZ_CHECK(EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_get_digestbyname(name), nullptr) == 1,
             std::string("OpenSSL cannot compute ") + name);
  return tarnwick::hasher::hex_bytes(digest, size);
}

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
          ? tarnwick::exporting::render_export(*format, tarnwick::exporting::decode_hash_list(args.at("hashes")))
          : tarnwick::exporting::render_verification_report(
                *format, tarnwick::exporting::decode_verification_report(args.at("report")));
  FUZZ_CHECK(read_whole(*target.path) == expected, "the exported file is not the rendering of its content");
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
    const auto path = request->args.find("filePath");
    if (path != request->args.end() && path->is_string()) *path = folder.confine(path->get<std::string>()).string();
  }
  const Json args = request->args;
  const bool faulty = request->fault.has_value();
  const std::optional<std::string> dialog_answer = dialog_answer_for(folder, args_text.size());

  constexpr CallId call = 1;
  FuzzHost host(folder, dialog_answer);
  Answer answer;
  {
    tarnwick::app::Dispatcher dispatcher(host, {.flatpak_marker = folder.root() / ".flatpak-info"});
    try {
      dispatcher.dispatch(call, request->command, std::move(request->args), std::move(request->fault));
    } catch (const std::exception& error) {
      FUZZ_CHECK(false, std::string("dispatch threw: ") + error.what());
    }
    answer = host.wait_for(call);
  }  // the dispatcher waits for its jobs here: a late second answer would show now
  FUZZ_CHECK(host.answer_count() == 1, "answers to other calls");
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
    } else if (exports) {
      check_export(args, dialog_answer, answer, host);
    }
  }
  folder.clean();
  return 0;
}
