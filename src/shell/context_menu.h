#pragma once
// The web view's own context menu, where the page leaves it in place (a right-click outside the
// page's Copy and Paste menu, or Shift+F10 there): only its editing actions are offered, and
// nothing at all where it has none, so the window never offers a web browser's Back, Forward,
// Stop or Reload (see menu_entries.h).

#include <webkit2/webkit2.h>

namespace tarnwick::shell {

void limit_context_menu(WebKitWebView* view);

}  // namespace tarnwick::shell
