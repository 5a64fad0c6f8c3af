/*
 * Turns a JSON value into a VerificationReport, or throws InvalidReport with a reason that says
 * where the value went wrong. decode_verification_report runs decode_report_header for the leading
 * fields, then reads the summary and the entries, and last compares the two with each other.
 * Readers of a record or an array element take the value itself, while field helpers mostly take
 * the enclosing object and a key; both fail through reject. Nested reads run inside within, which
 * puts the place in front of the reason as the exception passes outward, so a reader names only
 * its own field.
 */
#include "wire/report_json.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <tuple>

#include "checksums/list_scope.h"
#include "export/utf8.h"
#include "hasher/catalogue.h"

namespace tarnwick::exporting {
namespace {

using checksums::EntryStatus;

// A value quoted in a reason when it is short enough to help; long ones would bury the message.
std::string shown(std::string_view text) {
  // The limit counts bytes: a text of 64 is still quoted, one of 65 is described by its size
  // alone.
  constexpr std::size_t longest_shown = 64;
  if (text.size() > longest_shown) return "a text of " + std::to_string(text.size()) + " bytes";
  return "`" + std::string(text) + "`";
}

// Reasons accumulate their place from the outside in: "field `entries`: element 2: ...".
[[noreturn]] void reject(const std::string& reason) { throw InvalidReport(reason); }

// Returns whatever read returns, void included, so it also wraps plain checks such as
// check_counts. Only InvalidReport gets the place in front; an exception of another type passes
// through without it, which is why signature_of converts the one it expects.
template <typename Read>
auto within(const std::string& place, Read&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const InvalidReport& inner) {
    reject(place + ": " + inner.what());
  }
}

// The result refers into the object, so it must not outlive the document being decoded. A key
// holding null counts as present; callers that allow null test for it themselves. Callers have
// made sure beforehand that they hold an object.
const Json& member(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) reject(std::string("missing field `") + key + "`");
  return *found;
}

// The key serves only the messages, since the caller has already looked the value up. That lets
// user_id_of use this for array elements, which have no key of their own.
std::string text_of(const Json& value, const char* key) {
  if (!value.is_string()) reject(std::string("field `") + key + "` must be a string, but is " + value.type_name());
  const std::string& text = value.get_ref<const std::string&>();
  // The reason gives the position of the bad byte instead of quoting the text, which would carry
  // the invalid bytes into the message.
  if (const auto bad = first_invalid_utf8_byte(text)) {
    reject(std::string("field `") + key + "` is not valid UTF-8 (byte " + std::to_string(*bad) + ")");
  }
  return text;
}

std::string required_text(const Json& object, const char* key) { return text_of(member(object, key), key); }

// Only the empty string is refused; a text of blanks passes.
std::string non_empty_text(const Json& object, const char* key) {
  std::string text = required_text(object, key);
  if (text.empty()) reject(std::string("field `") + key + "` must not be empty");
  return text;
}

// A key that must be there, with a string or null.
std::optional<std::string> nullable_text(const Json& object, const char* key) {
  const Json& value = member(object, key);
  if (value.is_null()) return std::nullopt;
  return text_of(value, key);
}

// Labels must match the catalogue exactly, letter case included.
std::optional<hasher::Algorithm> algorithm_labelled(std::string_view label) {
  for (const hasher::AlgorithmInfo& row : hasher::catalogue) {
    if (row.label == label) return row.algorithm;
  }
  return std::nullopt;
}

hasher::Algorithm known_label(const std::string& label, const char* key) {
  const auto algorithm = algorithm_labelled(label);
  if (!algorithm) reject(std::string("field `") + key + "`: unknown algorithm label " + shown(label));
  return *algorithm;
}

