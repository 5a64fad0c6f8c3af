#pragma once
// OpenPGP's clear-signed messages (RFC 4880, section 7; RFC 9580, section 7), as Fedora's
// CHECKSUM files and many SHA256SUMS come: the text between "-----BEGIN PGP SIGNED MESSAGE-----"
// with its Hash headers and the armoured signature that follows it.
//
// The message is taken apart here rather than by gpg, and its signature is then checked as a
// detached signature over the signed text rebuilt from the lines: the text the list reader is
// given is then byte for byte the one whose signature was checked, and lines that lie before the
// message or after its signature, which gpg would pass over, are named.

#include <string>
#include <string_view>
#include <variant>

#include "signatures/signed_text.h"

namespace tarnwick::signatures {

inline constexpr std::string_view clear_signed_begin = "-----BEGIN PGP SIGNED MESSAGE-----";

struct ClearSignedMessage {
  SignedText signed_text;
  std::string signature;  // the signature's packets, out of their armour
};

struct ClearSignedError {
  std::string message;  // e.g. "the message ends before its signature"
};

// Whether a line of the content, trailing blanks aside, begins a clear-signed message.
bool is_clear_signed(std::string_view content);

// Takes the message apart. Lines before it and after its signature become unsigned lines. Refused:
// no BEGIN line; a header other than "Hash: ..."; a line of the text that begins with "-" but is
// not dash-escaped ("- "); no signature, or one whose armour is damaged or truncated.
std::variant<ClearSignedMessage, ClearSignedError> split_clear_signed(std::string_view content);

}  // namespace tarnwick::signatures
