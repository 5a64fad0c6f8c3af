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
// Thread-safety: none; used on the main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "hasher/json.h"

namespace tarnwick::shell {

// The member that marks an argument value as a parcel reference: {"__parcel": n, "pieces": k}.
inline constexpr const char* parcel_key = "__parcel";

class ParcelStore {
 public:
  // Appends piece `index` of `parcel`. The page sends the pieces of a parcel in order from 0 and
  // the web view delivers messages in order, so any other index is a fault: the parcel is
  // dropped and the reason returned.
  std::optional<std::string> add_piece(std::uint64_t parcel, std::uint64_t index, std::string_view utf8);

  // Replaces every top-level argument value that references a parcel with that parcel's text,
  // and forgets the parcel. Returns the reason when a referenced parcel is unknown or does not
  // hold the stated number of pieces; the call must then be refused.
  std::optional<std::string> claim(Json& args);

  // A new page replaced the old one: its unclaimed parcels are dropped.
  void forget_all() { parcels_.clear(); }

 private:
  struct Parcel {
    std::string text;
    std::uint64_t pieces = 0;
  };
  std::unordered_map<std::uint64_t, Parcel> parcels_;
};

}  // namespace tarnwick::shell
