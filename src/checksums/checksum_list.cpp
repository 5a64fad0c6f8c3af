#include "checksums/checksum_list.h"

#include <array>
#include <string>

namespace tarnwick::checksums {

namespace {
// Must match the number of LineForm values, which index the counts from 0.
constexpr std::size_t form_count = 5;
}

LineForm main_form(const ChecksumList& list) {
  std::array<std::size_t, form_count> counts{};
  for (const ListEntry& entry : list.entries) {
    const auto index = static_cast<std::size_t>(entry.form);
    if (index < form_count) ++counts[index];
  }
  std::size_t best = 0;
  for (std::size_t i = 1; i < form_count; ++i) {
    // Strictly greater, so a tie keeps the earlier form: two gnu and two sfv entries give gnu.
    if (counts[i] > counts[best]) best = i;
  }
  return static_cast<LineForm>(best);
}

std::string bad_line_text(std::string_view line) {
  if (line.size() <= max_bad_line_text_bytes) return std::string(line);
  // A UTF-8 character is at most four bytes: its continuation bytes (10xxxxxx) are stepped back
  // over to its first. Bytes that are not UTF-8 are cut where they stand.
  constexpr std::size_t longest_character = 4;
  std::size_t cut = max_bad_line_text_bytes;
  const auto continues = [&](std::size_t at) { return (static_cast<unsigned char>(line[at]) & 0xC0u) == 0x80u; };
  while (cut > max_bad_line_text_bytes - (longest_character - 1) && continues(cut)) --cut;
  if (continues(cut)) cut = max_bad_line_text_bytes;
  std::string kept(line.substr(0, cut));
  kept += "\xE2\x80\xA6";  // U+2026 in UTF-8
  return kept;
}

const char* form_name(LineForm form) {
  switch (form) {
    case LineForm::gnu: return "GNU";
    case LineForm::bsd_tag: return "BSD tag";
    case LineForm::openssl: return "OpenSSL";
    case LineForm::sfv: return "SFV";
    case LineForm::digest_only: return "digest only";
  }
  return "unknown";
}

}  // namespace tarnwick::checksums
