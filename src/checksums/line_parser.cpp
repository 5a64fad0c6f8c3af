#include "checksums/line_parser.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "checksums/list_algorithms.h"
#include "checksums/name_escaping.h"
#include "hasher/hex.h"
#include "platform/ascii.h"
#include "platform/path_syntax.h"

namespace tarnwick::checksums {
namespace {

using hasher::Algorithm;
constexpr std::size_t npos = std::string_view::npos;

// Longer words before " (" are not taken for algorithm tags.
constexpr std::size_t longest_tag = 40;

constexpr bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_tag_char(char c) { return is_letter(c) || is_digit(c) || c == '-' || c == '_' || c == '/'; }

std::size_t hex_prefix_length(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && is_hex_digit(text[n])) ++n;
  return n;
}

// True for empty text as well, so callers also check the length or refuse an empty digest
// beforehand.
bool all_hex(std::string_view text) { return hex_prefix_length(text) == text.size(); }

// Empty text counts as blank; that is how try_gnu sees a digest with nothing after it as bare.
bool all_blank(std::string_view text) {
  for (const char c : text) {
    if (!is_blank(c)) return false;
  }
  return true;
}

// Unlike all_hex, false for empty text, so a line of one number is not taken for cksum or sum
// output.
bool all_of_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

std::string lower_hex(std::string_view hex) {
  std::string out(hex);
  for (char& c : out) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The number of bytes standard base64 (RFC 4648, section 4) with its padding, as
// `cksum --base64` writes it, stands for; nothing when the text is not of that form.
std::optional<std::size_t> base64_size(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (text.back() == '=') ++padding;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
  for (const char c : text.substr(0, text.size() - padding)) {
    if (base64_value(c) < 0) return std::nullopt;
  }
  return text.size() / 4 * 3 - padding;
}

// The bytes of a text base64_size takes.
std::string decode_base64(std::string_view text) {
  std::size_t padding = 0;
  if (text.back() == '=') ++padding;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
  const std::string_view data = text.substr(0, text.size() - padding);
  std::string out;
  out.reserve(data.size() / 4 * 3 + 2);
  std::uint32_t bits = 0;
  unsigned held = 0;
  for (const char c : data) {
    const int value = base64_value(c);
    bits = ((bits << 6) | static_cast<std::uint32_t>(value)) & 0xFFFFFFu;
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<char>((bits >> held) & 0xFFu));
    }
  }
  return out;
}

std::string text_of_count(std::size_t count) { return std::to_string(count); }

std::string label_of(Algorithm algorithm) { return std::string(hasher::info(algorithm).label); }

// The digest of a tagged line in lower-case hexadecimal, or why it does not fit the algorithm.
std::variant<std::string, std::string> tagged_digest(Algorithm algorithm, std::string_view text) {
  const std::size_t digits = hasher::info(algorithm).text_length;
  const bool hex = all_hex(text);
  if (hex && text.size() == digits) return std::variant<std::string, std::string>(std::in_place_index<0>, lower_hex(text));
  // Decoded only when it has the digest's length: a long line costs no copy.
  const std::optional<std::size_t> decoded_size = base64_size(text);
  if (decoded_size && *decoded_size * 2 == digits) {
    const std::string decoded = decode_base64(text);
    return std::variant<std::string, std::string>(std::in_place_index<0>, hasher::hex_bytes(reinterpret_cast<const std::uint8_t*>(decoded.data()), decoded.size()));
  }
  std::string problem;
  if (hex) {
    problem = label_of(algorithm) + " digest of " + text_of_count(text.size()) + " hexadecimal digits, expected " +
              text_of_count(digits);
  } else if (decoded_size) {
    problem = "base64 " + label_of(algorithm) + " digest of " + text_of_count(*decoded_size) + " bytes, expected " +
              text_of_count(digits / 2);
  } else {
    problem = label_of(algorithm) + " digest is neither hexadecimal nor base64";
  }
  return std::variant<std::string, std::string>(std::in_place_index<1>, std::move(problem));
}

