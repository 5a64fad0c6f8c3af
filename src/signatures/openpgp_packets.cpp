/*
 * Splits a byte string into OpenPGP packets by their headers and classifies it by the tags found.
 * first_packet measures the packet at the front, and packets drops that many bytes and repeats
 * until none are left, so one bad header or overlong length rejects the whole input. packet_tags
 * keeps the tags alone, and holds_only_signatures and key_packets decide on those. Packet bodies
 * are views into the caller's bytes, which must outlive them.
 */
#include "signatures/openpgp_packets.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tarnwick::signatures {
namespace {

std::uint8_t byte_at(std::string_view bytes, std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); }

// The packet at the start of `bytes` and its whole length, header included; a length of 0 when
// it is no whole packet.
std::pair<Packet, std::size_t> first_packet(std::string_view bytes) {
  if (bytes.size() < 2) return {{}, 0};
  const std::uint8_t header = byte_at(bytes, 0);
  if ((header & 0x80) == 0) return {{}, 0};
  if ((header & 0x40) == 0) {
    // Old format: tag in bits 5-2, length type in bits 1-0; type 3 runs to the end of the data.
    const int tag = (header >> 2) & 0x0F;
    const unsigned type = header & 0x03;
    if (type == 3) return {{tag, std::nullopt}, bytes.size()};
    // Types 0, 1 and 2 mean 1, 2 and 4 length octets. The header 0x99 has tag 6 and type 1, so 01
    // 0D after it reads as a body of 269 bytes, 272 with the header.
    const std::size_t length_octets = std::size_t{1} << type;
    if (bytes.size() < 1 + length_octets) return {{}, 0};
    std::uint64_t length = 0;
    for (std::size_t i = 1; i <= length_octets; ++i) length = (length << 8) | byte_at(bytes, i);
    if (length > bytes.size() - 1 - length_octets) return {{}, 0};
    return {{tag, bytes.substr(1 + length_octets, static_cast<std::size_t>(length))},
            1 + length_octets + static_cast<std::size_t>(length)};
  }
  // New format: tag in bits 5-0, then lengths of one, two or five octets; a partial length
  // (224 to 254) is followed by another length, until one that is not partial.
  const int tag = header & 0x3F;
  bool any_partial = false;
  std::size_t at = 1;
  for (;;) {
    if (at >= bytes.size()) return {{}, 0};
    const std::uint8_t first = byte_at(bytes, at);
    std::uint64_t length = 0;
    bool partial = false;
    if (first < 192) {
      length = first;
      at += 1;
    } else if (first < 224) {
      if (bytes.size() - at < 2) return {{}, 0};
      // Two-octet lengths go on where one octet stops: 192 0 gives 192, and 223 255 gives (31 <<
      // 8) + 255 + 192 = 8383.
      length = ((std::uint64_t{first} - 192) << 8) + byte_at(bytes, at + 1) + 192;
      at += 2;
    } else if (first == 255) {
      if (bytes.size() - at < 5) return {{}, 0};
      for (std::size_t i = 1; i <= 4; ++i) length = (length << 8) | byte_at(bytes, at + i);
      at += 5;
    } else {
      // The low five bits are a power of two: 224 gives 1 byte, 233 gives 512.
      length = std::uint64_t{1} << (first & 0x1F);
      partial = true;
      at += 1;
    }
    // The checks above keep `at` within the size, so this subtraction cannot wrap.
    if (length > bytes.size() - at) return {{}, 0};
    const std::size_t body_start = at;
    at += static_cast<std::size_t>(length);
    if (partial) {
      any_partial = true;
      continue;
    }
    // Length octets lie between the pieces of such a body, so no single view can cover it; `at`
    // still counts them all.
    if (any_partial) return {{tag, std::nullopt}, at};
    return {{tag, bytes.substr(body_start, static_cast<std::size_t>(length))}, at};
  }
}

}  // namespace

std::optional<std::vector<Packet>> packets(std::string_view bytes) {
  std::vector<Packet> found;
  while (!bytes.empty()) {
    auto [packet, length] = first_packet(bytes);
    // A whole packet takes at least two bytes, so 0 is free to mean failure and each pass shortens
    // the input.
    if (length == 0) return std::nullopt;
    found.push_back(packet);
    bytes.remove_prefix(length);
  }
  return found;
}

std::optional<std::vector<int>> packet_tags(std::string_view bytes) {
  const auto found = packets(bytes);
  if (!found) return std::nullopt;
  std::vector<int> tags;
  tags.reserve(found->size());
  for (const Packet& packet : *found) tags.push_back(packet.tag);
  return tags;
}

bool holds_only_signatures(std::string_view bytes) {
  const auto tags = packet_tags(bytes);
  // all_of is true for an empty list, so empty input has to be turned away first.
  return tags && !tags->empty() &&
         std::all_of(tags->begin(), tags->end(), [](int tag) { return tag == static_cast<int>(PacketTag::signature); });
}

KeyPackets key_packets(std::string_view bytes) {
  const auto tags = packet_tags(bytes);
  if (!tags || tags->empty()) return KeyPackets::not_keys;
  const auto is = [](PacketTag tag) { return [tag](int t) { return t == static_cast<int>(tag); }; };
  // Secret tags are looked for in the whole list before the first tag counts: 6 followed by 7 is
  // secret_keys, not public_keys.
  if (std::any_of(tags->begin(), tags->end(), is(PacketTag::secret_key)) ||
      std::any_of(tags->begin(), tags->end(), is(PacketTag::secret_subkey))) {
    return KeyPackets::secret_keys;
  }
  return tags->front() == static_cast<int>(PacketTag::public_key) ? KeyPackets::public_keys : KeyPackets::not_keys;
}

}  // namespace tarnwick::signatures
