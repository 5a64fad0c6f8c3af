#pragma once
// UTF-8 and the UTF-16 of the Windows API (os_windows.cpp, process_windows.cpp). Windows names
// may hold unpaired surrogates, which no UTF-8 can spell; they are carried as WTF-8 (the UTF-8
// form of the surrogate code point), so that every name read from the system names the same
// file when given back. Built on Windows only.

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::platform {

// Nothing when `text` is not UTF-8 (or WTF-8): bad bytes, overlong or out-of-range sequences.
std::optional<std::wstring> utf16_from_utf8(std::string_view text);
std::string utf8_from_utf16(std::wstring_view text);

}  // namespace tarnwick::platform
