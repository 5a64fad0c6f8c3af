#include "cli/check_lists.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string_view>

#include "checksums/check_output.h"
#include "checksums/list_stream.h"
#include "checksums/list_stream_verifier.h"
#include "cli/exit_status.h"
#include "cli/figures.h"
#include "cli/list_signature.h"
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

// Counts entries, not files: a file named twice counts twice, while bytes covers it once.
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

// What one list held, as its lines were handed on.
struct ListCounts {
  Tally verdicts;
  std::size_t entries = 0;
  std::size_t bad_lines = 0;
  bool signed_message = false;  // a clear-signed message began
  bool signature_checked = false;  // the list's signature was looked at before its lines
};

class ListCheck {
 public:
  ListCheck(const CliOptions& options, const hasher::CancelToken& token, ProgressMeter& meter)
      : options_(options), token_(token), meter_(meter) {}

  // The exit status of one list; its counts go into `tally`. The list's signature is checked
  // first (list_signature.h); then the list is verified as it is read: each line's verdict or
  // warning comes as soon as it and every line before it are known, so that a list of any length
  // takes the memory of a few thousand lines (and a list with a signature, its bytes).
  int run(const std::string& path, Tally& tally) {
    platform::Os& os = platform::interruptible_os();
    const std::string shown = quoted_name(display_list_name(path));
    auto opened = checksums::ListStream::open(os, path);
    if (const auto* error = std::get_if<checksums::ListReadError>(&opened)) {
      // The interrupt stopped a read that waited for the list.
      if (token_.is_set()) return exit_interrupted;
      std::cerr << program << shown << ": " << error->message << "\n";
      return exit_failed;
    }
    auto signed_first = check_signature_first(std::get<checksums::ListStream>(std::move(opened)), path, shown,
                                              options_.signature, token_);
    if (const auto* error = std::get_if<checksums::ListReadError>(&signed_first)) {
      if (token_.is_set()) return exit_interrupted;
      std::cerr << program << shown << ": " << error->message << "\n";
      return exit_failed;
    }
    if (std::holds_alternative<hasher::JobCancelled>(signed_first)) return exit_interrupted;
    ListSignatureStep& step = std::get<ListSignatureStep>(signed_first);
    const ListSignatureReport& signature = step.report;
    const bool talk = !options_.check.status;
    // --status leaves only what fails the list to be said.
    if (signature.message && (talk || signature.fails)) std::cerr << *signature.message;
    if (signature.stop) return exit_failed;
    checksums::ListStream& list = step.lines;
    if (options_.algorithms_given) list.keep_only(options_.algorithms);
    report_unsigned(signature, shown, false);

    ListCounts counts;
    counts.signature_checked = signature.checked;
    // The entries' files are regular files, whose reads never wait for input: only the list's
    // reads need to stop waiting at an interrupt.
    const checksums::StreamEnvironment environment{
        platform::system_os(), hasher::steady_clock_source(), hasher::logical_processor_count(os),
        [&](const checksums::StreamProgress& progress) {
          meter_.update(progress.bytes_done, progress.bytes_total, progress.total_known);
          counts.verdicts.bytes = progress.bytes_done;
        },
        [&](const checksums::ListLine& line, const checksums::EntryResult* result) {
          report(line, result, shown, counts);
        }};
    meter_.restart();
    const checksums::StreamOutcome outcome =
        checksums::verify_list_stream(list, names_folder(os, path), token_, environment);
    meter_.finish();
    if (std::holds_alternative<hasher::JobCancelled>(outcome)) return exit_interrupted;
    if (const auto* failed = std::get_if<hasher::JobFailed>(&outcome)) {
      std::cerr << program << shown << ": " << hasher::hash_task_failed(*failed) << "\n";
      return exit_error;
    }
    std::cout << std::flush;
    const Tally& verdicts = counts.verdicts;
    tally.add(verdicts);
    if (const auto* error = std::get_if<checksums::ListReadError>(&outcome)) {
      // The interrupt stopped a read that waited for the rest of the list.
      if (token_.is_set()) return exit_interrupted;
      std::cerr << program << shown << ": " << error->message << "\n";
      return exit_failed;
    }
    report_unsigned(signature, shown, true);
    if (counts.entries == 0) {
      std::cerr << program << shown << ": no properly formatted checksum lines found\n";
      return exit_failed;
    }

    if (talk) {
      if (counts.bad_lines != 0) {
        std::cerr << program << count_warning(counts.bad_lines, "line is improperly formatted", "lines are improperly formatted");
      }
      if (signature.unsigned_line_count != 0) {
        std::cerr << program
                  << count_warning(signature.unsigned_line_count, "line is not covered by the signature",
                                   "lines are not covered by the signature");
      }
      const std::size_t unread = verdicts.unreadable + (options_.check.ignore_missing ? 0 : verdicts.missing);
      if (unread != 0) {
        std::cerr << program << count_warning(unread, "listed file could not be read", "listed files could not be read");
      }
      if (verdicts.failed != 0) {
        std::cerr << program
                  << count_warning(verdicts.failed, "computed checksum did NOT match", "computed checksums did NOT match");
      }
    }
    int status = exit_ok;
    if (verdicts.failed != 0 || verdicts.unreadable != 0 || (verdicts.missing != 0 && !options_.check.ignore_missing)) {
      status = exit_failed;
    }
    if (options_.check.strict && counts.bad_lines + signature.unsigned_line_count != 0) status = exit_failed;
    if (signature.fails) status = exit_failed;
    if (options_.check.ignore_missing && verdicts.ok + verdicts.failed + verdicts.unreadable == 0) {
      if (talk) std::cerr << program << shown << ": no file was verified\n";
      status = exit_failed;
    }
    return status;
  }

