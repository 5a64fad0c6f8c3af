#include "cli/check_lists.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string_view>

#include "checksums/check_output.h"
#include "checksums/list_reader.h"
#include "cli/exit_status.h"
#include "cli/figures.h"
#include "cli/progress_meter.h"
#include "cli/shell_quoting.h"
#include "hasher/job_outcome.h"
#include "hasher/path_choice.h"
#include "platform/process.h"

namespace tarnwick::cli {
namespace {

using checksums::EntryStatus;

constexpr const char* program = "tarnwick-cli: ";

std::string display_list_name(const std::string& path) { return path == "-" ? "standard input" : path; }

// /dev/stdin, /dev/fd/N: names of a descriptor, not of a file in a folder, even when the
// descriptor is a file.
bool names_a_descriptor(std::string_view path) {
  return path == "/dev/stdin" || path.starts_with("/dev/fd/") || path.starts_with("/proc/self/fd/");
}

// The folder the names of a list are relative to: the list's own for a file in a folder; the
// working directory, where sha256sum looks for every name, for a list that is not one: standard
// input, a pipe (a shell's "<(...)"), a FIFO, a descriptor's name.
std::string names_folder(platform::Os& os, const std::string& path) {
  if (path == "-" || names_a_descriptor(path)) return {};
  platform::FileStatus status;
  if (os.stat_path(path, status) != 0 || !status.is_regular) return {};
  return checksums::list_folder(path);
}

struct Tally {
  std::size_t ok = 0;
  std::size_t failed = 0;
  std::size_t missing = 0;
  std::size_t unreadable = 0;
  std::uint64_t bytes = 0;

  void add(const Tally& other) {
    ok += other.ok;
    failed += other.failed;
    missing += other.missing;
    unreadable += other.unreadable;
    bytes += other.bytes;
  }
};

// -a narrows every entry to the algorithms it names; an entry left with none is a bad line.
void keep_only(checksums::ChecksumList& list, const hasher::HashOptions& algorithms) {
  std::vector<checksums::ListEntry> kept;
  for (checksums::ListEntry& entry : list.entries) {
    std::erase_if(entry.candidates, [&](hasher::Algorithm a) { return !algorithms.is_enabled(a); });
    if (!entry.candidates.empty()) {
      kept.push_back(std::move(entry));
    } else {
      if (list.bad_line_count++ < checksums::max_kept_bad_lines) {
        list.bad_lines.push_back(
            {entry.line_number, checksums::checked_name(checksums::bad_line_text(entry.name)),
             "not a line of the algorithms of -a"});
      }
    }
  }
  list.entries = std::move(kept);
  std::sort(list.bad_lines.begin(), list.bad_lines.end(),
            [](const checksums::BadLine& a, const checksums::BadLine& b) { return a.line_number < b.line_number; });
}

class ListCheck {
 public:
  ListCheck(const CliOptions& options, const hasher::CancelToken& token, ProgressMeter& meter)
      : options_(options), token_(token), meter_(meter) {}

