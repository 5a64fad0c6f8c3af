// tarnwick_bench: every algorithm of the engine beside the other implementations that Debian
// offers, on the same cached 16 MiB input fed in 64 KiB slices. Benchmarks are named
// BM_<option key>/<implementation> so that the implementations of one algorithm sit together;
// bench/compare.py turns a run into a table.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "implementation.h"

namespace {

using namespace tarnwick;

constexpr std::size_t input_size = 16 * 1024 * 1024;

// Bytes without structure that any implementation could take a shortcut on.
std::vector<std::uint8_t> make_input() {
  std::vector<std::uint8_t> input(input_size);
  std::uint32_t x = 1;
  for (std::uint8_t& byte : input) {
    x = x * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(x >> 24);
  }
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<std::uint8_t> input = make_input();

  std::vector<bench::Implementation> all = bench::tarnwick_implementations();
  for (auto* more : {bench::openssl_implementations, bench::gcrypt_implementations,
                     bench::checksum_library_implementations}) {
    for (bench::Implementation& implementation : more()) all.push_back(std::move(implementation));
  }

  // Catalogue order, and within an algorithm the engine first.
  for (const hasher::AlgorithmInfo& row : hasher::catalogue) {
    for (const bench::Implementation& implementation : all) {
      if (implementation.algorithm != row.algorithm) continue;
      const std::string name = "BM_" + std::string(row.key) + "/" + implementation.name;
      benchmark::RegisterBenchmark(name.c_str(), [&implementation, label = row.label](benchmark::State& state) {
        for (auto _ : state) implementation.hash(input);
        state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
        state.SetLabel(std::string(label));
      })->Unit(benchmark::kMillisecond);
    }
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
