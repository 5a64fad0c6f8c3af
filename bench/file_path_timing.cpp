// file_path_timing: the file job's two paths, sequential and parallel, on the same cached files
// with the same algorithms, alternating in one run, so that the sizes at which choose_file_path
// sends a calculation to the worker threads can be checked on a machine.
//
//   file_path_timing KEYS RUNS FILE...
//
// KEYS is a comma-separated list of algorithm keys, or all. Every FILE is read once to put it in
// the page cache, then hashed RUNS times by each path in turn (the parallel one with
// min(processors, hashers) workers, as the job would start). Prints one line per file: the
// medians of wall time and of the process's CPU time (every thread) in ms, the ratio parallel /
// sequential of each (below 1: the parallel path is faster), the median count of page faults
// of each path (first touches of fresh buffer memory), and the path the job chooses.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "hasher/algorithm_hasher.h"
#include "hasher/cancel_registry.h"
#include "hasher/file_paths.h"
#include "hasher/hash_options.h"
#include "hasher/monotonic_clock.h"
#include "hasher/path_choice.h"
#include "platform/os.h"

namespace {

using namespace tarnwick;

hasher::HashOptions options_from_keys(const std::string& keys) {
  if (keys == "all") return hasher::HashOptions::all();
  hasher::HashOptions options;
  std::stringstream list(keys);
  std::string key;
  while (std::getline(list, key, ',')) {
    const std::optional<hasher::Algorithm> algorithm = hasher::algorithm_from_key(key);
    if (!algorithm) throw std::invalid_argument("unknown algorithm key: " + key);
    options.set(*algorithm);
  }
  if (options.enabled.none()) throw std::invalid_argument("no algorithm");
  return options;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

long minor_faults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

double process_cpu_ms() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void warm(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  std::vector<char> buffer(1 << 20);
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
  ::close(fd);
}

struct Timing {
  double wall_ms;
  double cpu_ms;
  double faults;  // page faults of the process while the path ran
  std::vector<hasher::HashResult> hashes;
};

Timing time_path(const std::string& path, const hasher::HashOptions& options, bool parallel, unsigned processors) {
  platform::Os& os = platform::system_os();
  hasher::MonotonicClock& clock = hasher::steady_clock_source();
  int fd = -1;
  if (os.open_read_sequential(path, fd) != 0) throw std::runtime_error("cannot open " + path);
  platform::FileHandle file(os, fd);
  platform::FileStatus status;
  if (os.stat_fd(fd, status) != 0) throw std::runtime_error("cannot stat " + path);

  const hasher::CancelToken token;
  const hasher::ProgressSink progress = [](const auto&) {};
  const hasher::FileRun run{os, fd, status.size, token, clock, progress};
  std::vector<hasher::AlgorithmHasher> hashers = hasher::build_hashers(options);
  const std::size_t groups = std::min<std::size_t>(processors, hashers.size());

  const long faults_start = minor_faults();
  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = process_cpu_ms();
  hasher::PathOutcome outcome = parallel ? hasher::hash_file_in_parallel(run, std::move(hashers), groups)
                                         : hasher::hash_file_sequentially(run, std::move(hashers));
  const double cpu_ms = process_cpu_ms() - cpu_start;
  const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
  const long faults = minor_faults() - faults_start;
  auto* completed = std::get_if<hasher::PathCompleted>(&outcome);
  if (!completed) throw std::runtime_error("a path did not complete on " + path);
  return {wall.count(), cpu_ms, static_cast<double>(faults), std::move(completed->hashes)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: file_path_timing KEYS RUNS FILE...\n";
    return 2;
  }
  try {
    const hasher::HashOptions options = options_from_keys(argv[1]);
    const int runs = std::stoi(argv[2]);
    if (runs < 1) throw std::invalid_argument("RUNS must be at least 1");
    const unsigned processors = hasher::logical_processor_count(platform::system_os());
    const std::vector<hasher::AlgorithmHasher> probe = hasher::build_hashers(options);

    std::printf("%u processors, algorithms %s, median of %d runs each\n", processors, argv[1], runs);
    std::printf("%12s  %9s %9s %6s  %9s %9s %6s  %6s %6s  %s\n", "bytes", "seq ms", "par ms", "ratio", "seq cpu",
                "par cpu", "ratio", "seq pf", "par pf", "job picks");
    for (int i = 3; i < argc; ++i) {
      const std::string path = argv[i];
      warm(path);
      std::vector<double> wall[2], cpu[2], faults[2];
      std::vector<hasher::HashResult> hashes[2];
      std::uint64_t size = 0;
      for (int r = 0; r < runs; ++r) {
        for (int parallel = 0; parallel < 2; ++parallel) {
          Timing timing = time_path(path, options, parallel == 1, processors);
          wall[parallel].push_back(timing.wall_ms);
          cpu[parallel].push_back(timing.cpu_ms);
          faults[parallel].push_back(timing.faults);
          hashes[parallel] = std::move(timing.hashes);
        }
      }
      if (hashes[0] != hashes[1]) throw std::runtime_error("the two paths disagree on " + path);
      platform::FileStatus status;
      if (platform::system_os().stat_path(path, status) == 0) size = status.size;

      const hasher::PathChoice choice = hasher::choose_file_path(size, probe, processors);
      const double seq_wall = median(wall[0]), par_wall = median(wall[1]);
      const double seq_cpu = median(cpu[0]), par_cpu = median(cpu[1]);
      std::printf("%12llu  %9.2f %9.2f %6.2f  %9.2f %9.2f %6.2f  %6.0f %6.0f  %s\n",
                  static_cast<unsigned long long>(size), seq_wall, par_wall, par_wall / seq_wall, seq_cpu, par_cpu,
                  par_cpu / seq_cpu, median(faults[0]), median(faults[1]), choice.parallel ? "parallel" : "sequential");
      std::fflush(stdout);
    }
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "file_path_timing: " << error.what() << '\n';
    return 2;
  }
}
