#pragma once
// A report of what a checksum-list verification checked and found, written in the four export
// formats: text as `sha256sum -c` prints it with a summary after it, CSV and JSON for programs,
// HTML for reading. Every format is UTF-8 without a byte-order mark, with LF line ends; the
// entries keep the order of the list.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checksums/list_verifier.h"
#include "export/export_format.h"

namespace tarnwick::exporting {

struct ReportEntry {
  std::string name;  // for display
  checksums::EntryStatus status = checksums::EntryStatus::error;
  std::optional<std::string> algorithm;  // the label that matched or was compared
  std::string expected;                  // hexadecimal
  std::optional<std::string> actual;     // hexadecimal
  std::optional<std::string> error;      // why the file could not be read
};

// How many entries have each status.
struct ReportSummary {
  std::uint64_t ok = 0;
  std::uint64_t failed = 0;
  std::uint64_t missing = 0;
  std::uint64_t error = 0;

  friend bool operator==(const ReportSummary&, const ReportSummary&) = default;
};

struct VerificationReport {
  std::string list;                     // the list's path, for display
  std::vector<std::string> algorithms;  // labels, "SHA-256"...
  std::string date;                     // ISO 8601: when the verification ended
  ReportSummary summary;
  bool ignore_missing = false;           // missing files were left out of the verdict
  std::optional<std::string> signature;  // a verdict about the list's signature, when one was checked
  std::vector<ReportEntry> entries;
};

// The counts of the report's entries by status.
ReportSummary count_entries(const std::vector<ReportEntry>& entries);

// The file's content. Texts that are not valid UTF-8 (which the report's decoder refuses) make
// the JSON form throw RenderError.
std::string render_verification_report(ExportFormat format, const VerificationReport& report);

}  // namespace tarnwick::exporting
