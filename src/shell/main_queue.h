#pragma once
// Runs work on the GLib main thread, in the order it was posted, from any thread.
//
// One queue rather than one g_main_context_invoke per item: replies and channel messages posted
// by a worker must reach the page in the order the worker sent them, and the queue drains all
// pending items in one main-loop turn so that channel messages can be batched.
//
// Thread-safety: post() may be called from any thread; everything else runs on the main thread.

#include <glib.h>

#include <deque>
#include <functional>
#include <mutex>

namespace tarnwick::shell {

class MainQueue {
 public:
  // `after_drain` runs on the main thread after each batch of posted work (e.g. to flush).
  explicit MainQueue(std::function<void()> after_drain);
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  void post(std::function<void()> work);
  static bool on_main_thread();

 private:
  static gboolean drain(gpointer self);

  std::function<void()> after_drain_;
  std::mutex mutex_;
  std::deque<std::function<void()>> pending_;
  bool scheduled_ = false;  // a drain has been requested and has not yet emptied the queue
};

}  // namespace tarnwick::shell
