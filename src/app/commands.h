#pragma once
// The commands of the command table. Each decodes its arguments (throwing ArgumentError,
// which the dispatcher answers), then answers at once or hands a job to the blocking pool that
// answers later. Every path answers the call exactly once.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "app/blocking_pool.h"
#include "app/dispatcher.h"
#include "app/host.h"
#include "app/save_dialog_turn.h"
#include "app/shown_list.h"
#include "hasher/cancel_registry.h"
#include "wire/json.h"

namespace tarnwick::app {

// Reads of a list for showing (read_checksum_list). The page gives them no id and uses only the
// answer of its latest read, so each read is admitted with the next id of a sequence of the
// registry's own, which stops the read admitted before; and they take turns, so that a burst of
// reads holds one list at a time, not one each. A stopped read ends within one read of the file,
// one line, or the check of the list's signature under way (gpg's check runs to its end), so the
// next one waits no longer than that.
struct ListReads {
  hasher::CancelRegistry registry;
  std::uint64_t last_id = 0;  // counted on the thread that dispatches
  std::mutex turn;
};

struct CommandContext {
  CommandContext(Host& h, DispatcherEnvironment e) : host(h), environment(std::move(e)) {}

  Host& host;
  DispatcherEnvironment environment;
  hasher::FileHashCancelState file_state;
  hasher::TextHashCancelState text_state;
  // Checksum-list verifications and creations: one at a time, like file calculations.
  hasher::FileHashCancelState list_state;
  ListReads list_reads;
  ShownList shown_list;
  // Held from the moment an export is accepted, or a list is hashed, until its save dialog has
  // answered.
  SaveDialogTurn save_dialog;
  // Declared last: destroyed first, while the states their jobs use still exist.
  BlockingPool pool;
  // Jobs that wait on the main thread (the save dialog, the system's opener): two threads at
  // most, so a help request still goes through while a save dialog is open; more wait in turn.
  BlockingPool main_thread_waits{std::chrono::seconds(10), 2};
};

// One answer: a result, or a failure (an error text, with its code when it is an engine error).
struct Reply {
  bool ok = true;
  Json value;
  failures::Failure error;

  static Reply success(Json result) { return {true, std::move(result), {}}; }
  static Reply failure(failures::Failure failure) { return {false, nullptr, std::move(failure)}; }
};

void deliver(Host& host, CallId call, Reply reply);

// Runs `job` on the blocking pool and delivers its reply. When the job throws, or no thread can
// take it, the call is answered with `failure_prefix` and the reason ("Hash task failed: ...").
// `on_not_started` runs when the job never starts (to release what the caller registered).
void run_blocking(CommandContext& context, CallId call, std::string failure_prefix, std::function<Reply()> job,
                  std::function<void()> on_not_started = {});

// The same for a job that waits on the main thread: it runs on context.main_thread_waits.
void run_waiting_on_main(CommandContext& context, CallId call, std::string failure_prefix, std::function<Reply()> job,
                         std::function<void()> on_not_started = {});

void calculate_file_hash(CommandContext& context, CallId call, const std::string& command, Json& args);
void calculate_text_hash(CommandContext& context, CallId call, const std::string& command, Json& args);
void cancel_file_hash(CommandContext& context, CallId call, const std::string& command, Json& args);
void cancel_text_hash(CommandContext& context, CallId call, const std::string& command, Json& args);
void export_hashes(CommandContext& context, CallId call, const std::string& command, Json& args);
void export_verification_report(CommandContext& context, CallId call, const std::string& command, Json& args);
void open_help_documentation(CommandContext& context, CallId call, const std::string& command, Json& args);
void is_flatpak(CommandContext& context, CallId call, const std::string& command, Json& args);
void updates_by_package_manager(CommandContext& context, CallId call, const std::string& command, Json& args);
void read_checksum_list(CommandContext& context, CallId call, const std::string& command, Json& args);
void verify_checksum_list(CommandContext& context, CallId call, const std::string& command, Json& args);
void checksum_list_rows(CommandContext& context, CallId call, const std::string& command, Json& args);
void close_checksum_list(CommandContext& context, CallId call, const std::string& command, Json& args);
void create_checksum_list(CommandContext& context, CallId call, const std::string& command, Json& args);
void cancel_checksum_list(CommandContext& context, CallId call, const std::string& command, Json& args);
void find_expected_hash(CommandContext& context, CallId call, const std::string& command, Json& args);
void check_signature(CommandContext& context, CallId call, const std::string& command, Json& args);
void read_signing_key(CommandContext& context, CallId call, const std::string& command, Json& args);
void import_signing_key(CommandContext& context, CallId call, const std::string& command, Json& args);

}  // namespace tarnwick::app
