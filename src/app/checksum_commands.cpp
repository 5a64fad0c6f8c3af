// The checksum-list commands: read_checksum_list, verify_checksum_list, create_checksum_list,
// cancel_checksum_list and find_expected_hash. Their answers and progress messages are written in
// wire/checksum_list_json.h.

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "app/arguments.h"
#include "app/calculation_admission.h"
#include "app/commands.h"
#include "app/signature_arguments.h"
#include "checksums/expected_hash.h"
#include "checksums/file_collection.h"
#include "checksums/list_algorithms.h"
#include "checksums/list_reader.h"
#include "checksums/list_target.h"
#include "checksums/list_verifier.h"
#include "checksums/list_writer.h"
#include "checksums/signed_list.h"
#include "export/safe_write.h"
#include "hasher/path_choice.h"
#include "platform/ascii.h"
#include "platform/path_syntax.h"
#include "wire/answers.h"
#include "wire/checksum_list_json.h"
#include "wire/path_text.h"

namespace tarnwick::app {
namespace {

// Marks failures of the task itself; the error text from reading a list or writing one goes out
// without it.
constexpr const char* checksum_task_failed = "Checksum task failed: ";

// The answer of a read of a list stopped by a newer one (or by a new page): the page uses only
// the answer of its latest read, and never shows this.
constexpr std::string_view list_read_replaced = "Checksum list reading stopped: a newer read replaced it";

using checksums::EntryStatus;

// What the page asks of a list's signature: the one to check, a key, pinned keys.
checksums::ListSignatureRequest decode_signature_request(const Arguments& arguments, platform::Os& os) {
  return {optional_path(arguments, "signaturePath"), optional_path(arguments, "keyPath"), decode_pins(arguments),
          signatures::OpenPgpSetup{os, "", "", ""}};
}

// Reads the list at `path`, checks its signature over the bytes read, and parses them, until the
// token is set. Regular files only: a FIFO, a device or a socket is refused, as a read of one
// would wait for a writer that may never come.
// `parsed_before`: the source of the list shown, which is not parsed again when its bytes have
// not changed (SignedList::unchanged).
checksums::SignedListLoad load_list(platform::Os& os, const std::string& path,
                                    const checksums::ListSignatureRequest& signature, const hasher::CancelToken& token,
                                    const std::string& parsed_before) {
  return checksums::load_signed_checksum_list(os, path, {checksums::max_list_bytes, true}, signature, token,
                                              parsed_before);
}

// The list at `path` to show, with its id and the round of results it holds: the one shown when
// its bytes have not changed (with its results, or with `forget_results` anew without them:
// ShownList::shown_from), else the list as read now, shown in its place (with the results of the
// one before when it names the same entries, unless `forget_results`). With `only`, the list the
// page shows under that id, verified: the bytes must be those it was read from, else the list
// changed since (list_changed).
struct LoadedTable {
  std::uint64_t id = 0;
  std::shared_ptr<checksums::ListTable> table;
  std::uint64_t round = 0;
  std::optional<checksums::ListSignature> signature;
};
using TableLoad = std::variant<LoadedTable, checksums::ListReadError, hasher::JobCancelled>;

checksums::ListReadError list_changed() { return {failures::failure(failures::Code::list_changed)}; }

TableLoad load_table(platform::Os& os, ShownList& shown, const std::string& path,
                     const checksums::ListSignatureRequest& signature, const hasher::CancelToken& token,
                     bool forget_results, std::optional<std::uint64_t> only = std::nullopt) {
  std::string before = only ? shown.source_of(*only) : shown.shown_source();
  if (only && before.empty()) return list_changed();
  for (;;) {
    auto loaded = load_list(os, path, signature, token, before);
    if (auto* error = std::get_if<checksums::ListReadError>(&loaded)) return std::move(*error);
    if (std::holds_alternative<hasher::JobCancelled>(loaded) || token.is_set()) return hasher::JobCancelled{};
    auto& signed_list = std::get<checksums::SignedList>(loaded);
    if (only && !signed_list.unchanged) return list_changed();
    if (signed_list.unchanged) {
      ShownList::Shown found = shown.shown_from(before, forget_results);
      if (found.table) return LoadedTable{found.id, std::move(found.table), found.round, std::move(signed_list.signature)};
      if (only) return list_changed();
      before.clear();  // another list was shown meanwhile: this one is parsed after all
      continue;
    }
    auto table = std::make_shared<checksums::ListTable>(std::move(signed_list.list), signed_list.source_digest);
    const std::uint64_t round = table->results_round();
    const std::uint64_t id = shown.show(table, !forget_results);
    return LoadedTable{id, std::move(table), round, std::move(signed_list.signature)};
  }
}

// The usual name of a list of one algorithm: "SHA256SUMS", "B3SUMS"...
std::string list_file_name(hasher::Algorithm algorithm) {
  std::string tag(checksums::bsd_tag(algorithm));
  tag.erase(std::remove(tag.begin(), tag.end(), '-'), tag.end());
  std::transform(tag.begin(), tag.end(), tag.begin(), platform::ascii_upper);
  if (algorithm == hasher::Algorithm::blake3) tag = "B3";
  if (algorithm == hasher::Algorithm::blake2b_512) tag = "B2";
  return tag + "SUMS";
}

// The folder the save dialog starts in: the first path's own folder, or the path when it is one.
std::string starting_folder(platform::Os& os, const std::string& first) {
  platform::FileStatus status;
  // A failed stat, as for a path deleted in the meantime, is treated like a plain file and falls
  // through to the folder part.
  if (os.stat_path(first, status) == 0 && status.is_directory) return first;
  const std::string folder = checksums::list_folder(first);
  return folder;
}

// The match is case-sensitive, so "GNU" is refused.
checksums::ListStyle decode_style(const Arguments& arguments) {
  const std::string style = arguments.required_string("style");
  if (style == "gnu") return checksums::ListStyle::gnu;
  if (style == "bsd") return checksums::ListStyle::bsd_tag;
  throw arguments.fail("style", "invalid value: `" + style + "`, expected `gnu` or `bsd`");
}

}  // namespace

void read_checksum_list(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  std::string path = arguments.required_path("listPath");
  platform::Os& os = context.environment.os;
  checksums::ListSignatureRequest signature = decode_signature_request(arguments, os);
  // A list read again to check its signature anew keeps the results of the one shown; a list
  // opened has none yet, even when it names the same entries (the files may have changed).
  const bool keep_results = arguments.optional_flag("keepResults");
  ListReads& reads = context.list_reads;
  ShownList& shown = context.shown_list;
  run_calculation(context, call, reads.registry, ++reads.last_id, checksum_task_failed,
                  [&os, &reads, &shown, path = std::move(path), signature = std::move(signature),
                   keep_results](const hasher::CancelToken& token) {
                    const std::lock_guard turn(reads.turn);
                    TableLoad loaded = load_table(os, shown, path, signature, token, !keep_results);
                    if (const auto* error = std::get_if<checksums::ListReadError>(&loaded)) {
                      return Reply::failure(wire::for_display(*error));
                    }
                    auto* shown_list = std::get_if<LoadedTable>(&loaded);
                    if (shown_list == nullptr) return Reply::failure(std::string(list_read_replaced));
                    // Everything but the entries is answered: the page asks for the rows it shows.
                    return shown.with(*shown_list->table, [&](const checksums::ListTable& table) {
                      return Reply::success(
                          checksums::read_list_answer(shown_list->id, table, shown_list->signature, path));
                    });
                  });
}

void verify_checksum_list(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  std::string path = arguments.required_path("listPath");
  const std::uint64_t id = arguments.required_id("calcId");
  const ChannelId channel = arguments.required_channel("onProgress");

  // The list the page shows: what it read is what is verified, or nothing when the file changed.
  const std::optional<std::uint64_t> shown_id = arguments.optional_id("listId");

  Host& host = context.host;
  platform::Os& os = context.environment.os;
  ShownList& shown = context.shown_list;
  checksums::ListSignatureRequest signature = decode_signature_request(arguments, os);
  hasher::MonotonicClock& clock = context.environment.clock;
  run_calculation(
      context, call, context.list_state.registry, id, checksum_task_failed,
      [&host, &os, &clock, &shown, path = std::move(path), channel, shown_id,
       signature = std::move(signature)](const hasher::CancelToken& token) {
        TableLoad loaded = load_table(os, shown, path, signature, token, true, shown_id);
        if (const auto* error = std::get_if<checksums::ListReadError>(&loaded)) {
          return Reply::failure(wire::for_display(*error));
        }
        if (std::holds_alternative<hasher::JobCancelled>(loaded)) return Reply::success(hasher::cancelled_answer());
        // The list verified is the one shown, and its results are kept as they come: the page
        // asks for the rows it draws.
        LoadedTable& shown_table = std::get<LoadedTable>(loaded);
        const std::uint64_t list_id = shown_table.id;
        const std::uint64_t round = shown_table.round;
        const std::shared_ptr<checksums::ListTable> table = shown_table.table;
        const std::optional<checksums::ListSignature>& list_signature = shown_table.signature;
        const std::size_t total = table->size();

        // This verification's own counts and judged names: the table may be verified or opened
        // anew before it ends. Both callbacks run on one thread at a time.
        checksums::StatusCounts counts{};
        checksums::JudgedNames judged;
        const auto progress_message = [&](const checksums::VerifyProgress& progress) {
          return checksums::verify_progress_message(list_id, progress, counts);
        };
        // The page learns the list's id before any result.
        host.send(channel, progress_message({0, total, 0, 0, false, {}}));

        const checksums::VerifyEnvironment environment{
            os, clock, hasher::logical_processor_count(os),
            [&](const checksums::VerifyProgress& progress) { host.send(channel, progress_message(progress)); },
            [&](std::size_t index, const checksums::EntryResult& result) {
              ++counts[static_cast<std::size_t>(result.status)];
              const auto name = [&] { return std::string(table->entries().name(index)); };
              if (!judged.first) judged.first = name();
              if (!judged.first_present && result.status != EntryStatus::missing) judged.first_present = name();
              shown.record(*table, round, index, result);
            }};
        const checksums::VerifyOutcome outcome =
            checksums::verify_list(table->entries(), checksums::list_folder(path), token, environment);
        if (std::holds_alternative<hasher::JobCancelled>(outcome)) return Reply::success(hasher::cancelled_answer());
        if (const auto* failed = std::get_if<hasher::JobFailed>(&outcome)) {
          return Reply::failure(checksum_task_failed + failed->description);
        }
        return Reply::success(
            checksums::verify_completed_answer(list_id, table->list(), list_signature, path, counts, judged));
      });
}

void checksum_list_rows(CommandContext& context, CallId call, const std::string& command, Json& args) {
  constexpr std::size_t max_rows = 1000;
  constexpr std::size_t max_filter_bytes = 4096;
  const Arguments arguments(command, args);
  const std::uint64_t list_id = arguments.required_id("listId");
  const std::uint64_t first = arguments.required_id("first");
  const std::uint64_t count = arguments.required_id("count");
  if (count > max_rows) throw arguments.fail("count", "invalid value: more than " + std::to_string(max_rows) + " rows");
  std::string name_filter = arguments.optional_string("nameFilter").value_or("");
  if (name_filter.size() > max_filter_bytes) {
    throw arguments.fail("nameFilter", "invalid value: longer than " + std::to_string(max_filter_bytes) + " bytes");
  }
  checksums::RowQuery query{arguments.optional_flag("onlyProblems"), arguments.optional_flag("ignoreMissing"),
                            static_cast<std::size_t>(first), static_cast<std::size_t>(count)};
  ShownList& shown = context.shown_list;
  run_blocking(context, call, checksum_task_failed, [&shown, list_id, query, name_filter = std::move(name_filter)] {
    // Another list is shown now: the page learns of it from the answer of its read or its
    // verification, and asks again.
    const Json elsewhere = checksums::no_rows_answer();
    std::shared_ptr<const checksums::EntrySet> names;
    if (!name_filter.empty()) {
      auto matches = shown.names_matching(list_id, name_filter);
      if (!matches) return Reply::success(elsewhere);
      names = std::move(*matches);
    }
    return shown.with_shown([&](std::uint64_t id, const checksums::ListTable* table) {
      if (id != list_id || table == nullptr) return Reply::success(elsewhere);
      const checksums::RowPage page = checksums::list_rows(*table, names.get(), query);
      return Reply::success(checksums::rows_answer(id, *table, page));
    });
  });
}

void close_checksum_list(CommandContext& context, CallId call, const std::string&, Json&) {
  context.shown_list.forget();
  context.host.resolve(call, nullptr);
}

void create_checksum_list(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  std::vector<std::string> paths = arguments.decode("paths", [](const Json& value) {
    if (!value.is_array() || value.empty()) throw std::invalid_argument("invalid value: expected a list of paths");
    std::vector<std::string> decoded;
    for (const Json& item : value) {
      auto path = wire::path_from_text(item.get<std::string>());
      if (!path) throw std::invalid_argument("invalid value: a path marked as bytes whose rest is not base64");
      decoded.push_back(std::move(*path));
    }
    return decoded;
  });
  const std::string key = arguments.required_string("algorithm");
  const auto algorithm = hasher::algorithm_from_key(key);
  if (!algorithm) throw arguments.fail("algorithm", "invalid value: unknown algorithm `" + key + "`");
  const checksums::ListStyle style = decode_style(arguments);
  const std::uint64_t id = arguments.required_id("calcId");
  const ChannelId channel = arguments.required_channel("onProgress");
  std::string title = arguments.optional_title("dialogTitle").value_or("");

  Host& host = context.host;
  platform::Os& os = context.environment.os;
  hasher::MonotonicClock& clock = context.environment.clock;
  SaveDialogTurn& save_dialog = context.save_dialog;
  run_calculation(
      context, call, context.list_state.registry, id, checksum_task_failed,
      [&host, &os, &clock, &save_dialog, paths = std::move(paths), algorithm = *algorithm, style,
       channel, title = std::move(title)](const hasher::CancelToken& token) -> Reply {
        // While the folders are walked, the files found so far are the total.
        checksums::CollectOutcome collected = checksums::collect_files(
            os, paths, true, token, {clock, [&](std::size_t files_found) {
                                       checksums::BatchProgress walked;
                                       walked.files_total = files_found;
                                       host.send(channel, checksums::to_json(walked));
                                     }});
        if (std::holds_alternative<hasher::JobCancelled>(collected)) return Reply::success(hasher::cancelled_answer());
        const auto& collection = std::get<checksums::FileCollection>(collected);
        const checksums::BatchEnvironment environment{
            os, clock, hasher::logical_processor_count(os),
            [&](const checksums::BatchProgress& progress) { host.send(channel, checksums::to_json(progress)); }};
        checksums::ListHashOutcome outcome = checksums::hash_files_for_list(collection.files, algorithm, token, environment);
        if (std::holds_alternative<hasher::JobCancelled>(outcome)) return Reply::success(hasher::cancelled_answer());
        if (const auto* failed = std::get_if<hasher::JobFailed>(&outcome)) {
          return Reply::failure(checksum_task_failed + failed->description);
        }
        const auto& listed = std::get<std::vector<checksums::ListedFile>>(outcome);
        if (token.is_set()) return Reply::success(hasher::cancelled_answer());

        if (!save_dialog.take()) return Reply::failure(SaveDialogTurn::list_busy_text);
        std::optional<std::string> target;
        {
          const SaveDialogTurn::Held held(save_dialog);
          target = host.choose_save_path({"Checksum list", "", list_file_name(algorithm),
                                          starting_folder(os, paths.front()), title});
        }
        if (!target) return Reply::success(checksums::dismissed_answer());

        std::vector<checksums::SkippedPath> skipped = collection.skipped;
        // Looked at before the write, which makes the target exist: the list and the signatures
        // of the one it replaces were hashed with the rest, and are left out now.
        const checksums::ListTarget list_target(os, *target);
        std::vector<checksums::ListedFile> kept;
        kept.reserve(listed.size());
        for (const checksums::ListedFile& file : listed) {
          if (const auto reason = list_target.reason_to_leave_out(file.path)) {
            skipped.push_back({file.path, failures::failure(*reason)});
          } else {
            kept.push_back(file);
          }
        }

        const std::string text = checksums::render_list(kept, style, algorithm, checksums::list_folder(*target));
        if (auto error = exporting::write_file_safely(os, *target, text)) return Reply::failure(std::move(*error));
        return Reply::success(checksums::created_list_answer(*target, kept, skipped));
      });
}

void cancel_checksum_list(CommandContext& context, CallId call, const std::string& command, Json& args) {
  // Answered directly rather than through a pool job, so the cancellation does not wait for a
  // thread.
  cancel(context.list_state.registry, context.host, call, Arguments(command, args));
}

void find_expected_hash(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  std::string path = arguments.required_path("filePath");
  platform::Os& os = context.environment.os;
  run_blocking(context, call, checksum_task_failed, [&os, path = std::move(path)] {
    const std::optional<checksums::ExpectedHash> found = checksums::find_expected_hash(os, path);
    if (!found) return Reply::success(nullptr);
    return Reply::success(checksums::to_json(*found));
  });
}

}  // namespace tarnwick::app
