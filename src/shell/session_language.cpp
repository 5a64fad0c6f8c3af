#include "shell/session_language.h"

#include <glib.h>

#include <algorithm>
#include <stdexcept>

namespace tarnwick::shell {
namespace {

// The place in bridge.js: `const SESSION_LOCALE = /* session locale */ null;`
constexpr std::string_view locale_place = "/* session locale */ null";

}  // namespace

std::optional<std::string_view> page_locale(const char* const* language_names) {
  for (const char* const* name = language_names; name != nullptr && *name != nullptr; ++name) {
    const std::string_view whole(*name);
    const std::string_view language = whole.substr(0, whole.find_first_of("_.@"));
    const auto found = std::find(page_locales.begin(), page_locales.end(), language);
    if (found != page_locales.end()) return *found;
  }
  return std::nullopt;
}

std::optional<std::string_view> session_page_locale() { return page_locale(g_get_language_names()); }

std::string with_session_locale(std::string_view script, std::optional<std::string_view> locale) {
  const std::size_t place = script.find(locale_place);
  if (place == std::string_view::npos) throw std::logic_error("the page script has no place for the session locale");
  // A locale is one of page_locales: letters only, nothing to escape in a string literal.
  const std::string value = locale ? "\"" + std::string(*locale) + "\"" : "null";
  std::string placed(script);
  placed.replace(place, locale_place.size(), value);
  return placed;
}

}  // namespace tarnwick::shell