// Tags of algorithms that exist but that we do not compute, normalized as list_algorithms
// does (upper case, no "-" or "_"); anything else is an unknown word.
bool names_an_algorithm_we_lack(std::string_view tag) {
  const std::string word = normalized_tag(tag);
  static constexpr std::array<std::string_view, 9> exact{"SM3",       "ED2K",   "AICH", "BTIH", "TTH",
                                                         "WHIRLPOOL", "HAS160", "BSD",  "SYSV"};
  for (const std::string_view name : exact) {
    if (word == name) return true;
  }
  static constexpr std::array<std::string_view, 12> families{"BLAKE", "CRC", "GOST",   "EDONR",  "KECCAK", "MD",
                                                             "RIPEMD", "RMD", "SHA", "SNEFRU", "TIGER",  "XXH"};
  for (const std::string_view family : families) {
    if (word.compare(0, family.size(), family) == 0) return true;
  }
  return false;
}

// The list's name gives the algorithm of its untagged lines, and a digest of another length is no
// line of the list, as in sha256sum -c (a CRC-32 in SHA256SUMS). Without a name to go by, every
// algorithm of the digest's length.
std::vector<Algorithm> untagged_candidates(std::size_t digits, const ListHints& hints) {
  if (!hints.algorithm) return algorithms_of_length(digits);
  if (hasher::info(*hints.algorithm).text_length == digits) return {*hints.algorithm};
  return {};
}

// Gives the entry its name (escapes undone for an escaped line) and checks it.
LineReading named(ListEntry entry, std::string_view raw_name, bool escaped) {
  // Looked at before the name is copied (an escape never makes a NUL): a long line that is no
  // entry costs no copy.
  if (escaped && !well_escaped(raw_name)) return std::string("bad escape in the name");
  if (raw_name.find('\0') != std::string_view::npos) return std::string("name holds a NUL byte");
  if (escaped) {
    entry.name = std::move(unescape_name(raw_name).value());  // well escaped, so it is undone
  } else {
    entry.name.assign(raw_name);
  }
  if (entry.name.empty()) return std::string("empty name");
  return entry;
}

// "HEX  NAME", "HEX *NAME", "HEX NAME" (coreutils, b3sum, `openssl dgst -r`), "XXH3_HEX  NAME"
// (xxhsum 0.8.2 and later), or a bare digest. Nothing when the line is not of this form; `hint`
// then may say what came closest.
std::optional<LineReading> try_gnu(std::string_view body, bool escaped, const ListHints& hints, std::string& hint) {
  const bool xxh3_prefix = body.substr(0, 5) == "XXH3_";
  const std::string_view text = xxh3_prefix ? body.substr(5) : body;
  const std::size_t digits = hex_prefix_length(text);
  if (digits == 0) return std::nullopt;
  std::string_view rest = text.substr(digits);
  // Blanks after a digest are a sidecar's line end, unless a separator ("  " or " *") is
  // followed by more: a file may be named " " or "\t", and coreutils writes "HEX   " for it.
  const bool separated_name = rest.size() > 2 && (rest.substr(0, 2) == "  " || rest.substr(0, 2) == " *");
  const bool bare = !separated_name && all_blank(rest);
  if (!bare && rest.front() != ' ') return std::nullopt;

  std::vector<Algorithm> candidates;
  if (xxh3_prefix) {
    if (digits != hasher::info(Algorithm::xxh3_64).text_length) {
      return LineReading(std::in_place_index<1>,
                         "XXH3-64 digest of " + text_of_count(digits) + " hexadecimal digits, expected 16");
    }
    candidates = {Algorithm::xxh3_64};
  } else {
    candidates = untagged_candidates(digits, hints);
  }
  if (candidates.empty()) {
    hint = "digest of " + text_of_count(digits) + " hexadecimal digits";
    if (hints.algorithm && !algorithms_of_length(digits).empty()) {
      hint = label_of(*hints.algorithm) + " " + hint + ", expected " +
             text_of_count(hasher::info(*hints.algorithm).text_length);
    }
    if (bare) return LineReading(std::in_place_index<1>, hint);
    return std::nullopt;  // perhaps SFV, whose name may look like a digest
  }

  ListEntry entry;
  entry.candidates = std::move(candidates);
  entry.expected = lower_hex(text.substr(0, digits));
  if (bare) {
    if (escaped || hints.sidecar_name.empty()) return LineReading(std::in_place_index<1>, "missing name");
    entry.form = LineForm::digest_only;
    return named(std::move(entry), hints.sidecar_name, false);
  }
  entry.form = LineForm::gnu;
  rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == ' ') {
    rest.remove_prefix(1);
  } else if (!rest.empty() && rest.front() == '*') {
    entry.binary_mark = true;
    rest.remove_prefix(1);
  }
  return named(std::move(entry), rest, escaped);
}

