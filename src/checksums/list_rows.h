#pragma once
// The rows a page shows of a list being verified: the problems first, failed files, then
// unreadable ones, then missing ones while they count as failures, each kind in list order;
// then every other entry in list order. The order is stable: an entry moves only when its own
// result makes it a problem. A filter keeps only the problems, or only entries whose name holds
// a text whatever the case. A page asks for a few rows at a time; what it needs to lay out all
// of them is the number of rows of each kind and their longest digest, since a row's height
// follows from its kind and its digest's length.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "checksums/list_table.h"

namespace tarnwick::checksums {

// The kinds of rows, in the order they are shown.
enum class RowGroup { failed, error, missing, other };

struct RowSegment {
  RowGroup group = RowGroup::other;
  std::size_t count = 0;
  std::size_t longest_digits = 0;  // the longest expected digest of the kind, in hexadecimal digits
};

struct RowQuery {
  bool only_problems = false;
  bool ignore_missing = false;  // missing files are no problem: they go among the others
  std::size_t first = 0;        // the first row wanted, in the order shown
  std::size_t count = 0;        // how many rows at most
};

struct RowPage {
  std::vector<RowSegment> segments;  // the kinds that have rows, in order
  std::vector<std::size_t> entries;  // the entries of the rows asked for, in the order shown
};

// `names`: the entries whose name matches the filter (names_matching), or null for every entry.
RowPage list_rows(const ListTable& table, const EntrySet* names, const RowQuery& query);

// The entries whose name, lower-cased, holds `filter` lower-cased. Names are read as UTF-8 (a
// byte that is none stands for U+FFFD, as the page shows it); a character's lower case is its
// simple one (lowercase_table.inc).
EntrySet names_matching(const ListEntries& entries, std::string_view filter);

// `text` lower-cased as names_matching compares it, as UTF-8.
std::string lower_cased(std::string_view text);

}  // namespace tarnwick::checksums
