#pragma once
// Long string arguments that the page script sends ahead of their call, in pieces. No toolkit
// types: tested on its own.
//
// One big message costs the web view far more per byte than several small ones, and a text
// inside the JSON request would also be escaped, parsed and re-encoded. So bridge.js posts a
// long string as pieces of [parcel number, piece index, text], each turned into UTF-8 on its own,
// and the call carries {"__parcel": n, "pieces": k} in its place. The pieces are joined here
// into the UTF-8 text the call's argument then holds, as if it had come inside the JSON.
//
// The page numbers its parcels itself and starts again after a reload, so a new page load
// forgets every parcel of the old one.
//
// Pieces wait here only until their call arrives, right after the last of them; a page that
// sends pieces and never the call would otherwise keep them until it reloads. So the unclaimed
// pieces are held within limits, and to make room for a new piece the oldest other parcels are
// dropped rather than the new piece refused: a parcel left unclaimed for long is the one whose
// call is least likely to come, and refusing instead would leave every later text of the page
// failing until it reloads. A call or piece of a dropped parcel is then refused, saying so.
//
// Thread-safety: none; used on the main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "wire/json.h"

namespace tarnwick::shell {

// The member that marks an argument value as a parcel reference: {"__parcel": n, "pieces": k}.
inline constexpr const char* parcel_key = "__parcel";

// How much unclaimed text the store holds at most: bytes of buffers, and parcels. The Text
// page's largest texts are tens of MiB and its bench goes to 100 MiB, which is up to 300 MiB of
// UTF-8 in scripts of three bytes a character; 1 GiB leaves room for a few of those in flight at
// once, and a page needs only one parcel per call.
struct ParcelLimits {
  std::size_t max_bytes = std::size_t{1} << 30;
  std::size_t max_parcels = 1024;
};

class ParcelStore {
 public:
  explicit ParcelStore(ParcelLimits limits = {}) : limits_(limits) {}

  // Appends piece `index` of `parcel`. The page sends the pieces of a parcel in order from 0 and
  // the web view delivers messages in order, so any other index is a fault: the parcel is
  // dropped and the reason returned. So is a parcel that would grow beyond max_bytes alone.
  std::optional<std::string> add_piece(std::uint64_t parcel, std::uint64_t index, std::string_view utf8);

  // Drops a parcel whose piece the caller refused, so that its call is refused too.
  void discard(std::uint64_t parcel);

  // Replaces every top-level argument value that references a parcel with that parcel's text,
  // and forgets the parcel. Returns the reason when a referenced parcel is unknown or does not
  // hold the stated number of pieces; the call must then be refused.
  std::optional<std::string> claim(Json& args);

  // A new page replaced the old one: its unclaimed parcels are dropped.
  void forget_all();

  // What the unclaimed parcels hold: bytes of text, bytes of the buffers that hold it (what the
  // limit counts), and their number.
  std::size_t unclaimed_bytes() const;
  std::size_t unclaimed_buffer_bytes() const { return bytes_; }
  std::size_t unclaimed_parcels() const { return parcels_.size(); }

 private:
  struct Parcel {
    std::string text;
    std::uint64_t pieces = 0;
    std::size_t reserved = 0;   // the size of the text's buffer, as counted against max_bytes
    std::uint64_t arrival = 0;  // order of first pieces: the smallest is the oldest parcel
  };
  void erase(std::unordered_map<std::uint64_t, Parcel>::iterator parcel);
  // Drops the oldest parcels other than `keep` until `bytes` more fit, and a new parcel if
  // `adds_parcel`.
  void make_room(std::uint64_t keep, std::size_t bytes, bool adds_parcel);
  std::optional<std::string> dropped_reason(std::uint64_t parcel) const;

  ParcelLimits limits_;
  std::unordered_map<std::uint64_t, Parcel> parcels_;
  std::size_t bytes_ = 0;
  std::uint64_t next_arrival_ = 0;
  // The latest parcels dropped to make room, so that what comes for them later is refused with
  // the true reason. A page has few parcels in flight at once; older numbers fall out.
  std::deque<std::uint64_t> dropped_;
};

}  // namespace tarnwick::shell
