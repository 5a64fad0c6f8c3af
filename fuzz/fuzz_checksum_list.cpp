// The checksum-list reader: the input's first line is the list's file name (which can name the
// algorithm, or the file of a sidecar), the rest the list's content.
//
// Invariants:
// - every entry has a name, without NUL; at least one candidate algorithm, each with digests of
//   the expected digest's length; the expected digest in lower-case hexadecimal; a line number
//   within the list; and a form whose candidates fit it (one for the tagged forms, CRC32 for SFV);
// - entries and kept bad lines come in the order of the list, on distinct lines; bad lines are
//   counted all, kept up to max_kept_bad_lines, and each has its reason and its line's text, whole
//   up to max_bad_line_text_bytes, else a start of it no longer, cut where a character starts
//   (unless it is no UTF-8), and an ellipsis;
// - round trip: each entry written by format_list_line, in GNU and in BSD tag form, reads back
//   as one entry with the same name and digest (the BSD form naming exactly its algorithm, the
//   GNU form one of the algorithms of that length);
// - reading the same content again gives the same list, also with a cancel token that is not
//   set; looking for the first entry of a name finds the list's first entry of that name;
// - the entries held compactly, as the page's table holds them, come back whole and equal when
//   kept again, their parts agree with them, a name's lower case is lower-cased already, and the
//   rows of a list not yet verified are its entries in list order;
// - a content refused as a detached signature has a name ending in a signature's extension, the
//   refusal names the file without it, and a clear-signed message (its first line the armour's)
//   is never refused.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "checksums/checksum_list.h"
#include "checksums/list_reader.h"
#include "checksums/list_rows.h"
#include "checksums/list_table.h"
#include "checksums/list_writer.h"
#include "checksums/signature_files.h"
#include "fuzz_check.h"
#include "hasher/cancel_registry.h"
#include "hasher/catalogue.h"
#include "hasher/job_outcome.h"

