#include "platform/process.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/interruptible_reads.h"

namespace tarnwick::platform {
namespace {

// Written once when an interrupt is heard and never read: its read end stays readable from then
// on, which ends every wait of the interruptible reads.
struct InterruptPipe {
  int read_end = -1;
  int write_end = -1;

  InterruptPipe() noexcept {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
      read_end = ends[0];
      write_end = ends[1];
    }
  }
};

InterruptPipe& interrupt_pipe() {
  static InterruptPipe pipe;
  return pipe;
}

// The first signal heard, which end_as_interrupted ends the process with; 0 before any.
std::atomic<int> heard_signal{0};

}  // namespace

std::vector<std::string> command_line_arguments(int argc, char** argv) {
  return argc > 0 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

void prepare_standard_streams() {}

// The handler runs on a thread that waits for the signals, not in a signal handler: it may take
// locks, which a signal handler may not.
void call_on_interrupt(std::function<void()> handler) {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGINT, SIGTERM}) {
    // Linux queues a blocked signal even when its action is to ignore it, and sigwait would hear
    // it: one ignored from the start is left out, and stays ignored.
    struct sigaction action {};
    if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    sigaddset(&signals, signal);
  }
  if (sigisemptyset(&signals)) return;
  const int wake = interrupt_pipe().write_end;
  // Blocked before any worker starts, so every thread inherits the mask and only sigwait sees them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([handler = std::move(handler), signals, wake] {
    int signal = 0;
    while (sigwait(&signals, &signal) == 0) {
      int none = 0;
      heard_signal.compare_exchange_strong(none, signal);
      handler();
      // After the handler: a read that stops finds its calculation's token already set.
      const char byte = 1;
      if (wake >= 0) (void)::write(wake, &byte, 1);
    }
  }).detach();
}

Os& interruptible_os() {
  static InterruptibleReads os(system_os(), interrupt_pipe().read_end);
  return os;
}

void end_as_interrupted() {
  const int signal = heard_signal.load();
  if (signal != 0) {
    // Raised on this thread, where it is unblocked: the thread in sigwait never sees it.
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
  }
  std::_Exit(128 + (signal != 0 ? signal : SIGINT));
}

}  // namespace tarnwick::platform
