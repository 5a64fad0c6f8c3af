/*
 * Checks how command-line arguments become CliOptions and how a pasted hash is read for
 * comparison. parse_cli_options takes the arguments without a program name and either returns the
 * options or throws UsageError, so the tests read fields in the first case and the start of the
 * message in the second. For comparison, read_compare_text returns either a target with digest,
 * candidate algorithms and optional name, or a string with the reason for refusal. Most tests walk
 * a table of rows, and no test depends on another having run.
 */
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include "cli/compare.h"

namespace tarnwick::cli {
namespace {

using hasher::Algorithm;

TEST(CliOptions, DefaultsToTheTwelveAlgorithmsTheAppStartsWith) {
  const CliOptions options = parse_cli_options({"file.iso"});
  EXPECT_EQ(options.algorithms.enabled.count(), 12u);
  // The count alone would not show which algorithms are on. These seven and the twelve enabled
  // ones make up the 19 that -a all selects.
  for (Algorithm off : {Algorithm::sha3_256, Algorithm::sha3_512, Algorithm::crc1, Algorithm::crc8, Algorithm::crc16,
                        Algorithm::crc24, Algorithm::xxh3_64}) {
    EXPECT_FALSE(options.algorithms.is_enabled(off)) << hasher::info(off).key;
  }
  EXPECT_EQ(options.mode, Mode::hash);
  EXPECT_EQ(options.input_kind, InputKind::files);
  EXPECT_EQ(options.inputs, std::vector<std::string>{"file.iso"});
  EXPECT_EQ(options.format, "txt");
  EXPECT_FALSE(options.uppercase);
}

// The usage text names the algorithms left off without -a; they are the catalogue's.
TEST(CliOptions, UsageNamesTheAlgorithmsTheCatalogueLeavesOff) {
  std::vector<std::string_view> off;
  for (const hasher::AlgorithmInfo& row : hasher::catalogue) {
    if (!row.enabled_at_first) off.push_back(row.key);
  }
  // The joining below needs at least two keys to produce a sentence with "and" in it.
  ASSERT_GE(off.size(), 2u);
  std::string sentence = "all but ";
  for (std::size_t i = 0; i < off.size(); ++i) {
    // For three keys a, b and c, the separators are nothing at 0, a comma at 1 and " and " at 2,
    // which gives "all but a, b and c".
    sentence += i == 0 ? "" : i + 1 == off.size() ? " and " : ", ";
    sentence += off[i];
  }
  // The text as one line: its wrapping and indentation folded into single spaces.
  std::string usage;
  for (const char c : usage_text()) {
    const bool blank = c == ' ' || c == '\n';
    // A blank is added only after a character that is not a blank, so leading blanks vanish and a
    // line break with its indentation becomes one space: "x\n    y" turns into "x y".
    if (!blank || (!usage.empty() && usage.back() != ' ')) usage += blank ? ' ' : c;
  }
  // The sentence is searched for as one piece, so the usage text must name the keys in the
  // catalogue's order.
  EXPECT_NE(usage.find("default: the twelve the app enables at first (" + sentence + ")"), std::string::npos)
      << usage;
  // Ties the word "twelve" in the text to the catalogue: changing which algorithms start enabled
  // means changing the usage text too.
  EXPECT_EQ(hasher::algorithm_count - off.size(), 12u);
}

TEST(CliOptions, ReadsEveryOption) {
  const CliOptions options =
      parse_cli_options({"-a", "sha256,crc32", "-f", "json", "--uppercase", "--compare", "0xAB", "--text", "héllo"});
  // The keys given with -a replace the default set; if they were added to it, the count would be
  // above 2.
  EXPECT_EQ(options.algorithms.enabled.count(), 2u);
  EXPECT_TRUE(options.algorithms.is_enabled(Algorithm::sha256));
  EXPECT_TRUE(options.algorithms.is_enabled(Algorithm::crc32));
  EXPECT_EQ(options.format, "json");
  EXPECT_TRUE(options.uppercase);
  // The parser keeps the hash as typed, prefix and case included; normalising is tested separately
  // below.
  EXPECT_EQ(options.compare, "0xAB");
  EXPECT_EQ(options.input_kind, InputKind::text);
  EXPECT_EQ(options.inputs, std::vector<std::string>{"héllo"});

  // A lone - is an input, not an option, and after -- even a name that starts with a dash is one.
  // --help and --version are accepted without any input, although an empty argument list is
  // refused.
  EXPECT_EQ(parse_cli_options({"-a", "all", "-"}).algorithms.enabled.count(), 19u);
  EXPECT_EQ(parse_cli_options({"-"}).inputs, std::vector<std::string>{"-"});
  EXPECT_EQ(parse_cli_options({"--", "-odd-name"}).inputs, std::vector<std::string>{"-odd-name"});
  EXPECT_TRUE(parse_cli_options({"--help"}).show_help);
  EXPECT_TRUE(parse_cli_options({"--version"}).show_version);
}

TEST(CliOptions, AlgorithmKeysTakeTheUsualSpellings) {
  struct Case {
    const char* spelling;
    Algorithm algorithm;
  };
  // Case, dashes and underscores do not matter, sha2- may stand before a length, and blake2b,
  // blake2s and xxh3 work without their length. The folding has limits: the refusals further down
  // include sha-3 and blake2b-256.
  const Case cases[] = {
      {"sha3-256", Algorithm::sha3_256}, {"SHA256", Algorithm::sha256}, {"sha-256", Algorithm::sha256},
      {"Sha_256", Algorithm::sha256}, {"sha2-384", Algorithm::sha384}, {"SHA3_512", Algorithm::sha3_512},
      {"SHA-1", Algorithm::sha1}, {"MD4", Algorithm::md4}, {"RIPEMD-160", Algorithm::ripemd160},
      {"BLAKE2b-512", Algorithm::blake2b_512}, {"BLAKE2s-256", Algorithm::blake2s_256}, {"BLAKE3", Algorithm::blake3},
      {"XXH3-64", Algorithm::xxh3_64}, {"CRC32", Algorithm::crc32}, {"CRC-16", Algorithm::crc16},
      {"blake2b", Algorithm::blake2b_512}, {"blake2s", Algorithm::blake2s_256}, {"xxh3", Algorithm::xxh3_64},
      {"crc-32", Algorithm::crc32}, {"crc32", Algorithm::crc32},
  };
  for (const Case& c : cases) {
    // Each spelling is tried both when hashing and with -c, so the two modes cannot drift apart in
    // what they accept.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"-a", c.spelling, "f"},
                                                      std::vector<std::string>{"-c", "-a", c.spelling, "list"}}) {
      const CliOptions options = parse_cli_options(arguments);
      // A count of one rules out a spelling that also switches on a similar algorithm, such as
      // SHA3-256 beside SHA-256.
      EXPECT_EQ(options.algorithms.enabled.count(), 1u) << c.spelling;
      EXPECT_TRUE(options.algorithms.is_enabled(c.algorithm)) << c.spelling;
    }
  }
  // Each canonical key reads as itself, and spellings mix in a list.
  for (const hasher::AlgorithmInfo& row : hasher::catalogue) {
    // The label is tried as well as the key, so a new catalogue row must have a label that -a can
    // read back to the same algorithm.
    for (const std::string_view spelling : {row.key, row.label}) {
      const CliOptions options = parse_cli_options({"-a", std::string(spelling), "f"});
      EXPECT_EQ(options.algorithms.enabled.count(), 1u) << spelling;
      EXPECT_TRUE(options.algorithms.is_enabled(row.algorithm)) << spelling;
    }
  }
  // Here xxh364 has no separator at all and still means the same algorithm as XXH3-64.
  const CliOptions mixed = parse_cli_options({"-a", "SHA-256,blake2b,xxh364", "f"});
  EXPECT_EQ(mixed.algorithms.enabled.count(), 3u);
  EXPECT_TRUE(mixed.algorithms.is_enabled(Algorithm::blake2b_512));
  EXPECT_TRUE(mixed.algorithms.is_enabled(Algorithm::xxh3_64));
}

