#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include "cli/compare.h"

namespace tarnwick::cli {
namespace {

using hasher::Algorithm;

TEST(CliOptions, DefaultsToTheTwelveAlgorithmsTheAppStartsWith) {
  const CliOptions options = parse_cli_options({"file.iso"});
  EXPECT_EQ(options.algorithms.enabled.count(), 12u);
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

TEST(CliOptions, ReadsEveryOption) {
  const CliOptions options =
      parse_cli_options({"-a", "sha256,crc32", "-f", "json", "--uppercase", "--compare", "0xAB", "--text", "héllo"});
  EXPECT_EQ(options.algorithms.enabled.count(), 2u);
  EXPECT_TRUE(options.algorithms.is_enabled(Algorithm::sha256));
  EXPECT_TRUE(options.algorithms.is_enabled(Algorithm::crc32));
  EXPECT_EQ(options.format, "json");
  EXPECT_TRUE(options.uppercase);
  EXPECT_EQ(options.compare, "0xAB");
  EXPECT_EQ(options.input_kind, InputKind::text);
  EXPECT_EQ(options.inputs, std::vector<std::string>{"héllo"});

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
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"-a", c.spelling, "f"},
                                                      std::vector<std::string>{"-c", "-a", c.spelling, "list"}}) {
      const CliOptions options = parse_cli_options(arguments);
      EXPECT_EQ(options.algorithms.enabled.count(), 1u) << c.spelling;
      EXPECT_TRUE(options.algorithms.is_enabled(c.algorithm)) << c.spelling;
    }
  }
  // Each canonical key reads as itself, and spellings mix in a list.
  for (const hasher::AlgorithmInfo& row : hasher::catalogue) {
    for (const std::string_view spelling : {row.key, row.label}) {
      const CliOptions options = parse_cli_options({"-a", std::string(spelling), "f"});
      EXPECT_EQ(options.algorithms.enabled.count(), 1u) << spelling;
      EXPECT_TRUE(options.algorithms.is_enabled(row.algorithm)) << spelling;
    }
  }
  const CliOptions mixed = parse_cli_options({"-a", "SHA-256,blake2b,xxh364", "f"});
  EXPECT_EQ(mixed.algorithms.enabled.count(), 3u);
  EXPECT_TRUE(mixed.algorithms.is_enabled(Algorithm::blake2b_512));
  EXPECT_TRUE(mixed.algorithms.is_enabled(Algorithm::xxh3_64));
}

TEST(CliOptions, ReadsTheChecksumListForms) {
  const CliOptions sums = parse_cli_options({"-f", "sums", "-r", "a", "-", "--", "-b"});
  EXPECT_TRUE(sums.list_lines());
  EXPECT_TRUE(sums.recursive);
  EXPECT_EQ(sums.inputs, (std::vector<std::string>{"a", "-", "-b"}));
  EXPECT_EQ(list_algorithm(sums), Algorithm::sha256);
  EXPECT_EQ(list_algorithm(parse_cli_options({"--tag", "-a", "blake3", "a", "b"})), Algorithm::blake3);

  const CliOptions check =
      parse_cli_options({"-c", "--quiet", "--status", "--ignore-missing", "--strict", "-w", "SHA256SUMS", "x.md5"});
  EXPECT_EQ(check.mode, Mode::check);
  EXPECT_TRUE(check.check.quiet && check.check.status && check.check.ignore_missing && check.check.strict &&
              check.check.warn);
  EXPECT_EQ(check.inputs, (std::vector<std::string>{"SHA256SUMS", "x.md5"}));
  EXPECT_FALSE(check.algorithms_given);
  EXPECT_TRUE(parse_cli_options({"--check", "-a", "sha1", "-"}).algorithms_given);
}

TEST(CliOptions, RejectsWhatItCannotRun) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{}, "nothing to hash: give a FILE, - for standard input, or --text TEXT"},
      {{"a", "b"}, "several files and -r need -f sums or --tag (one line per file)"},
      {{"-r", "a"}, "several files and -r need -f sums or --tag (one line per file)"},
      {{"a", "--text", "t"}, "give FILEs or --text TEXT, not both"},
      {{"--text", "t", "a"}, "give FILEs or --text TEXT, not both"},
      {{"-f", "sums", "-a", "md5,sha1", "a"}, "-f sums and --tag write one algorithm: give one key with -a"},
      {{"--tag", "--compare", "ab", "a"}, "--compare goes with the export formats"},
      {{"-c"}, "-c needs a checksum list (or - for standard input)"},
      {{"-c", "-r", "l"}, "-c cannot be combined with -r, --compare, -f or --tag"},
      {{"-c", "--text", "l"}, "-c reads lists from files, not --text"},
      {{"--quiet", "a"}, "--quiet, --status, --ignore-missing, --strict and -w go with -c"},
      {{"-a", "sha256,sha999", "f"}, "unknown algorithm 'sha999' (known: md4, md5,"},
      {{"-a", "blake2b-256", "f"}, "unknown algorithm 'blake2b-256' (known: md4, md5,"},
      {{"-c", "-a", "sha-3", "l"}, "unknown algorithm 'sha-3' (known: md4, md5,"},
      {{"-a", ",", "f"}, "-a needs at least one algorithm key, or all"},
      {{"-f"}, "-f needs a value"},
      {{"--bogus", "f"}, "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    try {
      parse_cli_options(c.arguments);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
}

TEST(CompareHash, NormalisesLikeTheCompareField) {
  struct Case {
    const char* typed;
    const char* normalised;
  };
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

TEST(CompareHash, MatchesIgnoringCaseButNotLength) {
  EXPECT_TRUE(same_hash("ABCDEF01", "abcdef01"));
  EXPECT_FALSE(same_hash("abcdef0", "abcdef01"));
  EXPECT_FALSE(same_hash("abcdef02", "abcdef01"));
}

}  // namespace
}  // namespace tarnwick::cli
