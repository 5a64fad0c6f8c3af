#include "platform/process.h"

#include <pthread.h>
#include <signal.h>

#include <thread>
#include <utility>

namespace tarnwick::platform {

std::vector<std::string> command_line_arguments(int argc, char** argv) {
  return argc > 0 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

void prepare_standard_streams() {}

// The handler runs on a thread that waits for the signals, not in a signal handler: it may take
// locks, which a signal handler may not.
void call_on_interrupt(std::function<void()> handler) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Blocked before any worker starts, so every thread inherits the mask and only sigwait sees them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([handler = std::move(handler), signals] {
    int signal = 0;
    while (sigwait(&signals, &signal) == 0) handler();
  }).detach();
}

}  // namespace tarnwick::platform
