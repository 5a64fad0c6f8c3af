#include "shell/process_recovery.h"

#include <chrono>
#include <cstdio>

#include "shell/reload_budget.h"

namespace tarnwick::shell {
namespace {

// Three reloads a minute: a crash now and then is recovered from every time, a page that crashes
// as it loads is given up on within seconds.
constexpr std::size_t reloads_per_window = 3;
constexpr std::chrono::seconds reload_window{60};

const char* reason_text(WebKitWebProcessTerminationReason reason) {
  return reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "went over its memory limit" : "crashed";
}

void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer budget_pointer) {
  // Ended on purpose (webkit_web_view_terminate_web_process): nothing to recover.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* budget = static_cast<ReloadBudget*>(budget_pointer);
  if (!budget->take(ReloadBudget::Clock::now())) {
    std::fprintf(stderr, "tarnwick: the page's web process %s again; not reloading it\n", reason_text(reason));
    return;
  }
  std::fprintf(stderr, "tarnwick: the page's web process %s; loading the page again\n", reason_text(reason));
  webkit_web_view_reload(view);
}

}  // namespace

void reload_after_web_process_ends(WebKitWebView* view) {
  auto* budget = new ReloadBudget(reloads_per_window, reload_window);
  g_signal_connect_data(
      view, "web-process-terminated", G_CALLBACK(on_terminated), budget,
      [](gpointer data, GClosure*) { delete static_cast<ReloadBudget*>(data); }, GConnectFlags{});
}

}  // namespace tarnwick::shell
