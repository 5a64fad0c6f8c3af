/*
 * Lets a WebDriver session drive the program's existing window when TARNWICK_E2E_AUTOMATION is 1;
 * at 0 the same two functions remain, but refuse and do nothing. allow_automation hands one
 * AutomatedApp to the context's signal, and each session that starts is described from it and
 * given its view.
 */
#include "shell/automation.h"

#include <cstring>
#include <string>

#ifndef TARNWICK_E2E_AUTOMATION
#error "TARNWICK_E2E_AUTOMATION must be defined to 0 or 1"
#endif

namespace tarnwick::shell {

#if TARNWICK_E2E_AUTOMATION

namespace {

// What an automation session is told of the program, and the view it drives.
struct AutomatedApp {
  WebKitWebView* view;
  std::string name;
  guint64 major, minor, micro;
};

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer view) { return WEBKIT_WEB_VIEW(view); }

// The name and version must be set during this signal: WebKit ignores them once the session is
// fully created.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  const auto* app = static_cast<const AutomatedApp*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, app->name.c_str());
  webkit_application_info_set_version(info, app->major, app->minor, app->micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), app->view);
}

}  // namespace

bool automation_requested(int argc, char** argv) {
  // Starts past the program's name; only the exact word counts, so "--automation=1" does not.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) return true;
  }
  return false;
}

void allow_automation(WebKitWebContext* context, WebKitWebView* view, const app::AppIdentity& identity) {
  // Parts that sscanf cannot read stay 0: "2.5" gives 2, 5, 0.
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(std::string(identity.version).c_str(), "%u.%u.%u", &major, &minor, &micro);
  // Lives as long as the process: the context may start a session at any time.
  auto* app = new AutomatedApp{view, std::string(identity.name), major, minor, micro};
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), app);
}

#else

bool automation_requested(int, char**) { return false; }

void allow_automation(WebKitWebContext*, WebKitWebView*, const app::AppIdentity&) {}

#endif

}  // namespace tarnwick::shell
