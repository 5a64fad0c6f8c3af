/*
 * Converts between path strings and std::filesystem::path with one of two sets of the same three
 * functions, picked at compile time: the Windows set goes through UTF-16, the other passes the
 * bytes to the standard library as they are.
 */
#include "platform/utf8_path.h"

#ifdef _WIN32
#include <stdexcept>

#include "platform/windows_text.h"
#endif

namespace tarnwick::platform {

#ifdef _WIN32

std::filesystem::path path_from_utf8(const std::string& text) {
  // Empty text is no failure: it converts to an empty path.
  std::optional<std::wstring> wide = utf16_from_utf8(text);
  if (!wide) throw std::invalid_argument("'" + text + "' is not UTF-8");
  return std::filesystem::path(std::move(*wide));
}

std::string utf8_from_path(const std::filesystem::path& path) { return utf8_from_utf16(path.native()); }

std::string generic_utf8_from_path(const std::filesystem::path& path) {
  return utf8_from_utf16(path.generic_wstring());
}

#else

std::filesystem::path path_from_utf8(const std::string& text) { return std::filesystem::path(text); }

std::string utf8_from_path(const std::filesystem::path& path) { return path.string(); }

std::string generic_utf8_from_path(const std::filesystem::path& path) { return path.generic_string(); }

#endif

}  // namespace tarnwick::platform
