#pragma once
// Which entries of the web view's own context menu stay: the editing actions and nothing of a
// web browser (no Back, Forward, Stop or Reload, nothing that opens, downloads or inspects, no
// spelling or input-method entries). No toolkit types: tested on its own.

#include <span>
#include <vector>

namespace tarnwick::shell {

enum class MenuEntry {
  editing,    // Cut, Copy, Paste, Delete or Select All
  separator,
  other,      // anything else, submenus included
};

// For each entry, whether it stays: every editing entry, and one separator where a run of them
// stood between two groups of editing entries. A menu of no editing entry keeps nothing.
std::vector<bool> kept_menu_entries(std::span<const MenuEntry> entries);

}  // namespace tarnwick::shell
