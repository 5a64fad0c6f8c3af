/*
 * Works out which entries a page shows by combining sets of entries held as bits, 64 to a word.
 * list_rows builds one such set for each kind of row, narrows it by the name filter, counts it,
 * and then walks the kinds in display order to pick the rows asked for. The filter set comes from
 * names_matching, which lower-cases both sides through the same UTF-8 decoding, so that a plain
 * byte search can compare them.
 */
#include "checksums/list_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

namespace tarnwick::checksums {
namespace {

constexpr std::array<std::pair<char32_t, char32_t>, 1432> lowercase_table{{
#include "lowercase_table.inc"
}};

// The binary search needs the table sorted by the first of each pair. A character that has no pair
// comes back unchanged.
char32_t lower_case(char32_t character) {
  if (character < 0x80) return character >= 'A' && character <= 'Z' ? character + ('a' - 'A') : character;
  const auto found = std::lower_bound(lowercase_table.begin(), lowercase_table.end(), character,
                                      [](const std::pair<char32_t, char32_t>& pair, char32_t c) { return pair.first < c; });
  return found != lowercase_table.end() && found->first == character ? found->second : character;
}

// The next character of `text` from `at`, which it moves past it: U+FFFD for a byte that starts
// no well-formed UTF-8 sequence (each such byte on its own).
char32_t next_character(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  // 0xC0 and 0xC1 could only start overlong two-byte forms, so they are left out here and the
  // overlong test below needs to cover only lengths 3 and 4.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
  }
  if (length == 0 || at + length > text.size()) {
    ++at;
    return 0xFFFD;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) {
      // Moving past the lead alone lets the byte that broke the sequence be read afresh, as it may
      // start a character itself.
      ++at;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (byte(at + i) & 0x3Fu);
  }
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++at;
    return 0xFFFD;
  }
  at += length;
  return value;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The entries of one kind of row, as the words of a set.
struct Kind {
  RowGroup group;
  // Entry i is bit i % 64 of word i / 64.
  std::vector<std::uint64_t> words;
  std::size_t count = 0;
  std::size_t longest_digits = 0;
};

// The `rank`-th entry (from 0) of `words`, which holds more than `rank`.
std::size_t select(const std::vector<std::uint64_t>& words, std::size_t rank) {
  std::size_t word = 0;
  for (;; ++word) {
    const auto here = static_cast<std::size_t>(std::popcount(words[word]));
    if (rank < here) break;
    rank -= here;
  }
  std::uint64_t bits = words[word];
  // Each step clears the lowest set bit: for bits 10110 and rank 1, 10100 is left, whose lowest
  // bit is entry 2 of the word.
  for (; rank > 0; --rank) bits &= bits - 1;
  return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
}

// Appends the entries of `words` from the `rank`-th on, until `out` holds `wanted`.
void take(const std::vector<std::uint64_t>& words, std::size_t rank, std::size_t wanted, std::vector<std::size_t>& out) {
  if (out.size() >= wanted) return;
  std::size_t index = select(words, rank);
  std::size_t word = index / 64;
  // Drops the entries before index: for 70, bits 0 to 5 of word 1 are cleared.
  std::uint64_t bits = words[word] & (~std::uint64_t{0} << (index % 64));
  while (out.size() < wanted) {
    while (bits == 0) {
      if (++word == words.size()) return;
      bits = words[word];
    }
    out.push_back(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
    bits &= bits - 1;
  }
}

}  // namespace

std::string lower_cased(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) append_utf8(out, lower_case(next_character(text, at)));
  return out;
}

EntrySet names_matching(const ListEntries& entries, std::string_view filter) {
  const std::string wanted = lower_cased(filter);
  EntrySet matches(entries.size());
  std::string name;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    name = lower_cased(entries.name(i));
    // An empty filter is found in every name, so it matches all entries.
    if (name.find(wanted) != std::string::npos) matches.insert(i);
  }
  return matches;
}

RowPage list_rows(const ListTable& table, const EntrySet* names, const RowQuery& query) {
  const std::size_t word_count = (table.size() + 63) / 64;
  // The set in names must be made for the same table, since its words are read up to the table's
  // word count.
  const auto name_word = [&](std::size_t word) { return names == nullptr ? ~std::uint64_t{0} : names->words()[word]; };
  const auto status_word = [&](EntryStatus status, std::size_t word) { return table.with_status(status).words()[word]; };

  std::vector<Kind> kinds;
  const auto add_kind = [&](RowGroup group, EntryStatus status) {
    Kind kind{group, std::vector<std::uint64_t>(word_count), 0, table.longest_digits(status)};
    for (std::size_t word = 0; word < word_count; ++word) {
      kind.words[word] = status_word(status, word) & name_word(word);
      kind.count += static_cast<std::size_t>(std::popcount(kind.words[word]));
    }
    // The order of these pushes is the order in which the rows are shown.
    kinds.push_back(std::move(kind));
  };
  add_kind(RowGroup::failed, EntryStatus::failed);
  add_kind(RowGroup::error, EntryStatus::error);
  if (!query.ignore_missing) add_kind(RowGroup::missing, EntryStatus::missing);
  if (!query.only_problems) {
    Kind other{RowGroup::other, std::vector<std::uint64_t>(word_count), 0, table.longest_digits()};
    const EntrySet every(table.size(), true);
    for (std::size_t word = 0; word < word_count; ++word) {
      std::uint64_t problems = status_word(EntryStatus::failed, word) | status_word(EntryStatus::error, word);
      // Missing entries stay among the others when they are ignored. With only_problems set as
      // well, they appear in no kind.
      if (!query.ignore_missing) problems |= status_word(EntryStatus::missing, word);
      other.words[word] = every.words()[word] & ~problems & name_word(word);
      other.count += static_cast<std::size_t>(std::popcount(other.words[word]));
    }
    kinds.push_back(std::move(other));
  }

  RowPage page;
  // Rows still to pass over, counted across kinds. With 3 failed, 2 unreadable and 10 other
  // entries, first 4 and count 5: the failed ones leave a skip of 1, the second unreadable entry
  // is taken, and the first four others fill the page.
  std::size_t skip = query.first;
  const std::size_t wanted = query.count;
  for (const Kind& kind : kinds) {
    if (kind.count == 0) continue;
    // Recorded even when the page is already full or the kind lies before it, because the layout
    // needs the count of each kind that has rows.
    page.segments.push_back({kind.group, kind.count, kind.longest_digits});
    if (page.entries.size() >= wanted) continue;
    if (skip >= kind.count) {
      skip -= kind.count;
      continue;
    }
    const std::size_t before = page.entries.size();
    // The bound is the page's size or what this kind still has after the skip, whichever is
    // reached first. The skip is below the kind's count here, as select requires.
    take(kind.words, skip, std::min(wanted, before + (kind.count - skip)), page.entries);
    skip = 0;
  }
  return page;
}

}  // namespace tarnwick::checksums
