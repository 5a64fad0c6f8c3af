#pragma once
// Keeps the view on the app's own origin: other navigations and new windows are refused, link
// clicks to http(s), mailto and tel go to the system's handler, and responses the view cannot
// show are refused rather than downloaded.

#include <webkit2/webkit2.h>

namespace tarnwick::shell {

void lock_navigation(WebKitWebView* view, GtkWindow* window);

}  // namespace tarnwick::shell
