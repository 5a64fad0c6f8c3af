#pragma once
// Kernel paths: the sets of instruction-set extensions the checksum kernels are built for. Every
// path gives the same results; they differ only in speed. The portable path needs nothing beyond
// baseline x86-64 and is the reference the others are tested against.
//
// Hashers use the active path, chosen on first use as the fastest path this CPU supports. Tests
// and benchmarks run single kernels on an explicit path (the *_on functions) or override the
// active path.

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::hasher::kernels {

enum class KernelPath {
  portable,      // table-driven CRC, scalar byte sum, scalar XXH3
  sse41_pclmul,  // SSE4.1 + PCLMULQDQ: 128-bit CRC folding, SSE2 XXH3
  avx2,          // AVX2 + PCLMULQDQ: 128-bit CRC folding, AVX2 byte sum and XXH3
  avx2_vpclmul,  // AVX2 + VPCLMULQDQ: 256-bit CRC folding
  avx512,        // AVX-512F/BW/VL + VPCLMULQDQ: 512-bit CRC folding and byte sum
};

// In order of preference, slowest first.
inline constexpr KernelPath all_kernel_paths[] = {KernelPath::portable, KernelPath::sse41_pclmul, KernelPath::avx2,
                                                  KernelPath::avx2_vpclmul, KernelPath::avx512};

std::string_view kernel_path_name(KernelPath path);

// The extensions the path needs that this CPU (or its operating system) lacks, comma-separated;
// empty when the path can run here.
std::string missing_cpu_features(KernelPath path);
bool kernel_path_supported(KernelPath path);
// The paths that can run here, slowest first (portable is always first).
std::vector<KernelPath> supported_kernel_paths();

// Thread-safety: the active path is an atomic. It may be changed from any thread at any time;
// hashers that are running pick up the new path at their next update, which cannot change any
// result because all paths agree. Throws std::invalid_argument for a path this CPU cannot run.
KernelPath active_kernel_path();
void set_active_kernel_path(KernelPath path);

}  // namespace tarnwick::hasher::kernels