namespace {

using tarnwick::checksums::ChecksumList;
using tarnwick::checksums::LineForm;
using tarnwick::checksums::ListEntries;
using tarnwick::checksums::ListEntry;
using tarnwick::checksums::ListStyle;
using tarnwick::hasher::Algorithm;

// Written entries checked per input: enough for coverage, few enough to stay fast on long lists.
constexpr std::size_t round_trips_per_input = 64;

bool is_lower_hex(const std::string& text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string about(const ListEntry& entry) {
  return "entry on line " + std::to_string(entry.line_number) + " (name '" + entry.name + "', digest '" +
         entry.expected + "')";
}

void check_entry(const ListEntry& entry, std::size_t lines) {
  FUZZ_CHECK(!entry.name.empty() && entry.name.find('\0') == std::string::npos, "bad name in " + about(entry));
  FUZZ_CHECK(!entry.candidates.empty(), "no candidate algorithm for " + about(entry));
  for (const Algorithm algorithm : entry.candidates) {
    FUZZ_CHECK(tarnwick::hasher::info(algorithm).text_length == entry.expected.size(),
               std::string(tarnwick::hasher::info(algorithm).label) + " cannot have the digest of " + about(entry));
  }
  FUZZ_CHECK(is_lower_hex(entry.expected), "digest not in lower-case hexadecimal in " + about(entry));
  FUZZ_CHECK(entry.line_number >= 1 && entry.line_number <= lines, "line number out of the list in " + about(entry));
  if (entry.form == LineForm::bsd_tag || entry.form == LineForm::openssl) {
    FUZZ_CHECK(entry.candidates.size() == 1, "a tagged line with several algorithms: " + about(entry));
  }
  if (entry.form == LineForm::sfv) {
    FUZZ_CHECK(entry.candidates.size() == 1 && entry.candidates[0] == Algorithm::crc32, "SFV not CRC32: " + about(entry));
  }
}

void check_round_trip(const ListEntry& entry) {
  const Algorithm algorithm = entry.candidates.front();
  for (const ListStyle style : {ListStyle::gnu, ListStyle::bsd_tag}) {
    const std::string line = tarnwick::checksums::format_list_line(style, algorithm, entry.name, entry.expected);
    const ChecksumList back = tarnwick::checksums::parse_checksum_list(line, "");
    const std::string written = "written as '" + line + "' from " + about(entry);
    FUZZ_CHECK(back.entries.size() == 1 && back.bad_line_count == 0,
               std::to_string(back.entries.size()) + " entries and " + std::to_string(back.bad_line_count) +
                   " bad lines read back; " + written +
                   (back.bad_lines.empty() ? std::string() : "; reason: " + back.bad_lines[0].reason));
    const ListEntry& read = back.entries[0];
    FUZZ_CHECK(read.name == entry.name, "the name read back is '" + read.name + "'; " + written);
    FUZZ_CHECK(read.expected == entry.expected, "the digest read back is '" + read.expected + "'; " + written);
    bool found = false;
    for (const Algorithm candidate : read.candidates) found = found || candidate == algorithm;
    FUZZ_CHECK(found, "the algorithm is not among those read back; " + written);
    if (style == ListStyle::bsd_tag) {
      FUZZ_CHECK(read.form == LineForm::bsd_tag && read.candidates.size() == 1, "not read as a BSD line; " + written);
    }
  }
}

// The content's lines as the reader numbers them (from 1 at index 0), without their line ends
// and without the byte-order mark.
std::vector<std::string_view> stored_lines(std::string_view content) {
  if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
  std::vector<std::string_view> lines;
  while (!content.empty()) {
    const std::size_t end = std::min(content.find('\n'), content.size());
    std::string_view line = content.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    content.remove_prefix(std::min(end + 1, content.size()));
  }
  return lines;
}

void check_bad_line_text(std::string_view text, std::string_view line, std::size_t number) {
  constexpr std::size_t limit = tarnwick::checksums::max_bad_line_text_bytes;
  constexpr std::string_view ellipsis = "\xE2\x80\xA6";
  const std::string about = "the text of bad line " + std::to_string(number);
  if (line.size() <= limit) {
    FUZZ_CHECK(text == line, about + " is not the whole line");
    return;
  }
  FUZZ_CHECK(text.ends_with(ellipsis), about + " is cut without an ellipsis");
  const std::string_view kept = text.substr(0, text.size() - ellipsis.size());
  FUZZ_CHECK(line.starts_with(kept), about + " is not the start of the line");
  FUZZ_CHECK(kept.size() <= limit && kept.size() + 3 >= limit, about + " is cut at " + std::to_string(kept.size()));
  const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; };
  FUZZ_CHECK(kept.size() == limit || !continuation(line[kept.size()]), about + " is cut inside a character");
}

// The entries as the page's table holds them: each kept again comes back whole and equal, its
// parts agree with it, a name lower-cased twice is as lower-cased once (the lower case is valid
// UTF-8 whose characters have no other lower case), and the rows of a list not yet verified are
// its entries in list order.
void check_compact_entries(const ListEntries& entries) {
  ListEntries again;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ListEntry entry = entries[i];
    FUZZ_CHECK(entries.name(i) == entry.name && entries.line_number(i) == entry.line_number &&
                   entries.form(i) == entry.form && entries.expected_digits(i) == entry.expected.size(),
               "the parts of " + about(entry) + " differ from it");
    tarnwick::checksums::AlgorithmSet candidates;
    for (const Algorithm algorithm : entry.candidates) candidates.set(tarnwick::hasher::index_of(algorithm));
    FUZZ_CHECK(entries.candidates(i) == candidates, "the candidates of " + about(entry) + " differ");
    again.push_back(entry);
    FUZZ_CHECK(again[i] == entry, "kept again, " + about(entry) + " comes back otherwise");
    if (i < round_trips_per_input) {
      const std::string lower = tarnwick::checksums::lower_cased(entry.name);
      FUZZ_CHECK(tarnwick::checksums::lower_cased(lower) == lower, "the lower case of " + about(entry) + " changes again");
    }
  }
  FUZZ_CHECK(again == entries, "the entries kept again differ");

  tarnwick::checksums::ChecksumList held;
  held.entries = entries;
  const tarnwick::checksums::ListTable table(std::move(held), "");
  const tarnwick::checksums::RowPage page =
      tarnwick::checksums::list_rows(table, nullptr, {false, false, 0, round_trips_per_input});
  FUZZ_CHECK(page.entries.size() == std::min(entries.size(), round_trips_per_input), "too few rows of a list");
  for (std::size_t i = 0; i < page.entries.size(); ++i) FUZZ_CHECK(page.entries[i] == i, "rows out of list order");
  FUZZ_CHECK(entries.empty() ? page.segments.empty()
                             : page.segments.size() == 1 && page.segments[0].count == entries.size() &&
                                   page.segments[0].group == tarnwick::checksums::RowGroup::other,
             "the rows of a list not verified are not all of one kind");
}

