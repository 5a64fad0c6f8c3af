/*
 * Marks the entries to keep in one forward pass, holding a separator back until an editing entry
 * follows it.
 */
#include "shell/menu_entries.h"

#include <cstddef>
#include <optional>

namespace tarnwick::shell {

std::vector<bool> kept_menu_entries(std::span<const MenuEntry> entries) {
  std::vector<bool> kept(entries.size(), false);
  bool any_kept = false;
  std::optional<std::size_t> separator;  // the first separator since the last kept entry
  for (std::size_t i = 0; i < entries.size(); ++i) {
    switch (entries[i]) {
      case MenuEntry::editing:
        // Separators before the first editing entry or after the last stay false: separator,
        // editing, separator, separator, other, editing keeps indexes 1, 2 and 5.
        if (separator && any_kept) kept[*separator] = true;
        separator.reset();
        kept[i] = true;
        any_kept = true;
        break;
      case MenuEntry::separator:
        if (!separator) separator = i;
        break;
      case MenuEntry::other:
        break;
    }
  }
  return kept;
}

}  // namespace tarnwick::shell
