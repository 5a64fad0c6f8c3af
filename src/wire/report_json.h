#pragma once
// Decoding of the `report` argument of the verification-report export. The functions sit in the
// namespace of the record they decode.

#include <stdexcept>

#include "export/verification_report.h"
#include "wire/json.h"

namespace tarnwick::exporting {

// A JSON value that is not a report. what() is the reason alone, naming the field, e.g.
// "field `entries`: element 2: field `status` must be one of `ok`, `failed`, `missing`, `error`";
// the caller adds which argument and command it concerns.
class InvalidReport : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Reads {list, algorithms, date, summary: {ok, failed, missing, error}, ignoreMissing,
// signature?, entries: [{name, status, algorithm, expected, actual, error}]}. Every key is
// required except `signature` (absent or null when no signature was checked): a text, or the
// signature record the list commands answer, whose line (signature_line) the report holds;
// other keys are ignored. Checks, besides the types: every text is valid UTF-8; `list` and each name are not
// empty; labels are the catalogue's ("SHA-256"); `date` is an ISO 8601 date with a time of day;
// digests are hexadecimal, of the length of the entry's algorithm when it has one; `actual` is
// null for a name that leads out of the list's folder (checksums::leaves_list_folder); the
// summary counts the entries by status. Throws InvalidReport.
VerificationReport decode_verification_report(const Json& value);

// The same without `summary` and `entries`, which the caller fills: for a report of the list the
// core holds with its results.
VerificationReport decode_report_header(const Json& value);

// Whether `text` is an ISO 8601 date and time of day in extended format: YYYY-MM-DDThh:mm, then
// optionally :ss and a decimal fraction, then optionally Z or an offset (+hh:mm, -hhmm, +hh),
// every field within its range (the day within its month, a leap second allowed).
bool is_iso8601_date_time(std::string_view text);

}  // namespace tarnwick::exporting
