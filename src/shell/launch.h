#pragma once
// The program as one application on the session bus (GtkApplication, named by the app's
// identifier): started while it runs, it hands its command line to the running process and ends.
// Every command line, the first one included, reaches `show` on the running process's main
// thread with what it asks to show.
//
//   tarnwick [--text | --checksums] [FILE | FOLDER]
//
// FILE opens on the File page, or on the Checksums page when it is a checksum list, and FOLDER on
// the Checksums page's Create tab (app/open_request.h); --text and --checksums open those pages.

#include <gtk/gtk.h>

#include <functional>
#include <optional>

#include "app/app_context.h"
#include "app/open_request.h"

namespace tarnwick::shell {

using ShowFunction = std::function<void(GtkApplication*, const std::optional<app::OpenRequest>&)>;

// Runs until the application's last window closes; returns the exit status. With `separate`, the
// process is an instance of its own (a test build driven by WebDriver, where several run at once).
int run_application(const app::AppIdentity& identity, bool separate, int argc, char** argv, ShowFunction show);

}  // namespace tarnwick::shell
