#include "signatures/clear_signed.h"

#include "signatures/armour.h"
#include "signatures/text_lines.h"

namespace tarnwick::signatures {
namespace {

constexpr std::string_view hash_header = "Hash: ";

// A line outside the signed text, when it holds anything.
void note_unsigned(SignedText& signed_text, const TextLine& line, std::string_view text, bool after) {
  if (without_trailing_blanks(text).empty()) return;
  if (signed_text.unsigned_line_count++ < max_kept_unsigned_lines) {
    const std::size_t start = line.offset + (line.text.size() - text.size());
    signed_text.unsigned_lines.push_back(UnsignedLine{line.number, start, text.size(), after});
  }
}

// The first line without the byte-order mark a file may start with.
std::string_view without_mark(const TextLine& line) {
  std::string_view text = line.text;
  if (line.number == 1 && text.starts_with(utf8_byte_order_mark)) text.remove_prefix(utf8_byte_order_mark.size());
  return text;
}

ClearSignedError at_line(const TextLine& line, const std::string& what) {
  return ClearSignedError{"line " + std::to_string(line.number) + " " + what};
}

}  // namespace

bool is_clear_signed(std::string_view content) {
  LineReader lines(content);
  TextLine line;
  while (lines.next(line)) {
    if (without_trailing_blanks(without_mark(line)) == clear_signed_begin) return true;
  }
  return false;
}

std::variant<ClearSignedMessage, ClearSignedError> split_clear_signed(std::string_view content) {
  ClearSignedMessage message;
  SignedText& signed_text = message.signed_text;
  LineReader lines(content);
  TextLine line;

  bool begun = false;
  while (!begun && lines.next(line)) {
    const std::string_view text = without_mark(line);
    begun = without_trailing_blanks(text) == clear_signed_begin;
    if (!begun) note_unsigned(signed_text, line, text, false);
  }
  if (!begun) return ClearSignedError{"there is no \"" + std::string(clear_signed_begin) + "\" line"};

  // Armour headers up to a blank line: only "Hash: ..." belongs there. Another header (GnuPG's
  // "NotDashEscaped", for one) would change how the text is to be read.
  for (;;) {
    if (!lines.next(line)) return ClearSignedError{"the message ends in its header"};
    const std::string_view text = without_trailing_blanks(line.text);
    if (text.empty()) break;
    if (!text.starts_with(hash_header)) return at_line(line, "is not a \"Hash:\" header, which is all the message's header may hold");
  }

  // The signed text, up to the signature's BEGIN line.
  signed_text.first_line = line.number + 1;
  bool first = true;
  for (;;) {
    if (!lines.next(line)) return ClearSignedError{"the message ends before its signature"};
    std::string_view text = line.text;
    if (armour_begin_label(text) == "SIGNATURE") break;
    if (text.starts_with("- ")) {
      text.remove_prefix(2);
    } else if (text.starts_with("-----")) {
      // The signer escapes every line that begins with "-": this is armour where text should be.
      return at_line(line, "is armour inside the signed text: \"" + std::string(without_trailing_blanks(text)) + "\"");
    }
    if (!first) signed_text.text += "\r\n";
    first = false;
    signed_text.text += without_trailing_blanks(text);
  }

  auto block = read_armoured_block("SIGNATURE", lines);
  if (auto* error = std::get_if<ArmourError>(&block)) return ClearSignedError{"its signature: " + error->message};
  message.signature = std::move(std::get<ArmouredBlock>(block).packets);

  while (lines.next(line)) note_unsigned(signed_text, line, line.text, true);
  return message;
}

}  // namespace tarnwick::signatures
