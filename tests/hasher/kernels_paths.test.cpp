// Every vector kernel path against the portable one, for every CRC model, the byte sum and XXH3-64:
// at every length around block and fold edges, at unaligned starts, with the input split at random
// points, and with paths alternating within one input.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>

#include "crc_test_models.h"
#include "hasher/kernels/byte_sum.h"
#include "hasher/kernels/xxh3.h"
#include "kernel_test_support.h"

namespace tarnwick::hasher::kernels::testing {
namespace {

// Feeds the pieces of `input` in order, the k-th piece on paths[k % paths.size()].
template <class Update>
void feed(std::span<const KernelPath> paths, std::span<const std::uint8_t> input, std::span<const std::size_t> pieces,
          Update&& update) {
  // The pieces must add up to no more than the input's size, as nothing here checks it, and
  // `paths` must not be empty when there are pieces. With paths {A, B} and pieces {5, 0, 7}, A
  // gets bytes 0 to 4, B gets an empty update, and A gets bytes 5 to 11.
  std::size_t at = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    update(paths[k % paths.size()], input.data() + at, pieces[k]);
    at += pieces[k];
  }
}

using ChecksumFn = std::function<std::uint64_t(std::span<const KernelPath>, std::span<const std::uint8_t>,
                                               std::span<const std::size_t>)>;

// A named checksum for the tests to loop over. Each call of `value` starts from a new register,
// sum or stream, so one Checksum can be evaluated many times without results leaking between
// calls.
struct Checksum {
  std::string name;
  ChecksumFn value;
};

std::vector<Checksum> all_checksums() {
  std::vector<Checksum> checksums;
  // The lambda below captures `crc` by reference, so it refers to the element of test_crc_models
  // itself, which must outlive the returned list.
  for (const TestCrcModel& crc : test_crc_models) {
    // The catalogue's models through the public model-based functions, the others by constants.
    checksums.push_back({std::string(crc.name), [&crc](auto paths, auto input, auto pieces) -> std::uint64_t {
                           // One register is carried through all pieces whatever path handles
                           // each, so every path has to leave it in the same form. The final step
                           // is applied once, after the last piece.
                           std::uint32_t reg = crc.constants.start;
                           feed(paths, input, pieces, [&](KernelPath path, const std::uint8_t* data, std::size_t size) {
                             reg = crc.in_catalogue ? crc_update_on(path, crc.model, reg, data, size)
                                                    : crc_update_on(path, crc.constants, reg, data, size);
                           });
                           return crc_finish(crc.model, reg);
                         }});
  }
  checksums.push_back({"byte sum", [](auto paths, auto input, auto pieces) -> std::uint64_t {
                         // The eight-bit type keeps the sum modulo 256 between pieces.
                         std::uint8_t sum = 0;
                         feed(paths, input, pieces, [&](KernelPath path, const std::uint8_t* data, std::size_t size) {
                           sum = byte_sum_update_on(path, sum, data, size);
                         });
                         return sum;
                       }});
  checksums.push_back({"XXH3-64", [](auto paths, auto input, auto pieces) -> std::uint64_t {
                         Xxh3Stream stream;
                         feed(paths, input, pieces, [&](KernelPath path, const std::uint8_t* data, std::size_t size) {
                           stream.update_on(path, data, size);
                         });
                         // The digest runs on the last path of the list. When a vector path
                         // alternates with portable, portable therefore finishes a state that the
                         // vector path helped to build.
                         return stream.digest_on(paths.back());
                       }});
  return checksums;
}

// An empty input still makes one piece of length 0, so the kernel's handling of an empty update is
// exercised too.
std::uint64_t value_in_one_update(const Checksum& checksum, KernelPath path, std::span<const std::uint8_t> input) {
  const KernelPath paths[] = {path};
  const std::size_t whole[] = {input.size()};
  return checksum.value(paths, input, whole);
}

// Random bytes starting on a 64-byte boundary, so that start_offsets give known alignments.
class AlignedInput {
 public:
  // The 64 spare bytes leave room to move the start forward by up to 63 bytes.
  AlignedInput(std::size_t size, std::uint32_t seed) : storage_(random_bytes(size + 64, seed)) {
    const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
    // If address % 64 is 16, the start moves 48 bytes. If it is 0, the outer modulo turns 64 into
    // 0 and the start stays put.
    base_ = storage_.data() + ((64 - address % 64) % 64);
  }
  // Unchecked: offset + length must not exceed the size given to the constructor.
  std::span<const std::uint8_t> at(std::size_t offset, std::size_t length) const { return {base_ + offset, length}; }

