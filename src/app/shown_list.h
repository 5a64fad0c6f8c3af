#pragma once
// The checksum list the page shows, held in the core with its results: the page keeps only the
// counts and asks for the rows it draws (checksum_list_rows). It is the list of the latest read,
// or the one the running verification read again; each list shown gets an id, growing, that
// the page's requests name.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "checksums/list_rows.h"
#include "checksums/list_table.h"

namespace tarnwick::app {

class ShownList {
 public:
  // Shows `table` in place of the list shown, and answers its id. With `keep_results`, a table
  // naming the same entries as the one it replaces takes over its results (the list was read
  // again to check its signature anew).
  std::uint64_t show(std::shared_ptr<checksums::ListTable> table, bool keep_results);

  // Shows no list (the page forgot it, or a new page began).
  void forget();

  // What the list shown was parsed from (checksums::SignedList::source_digest); empty when none
  // is shown.
  std::string shown_source();

  // What the list shown with this id was parsed from; empty when another list is shown, or none.
  std::string source_of(std::uint64_t id);

  // The list shown, with its id and the round of results it holds, when it was parsed from
  // `source_digest`; a null table when another is shown. `forget_results`: for a verification of
  // it anew, or the list opened anew: its results are forgotten and it is shown under a new id,
  // while a verification of it that still runs records into a round that is no longer shown.
  struct Shown {
    std::uint64_t id = 0;
    std::shared_ptr<checksums::ListTable> table;
    std::uint64_t round = 0;
  };
  Shown shown_from(const std::string& source_digest, bool forget_results);

  // Runs `use(id, table)` under the lock, with the list shown (a null table when none is).
  template <typename Use>
  auto with_shown(Use&& use) {
    const std::lock_guard lock(mutex_);
    return use(id_, static_cast<const checksums::ListTable*>(table_.get()));
  }

  // Keeps an entry's result in `table`, shown or not (a verification whose list was replaced
  // goes on to its end), while it holds the round of results `round`.
  void record(checksums::ListTable& table, std::uint64_t round, std::size_t index, const checksums::EntryResult& result);

  // Runs `use(table)` under the lock on `table`, shown or not.
  template <typename Use>
  auto with(const checksums::ListTable& table, Use&& use) {
    const std::lock_guard lock(mutex_);
    return use(table);
  }

  // The entries of the list with this id whose name matches `filter`, worked out once for each
  // filter (a name filter being typed asks again and again); nothing when that list is no longer
  // shown. Worked out without the lock: a list's entries never change.
  std::optional<std::shared_ptr<const checksums::EntrySet>> names_matching(std::uint64_t id, const std::string& filter);

 private:
  std::mutex mutex_;
  std::shared_ptr<checksums::ListTable> table_;
  std::uint64_t id_ = 0;
  // The last filter's matches, for the list of matched_id_.
  std::uint64_t matched_id_ = 0;
  std::string matched_filter_;
  std::shared_ptr<const checksums::EntrySet> matches_;
};

}  // namespace tarnwick::app
