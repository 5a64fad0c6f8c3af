/*
 * Turns the spellings found in checksum lists into algorithms, and algorithms back into tags. Line
 * tags and words from file names are both reduced by normalized_tag to one plain form and looked
 * up in the same table, so a spelling added there serves both. A list's file name is tried whole
 * first, then by its extension, with one wrapping extension such as ".txt" looked through. Nothing
 * here keeps state between calls.
 */
#include "checksums/list_algorithms.h"

#include <array>
#include <string>

#include "platform/ascii.h"
#include "platform/path_syntax.h"

namespace tarnwick::checksums {
namespace {

using hasher::Algorithm;

struct TagRow {
  // Must be written as normalized_tag would return it, because the lookup compares exactly: a row
  // spelled "SHA3-256" could never match.
  std::string_view normalized_tag;
  Algorithm algorithm;
};

// Every spelling the tools we know write, normalized. coreutils: MD5, SHA1, SHA224...,
// BLAKE2b, SHA3-256; OpenSSL: SHA2-256, BLAKE2B-512, BLAKE2S-256, RIPEMD-160; rhash: RMD160,
// BLAKE2s, CRC32; b3sum: BLAKE3; xxhsum: XXH3; our own keys: sha3256, blake2b512, xxh364...
constexpr std::array<TagRow, 27> tag_rows{{
    {"MD4", Algorithm::md4},
    {"MD5", Algorithm::md5},
    {"SHA1", Algorithm::sha1},
    {"SHA224", Algorithm::sha224},
    {"SHA2224", Algorithm::sha224},
    {"SHA256", Algorithm::sha256},
    {"SHA2256", Algorithm::sha256},
    {"SHA384", Algorithm::sha384},
    {"SHA2384", Algorithm::sha384},
    {"SHA512", Algorithm::sha512},
    {"SHA2512", Algorithm::sha512},
    {"SHA3256", Algorithm::sha3_256},
    {"SHA3512", Algorithm::sha3_512},
    {"RIPEMD160", Algorithm::ripemd160},
    {"RMD160", Algorithm::ripemd160},
    {"BLAKE2B", Algorithm::blake2b_512},
    {"BLAKE2B512", Algorithm::blake2b_512},
    {"BLAKE2S", Algorithm::blake2s_256},
    {"BLAKE2S256", Algorithm::blake2s_256},
    {"BLAKE3", Algorithm::blake3},
    {"CRC1", Algorithm::crc1},
    {"CRC8", Algorithm::crc8},
    {"CRC16", Algorithm::crc16},
    {"CRC24", Algorithm::crc24},
    {"CRC32", Algorithm::crc32},
    {"XXH3", Algorithm::xxh3_64},
    {"XXH364", Algorithm::xxh3_64},
}};

// Expects a word that is already normalized; a lower-case or hyphenated one finds nothing.
std::optional<Algorithm> algorithm_from_normalized(std::string_view word) {
  for (const TagRow& row : tag_rows) {
    if (row.normalized_tag == word) return row.algorithm;
  }
  return std::nullopt;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A word of a list's file name: "SHA256SUMS", "sha512sum", "sha256", "b2", "B2SUMS", "sfv"...
std::optional<Algorithm> algorithm_from_name_word(std::string_view word) {
  std::string name = normalized_tag(word);
  // At most one suffix comes off: "SHA256SUMS" has 10 characters, loses 4 and leaves "SHA256". A
  // word that is nothing but the suffix is left whole, so the name never becomes empty.
  for (const std::string_view suffix : {std::string_view("SUMS"), std::string_view("SUM")}) {
    if (name.size() > suffix.size() && ends_with(name, suffix)) {
      name.resize(name.size() - suffix.size());
      break;
    }
  }
  // These short forms count only in file names. They are kept out of the table so that
  // algorithm_from_tag does not take "B2" or "SFV" as a line's tag.
  if (name == "B2") return Algorithm::blake2b_512;
  if (name == "B3") return Algorithm::blake3;
  if (name == "SFV") return Algorithm::crc32;
  return algorithm_from_normalized(name);
}

// Extensions that say how the list is stored, not which algorithm it uses, in either letter case.
bool is_wrapping_extension(std::string_view extension) {
  const std::string word = normalized_tag(extension);
  return word == "TXT" || word == "ASC";
}

}  // namespace

// Characters other than "-" and "_" are kept, blanks and dots included, so a tag with a stray
// blank matches no row.
std::string normalized_tag(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c != '-' && c != '_') out.push_back(platform::ascii_upper(c));
  }
  return out;
}

