#include "app/run.h"

#include <cstdio>
#include <cstdlib>

#include "app/context_startup.h"

namespace tarnwick::app {

void run(DesktopShell& shell) {
  const AppContext context = build_context_or_exit(build_app_context);
  const int status = shell.run(context, [](Host& host) { return std::make_unique<Dispatcher>(host); });
  // Worker threads may still be hashing a large file; exit() would run static destructors
  // under their feet, so the process ends here without unwinding.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace tarnwick::app
