/*
 * Collects texts that arrive in numbered pieces until a call claims them. add_piece appends to a
 * parcel, evicting the longest-waiting others when the byte or parcel limit would be passed; claim
 * then replaces references in a call's arguments with the finished texts. bytes_ is the sum of the
 * parcels' reserved buffer sizes, so every change to a buffer or removal of a parcel must adjust
 * it. Numbers of recently evicted parcels are kept only to explain later failures.
 */
#include "shell/parcel_store.h"

#include <algorithm>

namespace tarnwick::shell {
namespace {

struct ParcelReference {
  std::uint64_t parcel;
  std::uint64_t pieces;
};

// Exactly {"__parcel": n, "pieces": k} with unsigned integers; anything else is a plain value.
std::optional<ParcelReference> parcel_reference(const Json& value) {
  if (!value.is_object() || value.size() != 2) return std::nullopt;
  const auto parcel = value.find(parcel_key);
  const auto pieces = value.find("pieces");
  if (parcel == value.end() || pieces == value.end()) return std::nullopt;
  if (!parcel->is_number_unsigned() || !pieces->is_number_unsigned()) return std::nullopt;
  return ParcelReference{parcel->get<std::uint64_t>(), pieces->get<std::uint64_t>()};
}

std::string mebibytes(std::size_t bytes) {
  // 8388608 gives "8 MiB"; 1500000 is not a whole number of MiB and gives "1500000 bytes".
  if (bytes % (std::size_t{1} << 20) != 0) return std::to_string(bytes) + " bytes";
  return std::to_string(bytes >> 20) + " MiB";
}

}  // namespace

std::optional<std::string> ParcelStore::add_piece(std::uint64_t parcel, std::uint64_t index, std::string_view utf8) {
  auto it = parcels_.find(parcel);
  const std::uint64_t expected = it == parcels_.end() ? 0 : it->second.pieces;
  if (index != expected) {
    // A gap or a repeat makes the text unusable, so the parcel is given up and can only start
    // again at piece 0.
    if (it != parcels_.end()) erase(it);
    // An evicted parcel's next piece, say 3, finds no entry and 0 expected; the eviction is the
    // true cause, so it is reported instead of the order.
    if (auto dropped = dropped_reason(parcel)) return dropped;
    return "piece " + std::to_string(index) + " of parcel " + std::to_string(parcel) +
           " arrived out of order (expected piece " + std::to_string(expected) + ")";
  }
  const std::size_t held = it == parcels_.end() ? 0 : it->second.text.size();
  // `held` never exceeds the limit, so the subtraction cannot wrap, whereas adding the two sizes
  // could.
  if (utf8.size() > limits_.max_bytes - held) {
    if (it != parcels_.end()) erase(it);
    return "parcel " + std::to_string(parcel) + " would hold more than " + mebibytes(limits_.max_bytes) +
           ", the most a text sent in pieces may hold";
  }
  // The buffer doubles when it must grow (never beyond the limit), so a text of many pieces is
  // copied a few times rather than once a piece; what counts against the limit is the buffer.
  const std::size_t needed = held + utf8.size();
  const std::size_t reserved = it == parcels_.end() ? 0 : it->second.reserved;
  // With a limit of 10 MiB and pieces of 3 MiB the buffer goes 3, 6, then 10 MiB (12 is cut to the
  // limit), and a fourth piece is refused above.
  const std::size_t grown =
      needed <= reserved ? reserved : std::max(needed, std::min(2 * reserved, limits_.max_bytes));
  // Only the growth is asked for, as the old buffer is already counted. `it` stays valid: this
  // parcel is never evicted, and erasing other entries leaves its iterator alone.
  make_room(parcel, grown - reserved, it == parcels_.end());
  if (it == parcels_.end()) it = parcels_.emplace(parcel, Parcel{{}, 0, 0, next_arrival_++}).first;
  Parcel& stored = it->second;
  if (grown > reserved) {
    // A fresh buffer of exactly this size (reserve() on the old one may round it up further).
    std::string bigger;
    bigger.reserve(grown);
    bigger.append(stored.text);
    stored.text = std::move(bigger);
    stored.reserved = grown;
    bytes_ += grown - reserved;
  }
  stored.text.append(utf8);
  ++stored.pieces;
  return std::nullopt;
}

// Counts text rather than buffers, so the result may be less than bytes_.
std::size_t ParcelStore::unclaimed_bytes() const {
  std::size_t bytes = 0;
  for (const auto& entry : parcels_) bytes += entry.second.text.size();
  return bytes;
}

void ParcelStore::discard(std::uint64_t parcel) {
  const auto it = parcels_.find(parcel);
  if (it != parcels_.end()) erase(it);
}

void ParcelStore::forget_all() {
  parcels_.clear();
  bytes_ = 0;
  dropped_.clear();
}

void ParcelStore::erase(std::unordered_map<std::uint64_t, Parcel>::iterator parcel) {
  // Must come before the erase, which destroys the entry that holds the size.
  bytes_ -= parcel->second.reserved;
  parcels_.erase(parcel);
}

void ParcelStore::make_room(std::uint64_t keep, std::size_t bytes, bool adds_parcel) {
  const auto full = [&] {
    // The parcel count matters only when a new one is about to be added; a further piece of a
    // known parcel adds none.
    return bytes_ + bytes > limits_.max_bytes || (adds_parcel && parcels_.size() >= limits_.max_parcels);
  };
  while (full()) {
    auto oldest = parcels_.end();
    for (auto it = parcels_.begin(); it != parcels_.end(); ++it) {
      // Age is the arrival of the first piece; later pieces do not renew it.
      if (it->first != keep && (oldest == parcels_.end() || it->second.arrival < oldest->second.arrival)) oldest = it;
    }
    if (oldest == parcels_.end()) return;  // only `keep` is left, and it fits (add_piece checked)
    dropped_.push_back(oldest->first);
    // Beyond the last 64 evictions the reason is forgotten, and a claim then says the parcel was
    // never received.
    if (dropped_.size() > 64) dropped_.pop_front();
    erase(oldest);
  }
}

std::optional<std::string> ParcelStore::dropped_reason(std::uint64_t parcel) const {
  for (const std::uint64_t dropped : dropped_) {
    if (dropped == parcel) {
      return "parcel " + std::to_string(parcel) + " was dropped unclaimed to make room: pieces wait for their call " +
             "within " + mebibytes(limits_.max_bytes) + " and " + std::to_string(limits_.max_parcels) + " parcels";
    }
  }
  return std::nullopt;
}

// Looks only at the direct members of `args`, not at nested values. It goes on after a failure so
// that the call's other parcels are released too, and returns the last failure. By then some
// members may already be replaced, so `args` is fit for use only when nothing is returned.
std::optional<std::string> ParcelStore::claim(Json& args) {
  if (!args.is_object()) return std::nullopt;
  std::optional<std::string> failure;
  for (Json& value : args) {
    const auto reference = parcel_reference(value);
    if (!reference) continue;
    const auto it = parcels_.find(reference->parcel);
    if (it == parcels_.end()) {
      failure = dropped_reason(reference->parcel).value_or("parcel " + std::to_string(reference->parcel) +
                                                           " was never received");
      continue;
    }
    // Taken out before the count is checked, so a mismatch frees the parcel as well. A parcel can
    // be claimed once: a second member naming it finds nothing.
    Parcel parcel = std::move(it->second);
    bytes_ -= parcel.reserved;
    parcels_.erase(it);
    if (parcel.pieces != reference->pieces) {
      failure = "parcel " + std::to_string(reference->parcel) + " holds " + std::to_string(parcel.pieces) +
                " pieces, not " + std::to_string(reference->pieces);
      continue;
    }
    value = std::move(parcel.text);
  }
  return failure;
}

}  // namespace tarnwick::shell
