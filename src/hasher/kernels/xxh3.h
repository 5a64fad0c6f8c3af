#pragma once
// XXH3-64 with seed 0 and the default secret, streaming.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "hasher/kernels/kernel_path.h"

namespace tarnwick::hasher::kernels {

struct Xxh3State;

class Xxh3Stream {
 public:
  Xxh3Stream();
  ~Xxh3Stream();
  Xxh3Stream(const Xxh3Stream&) = delete;
  Xxh3Stream& operator=(const Xxh3Stream&) = delete;

  void update(const std::uint8_t* data, std::size_t size);
  std::uint64_t digest() const;

  // The same on an explicit kernel path; std::invalid_argument if this CPU cannot run it. Paths may
  // be mixed within one stream: the state is the same for all of them.
  void update_on(KernelPath path, const std::uint8_t* data, std::size_t size);
  std::uint64_t digest_on(KernelPath path) const;

 private:
  std::unique_ptr<Xxh3State> state_;
};

}  // namespace tarnwick::hasher::kernels
