/*
 * Checks which entries of a context menu are kept, by writing menus as short strings. One helper
 * turns letters into entries, the other runs kept_menu_entries and turns its flags, one for each
 * entry in menu order, back into the letters that stayed. Each case then compares two strings.
 */
#include "shell/menu_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick::shell {
namespace {

// A menu written one letter an entry: e editing, s separator, o anything else; the kept entries
// are written the same way.
std::vector<MenuEntry> menu(const std::string& letters) {
  std::vector<MenuEntry> entries;
  for (const char letter : letters) {
    entries.push_back(letter == 'e' ? MenuEntry::editing : letter == 's' ? MenuEntry::separator : MenuEntry::other);
  }
  return entries;
}

std::string kept(const std::string& letters) {
  const std::vector<bool> keep = kept_menu_entries(menu(letters));
  EXPECT_EQ(keep.size(), letters.size());
  std::string out;
  // A size mismatch above is reported without stopping the test, so the loop is bounded by both
  // lengths.
  for (std::size_t i = 0; i < letters.size() && i < keep.size(); ++i) {
    if (keep[i]) out += letters[i];
  }
  return out;
}

TEST(MenuEntries, KeepsTheEditingEntriesAndOnlySeparatorsBetweenThem) {
  struct Case {
    const char* menu;
    const char* kept;
    const char* what;
  };
  // In "eeeeseoso" the separator at index 4 stays, having editing entries on both sides, while the
  // one at index 7 goes because only an "o" follows it. In "esose" dropping the "o" brings two
  // separators together, and just one is kept.
  const Case cases[] = {
      {"", "", "an empty menu"},
      {"oooo", "", "Back, Forward, Stop, Reload"},
      {"osoo", "", "a menu of links and images"},
      {"ssss", "", "separators alone"},
      {"eeeeseoso", "eeeese", "a text field's menu: Insert Emoji and the Unicode submenu go with their separator"},
      {"e", "e", "Copy on a selection"},
      {"seese", "eese", "separators at either end"},
      {"essse", "ese", "a run of separators between two groups"},
      {"esose", "ese", "a group emptied between two separators"},
      {"eoe", "ee", "an entry dropped inside a group keeps the group whole"},
      {"oseso", "e", "one editing entry among others"},
  };
  for (const Case& c : cases) EXPECT_EQ(kept(c.menu), c.kept) << c.what << ": " << c.menu;
}

}  // namespace
}  // namespace tarnwick::shell
