#pragma once
// The command line of tarnwick-cli.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hasher/catalogue.h"
#include "hasher/hash_options.h"

namespace tarnwick::cli {

enum class Mode {
  hash,              // hash the inputs and print the results
  check,             // -c: verify the checksum lists given as inputs
  verify_signature,  // --verify-signature: check the signature of the one input
};

enum class InputKind { files, text };

// What coreutils' check options ask for (-c only). As in sha256sum, the last of --quiet,
// --status and -w counts: each turns the other two off.
struct CheckOptions {
  bool quiet = false;           // --quiet: no line for a file that is OK
  bool status = false;          // --status: nothing printed; the exit status tells
  bool ignore_missing = false;  // --ignore-missing: missing files are neither reported nor failures
  bool strict = false;          // --strict: improperly formatted lines make the exit status 1
  bool warn = false;            // -w: a warning for each improperly formatted line
};

// The signature options of -c and --verify-signature.
struct SignatureOptions {
  std::optional<std::string> signature;  // --signature SIG: the one to check, not the one found
  std::optional<std::string> key;        // --key KEY: a key file for this run only
  std::vector<std::string> pins;         // --fingerprint FPR, normalised (signatures/verdict.h)
  bool require = false;                  // --require-signature
  bool none = false;                     // --no-signature: none is looked for

  bool any_given() const { return signature || key || !pins.empty() || require || none; }
  // Only a good signature lets a list's files be checked.
  bool good_required() const { return require || !pins.empty(); }
};

struct CliOptions {
  Mode mode = Mode::hash;
  hasher::HashOptions algorithms;
  bool algorithms_given = false;  // -a was given
  // An export format code (txt, json, csv, html), or "sums" for checksum-list lines.
  std::string format = "txt";
  bool format_given = false;  // -f was given
  bool tag = false;  // --tag: checksum-list lines in BSD tag form
  bool uppercase = false;
  std::optional<std::string> compare;
  InputKind input_kind = InputKind::files;
  // The paths ("-" is standard input), the lists with -c, the file of --verify-signature, or
  // the one text (whose checksum-list line names it "-", as sha256sum names standard input).
  std::vector<std::string> inputs;
  bool recursive = false;
  CheckOptions check;
  SignatureOptions signature;
  bool show_help = false;
  bool show_version = false;

  // -f sums or --tag: one line per file for one algorithm.
  bool list_lines() const { return format == "sums" || tag; }
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The twelve algorithms the app enables on a fresh installation (the catalogue's enabled_at_first).
hasher::HashOptions default_algorithms();

// The one algorithm of -f sums / --tag output: -a's, or SHA-256 without -a.
hasher::Algorithm list_algorithm(const CliOptions& options);

// Throws UsageError with a message that says what is wrong.
CliOptions parse_cli_options(const std::vector<std::string>& arguments);

std::string usage_text();

}  // namespace tarnwick::cli
