/*
 * Each time the web view is about to show its context menu, the handler classes every item as
 * separator, editing action or other, lets kept_menu_entries choose by position, and removes the
 * rest from the menu itself.
 */
#include "shell/context_menu.h"

#include <vector>

#include "shell/menu_entries.h"

namespace tarnwick::shell {
namespace {

MenuEntry entry_of(WebKitContextMenuItem* item) {
  if (webkit_context_menu_item_is_separator(item)) return MenuEntry::separator;
  // Tested before the stock action, so an item that opens a submenu counts as other whatever its
  // action.
  if (webkit_context_menu_item_get_submenu(item)) return MenuEntry::other;
  switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
      return MenuEntry::editing;
    default:
      return MenuEntry::other;
  }
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  // The menu's own list changes as items are removed: taken first.
  std::vector<WebKitContextMenuItem*> items;
  // Runs parallel to items: entries[i] and kept[i] both speak of items[i], so the loop below must
  // add to both lists or to neither.
  std::vector<MenuEntry> entries;
  for (GList* link = webkit_context_menu_get_items(menu); link; link = link->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(link->data);
    items.push_back(item);
    entries.push_back(entry_of(item));
  }
  const std::vector<bool> kept = kept_menu_entries(entries);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!kept[i]) webkit_context_menu_remove(menu, items[i]);
  }
  return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;  // TRUE: no menu is shown
}

}  // namespace

void limit_context_menu(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace tarnwick::shell
