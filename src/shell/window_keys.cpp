/*
 * Binds two key accelerators to actions: quitting goes into the application's own action map,
 * closing into a group attached to the window, and each callback gets its target object as user
 * data.
 */
#include "shell/window_keys.h"

#include "shell/gobject_ptr.h"

namespace tarnwick::shell {
namespace {

void quit(GSimpleAction*, GVariant*, gpointer application) { g_application_quit(G_APPLICATION(application)); }

// As the window manager's close button does: the window is asked to close, and the program ends
// with its one window.
void close_window(GSimpleAction*, GVariant*, gpointer window) { gtk_window_close(GTK_WINDOW(window)); }

}  // namespace

void add_window_keys(GtkApplication* application, GtkWindow* window) {
  const GActionEntry application_actions[] = {{"quit", quit, nullptr, nullptr, nullptr, {}}};
  g_action_map_add_action_entries(G_ACTION_MAP(application), application_actions, 1, application);

  GObjectPtr<GSimpleActionGroup> window_group(g_simple_action_group_new());
  const GActionEntry window_actions[] = {{"close", close_window, nullptr, nullptr, nullptr, {}}};
  g_action_map_add_action_entries(G_ACTION_MAP(window_group.get()), window_actions, 1, window);
  // The prefix given here and the entry's name "close" together form "win.close", which the
  // accelerator below must match. The window holds its own reference to the group, so the group
  // outlives this function.
  gtk_widget_insert_action_group(GTK_WIDGET(window), "win", G_ACTION_GROUP(window_group.get()));

  // GTK reads the keys up to the null pointer, so each list must end with one.
  const char* quit_keys[] = {"<Control>q", nullptr};
  gtk_application_set_accels_for_action(application, "app.quit", quit_keys);
  const char* close_keys[] = {"<Control>w", nullptr};
  gtk_application_set_accels_for_action(application, "win.close", close_keys);
}

}  // namespace tarnwick::shell
