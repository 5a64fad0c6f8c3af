#pragma once
// The entries of a checksum list, held compactly: a million entries of a list cost a few dozen
// bytes each beside their names, not the few hundred of as many ListEntry objects with their
// strings and vectors. Names and digests are kept end to end in one buffer (digests as bytes),
// each entry's algorithms as a set; an entry is made whole again when it is asked for.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "hasher/catalogue.h"

namespace tarnwick::checksums {

// How one line was written.
enum class LineForm : std::uint8_t {
  gnu,          // "HEX  NAME" or "HEX *NAME", as the coreutils *sum tools and b3sum write them
  bsd_tag,      // "ALGO (NAME) = DIGEST", as `cksum` and `*sum --tag` write them
  openssl,      // "ALGO(NAME)= HEX", as `openssl dgst` writes them
  sfv,          // "NAME CRC32HEX"
  digest_only,  // a sidecar holding only a digest, perhaps followed by a name
};

struct ListEntry {
  std::size_t line_number = 0;  // 1-based, counted in the file as stored (armour lines included)
  LineForm form = LineForm::gnu;
  // The file's name as bytes, with the line's escapes undone; relative names are resolved
  // against the list's folder. Never empty.
  std::string name;
  // The algorithms the digest may belong to, in result order: one when the line's tag, the
  // list's file name or the digest's length says which; several when only the length does
  // (64 hexadecimal digits: SHA-256, SHA3-256, BLAKE2s-256 or BLAKE3).
  std::vector<hasher::Algorithm> candidates;
  std::string expected;  // the digest in lower-case hexadecimal (base64 digests are converted)
  bool binary_mark = false;  // the GNU "*" before the name; it changes nothing on Linux

  bool operator==(const ListEntry&) const = default;
};

using AlgorithmSet = std::bitset<hasher::algorithm_count>;

class ListEntries {
 public:
  class const_iterator;

  ListEntries() = default;
  ListEntries(std::initializer_list<ListEntry> entries);

  // Keeps a copy of `entry`, whose candidates must be in result order (as the reader gives them).
  void push_back(const ListEntry& entry);

  // Room for this many entries, so that a long list is not copied as it grows; and giving back
  // what was set aside and not used.
  void reserve(std::size_t entries) { records_.reserve(entries); }
  void shrink_to_fit();

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }

  // The entry made whole.
  ListEntry operator[](std::size_t index) const;
  ListEntry front() const { return (*this)[0]; }
  ListEntry back() const { return (*this)[size() - 1]; }

  // Parts of an entry without making it whole.
  std::string_view name(std::size_t index) const;
  std::size_t line_number(std::size_t index) const { return records_[index].line_number; }
  LineForm form(std::size_t index) const { return records_[index].form; }
  AlgorithmSet candidates(std::size_t index) const { return AlgorithmSet(records_[index].candidates); }
  // The expected digest's length in hexadecimal digits.
  std::size_t expected_digits(std::size_t index) const;

  // Adds `shift` to every line number (entries read from a part of a file).
  void shift_line_numbers(std::size_t shift);

  // What the entries hold, for a memory budget: their records and their names and digests.
  std::size_t held_bytes() const;

  bool operator==(const ListEntries& other) const;

  const_iterator begin() const;
  const_iterator end() const;

 private:
  struct Record {
    std::uint64_t line_number = 0;
    std::uint64_t candidates = 0;  // bit i: the algorithm at catalogue index i
    std::uint64_t offset = 0;      // of the name in text_, the digest after it
    std::uint32_t name_size = 0;
    std::uint8_t digest_size = 0;  // in bytes, or in characters when digest_is_text
    LineForm form = LineForm::gnu;
    bool binary_mark = false;
    // A digest that is not an even number of lower-case hexadecimal digits is kept as written.
    bool digest_is_text = false;

    bool operator==(const Record&) const = default;
  };
  static_assert(hasher::algorithm_count <= 64, "an entry's algorithms are kept as the bits of one word");

  std::vector<Record> records_;
  std::string text_;
};

// Random access in list order; each step makes its entry whole.
class ListEntries::const_iterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = ListEntry;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = ListEntry;

  const_iterator() = default;
  const_iterator(const ListEntries* entries, std::size_t index) : entries_(entries), index_(index) {}

  ListEntry operator*() const { return (*entries_)[index_]; }
  ListEntry operator[](difference_type offset) const { return *(*this + offset); }
  const_iterator& operator++() { ++index_; return *this; }
  const_iterator operator++(int) { const_iterator before = *this; ++index_; return before; }
  const_iterator& operator--() { --index_; return *this; }
  const_iterator operator--(int) { const_iterator before = *this; --index_; return before; }
  const_iterator& operator+=(difference_type offset) { index_ += offset; return *this; }
  const_iterator& operator-=(difference_type offset) { index_ -= offset; return *this; }
  friend const_iterator operator+(const_iterator at, difference_type offset) { return at += offset; }
  friend const_iterator operator+(difference_type offset, const_iterator at) { return at += offset; }
  friend const_iterator operator-(const_iterator at, difference_type offset) { return at -= offset; }
  friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
    return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
  }
  friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
  friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.index_ <=> b.index_; }

 private:
  const ListEntries* entries_ = nullptr;
  std::size_t index_ = 0;
};

inline ListEntries::const_iterator ListEntries::begin() const { return {this, 0}; }
inline ListEntries::const_iterator ListEntries::end() const { return {this, size()}; }

}  // namespace tarnwick::checksums
