#pragma once
// tarnwick-cli -c: a list's signature, checked before any of its files.
//
// A list with a signature to check is read whole first, at most max_list_bytes of it: its
// signature is checked over those bytes, and then the same bytes, or the text a signature the
// list carries covers, are verified as they are read. No list's lines are held parsed: what is
// held is its bytes, and the window of lines being verified. A list has a signature to check
// when one is given (--signature), when a good one is required (--require-signature,
// --fingerprint), when a signature lies beside it (LIST.gpg, .asc...), or when a line before its
// first entry begins a signature it carries (a clear-signed message; signify's signature as its
// first line). A list without one is verified as it is read, whatever its length, and a pipe's
// lines as they come: only its lines up to the first entry are read ahead.

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "checksums/list_stream.h"
#include "checksums/signed_list.h"
#include "cli/cli_options.h"
#include "hasher/cancel_registry.h"
#include "hasher/job_outcome.h"
#include "platform/os.h"

namespace tarnwick::cli {

// What is said of a list's signature, and what follows from it.
struct ListSignatureReport {
  // The line for standard error (with its "\n"), when there is one to say; `fails` too when it
  // says why the list fails.
  std::optional<std::string> message;
  bool fails = false;    // the list's status is 1, whatever its files say
  bool stop = false;     // no good signature where one is required: none of its files is checked
  bool checked = false;  // the list's signature was looked at: its own armour needs no other word
  // The lines outside what a carried signature covers: the first kept ones, and how many.
  std::vector<checksums::UnsignedListLine> unsigned_lines;
  std::size_t unsigned_line_count = 0;
};

struct ListSignatureStep {
  checksums::ListStream lines;  // what to verify: the list, or the text its signature covers
  ListSignatureReport report;
};

using ListSignatureOutcome = std::variant<ListSignatureStep, checksums::ListReadError, hasher::JobCancelled>;

// Checks the signature of the list at `path` opened as `list` (`shown`: its name as the messages
// quote it), as the options ask. The list's reads wait for a pipe's writer and end at the token;
// a read that fails is the list's ListReadError.
ListSignatureOutcome check_signature_first(checksums::ListStream list, const std::string& path, const std::string& shown,
                                           const SignatureOptions& options, const hasher::CancelToken& token);

}  // namespace tarnwick::cli
