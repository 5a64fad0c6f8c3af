/*
 * Finds the commonest line form of a list by counting, and gives each form its display name.
 */
#include "checksums/checksum_list.h"

#include <array>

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
