// The readers of signatures and keys: OpenPGP's armour and packet framing, clear-signed
// messages, minisign's and signify's signature and key files, base64; and the checks of minisign
// and signify signatures with a fixed key (libsodium runs; gpg is never started here). The
// input is one file's content, read by every reader.
//
// Invariants:
// - base64 that decodes gives three bytes for every four characters, less the padding;
// - every armoured block has a label and data;
// - a packet framing that is read fills the input; only signatures means signature tags only;
// - a clear-signed message that is taken apart is one is_clear_signed finds; its signed text
//   has its lines joined by CRLF, no line ending in a blank, and starts after the header; its
//   unsigned lines are counted, kept up to the limit, in order, outside the signed lines, each a
//   line of the input that holds something;
// - a signify signature's message starts within the input, and is_signify_embedded agrees with
//   the reader; a minisign signature is read exactly when it looks like one's four lines;
// - a check with a key is never good for data other than what was signed (here, the input is
//   never signed by the fixed key), and every check says which scheme it was.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "signatures/armour.h"
#include "signatures/base64.h"
#include "signatures/check.h"
#include "signatures/clear_signed.h"
#include "signatures/ed25519_files.h"
#include "signatures/minisign.h"
#include "signatures/openpgp_packets.h"
#include "signatures/signify.h"
#include "signatures/text_lines.h"

namespace {

using namespace tarnwick::signatures;

// A key minisign made whose secret key was thrown away: it signed nothing the fuzzer can give.
const std::string fixed_key =
    "untrusted comment: minisign public key 95B418A03CA82E7\nRWTngsoDikFbCYjz0rDCr0nX7NXonyn5JomkXy+xyMg6W29O6W9sczMP\n";

void check_base64(std::string_view input) {
  const std::string_view line = input.substr(0, input.find('\n'));
  const auto decoded = decode_base64(line);
  if (!decoded) return;
  std::size_t padding = 0;
  if (line.ends_with("==")) {
    padding = 2;
  } else if (line.ends_with("=")) {
    padding = 1;
  }
  FUZZ_CHECK(decoded->size() == line.size() / 4 * 3 - padding, "base64 of " + std::to_string(line.size()) +
                                                                    " characters gave " + std::to_string(decoded->size()));
}

void check_armour(std::string_view input) {
  const auto blocks = dearmour(input);
  if (const auto* read = std::get_if<std::vector<ArmouredBlock>>(&blocks)) {
    FUZZ_CHECK(!read->empty(), "dearmour read no block");
    for (const ArmouredBlock& block : *read) FUZZ_CHECK(!block.label.empty() && !block.packets.empty(), "empty block");
  } else {
    FUZZ_CHECK(!std::get<ArmourError>(blocks).message.empty(), "an armour error without a message");
  }
}

void check_packets(std::string_view input) {
  const auto tags = packet_tags(input);
  const bool signatures = tags && !tags->empty() && std::all_of(tags->begin(), tags->end(), [](int t) { return t == 2; });
  FUZZ_CHECK(holds_only_signatures(input) == signatures, "holds_only_signatures disagrees with the tags");
  if (key_packets(input) != KeyPackets::not_keys) FUZZ_CHECK(tags.has_value(), "keys without a packet framing");
}

void check_clear_signed(std::string_view input) {
  const auto split = split_clear_signed(input);
  if (!std::holds_alternative<ClearSignedMessage>(split)) return;
  FUZZ_CHECK(is_clear_signed(input), "taken apart but not clear-signed");
  const SignedText& text = std::get<ClearSignedMessage>(split).signed_text;
  FUZZ_CHECK(text.first_line >= 3, "signed text on line " + std::to_string(text.first_line));
  for (std::size_t i = 0; i < text.text.size(); ++i) {
    if (text.text[i] != '\n') continue;
    FUZZ_CHECK(i > 0 && text.text[i - 1] == '\r', "a line feed without its carriage return");
    FUZZ_CHECK(i < 2 || (text.text[i - 2] != ' ' && text.text[i - 2] != '\t'), "a signed line ends in a blank");
  }
  const std::size_t signed_lines = static_cast<std::size_t>(std::count(text.text.begin(), text.text.end(), '\n')) + 1;
  FUZZ_CHECK(text.unsigned_lines.size() <= max_kept_unsigned_lines, "too many unsigned lines kept");
  FUZZ_CHECK(text.unsigned_line_count >= text.unsigned_lines.size(), "unsigned lines kept beyond their count");
  std::size_t last_line = 0;
  for (const UnsignedLine& line : text.unsigned_lines) {
    FUZZ_CHECK(line.line > last_line, "unsigned lines out of order");
    last_line = line.line;
    FUZZ_CHECK(line.offset + line.length <= input.size(), "an unsigned line beyond the input");
    const std::string_view bytes = input.substr(line.offset, line.length);
    FUZZ_CHECK(bytes.find('\n') == std::string_view::npos, "an unsigned line holds a line feed");
    FUZZ_CHECK(!without_trailing_blanks(bytes).empty(), "a blank unsigned line");
    const bool inside = line.line >= text.first_line && line.line < text.first_line + signed_lines;
    FUZZ_CHECK(!inside, "unsigned line " + std::to_string(line.line) + " is a signed one");
    FUZZ_CHECK(line.after == (line.line > text.first_line), "an unsigned line on the wrong side");
  }
}

void check_ed25519_files(std::string_view input) {
  const auto signify = read_signify_signature(input);
  if (const auto* read = std::get_if<SignifySignature>(&signify)) {
    FUZZ_CHECK(read->message_offset <= input.size(), "a message beyond the input");
    FUZZ_CHECK(is_signify_embedded(input) == read->embedded, "is_signify_embedded disagrees with the reader");
  } else {
    FUZZ_CHECK(!is_signify_embedded(input), "embedded, yet no signify signature");
  }
  const auto minisign = read_minisign_signature(input);
  if (std::holds_alternative<MinisignSignature>(minisign)) {
    FUZZ_CHECK(looks_like_minisign(input), "a minisign signature that does not look like one");
  }
  const auto key = read_ed25519_public_key(input);
  if (const auto* read = std::get_if<Ed25519PublicKey>(&key)) {
    FUZZ_CHECK(key_id_text(read->key_number).size() == 16, "a key id of another length");
  }
}

void check_checks(std::string_view input) {
  CheckOptions options;
  options.key_file = fixed_key;
  if (starts_with_untrusted_comment(input)) {
    const SignatureCheck check = check_detached(input, std::string_view("data"), options);
    FUZZ_CHECK(check.scheme == Scheme::minisign || check.scheme == Scheme::signify, "a check of another scheme");
    FUZZ_CHECK(check.verdict != Verdict::good, "a good signature by a key that signed nothing");
    FUZZ_CHECK((check.verdict == Verdict::invalid) == check.signatures.empty(), "a verdict without its signatures");
  }
  if (is_signify_embedded(input)) {
    const CarriedCheck check = check_carried(input, options);
    FUZZ_CHECK(check.check.form == Form::embedded, "a signify message checked as another form");
    FUZZ_CHECK(check.check.verdict != Verdict::good, "a good signify message by a key that signed nothing");
    if (check.signed_text) FUZZ_CHECK(input.ends_with(check.signed_text->text), "a signify message that is not the input's end");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_base64(input);
  check_armour(input);
  check_packets(input);
  check_clear_signed(input);
  check_ed25519_files(input);
  check_checks(input);
  return 0;
}