// Letters of either case count. The test for empty is needed because all_of is true of an empty
// range.
bool is_hex(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

// Without an algorithm only the digits are checked, so `abc` passes; with one, the length must
// equal the text_length in its catalogue row. The digits are checked first, so a text that fails
// both tests is reported as not hexadecimal.
void check_digest(const std::string& digest, const char* key, std::optional<hasher::Algorithm> algorithm) {
  if (!is_hex(digest)) reject(std::string("field `") + key + "` must be hexadecimal, but is " + shown(digest));
  if (algorithm && digest.size() != hasher::info(*algorithm).text_length) {
    reject(std::string("field `") + key + "` has " + std::to_string(digest.size()) + " digits, but a " +
           std::string(hasher::info(*algorithm).label) + " digest has " +
           std::to_string(hasher::info(*algorithm).text_length));
  }
}

// Codes are compared through status_code, so their spelling is not repeated in the comparison. A
// new status has to be added to the loop's list and to the message below it, which spells the
// codes out.
EntryStatus status_of(const Json& object) {
  const std::string code = required_text(object, "status");
  for (const EntryStatus status : {EntryStatus::ok, EntryStatus::failed, EntryStatus::missing, EntryStatus::error}) {
    if (checksums::status_code(status) == code) return status;
  }
  reject("field `status` must be one of `ok`, `failed`, `missing`, `error`, but is " + shown(code));
}

// The order of the fields matters here: the algorithm is read before the digests, whose length
// depends on it, and the name before `actual`, which must be null for some names.
ReportEntry entry_of(const Json& value) {
  if (!value.is_object()) reject(std::string("expected an object, but is ") + value.type_name());
  ReportEntry entry;
  entry.name = non_empty_text(value, "name");
  entry.status = status_of(value);
  entry.algorithm = nullable_text(value, "algorithm");
  // Stays empty when the entry's algorithm is null, and check_digest then leaves the length open.
  std::optional<hasher::Algorithm> algorithm;
  if (entry.algorithm) algorithm = known_label(*entry.algorithm, "algorithm");
  entry.expected = required_text(value, "expected");
  // This also refuses an empty `expected`, which required_text lets through.
  check_digest(entry.expected, "expected", algorithm);
  entry.actual = nullable_text(value, "actual");
  // The page never shows such a digest, and no report holds it (nor does this reason quote it).
  if (entry.actual && checksums::leaves_list_folder(entry.name)) {
    reject("field `actual` must be null for a name outside the list's folder");
  }
  if (entry.actual) check_digest(*entry.actual, "actual", algorithm);
  entry.error = nullable_text(value, "error");
  return entry;
}

// Accepts 0 up to the largest 64-bit unsigned value and refuses -1, 1.5 and also 2.0, which is
// held as floating point. A signed integer that is not negative is taken too, since a Json built
// from an int holds one, whereas parsed text yields an unsigned number.
std::uint64_t count_of(const Json& summary, const char* key) {
  const Json& value = member(summary, key);
  // The JSON reader converts negative and fractional numbers to unsigned without complaint.
  const bool whole = value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
  if (!whole) reject(std::string("field `") + key + "` must be a count (an unsigned integer), but is " + value.dump());
  return value.get<std::uint64_t>();
}

ReportSummary summary_of(const Json& value) {
  if (!value.is_object()) reject(std::string("expected an object, but is ") + value.type_name());
  // The values are placed by position, so their order must follow the members of ReportSummary.
  // Braces evaluate from left to right, so the first bad count in this order is the one reported.
  return {count_of(value, "ok"), count_of(value, "failed"), count_of(value, "missing"), count_of(value, "error")};
}

// Stops at the first status that differs. With `failed` given as 2 and one failed entry, the
// reason reads "field `failed` is 2, but 1 entry has that status".
void check_counts(const ReportSummary& given, const ReportSummary& counted) {
  const std::array<std::tuple<const char*, std::uint64_t, std::uint64_t>, 4> counts{{
      {"ok", given.ok, counted.ok},
      {"failed", given.failed, counted.failed},
      {"missing", given.missing, counted.missing},
      {"error", given.error, counted.error},
  }};
  for (const auto& [key, said, found] : counts) {
    if (said != found) {
      reject(std::string("field `") + key + "` is " + std::to_string(said) + ", but " + std::to_string(found) +
             (found == 1 ? " entry has" : " entries have") + " that status");
    }
  }
}

// Element is deduced from the function passed as read. Elements are numbered from 0 in the
// reasons, and the first bad one ends the reading. An empty array gives an empty vector.
template <typename Element>
std::vector<Element> array_of(const Json& value, Element (*read)(const Json&)) {
  if (!value.is_array()) reject(std::string("expected an array, but is ") + value.type_name());
  std::vector<Element> elements;
  elements.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    elements.push_back(within("element " + std::to_string(i), [&] { return read(value[i]); }));
  }
  return elements;
}