// "ALGO (NAME) = DIGEST" (coreutils, rhash, b3sum, xxhsum) and "ALGO(NAME)= HEX" (OpenSSL). The
// name runs to the last ")" followed by " = " or ")= ", so it may hold parentheses.
std::optional<LineReading> try_tagged(std::string_view body, bool escaped, std::string& hint) {
  std::size_t tag_end = 0;
  while (tag_end < body.size() && tag_end <= longest_tag && is_tag_char(body[tag_end])) ++tag_end;
  // The scan stops at 41 characters, one above the limit, which is enough to tell that a word is
  // too long without reading the rest of it.
  if (tag_end == 0 || tag_end > longest_tag) return std::nullopt;
  std::size_t open = tag_end;
  while (open < body.size() && body[open] == ' ') ++open;
  if (open == body.size() || body[open] != '(') return std::nullopt;

  const std::size_t bsd_at = body.rfind(") = ");
  const std::size_t openssl_at = body.rfind(")= ");
  std::size_t close = npos;
  if (bsd_at != npos && bsd_at > open) close = bsd_at;
  // The later separator wins, and the two can never share a position because different characters
  // follow the ")". In "SHA256(a) = b)= HEX" the first form is found at 8 and the second at 13, so
  // the name is "a) = b".
  if (openssl_at != npos && openssl_at > open && (close == npos || openssl_at > close)) close = openssl_at;
  if (close == npos) {
    // An earlier hint from try_gnu is kept, not overwritten.
    if (hint.empty()) hint = "no \" = \" after the name";
    return std::nullopt;  // perhaps SFV with a parenthesis in its name
  }
  const bool openssl_form = close == openssl_at;
  const std::string_view raw_name = body.substr(open + 1, close - open - 1);
  const std::string_view digest_text = trim_blank_end(body.substr(close + (openssl_form ? 3 : 4)));

  std::string_view tag = body.substr(0, tag_end);
  std::optional<Algorithm> algorithm = algorithm_from_tag(tag);
  // xxhsum --little-endian writes "XXH3_LE": the digest's bytes in reverse order.
  bool little_endian = false;
  if (!algorithm && tag.size() > 3) {
    const std::string_view suffix = tag.substr(tag.size() - 3);
    // The suffix is cut off before the lookup because normalizing drops only the "_": "XXH3_LE"
    // would become "XXH3LE", which is no known tag.
    if ((suffix == "_LE" || suffix == "_le") && algorithm_from_tag(tag.substr(0, tag.size() - 3)) == Algorithm::xxh3_64) {
      algorithm = Algorithm::xxh3_64;
      little_endian = true;
    }
  }
  // From here on each failure is a final error, not nothing: the line has the full tagged shape,
  // so try_sfv is not asked.
  if (!algorithm) {
    return LineReading(std::in_place_index<1>,
                       (names_an_algorithm_we_lack(tag) ? "unsupported algorithm " : "unknown algorithm ") +
                           std::string(tag));
  }
  if (digest_text.empty()) return LineReading(std::in_place_index<1>, "missing digest");
  auto digest = tagged_digest(*algorithm, digest_text);
  if (digest.index() == 1) return LineReading(std::in_place_index<1>, std::move(std::get<1>(digest)));

  ListEntry entry;
  entry.form = openssl_form ? LineForm::openssl : LineForm::bsd_tag;
  entry.candidates = {*algorithm};
  entry.expected = std::move(std::get<0>(digest));
  if (little_endian) {
    std::string reversed;
    reversed.reserve(entry.expected.size());
    // Walks back two digits at a time, so the bytes change places but the digits within a byte do
    // not: "0123ab" becomes "ab2301". Stored this way, the digest has the same byte order as one
    // written without the suffix.
    for (std::size_t i = entry.expected.size(); i >= 2; i -= 2) reversed.append(entry.expected, i - 2, 2);
    entry.expected = std::move(reversed);
  }
  return named(std::move(entry), raw_name, escaped);
}

