#pragma once
// The packet framing of OpenPGP data (RFC 4880, section 4.2; RFC 9580, section 4.2), read far
// enough to tell what a file holds before gpg sees it: a detached signature must be signature
// packets and nothing else, or gpg would check a message the file carries instead of the data
// beside it; a key file must hold public keys.

#include <optional>
#include <string_view>
#include <vector>

namespace tarnwick::signatures {

enum class PacketTag : int {
  signature = 2,
  secret_key = 5,
  public_key = 6,
  secret_subkey = 7,
};

struct Packet {
  int tag = 0;
  // The body, when the header gives its length once: not for an old-format packet of
  // indeterminate length (it runs to the end of the data) nor a new-format one in partial lengths.
  std::optional<std::string_view> body;
};

// The packets that fill `bytes` exactly, in order; nothing when the bytes are not whole packets
// (a header that is none, a length beyond the end).
std::optional<std::vector<Packet>> packets(std::string_view bytes);

// The same, their tags only.
std::optional<std::vector<int>> packet_tags(std::string_view bytes);

// One or more signature packets and nothing else.
bool holds_only_signatures(std::string_view bytes);

enum class KeyPackets { public_keys, secret_keys, not_keys };
// What a key file's packets are: keys that start with a public key packet and carry no secret
// one, secret keys, or anything else.
KeyPackets key_packets(std::string_view bytes);

}  // namespace tarnwick::signatures
