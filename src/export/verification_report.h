#pragma once
// A report of what a checksum-list verification checked and found, written in the four export
// formats: text as `sha256sum -c` prints it with a summary after it, CSV and JSON for programs,
// HTML for reading. Every format is UTF-8 without a byte-order mark, with LF line ends; the
// entries keep the order of the list.

#include <cstdint>
#include <optional>
#include <stdexcept>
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

// A list's signature as read_checksum_list and verify_checksum_list answer it (docs/commands.md,
// "A list's signature"), as far as a report's line needs it. Verdicts and states are the
// answer's names ("good", "notPinned", "unknownKey"...).
struct ReportSignature {
  struct Signer {
    std::string state;
    std::string key_id;
    std::optional<std::string> primary_fingerprint;
    std::vector<std::string> user_ids;
    bool pinned = false;
    std::optional<std::string> detail;  // why it is unusable, or its key unknown
  };
  std::string verdict;
  std::optional<std::string> problem;  // for invalid, unavailable and failed
  std::vector<Signer> signatures;
};

// The report's line about the signature, in English (a file format): "good, by NAME <EMAIL>, key
// FINGERPRINT", "BAD: the list was changed after it was signed", "not checked: PROBLEM"...
// Throws std::invalid_argument when the record names no signature its verdict needs (a "good"
// verdict without a good signature) or no problem for a verdict that comes with one.
std::string signature_line(const ReportSignature& signature);

struct VerificationReport {
  std::string list;                     // the list's path, for display
  std::vector<std::string> algorithms;  // labels, "SHA-256"...
  std::string date;                     // ISO 8601: when the verification ended
  ReportSummary summary;
  bool ignore_missing = false;           // missing files were left out of the verdict
  std::optional<std::string> signature;  // the line about the list's signature, when one was checked
  std::vector<ReportEntry> entries;
};

// The counts of the report's entries by status.
ReportSummary count_entries(const std::vector<ReportEntry>& entries);

// The file's content. Texts that are not valid UTF-8 (which the report's decoder refuses) make
// the JSON form throw RenderError.
std::string render_verification_report(ExportFormat format, const VerificationReport& report);

}  // namespace tarnwick::exporting
