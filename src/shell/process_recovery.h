#pragma once
// The page comes back when its web process ends abnormally (a crash, or WebKit's memory limit):
// WebKit leaves the view empty until it is told to load again, so the window would stay blank
// with no way back but a restart. The new load starts a new sequence of calculations in the core
// like any other load (Bridge's new-page handler); the results the page held are gone with its
// process. A page that keeps bringing its process down is reloaded only a few times
// (reload_budget.h).

#include <webkit2/webkit2.h>

namespace tarnwick::shell {

// Watches `view` for the rest of its life.
void reload_after_web_process_ends(WebKitWebView* view);

}  // namespace tarnwick::shell
