/*
 * Turns the command line's arguments into one CliOptions, or throws a UsageError whose text tells
 * the user what to change. Parsing has two stages: a single pass over the arguments converts
 * values and records what was given, then the combination rules run over the finished result, so
 * that the order in which compatible options are written does not matter to them. The flags that
 * say an option was given are kept apart from its value, because a default value alone cannot tell
 * whether the user chose it. The defaults, the algorithm of list lines and the help text also come
 * from here, and share the hasher's catalogue of algorithms.
 */
#include "cli/cli_options.h"

#include <sstream>

#include "checksums/list_algorithms.h"
#include "cli/shell_quoting.h"
#include "export/export_format.h"
#include "signatures/verdict.h"

namespace tarnwick::cli {
namespace {

using hasher::Algorithm;

// Joins the keys in catalogue order with ", ". The separator is chosen by whether anything has
// been written yet, so there is none before the first key or after the last.
std::string known_keys() {
  std::string keys;
  for (const hasher::AlgorithmInfo& row : hasher::catalogue) keys += (keys.empty() ? "" : ", ") + std::string(row.key);
  return keys;
}

// The word "all" counts only as the whole argument, in lower case; inside a comma-separated list
// it is looked up like any other key. A key given twice selects the same algorithm once more and
// changes nothing.
hasher::HashOptions parse_algorithms(const std::string& list) {
  if (list == "all") return hasher::HashOptions::all();
  hasher::HashOptions options;
  std::stringstream items(list);
  std::string key;
  while (std::getline(items, key, ',')) {
    // Empty items are passed over, so "sha256,,md5" selects two algorithms and a trailing comma
    // does no harm.
    if (key.empty()) continue;
    // The spellings of the tags the checksum tools write, which take in our keys and labels too.
    const auto algorithm = checksums::algorithm_from_tag(key);
    if (!algorithm) {
      throw UsageError("unknown algorithm " + quoted_always(key) + " (known: " + known_keys() + ", or all)");
    }
    options.set(*algorithm);
  }
  // Reached with nothing selected when the argument was empty or held only commas, since an
  // unknown key has already thrown. Refusing it here keeps a run from starting with no hash to
  // compute.
  if (options.enabled.none()) throw UsageError("-a needs at least one algorithm key, or all");
  return options;
}

// Checks the name but returns the text as it was given, so whoever writes the output still has to
// turn it into a format. "sums" is tested apart from the export formats, because it stands for
// checksum lines. The names in the message are written by hand and must follow the formats
// accepted here.
std::string parse_format(const std::string& format) {
  if (format != "sums" && !exporting::parse_export_format(format)) {
    throw UsageError("unknown format " + quoted_always(format) + " (known: txt, json, csv, html, sums)");
  }
  return format;
}

// Pins are stored in normalised form, which is the form the signature check expects, so a
// fingerprint typed with spaces needs no further treatment later.
std::string parse_fingerprint(const std::string& text) {
  std::optional<std::string> fingerprint = signatures::normalised_fingerprint(text);
  if (!fingerprint) {
    throw UsageError("--fingerprint takes an OpenPGP fingerprint (40 or 64 hexadecimal digits, spaces allowed) "
                     "or a minisign or signify key id (16), not " + quoted_always(text));
  }
  // The move is written out because the string lives inside the optional: returning *fingerprint
  // alone would copy it.
  return std::move(*fingerprint);
}

// A file the option names: standard input is the list's, or no file at all.
std::string named_file(const std::string& option, const std::string& value) {
  if (value == "-") throw UsageError(option + " takes a file, not standard input (-)");
  return value;
}

// For options where a second value would silently replace the first. The presence of a value is
// what counts, so repeating the option with the same FILE is refused too. The target is left as it
// was when either check throws.
void set_once(std::optional<std::string>& target, const std::string& option, const std::string& value) {
  if (target) throw UsageError(option + " takes one FILE; give it once");
  target = named_file(option, value);
}

// The signature options: each with -c or --verify-signature, and none without effect.
void check_signature_options(const CliOptions& options) {
  const SignatureOptions& signature = options.signature;
  // The mode is final by now, so "--key K -c LIST" passes although --key came before -c; only a
  // command line with neither -c nor --verify-signature ends here.
  if (options.mode == Mode::hash) {
    if (signature.any_given()) {
      throw UsageError("--signature, --key, --fingerprint, --require-signature and --no-signature go with -c or "
                       "--verify-signature");
    }
    return;
  }
  // Tested before the split by mode, so it holds for -c and --verify-signature alike: asking to
  // look for no signature contradicts naming one, its key or its signer, or requiring it.
  if (signature.none && (signature.signature || signature.key || !signature.pins.empty() || signature.require)) {
    throw UsageError("--no-signature cannot be combined with --signature, --key, --fingerprint or --require-signature");
  }
  if (options.mode == Mode::verify_signature) {
    if (signature.require || signature.none) {
      throw UsageError("--require-signature and --no-signature go with -c (--verify-signature always wants a good "
                       "signature)");
    }
    return;
  }
  // Only -c gets this far. One signature cannot belong to two lists, whereas a key or a
  // fingerprint may serve several, so those are not limited. An empty list of inputs passes here
  // and is refused by the caller.
  if (signature.signature && options.inputs.size() > 1) {
    throw UsageError("--signature is the signature of one list: give one LIST with it");
  }
}

// The rules that concern several options at once: a combination that would leave an option
// without effect is refused rather than run.
void check_combination(const CliOptions& options) {
  // Help and version need no FILE, so they skip the rules that would ask for one. Errors found
  // while reading the arguments still come first: "--help --nonsense" throws before this point.
  if (options.show_help || options.show_version) return;
  check_signature_options(options);
  if (options.mode == Mode::verify_signature) {
    const CheckOptions& check = options.check;
    // The test is on algorithms_given, not on the algorithms, because the default selection is
    // filled in even when -a was not used.
    if (options.algorithms_given || options.format_given || options.tag || options.uppercase || options.compare ||
        options.recursive || options.input_kind == InputKind::text || check.quiet || check.status ||
        check.ignore_missing || check.strict || check.warn) {
      throw UsageError("--verify-signature checks a signature only: it takes none of -a, -f, --tag, --uppercase, "
                       "--compare, --text, -r and the options of -c");
    }
    // FILE itself has been put into the inputs by now, so one is the expected size and
    // "--verify-signature a b" arrives with two.
    if (options.inputs.size() != 1) throw UsageError("--verify-signature checks one FILE: give no other");
    return;
  }
  // An empty text is still an input: --text "" stores one empty string and passes.
  if (options.inputs.empty()) {
    throw UsageError(options.mode == Mode::check ? "-c needs a checksum list (or - for standard input)"
                                                 : "nothing to hash: give a FILE, - for standard input, or --text TEXT");
  }
  // -a is missing from these tests on purpose: with -c it limits the lines to the algorithms
  // given. The return keeps the rules below to plain hashing.
  if (options.mode == Mode::check) {
    if (options.input_kind == InputKind::text) throw UsageError("-c reads lists from files, not --text");
    if (options.recursive || options.compare || options.tag || options.format_given || options.uppercase) {
      throw UsageError("-c cannot be combined with -r, --compare, -f, --tag or --uppercase");
    }
    return;
  }
  if (options.check.quiet || options.check.status || options.check.ignore_missing || options.check.strict ||
      options.check.warn) {
    throw UsageError("--quiet, --status, --ignore-missing, --strict and -w go with -c");
  }
  // Refused for -f sums as well, although both write one line per file, since the two would
  // disagree about the form of that line.
  if (options.tag && options.format_given) {
    throw UsageError("give --tag (BSD lines) or -f FORMAT, not both");
  }
  if (options.input_kind == InputKind::text && options.recursive) throw UsageError("-r walks folders, not --text");
  if (options.list_lines()) {
    // Without -a the default selection holds several algorithms, and list_algorithm then settles
    // on SHA-256, so the count matters only when -a was given. "-a sha256,md5" is refused, while
    // "-a sha256,sha256" counts as one.
    if (options.algorithms_given && options.algorithms.enabled.count() != 1) {
      throw UsageError("-f sums and --tag write one algorithm: give one key with -a");
    }
    if (options.compare) throw UsageError("--compare goes with the export formats, not -f sums or --tag");
    return;
  }
  // What remains is the export formats, which take a single input. -r is refused even with one
  // folder, as the walk may find several files.
  if (options.inputs.size() > 1 || options.recursive) {
    throw UsageError("several files and -r need -f sums or --tag (one line per file)");
  }
}

}  // namespace

// Sets each algorithm explicitly on or off from its catalogue row, so a change to the first
// selection is made in the catalogue. The list of exceptions in the help of -a is plain text and
// has to be changed with it.
hasher::HashOptions default_algorithms() {
  hasher::HashOptions options;
  for (const hasher::AlgorithmInfo& row : hasher::catalogue) options.set(row.algorithm, row.enabled_at_first);
  return options;
}

// The algorithm for -f sums and --tag. check_combination has made sure that a selection given with
// them holds exactly one, so the first enabled row is that one and catalogue order does not decide
// anything. For other options it would return the first of several.
hasher::Algorithm list_algorithm(const CliOptions& options) {
  if (!options.algorithms_given) return Algorithm::sha256;
  for (const hasher::AlgorithmInfo& row : hasher::catalogue) {
    if (options.algorithms.is_enabled(row.algorithm)) return row.algorithm;
  }
  // Falls back to the default when nothing is enabled, a selection parse_algorithms does not let
  // through.
  return Algorithm::sha256;
}

// Reads the arguments from left to right, then applies the rules on combinations. The arguments
// are expected without the program's name, since the first element is already treated as an option
// or an input.
CliOptions parse_cli_options(const std::vector<std::string>& arguments) {
  CliOptions options;
  options.algorithms = default_algorithms();
  bool only_inputs = false;
  std::optional<std::string> verified;  // --verify-signature's FILE
  // Catches a FILE that follows --text; the branch of --text catches one that came before it. Both
  // are needed because either order can occur.
  const auto add_input = [&](const std::string& value) {
    if (options.input_kind == InputKind::text) throw UsageError("give FILEs or --text TEXT, not both");
    options.inputs.push_back(value);
  };

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Takes the next argument as the option's value and moves the loop past it, so it must be
    // called exactly once per option. The value is taken as it stands, even with a leading dash:
    // "--compare --tag" compares with the text "--tag". The reference `argument` still names the
    // option afterwards, which the error messages rely on.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw UsageError(quoted_name(argument) + " needs a value");
      return arguments[++i];
    };
    // A lone "-" is an input, not an option, and so is an empty argument. After "--" this test
    // comes first for whatever follows, so "-- -c" gives a file named "-c".
    if (only_inputs || argument == "-" || argument.empty() || argument[0] != '-') {
      add_input(argument);
    } else if (argument == "--") {
      only_inputs = true;
    } else if (argument == "-h" || argument == "--help") {
      options.show_help = true;
    } else if (argument == "--version") {
      options.show_version = true;
    } else if (argument == "-a" || argument == "--algorithms") {
      // A later -a replaces the earlier selection, and the defaults with it, instead of adding to
      // it: "-a md5 -a sha1" leaves sha1.
      options.algorithms = parse_algorithms(value());
      options.algorithms_given = true;
    } else if (argument == "-f" || argument == "--format") {
      options.format = parse_format(value());
      options.format_given = true;
    } else if (argument == "--tag") {
      options.tag = true;
    } else if (argument == "--uppercase") {
      options.uppercase = true;
    } else if (argument == "--compare") {
      options.compare = value();
    } else if (argument == "--text") {
      if (options.input_kind == InputKind::text) throw UsageError("--text takes one TEXT; give it once");
      if (!options.inputs.empty()) throw UsageError("give FILEs or --text TEXT, not both");
      options.input_kind = InputKind::text;
      // The text itself becomes the sole input; input_kind is what tells later code that it is not
      // a path.
      options.inputs = {value()};
    } else if (argument == "-r" || argument == "--recursive") {
      options.recursive = true;
    } else if (argument == "-c" || argument == "--check") {
      // Paired with the test under --verify-signature, so the two modes exclude each other
      // whichever comes first. Repeating -c is harmless.
      if (verified) throw UsageError("give -c or --verify-signature, not both");
      options.mode = Mode::check;
    } else if (argument == "--verify-signature") {
      if (options.mode == Mode::check) throw UsageError("give -c or --verify-signature, not both");
      // FILE is held apart from the inputs until the loop ends, so it does not pass through
      // add_input or count as an earlier FILE for --text; check_combination refuses that mix with
      // its own message.
      set_once(verified, argument, value());
      options.mode = Mode::verify_signature;
    } else if (argument == "--signature") {
      set_once(options.signature.signature, argument, value());
    } else if (argument == "--key") {
      set_once(options.signature.key, argument, value());
    } else if (argument == "--fingerprint") {
      options.signature.pins.push_back(parse_fingerprint(value()));
    } else if (argument == "--require-signature") {
      options.signature.require = true;
    } else if (argument == "--no-signature") {
      options.signature.none = true;
    } else if (argument == "--quiet") {
      options.check.quiet = true;
      // --quiet, --status and -w each clear the other two, which makes the last one count:
      // "--status -w" ends with warn alone. --ignore-missing and --strict stay outside this group
      // and combine with any of them.
      options.check.status = options.check.warn = false;
    } else if (argument == "--status") {
      options.check.status = true;
      options.check.quiet = options.check.warn = false;
    } else if (argument == "--ignore-missing") {
      options.check.ignore_missing = true;
    } else if (argument == "--strict") {
      options.check.strict = true;
    } else if (argument == "-w" || argument == "--warn") {
      options.check.warn = true;
      options.check.quiet = options.check.status = false;
    } else {
      // Options are compared as whole words, so joined forms such as "--format=csv" or "-rc" end
      // here too.
      throw UsageError("unknown option " + quoted_name(argument));
    }
  }
  if (verified) {
    // FILE goes first: another input is refused with it.
    options.inputs.insert(options.inputs.begin(), *verified);
  }
  // Runs after the loop because a rule may depend on an option that comes later, and after FILE
  // has joined the inputs because the rules count them.
  check_combination(options);
  return options;
}

