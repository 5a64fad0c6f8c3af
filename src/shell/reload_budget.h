#pragma once
// How often the shell loads the page again by itself after its web process ended abnormally
// (a crash, or WebKit's memory limit). A page that brings its process down as soon as it loads
// would otherwise be reloaded for ever, taking a processor with it; after a few reloads in a
// short time the window is left as it is. No toolkit types: tested on its own.

#include <chrono>
#include <cstddef>
#include <deque>

namespace tarnwick::shell {

class ReloadBudget {
 public:
  using Clock = std::chrono::steady_clock;

  // At most `reloads` reloads within any `window` of time.
  ReloadBudget(std::size_t reloads, Clock::duration window) : reloads_(reloads), window_(window) {}

  // Whether the page may be loaded again at `now`; counts the reload when it may.
  bool take(Clock::time_point now);

 private:
  std::size_t reloads_;
  Clock::duration window_;
  std::deque<Clock::time_point> taken_;  // the reloads within the window before the last one taken
};

}  // namespace tarnwick::shell
