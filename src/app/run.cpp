#include "app/run.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/build_config.h"
#include "app/context_startup.h"

namespace tarnwick::app {
namespace {

DispatcherEnvironment dispatcher_environment() {
  DispatcherEnvironment environment;
  environment.distribution_package = build::distribution_package;
  // The end-to-end suite checks the sandboxed behaviour with a marker file of its own, and a
  // package's with a variable.
  if constexpr (build::e2e_automation) {
    if (const char* marker = std::getenv("TARNWICK_E2E_SANDBOX_MARKER")) environment.flatpak_marker = marker;
    if (const char* packaged = std::getenv("TARNWICK_E2E_DISTRIBUTION_PACKAGE")) {
      environment.distribution_package = std::string_view(packaged) == "1";
    }
  }
  return environment;
}

}  // namespace

void run(DesktopShell& shell) {
  const AppContext context = build_context_or_exit(build_app_context);
  const int status = shell.run(context, [](Host& host) {
    return std::make_unique<Dispatcher>(host, dispatcher_environment());
  });
  // Worker threads may still be hashing a large file; exit() would run static destructors
  // under their feet, so the process ends here without unwinding.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace tarnwick::app
