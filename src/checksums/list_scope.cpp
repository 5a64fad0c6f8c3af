#include "checksums/list_scope.h"

#include <cstddef>

#include "platform/path_syntax.h"

namespace tarnwick::checksums {

bool leaves_list_folder(std::string_view name) {
  if (platform::is_absolute_path(name)) return true;
  // How many folders below the list's folder the components walked so far lead.
  std::size_t depth = 0;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !platform::is_separator(name[end])) ++end;
    const std::string_view component = name.substr(start, end - start);
    if (component == "..") {
      if (depth == 0) return true;
      --depth;
    } else if (!component.empty() && component != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace tarnwick::checksums
