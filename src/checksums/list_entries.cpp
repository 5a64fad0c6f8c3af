/*
 * Packs each entry into a fixed-size record and a stretch of one shared buffer, the name first and
 * its digest right after. Records find their text by offset, not by pointer, so the buffer may
 * move as it grows. Reading an entry reverses the packing, and entries are only ever appended.
 */
#include "checksums/list_entries.h"

#include <limits>
#include <stdexcept>

namespace tarnwick::checksums {
namespace {

// Upper-case digits are refused on purpose: unpacking writes lower case, so packing them would
// change the digest.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Two digits make one byte, hence the even length. An empty digest passes and is packed as zero
// bytes.
bool is_lower_hex(std::string_view digits) {
  if (digits.size() % 2 != 0) return false;
  for (char c : digits) {
    if (hex_value(c) < 0) return false;
  }
  return true;
}

}  // namespace

ListEntries::ListEntries(std::initializer_list<ListEntry> entries) {
  for (const ListEntry& entry : entries) push_back(entry);
}

// Both length checks come before the buffer is touched, so an entry refused by them leaves the
// list as it was.
void ListEntries::push_back(const ListEntry& entry) {
  constexpr std::size_t max_digest = std::numeric_limits<std::uint8_t>::max();
  Record record;
  record.line_number = entry.line_number;
  record.form = entry.form;
  record.binary_mark = entry.binary_mark;
  // A set keeps neither order nor repeats, which is why candidates must arrive in result order to
  // compare equal when read back.
  for (hasher::Algorithm algorithm : entry.candidates) record.candidates |= std::uint64_t{1} << hasher::index_of(algorithm);
  if (entry.name.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("list entry name too long");
  record.offset = text_.size();
  record.name_size = static_cast<std::uint32_t>(entry.name.size());
  // The size field is one byte, so up to 510 hexadecimal digits can be packed. With 512 digits,
  // 256 bytes would not fit; the digest then counts as text and is refused by the next check.
  record.digest_is_text = !is_lower_hex(entry.expected) || entry.expected.size() / 2 > max_digest;
  if (record.digest_is_text && entry.expected.size() > max_digest) throw std::length_error("list entry digest too long");

  text_ += entry.name;
  if (record.digest_is_text) {
    text_ += entry.expected;
    record.digest_size = static_cast<std::uint8_t>(entry.expected.size());
  } else {
    for (std::size_t i = 0; i < entry.expected.size(); i += 2) {
      // "a7" becomes 10 * 16 + 7 = 167, stored as one byte.
      text_ += static_cast<char>(hex_value(entry.expected[i]) * 16 + hex_value(entry.expected[i + 1]));
    }
    record.digest_size = static_cast<std::uint8_t>(entry.expected.size() / 2);
  }
  records_.push_back(record);
}

// The index is not checked and must be below size().
ListEntry ListEntries::operator[](std::size_t index) const {
  static constexpr char digits[] = "0123456789abcdef";
  const Record& record = records_[index];
  ListEntry entry;
  entry.line_number = static_cast<std::size_t>(record.line_number);
  entry.form = record.form;
  entry.binary_mark = record.binary_mark;
  entry.name = std::string(name(index));
  for (hasher::Algorithm algorithm : hasher::result_order) {
    if ((record.candidates >> hasher::index_of(algorithm)) & 1u) entry.candidates.push_back(algorithm);
  }
  const std::string_view digest(text_.data() + record.offset + record.name_size, record.digest_size);
  if (record.digest_is_text) {
    entry.expected = std::string(digest);
  } else {
    entry.expected.reserve(2 * digest.size());
    for (char byte : digest) {
      // Where char is signed, the byte 0xa7 would be negative and index outside the digits; as
      // unsigned it gives 10 and 7, so "a7".
      const auto value = static_cast<unsigned char>(byte);
      entry.expected += digits[value >> 4];
      entry.expected += digits[value & 0x0f];
    }
  }
  return entry;
}

// The view points into the shared buffer: a later push_back or shrink_to_fit may leave it
// dangling.
std::string_view ListEntries::name(std::size_t index) const {
  const Record& record = records_[index];
  return {text_.data() + record.offset, record.name_size};
}

std::size_t ListEntries::expected_digits(std::size_t index) const {
  const Record& record = records_[index];
  return record.digest_is_text ? record.digest_size : 2 * std::size_t{record.digest_size};
}

void ListEntries::shrink_to_fit() {
  // A copy costs as much again while it is made: only room well beyond the entries is given back.
  if (records_.capacity() > records_.size() + records_.size() / 4) records_.shrink_to_fit();
  // With 1000 bytes held, a capacity of 1250 is kept and 1251 is given back.
  if (text_.capacity() > text_.size() + text_.size() / 4) text_.shrink_to_fit();
}

void ListEntries::shift_line_numbers(std::size_t shift) {
  for (Record& record : records_) record.line_number += shift;
}

// Counts capacity, not size, so room reserved but unused is included.
std::size_t ListEntries::held_bytes() const { return records_.capacity() * sizeof(Record) + text_.capacity(); }

// Comparing offsets is sound because entries lie end to end from the start: the same entries in
// the same order get the same offsets.
bool ListEntries::operator==(const ListEntries& other) const {
  return records_ == other.records_ && text_ == other.text_;
}

}  // namespace tarnwick::checksums
