#pragma once
// The signature of one file, checked as a user asks for it: the signature given, else the one
// the file carries, else the first found beside it. A file up to the size of the largest list is
// read once, whole: it may carry its signature, or be a list whose signature lies beside it as a
// list's does (finder.h). A larger one is read as the check goes, never held.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "signatures/openpgp_setup.h"
#include "signatures/problem.h"
#include "signatures/signed_text.h"
#include "signatures/verdict.h"

namespace tarnwick::signatures {

struct FileSignatureRequest {
  std::string path;
  std::optional<std::string> signature_path;  // the signature to check instead of one found
  std::optional<std::string> key_path;        // a key file for this check only (check.h: key_file)
  std::vector<std::string> pins;              // normalised fingerprints
  OpenPgpSetup openpgp;                       // its os reads every file
};

struct FileSignatureCheck {
  SignatureCheck check;
  std::string signature_path;                 // the file itself for the signature it carries
  std::vector<std::string> other_signatures;  // detached: further signatures beside it, not checked
  // A carried signature's text, whenever the file could be taken apart, and the file's bytes its
  // unsigned lines are offsets into.
  std::optional<SignedText> signed_text;
  std::string held;
};

// Nothing when no signature was given, the file carries none and none lies beside it. A problem
// when the file, the key file or the signature file cannot be read ("Failed to open file: ...",
// "Selected path is a directory, not a file", "Signature file is larger than 1 MiB").
std::variant<std::optional<FileSignatureCheck>, Problem> check_file_signature(const FileSignatureRequest& request);

}  // namespace tarnwick::signatures
