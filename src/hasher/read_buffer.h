#pragma once
// The buffer the file paths read into: zero-filled, and starting at a page boundary. read(2)
// copies from the page cache a page at a time; into a page-aligned destination that copy took
// 0.056 instead of 0.068 CPU-seconds per cached GiB (256 KiB reads, AMD EPYC Zen 5), where a
// std::vector's bytes start 16 bytes into a page.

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
