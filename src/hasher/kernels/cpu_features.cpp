#include "hasher/kernels/cpu_features.h"

#include <cpuid.h>

#include <cstdint>

namespace tarnwick::hasher::kernels {
namespace {

constexpr bool bit(std::uint32_t reg, unsigned index) { return ((reg >> index) & 1u) != 0; }

// XCR0 names the register states the operating system saves on a context switch. Only valid
// when CPUID reports OSXSAVE; xgetbv is an illegal instruction otherwise.
std::uint64_t read_xcr0() {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

constexpr std::uint64_t xcr0_sse_avx = 0x06;    // XMM and the upper halves of YMM
constexpr std::uint64_t xcr0_avx512 = 0xe0;     // opmask, upper ZMM0-15, ZMM16-31

CpuFeatures detect() {
  CpuFeatures features;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return features;
  features.sse41 = bit(ecx, 19);
  features.pclmulqdq = bit(ecx, 1);
  const bool osxsave = bit(ecx, 27);
  const bool avx = bit(ecx, 28);

  const std::uint64_t xcr0 = osxsave ? read_xcr0() : 0;
  const bool os_ymm = avx && (xcr0 & xcr0_sse_avx) == xcr0_sse_avx;
  const bool os_zmm = os_ymm && (xcr0 & xcr0_avx512) == xcr0_avx512;

  unsigned leaf7_ebx = 0, leaf7_ecx = 0;
  if (__get_cpuid_count(7, 0, &eax, &leaf7_ebx, &leaf7_ecx, &edx) == 0) return features;
  features.avx2 = os_ymm && bit(leaf7_ebx, 5);
  features.vpclmulqdq = os_ymm && bit(leaf7_ecx, 10);
  features.avx512f = os_zmm && bit(leaf7_ebx, 16);
  features.avx512bw = os_zmm && bit(leaf7_ebx, 30);
  features.avx512vl = os_zmm && bit(leaf7_ebx, 31);
  return features;
}

}  // namespace

const CpuFeatures& cpu_features() {
  static const CpuFeatures features = detect();
  return features;
}

}  // namespace tarnwick::hasher::kernels
