/*
 * Keeps verification results in small fixed-size records, one per entry, with digests and errors
 * held once in shared stores that a record points into. Recording a result also updates the bit
 * set and count of its status, so these agree with the records. Reading one back rebuilds it from
 * its record and the shared stores. In a record zero means nothing, so statuses, algorithms and
 * offsets are stored one higher than their value.
 */
#include "checksums/list_table.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "checksums/list_scope.h"

namespace tarnwick::checksums {

EntrySet::EntrySet(std::size_t size, bool all)
    : size_(size), words_((size + 63) / 64, all ? ~std::uint64_t{0} : 0) {
  // Bits past the end stay clear, so that counting bits in whole words counts only entries: with
  // 70 entries the second word is (1 << 6) - 1, six bits set. A multiple of 64 needs its last word
  // full.
  if (all && size % 64 != 0) words_.back() = (std::uint64_t{1} << (size % 64)) - 1;
}

ListTable::ListTable(ChecksumList list, std::string source_digest)
    : list_(std::move(list)), source_digest_(std::move(source_digest)), outside_(size()), stored_(size()) {
  // The sets start out with no words, and insert and erase check no bounds, so each gets its full
  // size before anything is recorded.
  for (EntrySet& set : by_status_) set = EntrySet(size());
  for (std::size_t i = 0; i < size(); ++i) {
    if (leaves_list_folder(entries().name(i))) outside_.insert(i);
    longest_ = std::max(longest_, entries().expected_digits(i));
  }
}

namespace {

// Tells errors apart by everything they say: text, code, values, and what caused them.
std::string error_key(const failures::Failure& error) {
  std::string key = error.message;
  key += '\x1f';
  if (error.code) key += failures::code_name(*error.code);
  for (const failures::Parameter& parameter : error.parameters) {
    key += '\x1f';
    key += parameter.name;
    key += '=';
    key += parameter.value;
  }
  // The cause's own key is appended recursively, so two errors with the same message but different
  // causes stay apart.
  if (error.cause) key += "\x1e" + error_key(*error.cause);
  return key;
}

}  // namespace

std::uint32_t ListTable::error_index(const failures::Failure& error) {
  // The size taken before the push is the position the new error will have; a known error keeps
  // its first index.
  const auto [found, fresh] = error_indexes_.try_emplace(error_key(error), static_cast<std::uint32_t>(errors_.size()));
  if (fresh) errors_.push_back(error);
  return found->second;
}

void ListTable::record(std::size_t index, const EntryResult& result) {
  constexpr std::size_t max_detail = std::numeric_limits<std::uint32_t>::max() - 1;
  Stored& stored = stored_[index];
  // An entry is in one status set at most, so a repeated result first leaves its old set and
  // count.
  if (stored.status != 0) {
    const auto before = static_cast<std::size_t>(stored.status - 1);
    by_status_[before].erase(index);
    --counts_[before];
  }
  const auto status = static_cast<std::size_t>(result.status);
  stored = Stored{static_cast<std::uint8_t>(status + 1),
                  static_cast<std::uint8_t>(result.algorithm ? hasher::index_of(*result.algorithm) + 1 : 0), 0};
  if (result.status == EntryStatus::failed && !result.actual.empty() && !outside(index)) {
    // The offset plus one must fit in 32 bits, and the length in the single byte written before
    // the digest.
    if (actual_.size() > max_detail || result.actual.size() > std::numeric_limits<std::uint8_t>::max()) {
      throw std::length_error("too many digests to keep");
    }
    stored.detail = static_cast<std::uint32_t>(actual_.size() + 1);
    actual_ += static_cast<char>(result.actual.size());
    actual_ += result.actual;
  } else if ((result.status == EntryStatus::missing || result.status == EntryStatus::error) &&
             !result.error.message.empty()) {
    stored.detail = error_index(result.error) + 1;
  }
  by_status_[status].insert(index);
  ++counts_[status];
  longest_by_status_[status] = std::max(longest_by_status_[status], entries().expected_digits(index));
}

void ListTable::clear_results() {
  ++round_;
  std::fill(stored_.begin(), stored_.end(), Stored{});
  for (EntrySet& set : by_status_) set = EntrySet(size());
  counts_ = {};
  longest_by_status_ = {};
  actual_.clear();
  errors_.clear();
  error_indexes_.clear();
}

// The round, the outside set and the overall longest digest stay this table's own.
void ListTable::take_results_from(const ListTable& other) {
  stored_ = other.stored_;
  by_status_ = other.by_status_;
  counts_ = other.counts_;
  longest_by_status_ = other.longest_by_status_;
  actual_ = other.actual_;
  errors_ = other.errors_;
  error_indexes_ = other.error_indexes_;
}

std::optional<EntryStatus> ListTable::status(std::size_t index) const {
  const Stored& stored = stored_[index];
  if (stored.status == 0) return std::nullopt;
  return static_cast<EntryStatus>(stored.status - 1);
}

std::optional<EntryResult> ListTable::result(std::size_t index) const {
  const Stored& stored = stored_[index];
  if (stored.status == 0) return std::nullopt;
  EntryResult result;
  result.status = static_cast<EntryStatus>(stored.status - 1);
  if (stored.algorithm != 0) result.algorithm = hasher::catalogue[stored.algorithm - 1].algorithm;
  result.outside = outside(index);
  if (stored.detail != 0) {
    if (result.status == EntryStatus::failed) {
      // A first digest of 64 characters has detail 1: its length byte is at 0 and its text at 1 to
      // 64, so the next one gets detail 66. The cast keeps lengths above 127 from turning negative
      // where char is signed.
      const std::size_t at = stored.detail - 1;
      result.actual = actual_.substr(at + 1, static_cast<unsigned char>(actual_[at]));
    } else {
      result.error = errors_[stored.detail - 1];
    }
  }
  return result;
}

std::size_t ListTable::held_bytes() const {
  std::size_t texts = 0;
  // Doubled because each message is also part of its key in the index map; an estimate, not an
  // exact count.
  for (const failures::Failure& error : errors_) texts += 2 * (error.message.capacity() + sizeof error) + 16;
  return entries().held_bytes() + stored_.capacity() * sizeof(Stored) + actual_.capacity() + texts +
         (status_count + 1) * outside_.words().capacity() * sizeof(std::uint64_t);
}

}  // namespace tarnwick::checksums
