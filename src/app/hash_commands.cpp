// calculate_text_hash, calculate_file_hash and their cancel commands.

#include <variant>

#include "app/arguments.h"
#include "app/calculation_admission.h"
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
  std::string path = arguments.required_path("filePath");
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
