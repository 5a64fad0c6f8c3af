#pragma once
// How paths are spelt on this system. Linux separates names with '/'. Windows takes '\' or '/',
// and starts an absolute path with a drive ("C:\") or a separator (a share "\\server\share", or
// "\folder" on the current drive).

#include <cstddef>
#include <string_view>

namespace tarnwick::platform {

#ifdef _WIN32
constexpr bool is_separator(char c) { return c == '/' || c == '\\'; }
#else
constexpr bool is_separator(char c) { return c == '/'; }
#endif

// Where the last separator is; npos when there is none.
constexpr std::size_t last_separator(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (is_separator(path[i - 1])) return i - 1;
  }
  return std::string_view::npos;
}

// The last name of a path, after its last separator: "a.iso" for "/srv/a.iso", the whole path when
// it has no separator, "" when it ends with one.
constexpr std::string_view file_name_of(std::string_view path) {
  const std::size_t last = last_separator(path);
  return last == std::string_view::npos ? path : path.substr(last + 1);
}

// The separator to put after `folder`: the one it already uses (Windows takes both), else '/',
// so that the names a walk or a list makes read the same on every system.
constexpr char separator_after(std::string_view folder) {
  const std::size_t last = last_separator(folder);
  return last == std::string_view::npos ? '/' : folder[last];
}

constexpr bool is_absolute_path(std::string_view path) {
  if (!path.empty() && is_separator(path.front())) return true;
#ifdef _WIN32
  const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                     path[1] == ':' && is_separator(path[2]);
  return drive;
#else
  return false;
#endif
}

// The folder a path is in: "" when it names no folder (a bare name), the root where it is one
// ("/" on Linux; "\", "/" or "C:\" on Windows).
constexpr std::string_view folder_of(std::string_view path) {
  const std::size_t separator = last_separator(path);
  if (separator == std::string_view::npos) return {};
  const std::string_view folder = path.substr(0, separator);
  if (folder.empty()) return path.substr(0, 1);
#ifdef _WIN32
  if (folder.size() == 2 && folder[1] == ':') return path.substr(0, 3);
#endif
  return folder;
}

}  // namespace tarnwick::platform
