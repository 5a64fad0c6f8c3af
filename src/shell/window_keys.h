#pragma once
// The window's own keys: Ctrl+Q ends the program and Ctrl+W closes its window.
//
// They are GTK accelerators of the application, not keys the page listens for: GTK offers a key
// to the window's accelerators before the focused widget, so they work wherever the focus is in
// the page (a text field too), while a dialog of the page is open, and while the page is still
// loading or busy. The page's other shortcuts act on the page and are the page's own
// (ui/src/keyboard), whose table lists these two as well.

#include <gtk/gtk.h>

namespace tarnwick::shell {

void add_window_keys(GtkApplication* application, GtkWindow* window);

}  // namespace tarnwick::shell