std::optional<Algorithm> algorithm_from_tag(std::string_view tag) { return algorithm_from_normalized(normalized_tag(tag)); }

// A new algorithm needs a case here and a table row matching its normalized tag, or the written
// tag cannot be read back: "SHA3-256" becomes "SHA3256", which has a row. Without a default label,
// compilers can warn about a missing case.
std::string_view bsd_tag(Algorithm algorithm) {
  switch (algorithm) {
    case Algorithm::md4: return "MD4";
    case Algorithm::md5: return "MD5";
    case Algorithm::sha1: return "SHA1";
    case Algorithm::sha224: return "SHA224";
    case Algorithm::sha256: return "SHA256";
    case Algorithm::sha384: return "SHA384";
    case Algorithm::sha512: return "SHA512";
    case Algorithm::sha3_256: return "SHA3-256";
    case Algorithm::sha3_512: return "SHA3-512";
    case Algorithm::ripemd160: return "RIPEMD160";
    case Algorithm::blake2b_512: return "BLAKE2b";
    case Algorithm::blake2s_256: return "BLAKE2s";
    case Algorithm::blake3: return "BLAKE3";
    case Algorithm::crc1: return "CRC1";
    case Algorithm::crc8: return "CRC8";
    case Algorithm::crc16: return "CRC16";
    case Algorithm::crc24: return "CRC24";
    case Algorithm::crc32: return "CRC32";
    case Algorithm::xxh3_64: return "XXH3";
  }
  return {};  // not an algorithm: every one is named above
}

std::optional<Algorithm> algorithm_from_list_name(std::string_view list_file_name) {
  const std::string_view base = platform::file_name_of(list_file_name);
  if (base.empty()) return std::nullopt;
  // The whole name: "SHA256SUMS", "B2SUMS", "sha512sum".
  if (auto algorithm = algorithm_from_name_word(base)) return algorithm;
  std::size_t dot = base.rfind('.');
  // Without a dot there is no extension to try, and the whole name has already failed.
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view stem = base.substr(0, dot);
  std::string_view extension = base.substr(dot + 1);
  if (is_wrapping_extension(extension)) {
    // "sha512sum.txt", "SHA256SUMS.asc", "foo.iso.sha256.txt".
    if (auto algorithm = algorithm_from_name_word(stem)) return algorithm;
    // For "foo.iso.sha256.txt" the stem is "foo.iso.sha256", which is no algorithm word, so its
    // own last extension, "sha256", is taken. Only one wrapper is looked through:
    // "x.sha256.txt.asc" ends up at "txt" and gives nothing.
    dot = stem.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    extension = stem.substr(dot + 1);
  }
  // "foo.iso.sha256", "x.md5", "x.b3", "x.sfv", "x.sha3-256".
  return algorithm_from_name_word(extension);
}

std::vector<Algorithm> algorithms_of_length(std::size_t hex_digits) {
  std::vector<Algorithm> found;
  // Walking result_order gives the candidates the order that ListEntries::push_back requires.
  for (const Algorithm algorithm : hasher::result_order) {
    if (hasher::info(algorithm).text_length == hex_digits) found.push_back(algorithm);
  }
  return found;
}

}  // namespace tarnwick::checksums
