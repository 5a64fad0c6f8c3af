#pragma once
// The instruction-set extensions the kernels use, as this CPU and operating system offer them.

namespace tarnwick::hasher::kernels {

// A flag is true only when the CPU has the extension and, for the AVX families, the operating
// system saves the registers it uses (XCR0): a CPU may report AVX-512 under a kernel that keeps
// the ZMM state disabled, and using it then faults.
struct CpuFeatures {
  bool sse41 = false;
  bool pclmulqdq = false;
  bool avx2 = false;
  bool vpclmulqdq = false;  // carry-less multiplication on YMM (and ZMM with AVX-512F) registers
  bool avx512f = false;
  bool avx512bw = false;
  bool avx512vl = false;
};

// Detected on the first call; later calls return the same object. Safe from any thread.
const CpuFeatures& cpu_features();

}  // namespace tarnwick::hasher::kernels
