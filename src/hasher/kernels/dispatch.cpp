// The kernel paths: what each needs from the CPU, the one constant table of kernels per path, and
// the active path.

#include <array>
#include <atomic>
#include <span>
#include <stdexcept>
#include <string>

#include "hasher/kernels/cpu_features.h"
#include "hasher/kernels/kernel_path.h"
#include "hasher/kernels/kernel_table.h"

// This file runs before any feature check, so it must not contain a single instruction beyond
// baseline x86-64; instruction-set flags belong on the kernel files alone.
#if defined(__SSE4_1__) || defined(__PCLMUL__) || defined(__AVX__)
#error "compile the kernel dispatcher without instruction-set flags (no -march=native, no global -m options)"
#endif

namespace tarnwick::hasher::kernels {
namespace {

constexpr std::size_t path_count = std::size(all_kernel_paths);

std::size_t index_of(KernelPath path) {
  const auto index = static_cast<std::size_t>(path);
  if (index >= path_count) throw std::invalid_argument("unknown kernel path");
  return index;
}

// Indexed by KernelPath. Each path takes the widest kernel its features allow; on AMD Zen 5 the
// 512-bit kernels measured faster than the 256-bit ones (XXH3-64 62 against 47 GB/s, byte sum 117
// against 109 GB/s, CRC 55 against 28 GB/s). The SSE4.1 path has no byte-sum kernel of its own.
constexpr KernelTable tables[path_count] = {
    {crc_update_portable, byte_sum_update_portable, xxh3_update_scalar, xxh3_digest_scalar},
    {crc_update_pclmul, byte_sum_update_portable, xxh3_update_sse2, xxh3_digest_sse2},
    {crc_update_pclmul, byte_sum_update_avx2, xxh3_update_avx2, xxh3_digest_avx2},
    {crc_update_vpclmul_avx2, byte_sum_update_avx2, xxh3_update_avx2, xxh3_digest_avx2},
    {crc_update_vpclmul_avx512, byte_sum_update_avx512, xxh3_update_avx512, xxh3_digest_avx512},
};

constexpr std::string_view names[path_count] = {"portable", "sse4.1+pclmul", "avx2", "avx2+vpclmul", "avx512"};

// The flags each path's kernels are compiled with (src/hasher/CMakeLists.txt), as CPU features.
struct Requirement {
  std::string_view name;
  bool CpuFeatures::*available;
};

constexpr Requirement sse41_pclmul_needs[] = {{"SSE4.1", &CpuFeatures::sse41}, {"PCLMULQDQ", &CpuFeatures::pclmulqdq}};
constexpr Requirement avx2_needs[] = {
    {"SSE4.1", &CpuFeatures::sse41}, {"PCLMULQDQ", &CpuFeatures::pclmulqdq}, {"AVX2", &CpuFeatures::avx2}};
constexpr Requirement avx2_vpclmul_needs[] = {{"AVX2", &CpuFeatures::avx2}, {"VPCLMULQDQ", &CpuFeatures::vpclmulqdq}};
constexpr Requirement avx512_needs[] = {{"AVX-512F", &CpuFeatures::avx512f},
                                        {"AVX-512BW", &CpuFeatures::avx512bw},
                                        {"AVX-512VL", &CpuFeatures::avx512vl},
                                        {"VPCLMULQDQ", &CpuFeatures::vpclmulqdq}};

std::span<const Requirement> requirements(KernelPath path) {
  switch (path) {
    case KernelPath::portable: return {};
    case KernelPath::sse41_pclmul: return sse41_pclmul_needs;
    case KernelPath::avx2: return avx2_needs;
    case KernelPath::avx2_vpclmul: return avx2_vpclmul_needs;
    case KernelPath::avx512: return avx512_needs;
  }
  throw std::invalid_argument("unknown kernel path");
}

// Whether the CPU has every feature the path's kernels are compiled for. Allocates nothing, so
// that the kernels' first use, on whichever worker hashes first, cannot throw when memory runs
// out: that would abandon the static initialisation in supported(), and ThreadSanitizer's runtime
// (GCC 12) never wakes a second worker already waiting for it.
bool has_requirements(KernelPath path) {
  const CpuFeatures& features = cpu_features();
  for (const Requirement& requirement : requirements(path)) {
    if (!(features.*requirement.available)) return false;
  }
  return true;
}

const std::array<bool, path_count>& supported() {
  static const std::array<bool, path_count> flags = [] {
    std::array<bool, path_count> result{};
    for (KernelPath path : all_kernel_paths) result[index_of(path)] = has_requirements(path);
    return result;
  }();
  return flags;
}

KernelPath best_supported_path() {
  KernelPath best = KernelPath::portable;
  for (KernelPath path : all_kernel_paths) {
    if (supported()[index_of(path)]) best = path;
  }
  return best;
}

// Relaxed order is enough: the tables are constants, so the pointer is all that changes hands.
std::atomic<const KernelTable*>& active_table() {
  static std::atomic<const KernelTable*> table{&tables[index_of(best_supported_path())]};
  return table;
}

}  // namespace

std::string_view kernel_path_name(KernelPath path) { return names[index_of(path)]; }

std::string missing_cpu_features(KernelPath path) {
  const CpuFeatures& features = cpu_features();
  std::string missing;
  for (const Requirement& requirement : requirements(path)) {
    if (features.*requirement.available) continue;
    if (!missing.empty()) missing += ", ";
    missing += requirement.name;
  }
  return missing;
}

bool kernel_path_supported(KernelPath path) { return supported()[index_of(path)]; }

std::vector<KernelPath> supported_kernel_paths() {
  std::vector<KernelPath> paths;
  for (KernelPath path : all_kernel_paths) {
    if (kernel_path_supported(path)) paths.push_back(path);
  }
  return paths;
}

KernelPath active_kernel_path() {
  return static_cast<KernelPath>(active_table().load(std::memory_order_relaxed) - tables);
}

void set_active_kernel_path(KernelPath path) { active_table().store(&kernels_on(path), std::memory_order_relaxed); }

const KernelTable& active_kernels() { return *active_table().load(std::memory_order_relaxed); }

const KernelTable& kernels_on(KernelPath path) {
  const std::size_t index = index_of(path);
  if (!supported()[index]) {
    throw std::invalid_argument("kernel path " + std::string(names[index]) + " needs " + missing_cpu_features(path) +
                                ", which this CPU does not offer");
  }
  return tables[index];
}

}  // namespace tarnwick::hasher::kernels