// "NAME CRC32": the last word is eight hexadecimal digits, and a name comes before it.
std::optional<LineReading> try_sfv(std::string_view line) {
  // Works on the whole line, so leading blanks and a leading backslash stay part of the name. "my
  // file.bin 1A2B3C4D" gives the name "my file.bin" and the digest "1a2b3c4d"; blanks inside the
  // name are kept because the search for the last word runs from the end.
  const std::string_view trimmed = trim_blank_end(line);
  std::size_t start = trimmed.size();
  while (start > 0 && !is_blank(trimmed[start - 1])) --start;
  const std::string_view crc = trimmed.substr(start);
  if (crc.size() != 8 || !all_hex(crc)) return std::nullopt;
  const std::string_view name = trim_blank_end(trimmed.substr(0, start));
  // Eight digits standing alone are a digest without a name, not an SFV line.
  if (name.empty()) return std::nullopt;
  ListEntry entry;
  entry.form = LineForm::sfv;
  entry.candidates = {Algorithm::crc32};
  entry.expected = lower_hex(crc);
  return named(std::move(entry), name, false);
}

std::string_view first_word(std::string_view text, std::size_t& end) {
  end = 0;
  while (end < text.size() && !is_blank(text[end])) ++end;
  return text.substr(0, end);
}

std::string reason_for_unread_line(std::string_view body, bool escaped, const std::string& hint) {
  if (escaped && body.empty()) return "nothing after the backslash";
  std::size_t end = 0;
  const std::string_view first = first_word(body, end);
  std::size_t start = end;
  while (start < body.size() && is_blank(body[start])) ++start;
  std::size_t second_end = 0;
  const std::string_view second = first_word(body.substr(start), second_end);
  // POSIX cksum ("CRC SIZE NAME") and sum ("CHECKSUM BLOCKS NAME") write decimal numbers.
  if (all_of_digits(first) && all_of_digits(second)) return "unsupported algorithm: a cksum CRC or sum checksum";
  if (!hint.empty()) return hint;
  // The first word has the length of a digest, so one wrong letter is the likelier cause, such as
  // a "g" among 64 characters.
  if (!algorithms_of_length(first.size()).empty()) {
    bool alphanumeric = true;
    for (const char c : first) alphanumeric = alphanumeric && (is_letter(c) || is_digit(c));
    if (alphanumeric) return "digest holds a character that is not hexadecimal";
  }
  return "not a checksum line";
}

}  // namespace

std::string_view trim_blank_end(std::string_view text) {
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

ListHints hints_from_list_name(std::string_view list_file_name) {
  ListHints hints;
  hints.algorithm = algorithm_from_list_name(list_file_name);
  const std::string_view base = platform::file_name_of(list_file_name);
  const std::size_t dot = base.rfind('.');
  if (dot != npos && dot > 0) {
    hints.sidecar_name.assign(base.substr(0, dot));
    hints.sfv_first = platform::equals_ignoring_case(base.substr(dot + 1), "sfv");
  }
  return hints;
}

LineReading read_line(std::string_view line, const ListHints& hints) {
  // In an SFV list a name may itself look like a digest. "abcdef01 12345678" is the file
  // "abcdef01" here, while try_gnu could take the first word for a CRC32 and the second for the
  // name.
  if (hints.sfv_first) {
    if (auto reading = try_sfv(line)) return std::move(*reading);
  }
  // coreutils skips white space before the digest or tag.
  std::string_view body = line;
  while (!body.empty() && (body.front() == ' ' || body.front() == '\t')) body.remove_prefix(1);
  // The backslash marks the name as escaped and is not part of the digest or tag, so it is removed
  // before the forms are tried and passed on as a flag.
  const bool escaped = !body.empty() && body.front() == '\\';
  if (escaped) body.remove_prefix(1);

  std::string hint;
  if (auto reading = try_gnu(body, escaped, hints, hint)) return std::move(*reading);
  if (auto reading = try_tagged(body, escaped, hint)) return std::move(*reading);
  if (!hints.sfv_first) {
    if (auto reading = try_sfv(line)) return std::move(*reading);
  }
  return reason_for_unread_line(body, escaped, hint);
}

}  // namespace tarnwick::checksums