TEST(CliOptions, ReadsTheChecksumListForms) {
  // The - before -- is kept as an input, and -b after it is a file name rather than an option. The
  // inputs keep their order.
  const CliOptions sums = parse_cli_options({"-f", "sums", "-r", "a", "-", "--", "-b"});
  EXPECT_TRUE(sums.list_lines());
  EXPECT_TRUE(sums.recursive);
  EXPECT_EQ(sums.inputs, (std::vector<std::string>{"a", "-", "-b"}));
  // List lines hold one algorithm, so without -a the choice is SHA-256 and not the twelve
  // defaults; a single key given with -a takes its place.
  EXPECT_EQ(list_algorithm(sums), Algorithm::sha256);
  EXPECT_EQ(list_algorithm(parse_cli_options({"--tag", "-a", "blake3", "a", "b"})), Algorithm::blake3);

  const CliOptions check =
      parse_cli_options({"-c", "--quiet", "--ignore-missing", "--strict", "SHA256SUMS", "x.md5"});
  EXPECT_EQ(check.mode, Mode::check);
  EXPECT_TRUE(check.check.quiet && check.check.ignore_missing && check.check.strict);
  EXPECT_EQ(check.inputs, (std::vector<std::string>{"SHA256SUMS", "x.md5"}));
  // This flag separates a chosen set from the default one, which the enabled algorithms alone do
  // not reveal.
  EXPECT_FALSE(check.algorithms_given);
  EXPECT_TRUE(parse_cli_options({"--check", "-a", "sha1", "-"}).algorithms_given);
}