// Names no field, because array_of and the caller's within supply the place: "field `algorithms`:
// element 1: unknown algorithm label ...".
std::string label_of(const Json& value) {
  if (!value.is_string()) reject(std::string("expected a string, but is ") + value.type_name());
  const std::string& label = value.get_ref<const std::string&>();
  if (!algorithm_labelled(label)) reject("unknown algorithm label " + shown(label));
  return label;
}

// The names of the signature record (docs/commands.md, "Signatures").
constexpr std::array<std::string_view, 11> verdict_names{
    "good",       "bad",      "notPinned", "revokedKey",  "expiredKey", "expiredSignature",
    "unknownKey", "unusable", "invalid",   "unavailable", "failed"};
// These words, like the verdicts above, are the ones state_name and verdict_name write in
// src/wire/signature_json.cpp. A word added there but not here makes a record that carries it be
// refused.
constexpr std::array<std::string_view, 7> state_names{"good",       "bad",           "unknownKey",      "expiredKey",
                                                      "revokedKey", "expiredSignature", "unusable"};

// The array's length is a template parameter so that both name lists can use this. The list in the
// message is built from the same array and cannot drift from what is accepted.
template <std::size_t count>
std::string name_of(const Json& object, const char* key, const std::array<std::string_view, count>& names) {
  std::string name = required_text(object, key);
  if (std::find(names.begin(), names.end(), name) != names.end()) return name;
  std::string all;
  for (const std::string_view known : names) all += (all.empty() ? "`" : ", `") + std::string(known) + "`";
  reject(std::string("field `") + key + "` must be one of " + all + ", but is " + shown(name));
}

// Gives text_of the one-argument shape that array_of calls.
std::string user_id_of(const Json& value) { return text_of(value, "userIds"); }

ReportSignature::Signer signer_of(const Json& value) {
  if (!value.is_object()) reject(std::string("expected an object, but is ") + value.type_name());
  ReportSignature::Signer signer;
  signer.state = name_of(value, "state", state_names);
  signer.key_id = required_text(value, "keyId");
  signer.primary_fingerprint = nullable_text(value, "primaryFingerprint");
  const Json& user_ids = member(value, "userIds");
  signer.user_ids = within("field `userIds`", [&] { return array_of(user_ids, user_id_of); });
  const Json& pinned = member(value, "pinned");
  if (!pinned.is_boolean()) reject(std::string("field `pinned` must be a boolean, but is ") + pinned.type_name());
  signer.pinned = pinned.get<bool>();
  // May be absent but not null, because text_of refuses anything that is not a string. This fits
  // signature_json, which leaves `detail` out when it is empty.
  if (const auto detail = value.find("detail"); detail != value.end()) signer.detail = text_of(*detail, "detail");
  return signer;
}

// The line of a signature record, or of a text given as it is.
std::string signature_of(const Json& value) {
  if (value.is_string()) return text_of(value, "signature");
  if (!value.is_object()) {
    reject(std::string("field `signature` must be a string or an object, but is ") + value.type_name());
  }
  return within("field `signature`", [&] {
    ReportSignature signature;
    signature.verdict = name_of(value, "verdict", verdict_names);
    if (const auto problem = value.find("problem"); problem != value.end()) {
      signature.problem = text_of(*problem, "problem");
    }
    const Json& signatures = member(value, "signatures");
    signature.signatures = within("field `signatures`", [&] { return array_of(signatures, signer_of); });
    // signature_line reports a record it cannot put into a line with std::invalid_argument.
    // Rethrowing it as InvalidReport lets the enclosing within add the field, and callers have a
    // single type to catch.
    try {
      return signature_line(signature);
    } catch (const std::invalid_argument& inconsistent) {
      reject(inconsistent.what());
    }
  });
}

