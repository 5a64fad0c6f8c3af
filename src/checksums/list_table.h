#pragma once
// A list's entries with the results of their verification, as the page looks at them: held
// compactly (a few bytes a result beside the entries' own; each error once), with
// the entries of each status as a bit set, so that the rows a page shows are found by counting
// bits rather than by walking a million results. Not synchronised: its holder guards it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "checksums/checksum_list.h"
#include "checksums/list_verifier.h"

namespace tarnwick::checksums {

// A set of entries by index, as words of 64 bits.
class EntrySet {
 public:
  explicit EntrySet(std::size_t size = 0, bool all = false);

  std::size_t size() const { return size_; }
  bool contains(std::size_t index) const { return (words_[index / 64] >> (index % 64)) & 1u; }
  void insert(std::size_t index) { words_[index / 64] |= std::uint64_t{1} << (index % 64); }
  void erase(std::size_t index) { words_[index / 64] &= ~(std::uint64_t{1} << (index % 64)); }
  const std::vector<std::uint64_t>& words() const { return words_; }

 private:
  std::size_t size_;
  std::vector<std::uint64_t> words_;
};

inline constexpr std::size_t status_count = 4;
using StatusCounts = std::array<std::size_t, status_count>;  // by EntryStatus

class ListTable {
 public:
  // `source_digest`: what the list was parsed from (SignedList::source_digest).
  ListTable(ChecksumList list, std::string source_digest);

  const ChecksumList& list() const { return list_; }
  const ListEntries& entries() const { return list_.entries; }
  std::size_t size() const { return list_.entries.size(); }
  const std::string& source_digest() const { return source_digest_; }

  // The entry's name leads out of the list's folder (leaves_list_folder).
  bool outside(std::size_t index) const { return outside_.contains(index); }

  // Keeps `result` (its path is not kept) as the entry's, in place of any before.
  void record(std::size_t index, const EntryResult& result);
  // Forgets every result, and counts a new round of them (results_round).
  void clear_results();
  // Which round of results the table holds: a verification records only into the round it began
  // with, so that one still running when the list is verified or opened anew leaves no trace.
  std::uint64_t results_round() const { return round_; }
  // The results of `other`, whose entries are these.
  void take_results_from(const ListTable& other);

  std::optional<EntryStatus> status(std::size_t index) const;
  // The entry's result as recorded (without its path); nothing while it has none.
  std::optional<EntryResult> result(std::size_t index) const;

  const StatusCounts& counts() const { return counts_; }
  // The entries with this result.
  const EntrySet& with_status(EntryStatus status) const { return by_status_[static_cast<std::size_t>(status)]; }
  // The longest expected digest, in hexadecimal digits, of the entries with this result; of all
  // entries.
  std::size_t longest_digits(EntryStatus status) const { return longest_by_status_[static_cast<std::size_t>(status)]; }
  std::size_t longest_digits() const { return longest_; }

  // What the table holds, in bytes, for a memory budget.
  std::size_t held_bytes() const;

 private:
  struct Stored {
    std::uint8_t status = 0;     // 0: none, else 1 + EntryStatus
    std::uint8_t algorithm = 0;  // 0: none, else 1 + catalogue index
    std::uint32_t detail = 0;    // failed: 1 + offset of the actual digest; missing, error: 1 + error index
  };

  std::uint32_t error_index(const failures::Failure& error);

  ChecksumList list_;
  std::string source_digest_;
  EntrySet outside_;
  std::vector<Stored> stored_;
  std::array<EntrySet, status_count> by_status_;
  StatusCounts counts_{};
  std::array<std::size_t, status_count> longest_by_status_{};
  std::size_t longest_ = 0;
  std::uint64_t round_ = 0;
  // Computed digests of failed entries, end to end, each after a byte that gives its length.
  std::string actual_;
  // The errors of missing and unreadable entries, each once (most lists have a handful).
  std::vector<failures::Failure> errors_;
  std::unordered_map<std::string, std::uint32_t> error_indexes_;
};

}  // namespace tarnwick::checksums
