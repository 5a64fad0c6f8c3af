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

std::pair<std::uint64_t, std::shared_ptr<checksums::ListTable>> ShownList::shown_from(const std::string& source_digest,
                                                                                      bool forget_results) {
  std::shared_ptr<checksums::ListTable> shown;
  {
    const std::lock_guard lock(mutex_);
    if (!table_ || table_->source_digest() != source_digest) return {0, nullptr};
    if (!forget_results) return {id_, table_};
    shown = table_;
  }
  // Not cleared in place: a verification of it may still be recording into it. The copy is made
  // without the lock, from what never changes (the list and its source).
  auto fresh = std::make_shared<checksums::ListTable>(shown->list(), shown->source_digest());
  const std::lock_guard lock(mutex_);
  if (table_ != shown) return {0, nullptr};
  table_ = std::move(fresh);
  matches_.reset();
  return {++id_, table_};
}

void ShownList::record(checksums::ListTable& table, std::size_t index, const checksums::EntryResult& result) {
  const std::lock_guard lock(mutex_);
  table.record(index, result);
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
