// tarnwick-cli: the hash engine on the command line.
//
// stdout carries the results in an export format; progress (on a terminal), the comparison and
// errors go to stderr. Exit status: 0 done (and matched), 1 no result matched --compare,
// 2 error, 130 interrupted.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <thread>
#include <variant>

#include "cli/cli_options.h"
#include "cli/compare.h"
#include "cli/progress_meter.h"
#include "cli/stream_hash.h"
#include "export/export_format.h"
#include "export/render.h"
#include "hasher/answers.h"
#include "hasher/file_job.h"
#include "hasher/path_choice.h"
#include "hasher/text_job.h"

#ifndef TARNWICK_VERSION
#error "TARNWICK_VERSION must be defined by the build"
#endif

namespace tarnwick::cli {
namespace {

constexpr int exit_matched = 0;
constexpr int exit_no_match = 1;
constexpr int exit_error = 2;
constexpr int exit_interrupted = 128 + SIGINT;

// Ctrl-C (or SIGTERM) cancels the calculation through its registry, from a thread of its own:
// the registry takes a lock, which a signal handler may not.
void cancel_on_interrupt(hasher::CancelRegistry& registry) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Blocked before any worker starts, so every thread inherits the mask and only sigwait sees them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([&registry, signals] {
    int signal = 0;
    while (sigwait(&signals, &signal) == 0) registry.request_cancel(std::nullopt);
  }).detach();
}

hasher::FileJobOutcome run(const CliOptions& options, const hasher::CancelToken& token, ProgressMeter& meter) {
  platform::Os& os = platform::system_os();
  const unsigned processors = hasher::logical_processor_count(os);
  if (options.input_kind == InputKind::text) {
    auto outcome = hasher::run_text_job(options.input, options.algorithms, token, processors);
    if (auto* done = std::get_if<hasher::TextHashes>(&outcome)) {
      return hasher::FileHashes{std::move(done->hashes), options.input.size(), 0.0};
    }
    if (auto* failed = std::get_if<hasher::JobFailed>(&outcome)) return *failed;
    return hasher::JobCancelled{};
  }
  std::string path = options.input;
  if (options.input_kind == InputKind::standard_input) {
    // A redirected file read from its start is hashed like a named one, in parallel where it
    // pays; a pipe, or a file whose reading has begun, as a stream from where it stands.
    platform::FileStatus status;
    if (os.stat_fd(STDIN_FILENO, status) != 0 || !status.is_regular || ::lseek(STDIN_FILENO, 0, SEEK_CUR) != 0) {
      return hash_stream(os, STDIN_FILENO, options.algorithms, token,
                         [&](std::uint64_t done) { meter.update(done, 0, false); });
    }
    path = "/dev/stdin";
  }
  const hasher::FileJobEnvironment environment{
      os, hasher::steady_clock_source(), processors, [&](const Json& message) {
        meter.update(message["bytesProcessed"].get<std::uint64_t>(), message["totalBytes"].get<std::uint64_t>(), true);
      }};
  return hasher::run_file_job(path, options.algorithms, token, environment);
}

int report_comparison(const std::vector<hasher::HashResult>& results, const std::string& typed) {
  const std::string expected = normalise_compare_hash(typed);
  if (!is_hex(expected)) {
    std::cerr << "Compare: '" << expected << "' is not a hexadecimal hash\n";
    return exit_no_match;
  }
  std::string matched;
  for (const hasher::HashResult& result : results) {
    if (same_hash(result.hash, expected)) matched += (matched.empty() ? "" : ", ") + result.type;
  }
  if (matched.empty()) {
    std::cerr << "No match: no result equals " << expected << "\n";
    return exit_no_match;
  }
  std::cerr << "Match: " << matched << "\n";
  return exit_matched;
}

int main_with(const std::vector<std::string>& arguments) {
  CliOptions options;
  try {
    options = parse_cli_options(arguments);
  } catch (const UsageError& error) {
    std::cerr << "tarnwick-cli: " << error.what() << "\nTry 'tarnwick-cli --help'.\n";
    return exit_error;
  }
  if (options.show_help) {
    std::cout << usage_text();
    return exit_matched;
  }
  if (options.show_version) {
    std::cout << "tarnwick-cli " << TARNWICK_VERSION << "\n";
    return exit_matched;
  }
  const auto format = exporting::parse_export_format(options.format);
  if (!format) {
    std::cerr << "Unsupported export format: " << options.format << "\n";
    return exit_error;
  }

  hasher::CancelRegistry registry;
  cancel_on_interrupt(registry);
  const auto admission = registry.register_calculation(1);
  const hasher::CancelTokenPtr token = std::get<hasher::CancelTokenPtr>(admission);

  ProgressMeter meter(stderr);
  hasher::FileJobOutcome outcome = run(options, *token, meter);
  meter.finish();

  if (std::holds_alternative<hasher::JobCancelled>(outcome)) {
    std::cerr << "Cancelled\n";
    return exit_interrupted;
  }
  if (const auto* error = std::get_if<hasher::JobError>(&outcome)) {
    std::cerr << error->message << "\n";
    return exit_error;
  }
  if (const auto* failed = std::get_if<hasher::JobFailed>(&outcome)) {
    std::cerr << "Hash task failed: " << failed->description << "\n";
    return exit_error;
  }
  auto& results = std::get<hasher::FileHashes>(outcome).hashes;
  if (options.uppercase) {
    for (hasher::HashResult& result : results) {
      std::transform(result.hash.begin(), result.hash.end(), result.hash.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    }
  }
  try {
    std::cout << exporting::render_export(*format, results) << std::flush;
  } catch (const exporting::RenderError& error) {
    std::cerr << error.what() << "\n";
    return exit_error;
  }
  if (!std::cout) {
    std::cerr << "Failed to write the results to standard output\n";
    return exit_error;
  }
  return options.compare ? report_comparison(results, *options.compare) : exit_matched;
}

}  // namespace
}  // namespace tarnwick::cli

int main(int argc, char** argv) {
  return tarnwick::cli::main_with(std::vector<std::string>(argv + 1, argv + argc));
}
