#pragma once
// The command dispatcher: routes a named call with a JSON argument object to its command and
// makes sure that every call is answered exactly once through the Host.
//
// dispatch() is called on the shell's main thread. Arguments are decoded there, so a bad call is
// answered before dispatch() returns, and so are the immediate commands (the three cancels,
// is_flatpak, updates_by_package_manager and close_checksum_list): a cancel never waits behind
// hashing. The other commands run on a pool for
// blocking jobs and answer later from their thread.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/argument_fault.h"
#include "app/host.h"
#include "wire/json.h"
#include "hasher/monotonic_clock.h"
#include "platform/os.h"

namespace tarnwick::app {

// What the commands need from the world besides the Host; tests replace parts of it.
struct DispatcherEnvironment {
  platform::Os& os = platform::system_os();
  hasher::MonotonicClock& clock = hasher::steady_clock_source();
  // Present inside a Flatpak sandbox.
  std::filesystem::path flatpak_marker = "/.flatpak-info";
  // A build for a distribution's package, whose package manager updates it.
  bool distribution_package = false;
};

class Dispatcher {
 public:
  explicit Dispatcher(Host& host, DispatcherEnvironment environment = {});
  // Tells running calculations to stop and waits for every job to answer.
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // `args` is taken by value so that a large text can move into its job without a copy. A call
  // that comes with a fault in one of its arguments is answered with that argument's error,
  // like any bad argument, once the command is known.
  void dispatch(CallId call, const std::string& command, Json args, std::optional<ArgumentFault> fault = std::nullopt);

  // A new page has been loaded (the first, or one replacing the page that made the calls so far,
  // as a reload does), before any call of it. What the old page was calculating is told to stop,
  // and each kind of calculation starts a new sequence of ids: the new page numbers its
  // calculations from 1 again. Calls of the old page still running are answered as usual.
  void begin_page();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tarnwick::app