// As in sha256sum, whose scripts pass them together: the last of --quiet, --status and -w counts.
TEST(CliOptions, TheLastOfQuietStatusAndWarnCounts) {
  struct Case {
    std::vector<std::string> options;
    bool quiet, status, warn;
  };
  // The last row shows that --strict is outside the group: it follows --status without clearing
  // it.
  const Case cases[] = {
      {{"--quiet", "--status"}, false, true, false},  {{"--status", "--quiet"}, true, false, false},
      {{"--status", "-w"}, false, false, true},       {{"-w", "--status"}, false, true, false},
      {{"--quiet", "--warn"}, false, false, true},    {{"-w", "--quiet"}, true, false, false},
      {{"--status", "--strict"}, false, true, false},
  };
  for (const Case& c : cases) {
    // Both ends are needed: without -c these options are refused, and -c without a list is refused
    // too.
    std::vector<std::string> arguments{"-c"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("SHA256SUMS");
    const CheckOptions check = parse_cli_options(arguments).check;
    // PrintToString is needed because a vector of strings has no stream operator of its own.
    EXPECT_EQ(check.quiet, c.quiet) << ::testing::PrintToString(c.options);
    EXPECT_EQ(check.status, c.status) << ::testing::PrintToString(c.options);
    EXPECT_EQ(check.warn, c.warn) << ::testing::PrintToString(c.options);
  }
}

TEST(CliOptions, ATextMakesAChecksumLineNamedAsStandardInput) {
  // -f sums and --tag are two ways to ask for list lines, and --text may stand before or after
  // them. The first row gives no -a, so the twelve defaults must not count as several algorithms.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--text", "abc", "-f", "sums"},
                                                    std::vector<std::string>{"--tag", "-a", "md5", "--text", "abc"}}) {
    const CliOptions options = parse_cli_options(arguments);
    EXPECT_TRUE(options.list_lines());
    EXPECT_EQ(options.input_kind, InputKind::text);
    EXPECT_EQ(options.inputs, std::vector<std::string>{"abc"});
  }
}

