#pragma once
// Where a signature of a list or of a file is published: beside it, under its name and the
// signature's extension. Lists are signed as Ubuntu (SHA256SUMS.gpg), Debian (SHA256SUMS.sign),
// Linux Mint (sha256sum.txt.gpg) and release pages (.asc, .sig, .minisig) sign them, or carry
// their signature (check.h: carries_signature); images as Arch and Tails sign them (.sig).

#include <string>
#include <string_view>
#include <vector>

#include "platform/os.h"

namespace tarnwick::signatures {

enum class SignedKind { list, file };

// The paths a signature of `path` may have, in the order they are looked for: for a list L,
// L.gpg, L.asc, L.sig, L.sign, L.minisig; for a file F, F.sig, F.asc, F.gpg, F.minisig.
std::vector<std::string> signature_candidates(std::string_view path, SignedKind kind);

// The candidates that are regular files no larger than a signature can be (symbolic links
// followed), through the seam, in the same order.
std::vector<std::string> find_signature_files(platform::Os& os, std::string_view path, SignedKind kind);

}  // namespace tarnwick::signatures
