// calculate_text_hash, calculate_file_hash and their cancel commands.

#include <variant>

#include "app/arguments.h"
#include "app/commands.h"
#include "hasher/answers.h"
#include "hasher/file_job.h"
#include "hasher/path_choice.h"
#include "hasher/text_job.h"

namespace tarnwick::app {
namespace {

constexpr const char* hash_task_failed = "Hash task failed: ";

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// C++20 deduces this for aggregates, but clang 14 does not implement that yet.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Admits the calculation. Answers the call and returns nothing when it may not run.
hasher::CancelTokenPtr admit(hasher::CancelRegistry& registry, Host& host, CallId call, std::uint64_t id) {
  hasher::Admission admission = registry.register_calculation(id);
  if (std::holds_alternative<hasher::LockUnusable>(admission)) {
    host.reject(call, std::string(hasher::cancellation_lock_error));
    return nullptr;
  }
  if (std::holds_alternative<hasher::Refused>(admission)) {
    host.resolve(call, hasher::cancelled_answer());
    return nullptr;
  }
  return std::get<hasher::CancelTokenPtr>(std::move(admission));
}

void cancel(hasher::CancelRegistry& registry, Host& host, CallId call, const Arguments& arguments) {
  const auto id = arguments.optional_id("calcId");
  if (registry.request_cancel(id) == hasher::CancelRequest::lock_unusable) {
    host.reject(call, std::string(hasher::cancellation_lock_error));
  } else {
    host.resolve(call, nullptr);
  }
}

// Releases the calculation when its job ends, however it ends, before the answer goes out.
class ReleaseOnExit {
 public:
  ReleaseOnExit(hasher::CancelRegistry& registry, hasher::CancelTokenPtr token)
      : registry_(registry), token_(std::move(token)) {}
  ReleaseOnExit(const ReleaseOnExit&) = delete;
  ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;
  ~ReleaseOnExit() { registry_.release_calculation(token_); }

 private:
  hasher::CancelRegistry& registry_;
  hasher::CancelTokenPtr token_;
};

}  // namespace

void calculate_text_hash(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  // Only the type is checked here, without copying what may be a large text; the text itself
  // moves into the job below.
  arguments.decode("text", [](const Json& value) {
    if (!value.is_string()) (void)value.get<std::string>();  // throws the reader's description
    return true;
  });
  const hasher::HashOptions options = arguments.required_options("options");
  const std::uint64_t id = arguments.required_id("calcId");
  auto text = std::make_shared<std::string>(std::move(args["text"].get_ref<std::string&>()));

  hasher::CancelRegistry& registry = context.text_state.registry;
  hasher::CancelTokenPtr token = admit(registry, context.host, call, id);
  if (!token) return;

  platform::Os& os = context.environment.os;
  run_blocking(
      context, call, hash_task_failed,
      [&registry, &os, text, options, token] {
        const ReleaseOnExit release(registry, token);
        const hasher::TextJobOutcome outcome =
            hasher::run_text_job(*text, options, *token, hasher::logical_processor_count(os));
        return std::visit(Overloaded{
                              [](const hasher::TextHashes& done) {
                                return Reply::success(hasher::text_completed_answer(done));
                              },
                              [](const hasher::JobCancelled&) { return Reply::success(hasher::cancelled_answer()); },
                              [](const hasher::JobFailed& failed) {
                                return Reply::failure(hash_task_failed + failed.description);
                              },
                          },
                          outcome);
      },
      [&registry, token] { registry.release_calculation(token); });
}

void calculate_file_hash(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  std::string path = arguments.required_string("filePath");
  const hasher::HashOptions options = arguments.required_options("options");
  const std::uint64_t id = arguments.required_id("calcId");
  const ChannelId channel = arguments.required_channel("onProgress");

  hasher::CancelRegistry& registry = context.file_state.registry;
  hasher::CancelTokenPtr token = admit(registry, context.host, call, id);
  if (!token) return;

  Host& host = context.host;
  platform::Os& os = context.environment.os;
  hasher::MonotonicClock& clock = context.environment.clock;
  run_blocking(
      context, call, hash_task_failed,
      [&registry, &host, &os, &clock, path = std::move(path), options, token, channel] {
        const ReleaseOnExit release(registry, token);
        const hasher::FileJobEnvironment environment{
            os, clock, hasher::logical_processor_count(os),
            [&host, channel](const hasher::FileHashProgress& progress) { host.send(channel, hasher::to_json(progress)); }};
        const hasher::FileJobOutcome outcome = hasher::run_file_job(path, options, *token, environment);
        return std::visit(Overloaded{
                              [](const hasher::FileHashes& done) {
                                return Reply::success(hasher::file_completed_answer(done));
                              },
                              [](const hasher::JobCancelled&) { return Reply::success(hasher::cancelled_answer()); },
                              [](const hasher::JobError& error) { return Reply::failure(error.message); },
                              [](const hasher::JobFailed& failed) {
                                return Reply::failure(hash_task_failed + failed.description);
                              },
                          },
                          outcome);
      },
      [&registry, token] { registry.release_calculation(token); });
}

void cancel_file_hash(CommandContext& context, CallId call, const std::string& command, Json& args) {
  cancel(context.file_state.registry, context.host, call, Arguments(command, args));
}

void cancel_text_hash(CommandContext& context, CallId call, const std::string& command, Json& args) {
  cancel(context.text_state.registry, context.host, call, Arguments(command, args));
}

}  // namespace tarnwick::app