// Reads `count` decimal digits at `at`; -1 when they are not all digits.
int digits(std::string_view text, std::size_t at, std::size_t count) {
  // Running past the end gives -1 as well, and -1 lies outside each range the callers test, so
  // they need no separate check for it. Callers ask for at most four digits, which an int holds
  // easily.
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The month must already be within 1 to 12, as it indexes the table. February has 29 days in 2024
// and 2000, but 28 in 1900, which is divisible by 100 and not by 400.
int days_in_month(int year, int month) {
  constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// Takes everything left after the time, and an empty rest means that no zone was given.
bool is_zone(std::string_view zone) {
  if (zone.empty() || zone == "Z") return true;
  if (zone[0] != '+' && zone[0] != '-') return false;
  const int hours = digits(zone, 1, 2);
  if (hours < 0 || hours > 23) return false;
  // The hours have been read by now, so there are at least three characters; leaving here for
  // exactly three makes the access to zone[3] below valid.
  if (zone.size() == 3) return true;
  const std::size_t minutes_at = zone[3] == ':' ? 4 : 3;
  const int minutes = digits(zone, minutes_at, 2);
  // The size test refuses trailing characters. For `+05:30` the minutes start at 4 and the size
  // must be 6; for `+0530` they start at 3 and it must be 5.
  return minutes >= 0 && minutes <= 59 && zone.size() == minutes_at + 2;
}

}  // namespace

bool is_iso8601_date_time(std::string_view text) {
  // YYYY-MM-DDThh:mm
  if (text.size() < 16 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':') return false;
  const int year = digits(text, 0, 4);
  const int month = digits(text, 5, 2);
  const int day = digits(text, 8, 2);
  const int hour = digits(text, 11, 2);
  const int minute = digits(text, 14, 2);
  // The month is tested before days_in_month is called, which relies on it.
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return false;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
  // From here `at` marks the first character not yet read. In `2025-03-01T14:05:09.5Z` it goes
  // from 16 to 19 after the seconds, then to 21 after the fraction, leaving `Z` for is_zone.
  std::size_t at = 16;
  if (at < text.size() && text[at] == ':') {
    const int second = digits(text, at + 1, 2);
    if (second < 0 || second > 60) return false;
    at += 3;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
      const std::size_t first_digit = ++at;
      while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
      if (at == first_digit) return false;
    }
  }
  // At most `at` equals the size, because it moves only over characters that were found, and
  // substr then gives an empty view.
  return is_zone(text.substr(at));
}

VerificationReport decode_report_header(const Json& value) {
  if (!value.is_object()) reject(std::string("expected an object, but is ") + value.type_name());
  VerificationReport report;
  report.list = non_empty_text(value, "list");
  const Json& algorithms = member(value, "algorithms");
  report.algorithms = within("field `algorithms`", [&] { return array_of(algorithms, label_of); });
  report.date = required_text(value, "date");
  // The date is only checked; the report keeps the text as it was given.
  if (!is_iso8601_date_time(report.date)) {
    reject("field `date` must be an ISO 8601 date and time (2025-03-01T14:05:09Z), but is " + shown(report.date));
  }
  const Json& ignore_missing = member(value, "ignoreMissing");
  if (!ignore_missing.is_boolean()) {
    reject(std::string("field `ignoreMissing` must be a boolean, but is ") + ignore_missing.type_name());
  }
  report.ignore_missing = ignore_missing.get<bool>();
  if (const auto signature = value.find("signature"); signature != value.end() && !signature->is_null()) {
    report.signature = signature_of(*signature);
  }
  return report;
}

VerificationReport decode_verification_report(const Json& value) {
  // Has to come first, since it checks that the value is an object before `summary` and `entries`
  // are looked up.
  VerificationReport report = decode_report_header(value);
  const Json& summary = member(value, "summary");
  report.summary = within("field `summary`", [&] { return summary_of(summary); });
  const Json& entries = member(value, "entries");
  report.entries = within("field `entries`", [&] { return array_of(entries, entry_of); });
  // Needs both parts decoded. A mismatch is reported under `summary`, although it may be the
  // entries that are wrong.
  within("field `summary`", [&] { check_counts(report.summary, count_entries(report.entries)); });
  return report;
}

}  // namespace tarnwick::exporting
