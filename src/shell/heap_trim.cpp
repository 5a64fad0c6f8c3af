#include "shell/heap_trim.h"

#include <malloc.h>

namespace tarnwick::shell {
namespace {

// Below this a trim gains too little to be worth walking the heap; a text of a few MiB already
// passes it (it crosses as pieces, as UTF-8 and as its answer).
constexpr std::size_t worth_trimming = 8u << 20;

}  // namespace

HeapTrim::~HeapTrim() {
  if (idle_source_ != 0) g_source_remove(idle_source_);
}

void HeapTrim::at_rest() noexcept {
  if (passed_ < worth_trimming || idle_source_ != 0) return;
  idle_source_ = g_idle_add_full(G_PRIORITY_LOW, on_idle, this, nullptr);
}

gboolean HeapTrim::on_idle(gpointer self) noexcept {
  auto* trim = static_cast<HeapTrim*>(self);
  trim->idle_source_ = 0;
  trim->passed_ = 0;
  malloc_trim(0);
  return G_SOURCE_REMOVE;
}

}  // namespace tarnwick::shell
