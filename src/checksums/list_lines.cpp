#include "checksums/list_lines.h"

#include <string>
#include <utility>
#include <vector>

namespace tarnwick::checksums {
namespace {

constexpr std::string_view pgp_message_begin = "-----BEGIN PGP SIGNED MESSAGE-----";
constexpr std::string_view pgp_signature_begin = "-----BEGIN PGP SIGNATURE-----";
constexpr std::string_view pgp_signature_end = "-----END PGP SIGNATURE-----";

// Blank lines, and "#" comments (and ";" ones, as SFV files and rhash write them).
bool holds_nothing(std::string_view line) {
  for (const char c : line) {
    if (is_blank(c)) continue;
    return c == '#' || c == ';';
  }
  return true;
}

// An armour header of a clear-signed message, "Hash: SHA256" (RFC 4880, section 6.2).
bool is_armour_header(std::string_view line) {
  const std::size_t colon = line.find(": ");
  if (colon == 0 || colon == std::string_view::npos) return false;
  for (const char c : line.substr(0, colon)) {
    const bool word_char = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!word_char) return false;
  }
  return true;
}

}  // namespace

ListLines::ListLines(std::string_view list_file_name, std::size_t first_line)
    : hints_(hints_from_list_name(list_file_name)), line_number_(first_line - 1) {}

std::optional<ListLine> ListLines::read(std::string_view stored, bool whole) {
  ++line_number_;
  if (line_number_ == 1 && stored.starts_with(utf8_byte_order_mark)) stored.remove_prefix(utf8_byte_order_mark.size());
  if (!stored.empty() && stored.back() == '\r') stored.remove_suffix(1);

  const std::string_view armour_line = trim_blank_end(stored);
  if (armour_ == Armour::signature) {
    if (armour_line == pgp_signature_end) armour_ = Armour::outside;
    // No signature holds this line: the one before it was cut short, and a new message begins,
    // as the reader of signed lists (signatures/clear_signed.h) finds it.
    if (armour_line != pgp_message_begin) return std::nullopt;
    armour_ = Armour::outside;
  }
  if (armour_ == Armour::headers) {
    if (armour_line.empty()) {
      armour_ = Armour::signed_text;
      return std::nullopt;
    }
    if (is_armour_header(stored)) return std::nullopt;
    armour_ = Armour::signed_text;  // no blank line after the headers: read on as signed text
  }
  if (armour_ == Armour::outside && armour_line == pgp_message_begin) {
    armour_ = Armour::headers;
    return SignedMessageStart{line_number_};
  }
  if (armour_line == pgp_signature_begin) {
    armour_ = Armour::signature;
    return std::nullopt;
  }

  std::string_view line = stored;
  // Signed text escapes lines starting with "-" as "- -..." (RFC 4880, section 7.1).
  if (armour_ == Armour::signed_text && line.substr(0, 2) == "- ") line.remove_prefix(2);
  if (holds_nothing(line)) return std::nullopt;
  if (!whole) return BadLine{line_number_, bad_line_text(stored), "a line too long to read"};

  LineReading reading = read_line(line, hints_);
  auto* entry = std::get_if<ListEntry>(&reading);
  if (entry == nullptr) return BadLine{line_number_, bad_line_text(stored), std::move(std::get<std::string>(reading))};
  if (only_) {
    std::erase_if(entry->candidates, [&](hasher::Algorithm a) { return !only_->is_enabled(a); });
    if (entry->candidates.empty()) return BadLine{line_number_, bad_line_text(stored), "none of the algorithms asked for"};
  }
  entry->line_number = line_number_;
  return std::move(*entry);
}

}  // namespace tarnwick::checksums
