#include "app/shown_list.h"

namespace tarnwick::app {

std::uint64_t ShownList::show(std::shared_ptr<checksums::ListTable> table, bool keep_results) {
  const std::lock_guard lock(mutex_);
  if (keep_results && table_ && table_->entries() == table->entries()) table->take_results_from(*table_);
  table_ = std::move(table);
  matches_.reset();
  return ++id_;
}

void ShownList::forget() {
  const std::lock_guard lock(mutex_);
  table_.reset();
  matches_.reset();
  ++id_;
}

std::string ShownList::shown_source() {
  const std::lock_guard lock(mutex_);
  return table_ ? table_->source_digest() : std::string();
}

std::string ShownList::source_of(std::uint64_t id) {
  const std::lock_guard lock(mutex_);
  return table_ && id == id_ ? table_->source_digest() : std::string();
}

ShownList::Shown ShownList::shown_from(const std::string& source_digest, bool forget_results) {
  const std::lock_guard lock(mutex_);
  if (!table_ || table_->source_digest() != source_digest) return {};
  if (forget_results) {
    table_->clear_results();
    matches_.reset();
    ++id_;
  }
  return {id_, table_, table_->results_round()};
}

void ShownList::record(checksums::ListTable& table, std::uint64_t round, std::size_t index,
                       const checksums::EntryResult& result) {
  const std::lock_guard lock(mutex_);
  if (table.results_round() == round) table.record(index, result);
}

std::optional<std::shared_ptr<const checksums::EntrySet>> ShownList::names_matching(std::uint64_t id,
                                                                                    const std::string& filter) {
  std::shared_ptr<const checksums::ListTable> table;
  {
    const std::lock_guard lock(mutex_);
    if (id != id_ || !table_) return std::nullopt;
    if (matches_ && matched_id_ == id && matched_filter_ == filter) return matches_;
    table = table_;
  }
  auto matches = std::make_shared<const checksums::EntrySet>(checksums::names_matching(table->entries(), filter));
  const std::lock_guard lock(mutex_);
  if (id != id_) return std::nullopt;
  matched_id_ = id;
  matched_filter_ = filter;
  matches_ = matches;
  return matches;
}

}  // namespace tarnwick::app