 private:
  std::vector<std::uint8_t> storage_;
  // Points into storage_, which must therefore not be resized after construction.
  const std::uint8_t* base_;
};

using KernelAgreement = VectorPathTest;

TEST_P(KernelAgreement, EveryLengthAndOffsetAgreesWithPortable) {
  const auto lengths = edge_lengths();
  // The extra 64 bytes let the longest length be read from a shifted start, so no offset in
  // start_offsets may exceed 64.
  const AlignedInput buffer(*std::max_element(lengths.begin(), lengths.end()) + 64, 21);
  for (const Checksum& checksum : all_checksums()) {
    SCOPED_TRACE(checksum.name);
    for (std::size_t offset : start_offsets) {
      for (std::size_t length : lengths) {
        const auto input = buffer.at(offset, length);
        ASSERT_EQ(value_in_one_update(checksum, GetParam(), input),
                  value_in_one_update(checksum, KernelPath::portable, input))
            << "length " << length << ", offset " << offset;
      }
    }
  }
}

TEST_P(KernelAgreement, RandomSplitsAgreeWithPortableInOneUpdate) {
  const AlignedInput buffer((1 << 20) + 7 + 64, 22);
  // The fixed seed makes the splits repeatable, but each one depends on all the draws before it.
  // Reordering the checksums or lengths changes which splits are tried.
  std::mt19937 engine(23);
  const KernelPath paths[] = {GetParam()};
  for (const Checksum& checksum : all_checksums()) {
    SCOPED_TRACE(checksum.name);
    for (std::size_t length : {std::size_t{1}, std::size_t{300}, std::size_t{4097}, std::size_t{65537},
                               std::size_t{(1 << 20) + 7}}) {
      const auto input = buffer.at(3, length);
      const std::uint64_t expected = value_in_one_update(checksum, KernelPath::portable, input);
      for (int split = 0; split < 4; ++split) {
        const auto pieces = random_pieces(length, engine);
        ASSERT_EQ(checksum.value(paths, input, pieces), expected) << "length " << length << ", split " << split;
      }
    }
  }
}

// The active path may change while a hasher runs: registers and states carry over between paths.
TEST_P(KernelAgreement, PathsMayAlternateWithinOneInput) {
  const AlignedInput buffer(300000, 24);
  std::mt19937 engine(25);
  // Pieces 0, 2, 4 and so on go to the vector path, the odd ones to portable, so the state is
  // handed over at every piece boundary.
  const KernelPath paths[] = {GetParam(), KernelPath::portable};
  for (const Checksum& checksum : all_checksums()) {
    SCOPED_TRACE(checksum.name);
    const auto input = buffer.at(5, 299000);
    const std::uint64_t expected = value_in_one_update(checksum, KernelPath::portable, input);
    for (int split = 0; split < 4; ++split) {
      ASSERT_EQ(checksum.value(paths, input, random_pieces(input.size(), engine)), expected) << "split " << split;
    }
  }
}

// Runs each TEST_P above once per entry of vector_paths, with GetParam() giving that path and
// path_test_name forming the end of the test's name.
INSTANTIATE_TEST_SUITE_P(VectorPaths, KernelAgreement, ::testing::ValuesIn(vector_paths), path_test_name);

}  // namespace
}  // namespace tarnwick::hasher::kernels::testing
