#pragma once
// The run routine: start-up in its fixed order, then the shell's event loop, then the end of
// the process. The shell is passed in, so the core names no toolkit.

#include <functional>
#include <memory>

#include "app/app_context.h"
#include "app/dispatcher.h"
#include "app/host.h"

namespace tarnwick::app {

// Makes the command dispatcher once the shell has made the Host it answers through.
using DispatcherFactory = std::function<std::unique_ptr<Dispatcher>(Host&)>;

class DesktopShell {
 public:
  virtual ~DesktopShell() = default;
  // Opens the main window described by `context`, installs the dispatcher and runs the event
  // loop until the window closes. Returns the process's exit status.
  virtual int run(const AppContext& context, const DispatcherFactory& install_dispatcher) = 0;
};

// Never returns. When the event loop ends the process ends at once: a calculation or an export
// still running is abandoned, not waited for.
[[noreturn]] void run(DesktopShell& shell);

}  // namespace tarnwick::app