TEST(CliOptions, ReadsTheSignatureOptions) {
  const std::string fingerprint = "0123456789ABCDEF0123456789ABCDEF01234567";
  const CliOptions check = parse_cli_options({"-c", "--signature", "S.asc", "--key", "k.pub", "--fingerprint",
                                              "0123 4567 89ab cdef 0123  4567 89AB CDEF 0123 4567", "--fingerprint",
                                              "3a1d5f00c0ffee01", "--require-signature", "SUMS"});
  EXPECT_EQ(check.mode, Mode::check);
  EXPECT_EQ(check.signature.signature, "S.asc");
  EXPECT_EQ(check.signature.key, "k.pub");
  // Pins are stored without blanks and in upper case, in the order given. The first is typed in
  // groups with mixed case and a double blank, yet ends up as the 40 digits of fingerprint; the
  // second shows that 16 digits are accepted too. Unlike --key, the option may be repeated.
  EXPECT_EQ(check.signature.pins, (std::vector<std::string>{fingerprint, "3A1D5F00C0FFEE01"}));
  EXPECT_TRUE(check.signature.require && check.signature.good_required());
  EXPECT_EQ(check.inputs, std::vector<std::string>{"SUMS"});
  // A pinned key alone requires a good signature; a plain -c requires none.
  EXPECT_TRUE(parse_cli_options({"-c", "--fingerprint", fingerprint, "SUMS"}).signature.good_required());
  EXPECT_FALSE(parse_cli_options({"-c", "SUMS"}).signature.good_required());
  EXPECT_TRUE(parse_cli_options({"-c", "--no-signature", "a", "b"}).signature.none);

  // --verify-signature takes the file as its own value, and the parser puts it in inputs like a
  // plain FILE. An option given before it still applies.
  const CliOptions verify = parse_cli_options({"--key", "k.asc", "--verify-signature", "ubuntu.iso"});
  EXPECT_EQ(verify.mode, Mode::verify_signature);
  EXPECT_EQ(verify.inputs, std::vector<std::string>{"ubuntu.iso"});
  EXPECT_EQ(verify.signature.key, "k.asc");
}

