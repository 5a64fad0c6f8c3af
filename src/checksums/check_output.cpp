/*
 * Builds the text of one verdict line: the name goes through checked_name first, so that a line
 * feed in it can't split the line, and the outcome is appended.
 */
#include "checksums/check_output.h"

#include "checksums/name_escaping.h"

namespace tarnwick::checksums {

std::string checked_name(std::string_view name) {
  if (name.find('\n') == std::string_view::npos) return std::string(name);
  return "\\" + escape_name(name);
}

std::string verdict_line(std::string_view name, EntryStatus status, std::string_view matched) {
  std::string line = checked_name(name);
  switch (status) {
    case EntryStatus::ok:
      line += ": OK";
      // Only an OK names the algorithm; `matched` is ignored otherwise.
      if (!matched.empty()) line.append(" (").append(matched).append(")");
      break;
    case EntryStatus::failed: line += ": FAILED"; break;
    case EntryStatus::missing:
    case EntryStatus::error: line += ": FAILED open or read"; break;
  }
  line += '\n';
  return line;
}

}  // namespace tarnwick::checksums
