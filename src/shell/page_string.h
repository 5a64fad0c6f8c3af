#pragma once
// The UTF-8 that WebKit gives for a string of the page. No toolkit types: tested on its own.
//
// A page string is UTF-16 and may hold a lone surrogate (half of a pair without the other),
// which has no UTF-8 form. WebKit's conversion (jsc_value_to_string_as_bytes) then stops at it
// and returns what came before, without a word: "a\ud800b" becomes "a". Such a text must be
// refused, not hashed or parsed short, and the UTF-8 is whole exactly when it counts as many
// UTF-16 code units as the page's string has.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::shell {

// The UTF-16 code units of well-formed UTF-8: one per code point, two above U+FFFF.
std::size_t utf16_length(std::string_view utf8);

// Nothing when `utf8` is the whole of a page string of `page_length` code units; otherwise the
// reason to refuse it, naming where its first lone surrogate is.
std::optional<std::string> check_whole(std::string_view utf8, std::size_t page_length);

}  // namespace tarnwick::shell
