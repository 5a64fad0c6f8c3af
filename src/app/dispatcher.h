#pragma once
// The command dispatcher: routes a named call with a JSON argument object to its command and
// makes sure that every call is answered exactly once through the Host.
//
// dispatch() is called on the shell's main thread. Immediate commands (the two cancels and
// is_flatpak) are answered before it returns; the others run on a pool for blocking jobs and
// answer later from their thread.

#include <memory>
#include <string>

#include "app/host.h"
#include "hasher/json.h"

namespace tarnwick::app {

class Dispatcher {
 public:
  explicit Dispatcher(Host& host);
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  void dispatch(CallId call, const std::string& command, const Json& args);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tarnwick::app
