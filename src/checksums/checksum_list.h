#pragma once
// A checksum list as read from a file: its entries with their line numbers, the lines that are
// none of the known forms, and what the reader learnt about the list as a whole.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "checksums/list_entries.h"

namespace tarnwick::checksums {

struct BadLine {
  std::size_t line_number = 0;  // 1-based
  std::string text;             // bad_line_text of the line as stored, without its line end
  std::string reason;           // why it was not read, e.g. "digest of 63 hexadecimal digits"
};

// Of a bad line, this many bytes at most are kept for showing: enough to recognise the line,
// and a list of one 50 MiB line costs no more to keep, send or lay out than any other.
inline constexpr std::size_t max_bad_line_text_bytes = 256;

// What a BadLine keeps of `line`: all of it when it fits max_bad_line_text_bytes, else its start,
// cut before the UTF-8 character that would not fit, and "…" (U+2026).
std::string bad_line_text(std::string_view line);

// Bad lines beyond this many are counted but not kept: a 64 MiB file of garbage would otherwise
// hold millions of them.
inline constexpr std::size_t max_kept_bad_lines = 1000;

struct ChecksumList {
  ListEntries entries;             // in the order of the file
  std::vector<BadLine> bad_lines;  // the first max_kept_bad_lines, in the order of the file
  std::size_t bad_line_count = 0;  // all of them, kept or not
  // The list came inside a PGP clear-signed message (as Fedora's CHECKSUM files do), whose armour
  // was passed over; its signature is checked only where the list is read with it (signed_list.h).
  bool pgp_signed = false;
};

// The form most entries share (the first of equal counts in LineForm order); gnu for no entries.
LineForm main_form(const ChecksumList& list);

// "GNU", "BSD tag", "OpenSSL", "SFV", "digest only".
const char* form_name(LineForm form);

}  // namespace tarnwick::checksums
