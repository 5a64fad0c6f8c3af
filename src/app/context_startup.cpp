/*
 * Runs the builder on a dedicated pthread and joins it, so results can pass through the caller's
 * locals by reference without a lock. Exceptions are caught inside that thread and carried back as
 * text, and the calling thread then either returns the context or ends the process.
 */
#include "app/context_startup.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

namespace tarnwick::app {
namespace {

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "tarnwick: %s\n", message.c_str());
  std::fflush(stderr);
  // Ends at once, without running exit handlers or static destructors.
  std::_Exit(fatal_exit_status);
}

void* call_work(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return nullptr;
}

}  // namespace

bool run_on_large_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  // A size the system refuses leaves this false, and then no thread is started.
  const bool sized = pthread_attr_setstacksize(&attributes, stack_bytes) == 0;
  pthread_t thread;
  const bool created =
      sized && pthread_create(&thread, &attributes, call_work, const_cast<std::function<void()>*>(&work)) == 0;
  pthread_attr_destroy(&attributes);
  if (created) pthread_join(thread, nullptr);
  return created;
}

AppContext build_context_or_exit(const std::function<AppContext()>& build) {
  std::optional<AppContext> context;
  std::string failure;
  const bool ran = run_on_large_stack(context_stack_bytes, [&] {
    // An exception leaving the thread's start function would terminate the process before the
    // reason could be printed.
    try {
      context = build();
    } catch (const std::exception& error) {
      failure = error.what();
    } catch (...) {
      failure = "unknown error";
    }
  });
  if (!ran) fail("unable to create thread with 8MiB stack");
  if (!context) fail("the application context failed during creation: " + failure);
  return std::move(*context);
}

}  // namespace tarnwick::app
