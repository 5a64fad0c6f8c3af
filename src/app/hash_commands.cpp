// calculate_text_hash, calculate_file_hash and their cancel commands.

#include <variant>

#include "app/arguments.h"
#include "app/calculation_admission.h"
#include "app/commands.h"
#include "wire/answers.h"
#include "hasher/file_job.h"
#include "hasher/path_choice.h"
#include "hasher/text_job.h"

namespace tarnwick::app {
namespace {

// The answers to a job's outcome, one per kind of ending.
Reply reply_of(const hasher::TextHashes& done) { return Reply::success(hasher::text_completed_answer(done)); }
Reply reply_of(const hasher::FileHashes& done) { return Reply::success(hasher::file_completed_answer(done)); }
Reply reply_of(const hasher::JobCancelled&) { return Reply::success(hasher::cancelled_answer()); }
Reply reply_of(const hasher::JobError& error) { return Reply::failure(error); }
Reply reply_of(const hasher::JobFailed& failed) { return Reply::failure(hasher::hash_task_failed(failed)); }

// Unpacks a job's variant and picks the overload for the ending it holds. The plain overloads win
// over this template for their own types, so the inner call does not come back here; an ending
// without an overload fails to compile, because it is not a variant.
template <typename Outcome>
Reply reply_of(const Outcome& outcome) {
  return std::visit([](const auto& ending) { return reply_of(ending); }, outcome);
}

}  // namespace

// Decodes every argument before taking the text out of args, so a bad option or id is reported
// while the call's arguments are still whole.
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
  // The type check above makes get_ref valid, as it throws on anything but a string. The shared
  // pointer lets the job's function object be copied without copying the text, and keeps the text
  // alive until the job is done.
  auto text = std::make_shared<std::string>(std::move(args["text"].get_ref<std::string&>()));

  platform::Os& os = context.environment.os;
  // Text and file calculations register in separate registries, so an id used for one kind does
  // not touch the other.
  run_calculation(context, call, context.text_state.registry, id, hasher::hash_task_failed_prefix,
                  [&os, text, options](const hasher::CancelToken& token) {
                    return reply_of(hasher::run_text_job(*text, options, token, hasher::logical_processor_count(os)));
                  });
}

// The call itself is answered once, from the job's outcome; progress travels separately on the
// channel while the job runs.
void calculate_file_hash(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  std::string path = arguments.required_path("filePath");
  const hasher::HashOptions options = arguments.required_options("options");
  const std::uint64_t id = arguments.required_id("calcId");
  const ChannelId channel = arguments.required_channel("onProgress");

  Host& host = context.host;
  platform::Os& os = context.environment.os;
  hasher::MonotonicClock& clock = context.environment.clock;
  // Path, options and channel are captured by value because this function returns while the job
  // may still be running. Host, os and clock belong to longer-lived owners and are captured by
  // reference.
  run_calculation(context, call, context.file_state.registry, id, hasher::hash_task_failed_prefix,
                  [&host, &os, &clock, path = std::move(path), options, channel](const hasher::CancelToken& token) {
                    // Built inside the job, so it lives until run_file_job returns. The progress
                    // callback can call the host directly, since send is allowed from any thread.
                    const hasher::FileJobEnvironment environment{
                        os, clock, hasher::logical_processor_count(os),
                        [&host, channel](const hasher::FileHashProgress& progress) {
                          host.send(channel, hasher::to_json(progress));
                        }};
                    return reply_of(hasher::run_file_job(path, options, token, environment));
                  });
}

// Runs on the calling thread instead of a pool, so it gets through even when the workers are busy
// hashing.
void cancel_file_hash(CommandContext& context, CallId call, const std::string& command, Json& args) {
  cancel(context.file_state.registry, context.host, call, Arguments(command, args));
}

void cancel_text_hash(CommandContext& context, CallId call, const std::string& command, Json& args) {
  cancel(context.text_state.registry, context.host, call, Arguments(command, args));
}

}  // namespace tarnwick::app
