#pragma once
// The desktop's look as this program follows it, and the window's own colour scheme.
//
// The fonts are GTK's interface font (gtk-font-name) and GNOME's monospace font (the
// org.gnome.desktop.interface key monospace-font-name, where that schema is installed; else the
// generic "monospace"), read once at start. The colour scheme the desktop prefers comes from the
// XDG desktop portal's Settings interface (org.freedesktop.appearance color-scheme), asked on
// the session bus without waiting and followed as it changes; where no portal answers, or it has
// no preference, from the GTK theme as the desktop set it before this program touched it.
//
// The page chooses the window's scheme (its own setting, "auto" resolved with the preference
// above); set_window_scheme() makes GTK draw the title bar, menus and file dialogs to match
// (gtk-application-prefer-dark-theme, which the window manager also reads from the window).
//
// Thread-safety: main thread only.

#include <gtk/gtk.h>

#include <functional>
#include <optional>

#include "shell/desktop_facts.h"
#include "shell/gobject_ptr.h"

namespace tarnwick::shell {

class DesktopAppearance {
 public:
  // `on_change` runs on the main thread each time the preferred colour scheme changes.
  explicit DesktopAppearance(std::function<void()> on_change);
  ~DesktopAppearance();
  DesktopAppearance(const DesktopAppearance&) = delete;
  DesktopAppearance& operator=(const DesktopAppearance&) = delete;

  DesktopFacts facts() const;
  void set_window_scheme(ColorScheme scheme);

 private:
  static void on_bus(GObject*, GAsyncResult* result, gpointer self);
  static void on_read(GObject* bus, GAsyncResult* result, gpointer self);
  static void on_setting_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                 GVariant* parameters, gpointer self);
  void read_portal(const char* method);
  void take_portal_value(GVariant* value);
  ColorScheme preferred_scheme() const;

  std::function<void()> on_change_;
  ColorScheme gtk_scheme_;
  std::optional<FontFact> interface_font_;
  FontFact monospace_font_;
  std::optional<ColorScheme> portal_scheme_;
  GObjectPtr<GCancellable> cancellable_;
  GObjectPtr<GDBusConnection> bus_;
  guint subscription_ = 0;
};

}  // namespace tarnwick::shell