bool same(const ChecksumList& a, const ChecksumList& b) {
  if (a.entries.size() != b.entries.size() || a.bad_lines.size() != b.bad_lines.size() ||
      a.bad_line_count != b.bad_line_count || a.pgp_signed != b.pgp_signed) {
    return false;
  }
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    const ListEntry& x = a.entries[i];
    const ListEntry& y = b.entries[i];
    if (x.line_number != y.line_number || x.form != y.form || x.name != y.name || x.candidates != y.candidates ||
        x.expected != y.expected || x.binary_mark != y.binary_mark) {
      return false;
    }
  }
  for (std::size_t i = 0; i < a.bad_lines.size(); ++i) {
    const auto& x = a.bad_lines[i];
    const auto& y = b.bad_lines[i];
    if (x.line_number != y.line_number || x.text != y.text || x.reason != y.reason) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = input.find('\n');
  const std::string_view list_name = input.substr(0, line_end);
  const std::string_view content = line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);

  const ChecksumList list = tarnwick::checksums::parse_checksum_list(content, list_name);

  std::size_t lines = 0;
  for (const char c : content) lines += c == '\n' ? 1 : 0;
  if (!content.empty() && content.back() != '\n') ++lines;

  std::set<std::size_t> used_lines;
  std::size_t previous = 0;
  for (const ListEntry& entry : list.entries) {
    check_entry(entry, lines);
    FUZZ_CHECK(entry.line_number > previous, "entries out of order at " + about(entry));
    previous = entry.line_number;
    used_lines.insert(entry.line_number);
  }
  FUZZ_CHECK(list.bad_lines.size() == std::min(list.bad_line_count, tarnwick::checksums::max_kept_bad_lines),
             "kept " + std::to_string(list.bad_lines.size()) + " of " + std::to_string(list.bad_line_count) +
                 " bad lines");
  previous = 0;
  const std::vector<std::string_view> stored = stored_lines(content);
  for (const auto& bad : list.bad_lines) {
    FUZZ_CHECK(bad.line_number > previous && bad.line_number <= stored.size(), "bad line numbers out of order or range");
    check_bad_line_text(bad.text, stored[bad.line_number - 1], bad.line_number);
    FUZZ_CHECK(!bad.reason.empty(), "a bad line without a reason, line " + std::to_string(bad.line_number));
    FUZZ_CHECK(used_lines.insert(bad.line_number).second,
               "line " + std::to_string(bad.line_number) + " is both an entry and a bad line");
    previous = bad.line_number;
  }
  FUZZ_CHECK(list.entries.size() + list.bad_line_count <= lines, "more entries and bad lines than lines");

  for (std::size_t i = 0; i < list.entries.size() && i < round_trips_per_input; ++i) check_round_trip(list.entries[i]);

  FUZZ_CHECK(same(list, tarnwick::checksums::parse_checksum_list(content, list_name)),
             "the same list read twice differs");
  // A token no one sets, as a command's is until its cancel.
  static tarnwick::hasher::CancelRegistry registry;
  static const tarnwick::hasher::CancelTokenPtr token =
      std::get<tarnwick::hasher::CancelTokenPtr>(registry.register_calculation(1));
  const std::optional<ChecksumList> with_token = tarnwick::checksums::parse_checksum_list(content, list_name, *token);
  FUZZ_CHECK(with_token && same(list, *with_token), "the list read with a token differs");

  if (!list.entries.empty()) {
    const std::string name = list.entries.back().name;
    const ListEntry first = *std::find_if(list.entries.begin(), list.entries.end(),
                                          [&](const ListEntry& entry) { return entry.name == name; });
    const std::optional<ListEntry> found = tarnwick::checksums::find_list_entry(
        content, list_name, [&](const ListEntry& entry) { return entry.name == name; });
    FUZZ_CHECK(found && found->line_number == first.line_number && found->expected == first.expected &&
                   found->candidates == first.candidates,
               "the first entry named '" + name + "' is not found on line " + std::to_string(first.line_number));
  }

  check_compact_entries(list.entries);

  if (const auto refusal = tarnwick::checksums::signature_refusal(list_name, content)) {
    const auto signed_name = tarnwick::checksums::signed_file_name(list_name);
    FUZZ_CHECK(signed_name.has_value(), "refused as a signature without a signature's name: " + refusal->message);
    FUZZ_CHECK(refusal->message == "This is a signature of " + *signed_name + "; open the list itself",
               "the refusal does not name the signed file: " + refusal->message);
    const std::size_t start = std::min(content.find_first_not_of("\r\n"), content.size());
    std::string_view first_line = content.substr(start);
    first_line = first_line.substr(0, first_line.find('\n'));
    if (first_line.ends_with('\r')) first_line.remove_suffix(1);
    FUZZ_CHECK(first_line != "-----BEGIN PGP SIGNED MESSAGE-----", "a clear-signed list was refused as a signature");
  }
  return 0;
}
