#include "shell/main_queue.h"

namespace tarnwick::shell {

MainQueue::MainQueue(std::function<void()> after_drain) : after_drain_(std::move(after_drain)) {}

bool MainQueue::on_main_thread() { return g_main_context_is_owner(g_main_context_default()); }

void MainQueue::post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
    if (scheduled_) return;  // the drain already requested (or running) will take it
    scheduled_ = true;
  }
  // From the main thread this drains at once; from another thread it wakes the main loop.
  g_main_context_invoke(nullptr, &MainQueue::drain, this);
}

gboolean MainQueue::drain(gpointer self_pointer) {
  auto* self = static_cast<MainQueue*>(self_pointer);
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(self->mutex_);
      if (self->pending_.empty()) {
        self->scheduled_ = false;
        break;
      }
      work = std::move(self->pending_.front());
      self->pending_.pop_front();
    }
    // No exception may cross into GLib's C frames; the rest of the queue still runs.
    try {
      work();
    } catch (const std::exception& error) {
      g_warning("work on the main thread failed: %s", error.what());
    } catch (...) {
      g_warning("work on the main thread failed");
    }
  }
  if (self->after_drain_) self->after_drain_();
  return G_SOURCE_REMOVE;
}

}  // namespace tarnwick::shell
