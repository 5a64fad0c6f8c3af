#pragma once
// The GTK 3 + WebKitGTK desktop shell. No toolkit type appears in this header: main.cpp and the
// core see only app::DesktopShell.

#include "app/run.h"

namespace tarnwick::shell {

class GtkDesktopShell final : public app::DesktopShell {
 public:
  // The arguments are handed to GTK only; the program itself takes no options (in a test build
  // made with TARNWICK_E2E_AUTOMATION, "--automation" lets WebKitWebDriver drive the window).
  GtkDesktopShell(int argc, char** argv) : argc_(argc), argv_(argv) {}

  int run(const app::AppContext& context, const app::DispatcherFactory& install_dispatcher) override;

 private:
  int argc_;
  char** argv_;
};

}  // namespace tarnwick::shell
