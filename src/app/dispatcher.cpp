/*
 * Routes each named call to its handler and owns the context that all handlers share. A handler
 * may answer at once or leave a job on one of the context's pools, so a call can still be open
 * when dispatch returns. Jobs therefore outlive the dispatch that started them, and both a new
 * page and destruction have to go through the cancel registries.
 */
#include "app/dispatcher.h"

#include <array>
#include <functional>
#include <string_view>
#include <variant>

#include "app/arguments.h"
#include "app/blocking_pool.h"
#include "app/commands.h"

namespace tarnwick::app {

// Kept behind a pointer because commands.h itself includes dispatcher.h, so the context cannot be
// a direct member there.
struct Dispatcher::State {
  State(Host& h, DispatcherEnvironment e) : context(h, std::move(e)) {}
  CommandContext context;
};

namespace {

using Handler = void (*)(CommandContext&, CallId, const std::string& command, Json& args);

struct CommandEntry {
  std::string_view name;
  Handler handler;
};

// Looked up by exact, case-sensitive name.
constexpr std::array<CommandEntry, 19> command_table{{
    {"calculate_file_hash", calculate_file_hash},
    {"calculate_text_hash", calculate_text_hash},
    {"cancel_file_hash", cancel_file_hash},
    {"cancel_text_hash", cancel_text_hash},
    {"export_hashes", export_hashes},
    {"export_verification_report", export_verification_report},
    {"open_help_documentation", open_help_documentation},
    {"is_flatpak", is_flatpak},
    {"updates_by_package_manager", updates_by_package_manager},
    {"read_checksum_list", read_checksum_list},
    {"verify_checksum_list", verify_checksum_list},
    {"checksum_list_rows", checksum_list_rows},
    {"close_checksum_list", close_checksum_list},
    {"create_checksum_list", create_checksum_list},
    {"cancel_checksum_list", cancel_checksum_list},
    {"find_expected_hash", find_expected_hash},
    {"check_signature", check_signature},
    {"read_signing_key", read_signing_key},
    {"import_signing_key", import_signing_key},
}};

}  // namespace

Dispatcher::Dispatcher(Host& host, DispatcherEnvironment environment)
    : state_(std::make_unique<State>(host, std::move(environment))) {}

// This body runs before state_ is destroyed, so the tokens are set before the pools start waiting.
Dispatcher::~Dispatcher() {
  // Calculations still running are abandoned; the pool's destructor then waits for their jobs,
  // which notice their tokens within one slice.
  state_->context.file_state.registry.request_cancel(std::nullopt);
  state_->context.text_state.registry.request_cancel(std::nullopt);
  state_->context.list_state.registry.request_cancel(std::nullopt);
  state_->context.list_reads.registry.request_cancel(std::nullopt);
}

void Dispatcher::begin_page() {
  state_->context.file_state.registry.start_new_sequence();
  state_->context.text_state.registry.start_new_sequence();
  state_->context.list_state.registry.start_new_sequence();
  // last_id is not reset, so read ids keep rising from one page to the next.
  state_->context.list_reads.registry.start_new_sequence();
  state_->context.shown_list.forget();
}

void Dispatcher::dispatch(CallId call, const std::string& command, Json args, std::optional<ArgumentFault> fault) {
  for (const CommandEntry& entry : command_table) {
    if (entry.name != command) continue;
    try {
      // Thrown inside the try so it is answered like a handler's own argument error; an unknown
      // command is reported as not found even with a fault.
      if (fault) throw ArgumentError(fault->key, command, fault->reason);
      entry.handler(state_->context, call, command, args);
    } catch (const ArgumentError& error) {
      // Handlers must decode every argument before answering or starting a job, or this would be a
      // second answer.
      state_->context.host.reject(call, error.what());
    }
    return;
  }
  state_->context.host.reject(call, "Command " + command + " not found");
}

}  // namespace tarnwick::app
