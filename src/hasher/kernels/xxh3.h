#pragma once
// XXH3-64 with seed 0 and the default secret, streaming.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tarnwick::hasher::kernels {

class Xxh3Stream {
 public:
  Xxh3Stream();
  ~Xxh3Stream();
  Xxh3Stream(const Xxh3Stream&) = delete;
  Xxh3Stream& operator=(const Xxh3Stream&) = delete;

  void update(const std::uint8_t* data, std::size_t size);
  std::uint64_t digest() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tarnwick::hasher::kernels