// Adjacent literals merge into one before known_keys() is added, so the list of keys follows the
// catalogue by itself. The remaining text is fixed: option names, defaults, formats and exit
// statuses must be kept in step with the parser and the rules above by hand.
std::string usage_text() {
  // The usage lines follow GNU's "or:" form, which help2man turns into the manual's synopsis.
  return "Usage: tarnwick-cli [-a KEYS|all] [-f FORMAT] [--uppercase] [--compare HASH] (FILE | - | --text TEXT)\n"
         "  or:  tarnwick-cli [-a KEY] (-f sums | --tag) ([-r] FILE... | --text TEXT)\n"
         "  or:  tarnwick-cli -c [--quiet] [--status] [--ignore-missing] [--strict] [-w] [-a KEYS] [--signature SIG] [--key KEY] [--fingerprint FPR]... [--require-signature | --no-signature] LIST...\n"
         "  or:  tarnwick-cli --verify-signature FILE [--signature SIG] [--key KEY] [--fingerprint FPR]...\n"
         "\n"
         "Computes hashes and checksums of files, of standard input or of a text, writes checksum\n"
         "lists, and verifies them and their signatures.\n"
         "\n"
         "  -a, --algorithms KEYS  comma-separated algorithm keys, or all; default: the twelve\n"
         "                         the app enables at first (all but sha3256, sha3512, crc1,\n"
         "                         crc8, crc16, crc24 and xxh364); with --compare alone, the\n"
         "                         algorithms whose hashes have the length of HASH; keys take\n"
         "                         any letter case and the usual spellings (SHA-256, sha3-512,\n"
         "                         BLAKE2b-512, blake2b, blake2s, xxh3, XXH3-64, crc-32...)\n"
         "  -f, --format FORMAT    output as txt (default), json, csv or html; or sums: one\n"
         "                         'HASH  NAME' line per file, as sha256sum writes them\n"
         "      --tag              one 'ALGO (NAME) = HASH' line per file, as sha256sum --tag\n"
         "                         (-f sums and --tag use the one -a key, default sha256; --tag\n"
         "                         takes no -f)\n"
         "  -r, --recursive        with -f sums or --tag, every file under the folders given; a\n"
         "                         folder that cannot be read fails the list (status 1), which\n"
         "                         still has the rest\n"
         "      --uppercase        write hashes in upper case\n"
         "      --compare HASH     exit with 1 unless a result equals HASH (0x, spaces, colons\n"
         "                         and letter case are ignored). HASH may be a checksum line\n"
         "                         or a sidecar's content ('HASH  NAME', 'SHA256 (NAME) = HASH'):\n"
         "                         a tag leaves only its algorithm to compare, and a NAME that\n"
         "                         is not FILE's name is refused with 1 (for standard input\n"
         "                         and --text, which have no name, the hash alone counts)\n"
         "      --text TEXT        hash the UTF-8 bytes of TEXT; with -f sums or --tag, its line\n"
         "                         is named -, as printf %s TEXT | sha256sum writes it\n"
         "  -                      hash standard input (or read a list from it, with -c)\n"
         "  -c, --check            verify the files named in checksum lists: GNU and BSD lines,\n"
         "                         OpenSSL, SFV, digest-only sidecars, PGP-signed lists; -a\n"
         "                         limits the lines to those algorithms. Names are relative to\n"
         "                         the list's folder, or to the working directory for a list\n"
         "                         that is no file in a folder (-, /dev/stdin, /dev/fd/N, a\n"
         "                         pipe, a FIFO). The list's signature is checked before any\n"
         "                         file: the one the list carries (clear-signed, signify -e),\n"
         "                         else LIST.gpg, .asc, .sig, .sign or .minisig beside it\n"
         "      --quiet            with -c, print nothing for files that are OK\n"
         "      --status           with -c, print nothing; the exit status tells\n"
         "      --ignore-missing   with -c, neither fail nor report missing files\n"
         "      --strict           with -c, fail on improperly formatted lines, and on lines that\n"
         "                         the list's own signature does not cover\n"
         "  -w, --warn             with -c, warn about each improperly formatted line, and each\n"
         "                         line the list's own signature does not cover (as in sha256sum,\n"
         "                         the last of --quiet, --status and -w counts)\n"         "      --signature SIG    with -c, check this signature of the one LIST instead of the\n"
         "                         one found: a detached OpenPGP, minisign or signify signature,\n"
         "                         or LIST itself for the one it carries; and the signature of\n"
         "                         FILE with --verify-signature\n"
         "      --key KEY          check with this key file, for this run only: OpenPGP public\n"
         "                         keys (then the keyring is not used; it is never changed), or\n"
         "                         the minisign or signify public key (.pub), without which\n"
         "                         their signatures have no key\n"
         "      --fingerprint FPR  only a good signature by this key counts: an OpenPGP\n"
         "                         fingerprint (40 or 64 hexadecimal digits, spaces allowed), or\n"
         "                         a minisign or signify key id (16); may be repeated; with -c,\n"
         "                         a list without such a signature is not checked (status 1)\n"
         "      --require-signature\n"
         "                         with -c, check no file of a list without a good signature:\n"
         "                         no result lines, status 1\n"
         "      --no-signature     with -c, look for no signature\n"
         "      --verify-signature FILE\n"
         "                         check a signature of FILE: the one given with --signature,\n"
         "                         the one FILE carries, else FILE.sig, .asc, .gpg or .minisig\n"
         "                         beside it; status 0 when it is good, 1 when not\n"
         "  -h, --help             show this help\n"
         "      --version          show the version\n"
         "\n"
         "Signatures: one line on stderr tells the verdict of each: 'good signature by OpenPGP key\n"
         "FINGERPRINT' (or a minisign or signify key id), 'BAD signature' (the list or file is not\n"
         "the one signed), 'unknown key' (neither in the keyring nor given with --key), a key\n"
         "revoked or expired, an expired, unusable or unreadable signature, a build that cannot\n"
         "check them. With -c, a BAD signature or one by a revoked key makes the status 1 (the\n"
         "files are still checked); any other leaves the status to the files, unless the options\n"
         "--require-signature or --fingerprint are given: then anything but a good signature\n"
         "makes it 1, and no file of that list is checked. --status prints only the verdicts that\n"
         "fail. A list with a signature is read whole before any file is checked, and at most\n"
         "64 MiB of it: the signature of a larger one cannot be checked. OpenPGP keys are those\n"
         "of the GnuPG keyring ($GNUPGHOME, else ~/.gnupg), read from a private copy; no key is\n"
         "ever fetched.\n"
         "\n"
         "Algorithm keys: " + known_keys() + "\n"
         "\n"
         "Exit status: 0 done (matched, all verified, a good signature); 1 no result matched the\n"
         "hash of --compare or its line is for another file, or a file failed, was missing or\n"
         "unreadable (-c, -f sums, --tag), or a list of -c could not be used (missing, a folder,\n"
         "no valid line), as sha256sum -c says, or its signature failed it (see Signatures), or\n"
         "the signature of --verify-signature is not good, or the results could not be written\n"
         "('tarnwick-cli: write error: ...'); 2 bad usage or an error. Ctrl-C or SIGTERM end it\n"
         "at once, also while it waits for input, by that signal: a shell's status is then 130\n"
         "or 143.\n";
}

}  // namespace tarnwick::cli
