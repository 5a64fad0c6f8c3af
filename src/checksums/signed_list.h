#pragma once
// A checksum list read with its signature: the list's bytes are read once, its signature is
// checked over exactly those bytes, and then those bytes are parsed, so that what is shown and
// verified is what was checked. The signature is the one the list carries (an OpenPGP
// clear-signed message, a signify message signed with -e), else the first found beside it
// (signatures/finder.h), or the one the caller names. Of a list that carries its signature only
// the text the signature covers is parsed; each line outside it is a bad line, never an entry.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "checksums/checksum_list.h"
#include "checksums/list_reader.h"
#include "hasher/cancel_registry.h"
#include "hasher/job_outcome.h"
#include "platform/os.h"
#include "signatures/openpgp_setup.h"
#include "signatures/signed_text.h"
#include "signatures/verdict.h"

namespace tarnwick::checksums {

// The reason of a bad line outside what the list's own signature covers.
inline constexpr std::string_view not_covered_reason = "not covered by the signature";

struct ListSignatureRequest {
  // The signature to check instead of the one found: a detached signature, or the list itself for
  // the signature it carries.
  std::optional<std::string> signature_path;
  // A key file for this check only (signatures::CheckOptions::key_file).
  std::optional<std::string> key_path;
  std::vector<std::string> pins;  // normalised fingerprints (signatures::normalised_fingerprint)
  signatures::OpenPgpSetup openpgp;
};

// A line of a list that carries its signature, outside what the signature covers.
struct UnsignedListLine {
  std::size_t line = 0;  // 1-based, in the file
  std::string text;      // as a bad line keeps it (bad_line_text)
  bool after = false;    // after the signature (appended), else before the signed text
};

struct ListSignature {
  // A signature or key file that cannot be read is a verdict too (invalid, saying why), as are
  // a missing gpg and a build without checks (unavailable): they never stop the list's reading.
  signatures::SignatureCheck check;
  std::string signature_path;                 // the signature checked: the list itself when it carries it
  std::vector<std::string> other_signatures;  // detached: further signatures beside the list, not checked
  // A carried signature whose message could be taken apart: the lines outside what it covers,
  // the first signatures::max_kept_unsigned_lines of them, and how many there are.
  std::optional<std::vector<UnsignedListLine>> unsigned_lines;
  std::size_t unsigned_line_count = 0;
};

struct SignedList {
  ChecksumList list;
  std::optional<ListSignature> signature;  // nothing: the list has no signature
  // Stands for what the list was parsed from: its path, the signature asked for and its bytes
  // (BLAKE3, in hexadecimal). Two loads with the same one parse to the same list.
  std::string source_digest;
  // The load was asked not to parse bytes it had parsed before (`parsed_before`), and these are
  // they: `list` holds no entries and no bad lines, the earlier load's are the list's.
  bool unchanged = false;
};

using SignedListLoad = std::variant<SignedList, ListReadError, hasher::JobCancelled>;

// A list's signature checked over its bytes, and, for one the list carries, the text it covers:
// what is to be parsed.
struct CheckedListSignature {
  ListSignature signature;
  std::optional<signatures::SignedText> signed_text;
};

// Finds and checks the signature of the list at `path` whose bytes are `content`, as
// load_signed_checksum_list does; nothing when it has none. For a reader that parses the bytes
// as it goes rather than holding the list parsed (tarnwick-cli -c).
std::optional<CheckedListSignature> check_list_signature(platform::Os& os, const std::string& path,
                                                         std::string_view content, const ListSignatureRequest& request);

// Reads the list at `path` as read_list_file does, checks its signature, and parses what the
// signature covers (the whole list for a detached one, or when a carried one cannot be taken
// apart). The token is looked at before each read of the list, before and after the signature
// check and before each line; the check itself is not stopped by it (gpg runs to its end).
// `parsed_before`: the source_digest of an earlier load whose list is still at hand, which need
// not be parsed again when nothing changed.
SignedListLoad load_signed_checksum_list(platform::Os& os, const std::string& path, const ListReadLimits& limits,
                                         const ListSignatureRequest& request, const hasher::CancelToken& token,
                                         const std::string& parsed_before = {});

}  // namespace tarnwick::checksums
