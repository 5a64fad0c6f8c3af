#pragma once
// The buffer the file paths read into: zero-filled, and starting at a page boundary. read(2)
// copies from the page cache a page at a time, and that copy is faster into a page-aligned
// destination: a cached GiB in 256 KiB reads took 0.061 CPU-seconds into a page-aligned buffer
// and 0.074 into one 16 bytes past a page boundary, where malloc puts the bytes of a large
// block (median of 7; AMD EPYC Zen 5).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

namespace tarnwick::hasher {

class ReadBuffer {
 public:
  static constexpr std::size_t alignment = 4096;

  explicit ReadBuffer(std::size_t size)
      : bytes_(new (std::align_val_t{alignment}) std::uint8_t[size]()), size_(size) {}

  std::span<std::uint8_t> bytes() noexcept { return {bytes_.get(), size_}; }
  std::span<const std::uint8_t> bytes() const noexcept { return {bytes_.get(), size_}; }
  std::uint8_t* data() noexcept { return bytes_.get(); }
  const std::uint8_t* data() const noexcept { return bytes_.get(); }
  std::size_t size() const noexcept { return size_; }

 private:
  struct AlignedDelete {
    void operator()(std::uint8_t* bytes) const noexcept { ::operator delete[](bytes, std::align_val_t{alignment}); }
  };

  std::unique_ptr<std::uint8_t[], AlignedDelete> bytes_;
  std::size_t size_;
};

}  // namespace tarnwick::hasher
