#pragma once
// WebDriver automation, compiled in only by a test build (CMake option TARNWICK_E2E_AUTOMATION).
// The shipped program never lets anything drive its window.

#include <webkit2/webkit2.h>

#include "app/app_context.h"

namespace tarnwick::shell {

// True only in a test build started with "--automation" (WebKitWebDriver passes it).
bool automation_requested(int argc, char** argv);

// Lets a WebKitWebDriver session attach: the session's browser name is the app's name, and the
// session's request for a web view is answered with the existing one. `view` must have been
// created with is-controlled-by-automation set.
void allow_automation(WebKitWebContext* context, WebKitWebView* view, const app::AppIdentity& identity);

}  // namespace tarnwick::shell
