#pragma once
// The GTK 3 + WebKitGTK desktop shell. No toolkit type appears in this header: main.cpp and the
// core see only app::DesktopShell.

#include "app/run.h"

namespace tarnwick::shell {

class GtkDesktopShell final : public app::DesktopShell {
 public:
  // The arguments go to GTK, then to the application, which reads the program's own command line,
  // `tarnwick [--text | --checksums] [FILE | FOLDER]` (shell/launch.h); in a test build made with
  // TARNWICK_E2E_AUTOMATION, "--automation" also lets WebKitWebDriver drive the window.
  GtkDesktopShell(int argc, char** argv) : argc_(argc), argv_(argv) {}

  int run(const app::AppContext& context, const app::DispatcherFactory& install_dispatcher) override;

 private:
  int argc_;
  char** argv_;
};

}  // namespace tarnwick::shell
