#include "shell/parcel_store.h"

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

}  // namespace

std::optional<std::string> ParcelStore::add_piece(std::uint64_t parcel, std::uint64_t index, std::string_view utf8) {
  Parcel& stored = parcels_[parcel];
  if (index != stored.pieces) {
    const std::string reason = "piece " + std::to_string(index) + " of parcel " + std::to_string(parcel) +
                               " arrived out of order (expected piece " + std::to_string(stored.pieces) + ")";
    parcels_.erase(parcel);
    return reason;
  }
  stored.text.append(utf8);
  ++stored.pieces;
  return std::nullopt;
}

std::optional<std::string> ParcelStore::claim(Json& args) {
  if (!args.is_object()) return std::nullopt;
  std::optional<std::string> failure;
  for (Json& value : args) {
    const auto reference = parcel_reference(value);
    if (!reference) continue;
    const auto it = parcels_.find(reference->parcel);
    if (it == parcels_.end()) {
      failure = "parcel " + std::to_string(reference->parcel) + " was never received";
      continue;
    }
    Parcel parcel = std::move(it->second);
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