 private:
  // Standard error, after what is on standard output and with the meter's line gone: a warning
  // stays among the verdicts in list order, as sha256sum -c writes them.
  std::ostream& warnings() {
    meter_.finish();
    std::cout << std::flush;
    return std::cerr;
  }

  // With -w, each line outside what the list's own signature covers, in file order: those
  // before the signed text, or those after it.
  void report_unsigned(const ListSignatureReport& signature, const std::string& shown, bool after) {
    if (!options_.check.warn || options_.check.status) return;
    for (const checksums::UnsignedListLine& line : signature.unsigned_lines) {
      if (line.after == after) warnings() << program << shown << ": " << line.line << ": not covered by the signature\n";
    }
  }

  void report(const checksums::ListLine& line, const checksums::EntryResult* result, const std::string& shown,
              ListCounts& counts) {
    const bool talk = !options_.check.status;
    if (const auto* bad = std::get_if<checksums::BadLine>(&line)) {
      ++counts.bad_lines;
      if (options_.check.warn && talk) {
        warnings() << program << shown << ": " << bad->line_number << ": improperly formatted checksum line\n";
      }
      return;
    }
    if (const auto* start = std::get_if<checksums::SignedMessageStart>(&line)) {
      counts.signed_message = true;
      // A message that begins after entries was not looked for: say so at once.
      if (counts.entries != 0 && !counts.signature_checked && talk) {
        warnings() << program << shown << ": " << start->line_number
                   << ": a PGP signed message begins after checksum lines: its signature was not checked\n";
      }
      return;
    }
    // Said once, before the first verdict: a signed message without entries is a list without
    // a properly formatted line, and no more.
    if (counts.entries++ == 0 && counts.signed_message && !counts.signature_checked && talk) {
      warnings() << program << shown << ": the PGP signature was not checked\n";
    }
    report(std::get<checksums::ListEntry>(line), *result, counts.verdicts);
  }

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
    if (unread && !options_.check.status) {
      warnings() << program << quoted_name(entry.name) << ": " << result.error.message << "\n";
    }
    if (line.empty()) return;
    meter_.finish();
    std::cout << line;
  }

  // References only: options, token and meter must outlive the ListCheck.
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
