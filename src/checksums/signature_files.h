#pragma once
// Detached signatures of checksum lists ("SHA256SUMS.gpg", "SHA256SUMS.asc", "SHA256SUMS.sig"...)
// lie beside the lists they sign. A signature opened as a list is told apart and refused with a
// pointer to the list; a clear-signed list, or one that signify signed with the list embedded,
// stays a list.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "failures/failure.h"

namespace tarnwick::checksums {

// The extensions detached signatures are published with: gpg's binary (".gpg", ".sig", ".sign")
// and armoured (".asc") forms, signify's ".sig" and minisign's ".minisig".
inline constexpr std::array<std::string_view, 5> signature_extensions{".gpg", ".asc", ".sig", ".sign", ".minisig"};

// The file name a signature's path says it signs: "SHA256SUMS" for "/srv/SHA256SUMS.gpg" (the
// extension in any letter case); nothing when the name ends in none of the extensions or is only
// the extension.
std::optional<std::string> signed_file_name(std::string_view path);

// Whether the bytes are a detached signature and nothing else: OpenPGP signature packets
// (RFC 4880, section 4.2, either header format, version 3 to 6) filling them exactly; an
// armoured "-----BEGIN PGP SIGNATURE-----" block (section 6.2) with only blank lines around it;
// or the lines minisign and signify write, "untrusted comment: ..." and a base64 line, for
// minisign followed by "trusted comment: ..." and another, with nothing after them but blank
// lines (a signify signature followed by the list is the list, signed).
bool is_detached_signature(std::string_view content);

// "This is a signature of NAME; open the list itself" (list_is_signature) for a file that is a
// detached signature by both its name and its content; nothing otherwise.
std::optional<failures::Failure> signature_refusal(std::string_view path, std::string_view content);

}  // namespace tarnwick::checksums
