#pragma once
// The desktop session's language as the page takes it on a first start, before the user has
// chosen one: the first of the session's language names, read as GLib reads them
// (g_get_language_names(): LANGUAGE, a list, else the first set of LC_ALL, LC_MESSAGES and LANG,
// each name followed by its shorter forms), whose language part is one of the page's locales.
// "de_DE.UTF-8" is de, "pt_BR" pt; "C" and a session in a language the page does not have are
// none, and the page stays in English.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::shell {

// The page's locales (ui/src/i18n/locales.ts), in its order.
inline constexpr std::array<std::string_view, 11> page_locales{"de", "en", "es", "fr", "it", "ja",
                                                               "nl", "pt", "ru", "tr", "uk"};

// The page locale of the first name of the null-terminated list whose language part (what comes
// before "_", "." and "@") is one; nothing when none is.
std::optional<std::string_view> page_locale(const char* const* language_names);

// page_locale of the session's language names.
std::optional<std::string_view> session_page_locale();

// The page script (bridge.js) with the locale written in place of its SESSION_LOCALE null.
// Throws std::logic_error when the script has no such place.
std::string with_session_locale(std::string_view script, std::optional<std::string_view> locale);

}  // namespace tarnwick::shell
