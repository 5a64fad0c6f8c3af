#pragma once
// Gives the program's free heap pages back to the system after a large text has crossed the
// bridge. A text sent in pieces, the answers to it and the clipboard's copy of a paste are freed
// when their work ends, but glibc keeps freed memory inside the heap for later use: without a
// trim a 20 MiB text leaves some 30 MiB behind in this process for the rest of the run.
//
// Thread-safety: main thread only.

#include <glib.h>

#include <cstddef>

namespace tarnwick::shell {

class HeapTrim {
 public:
  HeapTrim() = default;
  ~HeapTrim();
  HeapTrim(const HeapTrim&) = delete;
  HeapTrim& operator=(const HeapTrim&) = delete;

  // Counts bytes that passed through the heap since the last trim.
  void note(std::size_t bytes) noexcept { passed_ += bytes; }
  // Called when no call is in flight: once enough has passed, trims when the main loop is idle.
  void at_rest() noexcept;

 private:
  static gboolean on_idle(gpointer self) noexcept;

  std::size_t passed_ = 0;
  guint idle_source_ = 0;
};

}  // namespace tarnwick::shell