TEST(CliOptions, RejectsWhatItCannotRun) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // Many rows come in pairs that swap the order of two options, because a conflict must be found
  // whichever comes first. Values equal to a default still count as given: -f txt is refused with
  // -c and with --tag. Formats are matched by case, unlike algorithm keys, so JSON is unknown. The
  // two bad fingerprints fail for different reasons: abcd is hexadecimal but too short, and 40
  // times g has the right length but is not hexadecimal.
  const Case cases[] = {
      {{}, "nothing to hash: give a FILE, - for standard input, or --text TEXT"},
      {{"a", "b"}, "several files and -r need -f sums or --tag (one line per file)"},
      {{"-r", "a"}, "several files and -r need -f sums or --tag (one line per file)"},
      {{"a", "--text", "t"}, "give FILEs or --text TEXT, not both"},
      {{"--text", "t", "a"}, "give FILEs or --text TEXT, not both"},
      {{"-f", "sums", "-a", "md5,sha1", "a"}, "-f sums and --tag write one algorithm: give one key with -a"},
      {{"--tag", "--compare", "ab", "a"}, "--compare goes with the export formats"},
      {{"-c"}, "-c needs a checksum list (or - for standard input)"},
      {{"-c", "-r", "l"}, "-c cannot be combined with -r, --compare, -f, --tag or --uppercase"},
      {{"-c", "--uppercase", "l"}, "-c cannot be combined with -r, --compare, -f, --tag or --uppercase"},
      {{"-c", "-f", "txt", "l"}, "-c cannot be combined with -r, --compare, -f, --tag or --uppercase"},
      {{"-c", "--tag", "l"}, "-c cannot be combined with -r, --compare, -f, --tag or --uppercase"},
      {{"--tag", "-f", "json", "a"}, "give --tag (BSD lines) or -f FORMAT, not both"},
      {{"-f", "sums", "--tag", "a"}, "give --tag (BSD lines) or -f FORMAT, not both"},
      {{"-f", "txt", "--tag", "a"}, "give --tag (BSD lines) or -f FORMAT, not both"},
      {{"--text", "a", "--text", "b"}, "--text takes one TEXT; give it once"},
      {{"-f", "sums", "-r", "--text", "t"}, "-r walks folders, not --text"},
      {{"-f", "xml", "a"}, "unknown format 'xml' (known: txt, json, csv, html, sums)"},
      {{"-f", "JSON", "a"}, "unknown format 'JSON' (known: txt, json, csv, html, sums)"},
      {{"-c", "--text", "l"}, "-c reads lists from files, not --text"},
      {{"--quiet", "a"}, "--quiet, --status, --ignore-missing, --strict and -w go with -c"},
      {{"-a", "sha256,sha999", "f"}, "unknown algorithm 'sha999' (known: md4, md5,"},
      {{"-a", "blake2b-256", "f"}, "unknown algorithm 'blake2b-256' (known: md4, md5,"},
      {{"-c", "-a", "sha-3", "l"}, "unknown algorithm 'sha-3' (known: md4, md5,"},
      {{"-a", ",", "f"}, "-a needs at least one algorithm key, or all"},
      {{"-f"}, "-f needs a value"},
      {{"--bogus", "f"}, "unknown option --bogus"},
      // The signature options: each with -c or --verify-signature, none without effect.
      {{"--signature", "s", "f"}, "--signature, --key, --fingerprint, --require-signature and --no-signature go with"},
      {{"--require-signature", "--text", "t"}, "--signature, --key, --fingerprint, --require-signature and"},
      {{"-c", "--no-signature", "--require-signature", "l"}, "--no-signature cannot be combined with --signature, --key"},
      {{"-c", "--key", "k", "--no-signature", "l"}, "--no-signature cannot be combined with --signature, --key"},
      {{"-c", "--fingerprint", "abcd", "l"}, "--fingerprint takes an OpenPGP fingerprint (40 or 64 hexadecimal"},
      {{"-c", "--fingerprint", std::string(40, 'g'), "l"}, "--fingerprint takes an OpenPGP fingerprint"},
      {{"-c", "--signature", "s", "a", "b"}, "--signature is the signature of one list: give one LIST with it"},
      {{"-c", "--signature", "-", "l"}, "--signature takes a file, not standard input (-)"},
      {{"-c", "--key", "a", "--key", "b", "l"}, "--key takes one FILE; give it once"},
      {{"-c", "--verify-signature", "f"}, "give -c or --verify-signature, not both"},
      {{"--verify-signature", "f", "-c"}, "give -c or --verify-signature, not both"},
      {{"--verify-signature", "f", "g"}, "--verify-signature checks one FILE: give no other"},
      {{"--verify-signature", "-"}, "--verify-signature takes a file, not standard input (-)"},
      {{"--verify-signature", "f", "--require-signature"}, "--require-signature and --no-signature go with -c"},
      {{"--verify-signature", "f", "-a", "md5"}, "--verify-signature checks a signature only"},
      {{"--verify-signature", "f", "--quiet"}, "--verify-signature checks a signature only"},
      {{"--verify-signature"}, "--verify-signature needs a value"},
  };
  for (const Case& c : cases) {
    try {
      parse_cli_options(c.arguments);
      // Reached only when nothing was thrown. It records the failure and lets the remaining rows
      // run.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const UsageError& error) {
      // rfind with position 0 can match only at the start, so this tests a prefix. That lets a row
      // leave out the tail of a long message, such as the list of known algorithms.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
}

TEST(CompareHash, NormalisesLikeTheCompareField) {
  struct Case {
    const char* typed;
    const char* normalised;
  };
  // One 0x or 0X is dropped, but only when hexadecimal digits and nothing else follow: 0x, 0xZZ
  // and 0x0x12 therefore stay whole. Colons and blanks go, and the case of the digits stays. The
  // literal before abc is split because a hex escape takes every hexadecimal digit after it, so
  // \x80abc would be read as a single escape.
  const Case cases[] = {
      {"0XAB:CD:EF:01", "ABCDEF01"},
      {"  AB CD EF 01\n", "ABCDEF01"},
      {"\xC2\xA0\xE3\x80\x80" "abc\xEF\xBB\xBF", "abc"},  // no-break space, ideographic space, BOM
      {"0x", "0x"},
      {"xyz", "xyz"},
      {" 0xZZ ", "0xZZ"},
      {"", ""},
      {"\t \n", ""},
      {"0x0x12", "0x0x12"},
  };
  for (const Case& c : cases) EXPECT_EQ(normalise_compare_hash(c.typed), c.normalised) << c.typed;
}

TEST(CompareHash, ReadsAHashOrOneChecksumLine) {
  const std::string sha256(64, 'a');
  const std::string upper(64, 'A');
  // Vectors are compared element by element, so the candidates must also come in this order.
  const std::vector<Algorithm> length_64{Algorithm::sha256, Algorithm::sha3_256, Algorithm::blake2s_256,
                                         Algorithm::blake3};
  struct Case {
    std::string text;
    std::string digest;
    std::vector<Algorithm> candidates;
    std::optional<std::string> name;
  };
  // A bare hash keeps the case it was typed in, while the digest from a checksum line is lowered.
  // An algorithm named in the line leaves one candidate; otherwise the digest's length decides. A
  // leading backslash marks an escaped name, so \n in it becomes a line break, and a tagged name
  // runs to the last closing parenthesis. The SHA1 row gives its digest in base64, which is turned
  // into 40 hexadecimal digits.
  const Case cases[] = {
      {" 0x" + upper + "\n", upper, length_64, std::nullopt},
      {upper + "  ubuntu.iso", sha256, length_64, "ubuntu.iso"},
      {upper + " *dir/ubuntu.iso\r\n", sha256, length_64, "dir/ubuntu.iso"},
      {"\\" + sha256 + "  new\\nline", sha256, length_64, "new\nline"},
      {"SHA256 (ubuntu (1).iso) = " + upper, sha256, {Algorithm::sha256}, "ubuntu (1).iso"},
      {"BLAKE2s-256 (a) = " + sha256, sha256, {Algorithm::blake2s_256}, "a"},
      {"SHA2-256(a)= " + sha256, sha256, {Algorithm::sha256}, "a"},
      {"CRC32 (a) = 0000000A", "0000000a", {Algorithm::crc32}, "a"},
      {"SHA1 (a) = qZk+NkcGgWq6PiVxeFDCbJzQ2J0=", "a9993e364706816aba3e25717850c26c9cd0d89d", {Algorithm::sha1}, "a"},
      {"XXH3_0123456789abcdef  a", "0123456789abcdef", {Algorithm::xxh3_64}, "a"},
      {"XXH3_0123456789abcdef\n", "0123456789abcdef", {Algorithm::xxh3_64}, std::nullopt},  // a sidecar's digest
      {"\n\n" + sha256 + "  2024\n\n", sha256, length_64, "2024"},  // the name's digits do not make a hash
      {"cd  ab", "cdab", {Algorithm::crc16}, std::nullopt},  // as on the page: blanks inside a hash are dropped
  };
  for (const Case& c : cases) {
    const auto reading = read_compare_text(c.text);
    const auto* target = std::get_if<CompareTarget>(&reading);
    // Records the failure with the reason and goes on, where an ASSERT would end the test at the
    // first bad row.
    if (target == nullptr) {
      ADD_FAILURE() << c.text << ": " << std::get<std::string>(reading);
      continue;
    }
    EXPECT_EQ(target->digest, c.digest) << c.text;
    EXPECT_EQ(target->candidates, c.candidates) << c.text;
    EXPECT_EQ(target->name, c.name) << c.text;
  }

  struct Refusal {
    std::string text;
    std::string reason;
  };
  // The reason depends on how far the reading got: xyz is not hexadecimal at all, while abc is,
  // but no algorithm has 3 digits. A line with a known algorithm and a digest of the wrong length
  // reports both lengths.
  const Refusal refusals[] = {
      {"", "no hash given"},
      {" \n ", "no hash given"},
      {"xyz", "'xyz' is not a hexadecimal hash or a checksum line"},
      {"abc", "no algorithm has a hash of 3 hexadecimal digits"},
      {"SHA256 (a) = abc", "'SHA256 (a) = abc' is not a hexadecimal hash or a checksum line: SHA-256 digest of 3 "
                           "hexadecimal digits, expected 64"},
      {"WHIRLPOOL (a) = " + sha256,
       "'WHIRLPOOL (a) = " + sha256 + "' is not a hexadecimal hash or a checksum line: unsupported algorithm WHIRLPOOL"},
      {sha256 + "  a\n" + sha256 + "  b", "the text holds 2 lines; give one hash or one checksum line"},
  };
  for (const Refusal& r : refusals) {
    const auto reading = read_compare_text(r.text);
    // std::get below would throw if the text had been accepted, so the row has to stop here.
    ASSERT_TRUE(std::holds_alternative<std::string>(reading)) << r.text;
    EXPECT_EQ(std::get<std::string>(reading), r.reason);
  }
}

TEST(CompareHash, MatchesIgnoringCaseButNotLength) {
  EXPECT_TRUE(same_hash("ABCDEF01", "abcdef01"));
  // Seven digits against eight: a hash that lost its first or last digit is not a match, even
  // though the rest agrees.
  EXPECT_FALSE(same_hash("abcdef0", "abcdef01"));
  EXPECT_FALSE(same_hash("abcdef02", "abcdef01"));
}

}  // namespace
}  // namespace tarnwick::cli