  // The exit status of one list; its counts go into `tally`.
  int run(const std::string& path, Tally& tally) {
    platform::Os& os = platform::interruptible_os();
    const std::string shown = quoted_name(display_list_name(path));
    auto content = checksums::read_list_file(os, path);
    if (const auto* error = std::get_if<checksums::ListReadError>(&content)) {
      // The interrupt stopped a read that waited for the list.
      if (token_.is_set()) return exit_interrupted;
      std::cerr << program << shown << ": " << error->message << "\n";
      return exit_failed;
    }
    checksums::ChecksumList list =
        checksums::parse_checksum_list(std::get<std::string>(content), path == "-" ? "" : path);
    if (options_.algorithms_given) keep_only(list, options_.algorithms);
    const bool talk = !options_.check.status;
    if (options_.check.warn && talk) {
      for (const checksums::BadLine& bad : list.bad_lines) {
        std::cerr << program << shown << ": " << bad.line_number << ": improperly formatted checksum line\n";
      }
      if (list.bad_line_count > list.bad_lines.size()) {
        std::cerr << program << shown << ": " << list.bad_line_count - list.bad_lines.size()
                  << " more improperly formatted lines\n";
      }
    }
    if (list.entries.empty()) {
      std::cerr << program << shown << ": no properly formatted checksum lines found\n";
      return exit_failed;
    }
    if (list.pgp_signed && talk) std::cerr << program << shown << ": the PGP signature was not checked\n";

    Tally counts;
    const checksums::VerifyEnvironment environment{
        os, hasher::steady_clock_source(), hasher::logical_processor_count(os),
        [&](const checksums::VerifyProgress& progress) {
          meter_.update(progress.bytes_done, progress.bytes_total, true);
          counts.bytes = progress.bytes_done;
        },
        [&](std::size_t index, const checksums::EntryResult& result) {
          report(list.entries[index], result, counts);
        }};
    meter_.restart();
    const checksums::VerifyOutcome outcome =
        checksums::verify_list(list, names_folder(os, path), token_, environment);
    meter_.finish();
    if (std::holds_alternative<hasher::JobCancelled>(outcome)) return exit_interrupted;
    if (const auto* failed = std::get_if<hasher::JobFailed>(&outcome)) {
      std::cerr << program << shown << ": " << hasher::hash_task_failed(*failed) << "\n";
      return exit_error;
    }
    std::cout << std::flush;

    if (talk) {
      if (list.bad_line_count != 0) {
        std::cerr << program << count_warning(list.bad_line_count, "line is improperly formatted", "lines are improperly formatted");
      }
      const std::size_t unread = counts.unreadable + (options_.check.ignore_missing ? 0 : counts.missing);
      if (unread != 0) {
        std::cerr << program << count_warning(unread, "listed file could not be read", "listed files could not be read");
      }
      if (counts.failed != 0) {
        std::cerr << program
                  << count_warning(counts.failed, "computed checksum did NOT match", "computed checksums did NOT match");
      }
    }
    tally.add(counts);
    int status = exit_ok;
    if (counts.failed != 0 || counts.unreadable != 0 || (counts.missing != 0 && !options_.check.ignore_missing)) {
      status = exit_failed;
    }
    if (options_.check.strict && list.bad_line_count != 0) status = exit_failed;
    if (options_.check.ignore_missing && counts.ok + counts.failed + counts.unreadable == 0) {
      if (talk) std::cerr << program << shown << ": no file was verified\n";
      status = exit_failed;
    }
    return status;
  }

 private:
  void report(const checksums::ListEntry& entry, const checksums::EntryResult& result, Tally& counts) {
    switch (result.status) {
      case EntryStatus::ok: ++counts.ok; break;
      case EntryStatus::failed: ++counts.failed; break;
      case EntryStatus::missing: ++counts.missing; break;
      case EntryStatus::error: ++counts.unreadable; break;
    }
    const bool unread = result.status == EntryStatus::error ||
                        (result.status == EntryStatus::missing && !options_.check.ignore_missing);
    const std::string line = check_result_line(entry, result, options_.check);
    if (line.empty() && !(unread && !options_.check.status)) return;
    meter_.finish();
    if (unread && !options_.check.status) {
      std::cout << std::flush;
      std::cerr << program << quoted_name(entry.name) << ": " << result.error << "\n";
    }
    std::cout << line;
  }

  const CliOptions& options_;
  const hasher::CancelToken& token_;
  ProgressMeter& meter_;
};

}  // namespace

std::string check_result_line(const checksums::ListEntry& entry, const checksums::EntryResult& result,
                              const CheckOptions& options) {
  if (options.status) return {};
  if (result.status == EntryStatus::ok && options.quiet) return {};
  if (result.status == EntryStatus::missing && options.ignore_missing) return {};
  const bool say_which = result.status == EntryStatus::ok && entry.candidates.size() > 1 && result.algorithm;
  return checksums::verdict_line(entry.name, result.status, say_which ? hasher::info(*result.algorithm).label : "");
}

std::string count_warning(std::size_t count, const char* one, const char* many) {
  return "WARNING: " + std::to_string(count) + " " + (count == 1 ? one : many) + "\n";
}

int run_check(const CliOptions& options, const hasher::CancelToken& token) {
  ProgressMeter meter(stderr);
  ListCheck check(options, token, meter);
  const auto start = std::chrono::steady_clock::now();
  Tally total;
  int status = exit_ok;
  for (const std::string& list : options.inputs) {
    const int list_status = check.run(list, total);
    if (list_status == exit_interrupted) {
      std::cerr << "Cancelled\n";
      return exit_interrupted;
    }
    status = std::max(status, list_status);
  }
  // The summary is for a person watching; scripts read the lines and the exit status.
  if (!options.check.status && meter.on_terminal()) {
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::cerr << "Checked " << (total.ok + total.failed + total.missing + total.unreadable) << " files: " << total.ok
              << " OK, " << total.failed << " FAILED, " << total.missing << " missing, " << total.unreadable
              << " unreadable; " << format_bytes(static_cast<double>(total.bytes)) << " in "
              << format_duration(milliseconds) << "\n";
  }
  return status;
}

}  // namespace tarnwick::cli
