/*
 * Runs a command's job on a pool and answers its call from there through the Host. The two entry
 * points share run_on and differ only in which of the context's pools they use. A job's failure,
 * returned or thrown, becomes a rejection.
 */
#include "app/commands.h"

namespace tarnwick::app {

void deliver(Host& host, CallId call, Reply reply) {
  if (reply.ok) {
    host.resolve(call, std::move(reply.value));
  } else {
    host.reject(call, std::move(reply.error));
  }
}

namespace {

void run_on(BlockingPool& pool, Host& host, CallId call, std::string failure_prefix, std::function<Reply()> job,
            std::function<void()> on_not_started) {
  try {
    // The host is captured by reference and must outlive the queued job. The prefix is copied, not
    // moved, because the outer handler still needs it when submit throws.
    pool.submit([&host, call, failure_prefix, job = std::move(job)] {
      Reply reply;
      try {
        reply = job();
      } catch (const std::exception& error) {
        reply = Reply::failure(failure_prefix + error.what());
      } catch (...) {
        reply = Reply::failure(failure_prefix + "unknown failure");
      }
      deliver(host, call, std::move(reply));
    });
  } catch (const std::exception& error) {
    // Reached on the calling thread when queuing fails; the callback may be empty, and runs before
    // the call is rejected.
    if (on_not_started) on_not_started();
    host.reject(call, failure_prefix + error.what());
  }
}

}  // namespace

void run_blocking(CommandContext& context, CallId call, std::string failure_prefix, std::function<Reply()> job,
                  std::function<void()> on_not_started) {
  run_on(context.pool, context.host, call, std::move(failure_prefix), std::move(job), std::move(on_not_started));
}

void run_waiting_on_main(CommandContext& context, CallId call, std::string failure_prefix, std::function<Reply()> job,
                         std::function<void()> on_not_started) {
  run_on(context.main_thread_waits, context.host, call, std::move(failure_prefix), std::move(job),
         std::move(on_not_started));
}

}  // namespace tarnwick::app
