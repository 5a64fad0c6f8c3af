/*
 * Gathers the desktop's fonts and colour scheme and reports when the preferred scheme changes. The
 * constructor reads GTK and GSettings directly and then asks for the session bus; the rest runs in
 * callbacks from the main loop. on_bus stores the connection, subscribes to changes and sends the
 * first read, and both on_read and on_setting_changed hand their value to take_portal_value, the
 * one place that writes portal_scheme_. While that is set it overrides gtk_scheme_ in
 * preferred_scheme. The callbacks hold a plain pointer to the object, so the destructor must
 * cancel and unsubscribe.
 */
#include "shell/desktop_appearance.h"

#include <cstring>

namespace tarnwick::shell {
namespace {

constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* settings_interface = "org.freedesktop.portal.Settings";
constexpr const char* appearance_namespace = "org.freedesktop.appearance";
constexpr const char* color_scheme_key = "color-scheme";

struct FontDescriptionFree {
  void operator()(PangoFontDescription* description) const noexcept { pango_font_description_free(description); }
};

struct SchemaUnref {
  void operator()(GSettingsSchema* schema) const noexcept { g_settings_schema_unref(schema); }
};

// A Pango font name ("Cantarell 11", "DejaVu Sans Mono Bold 10", "Sans 15px") as the families and
// the size in points; nothing when it names no family.
std::optional<FontFact> font_fact(const char* name) {
  if (!name || !*name) return std::nullopt;
  std::unique_ptr<PangoFontDescription, FontDescriptionFree> description(pango_font_description_from_string(name));
  const char* family = description ? pango_font_description_get_family(description.get()) : nullptr;
  FontFact fact{font_families(family ? family : ""), std::nullopt};
  if (fact.families.empty()) return std::nullopt;
  // Pango stores sizes as integers, 1024 (PANGO_SCALE) to the unit: "Cantarell 11" holds 11264 and
  // gives 11 points, "Sans 15px" holds 15360 and gives 15 * 0.75 = 11.25. A name without a size
  // gives 0 and leaves points empty. The description cannot be null here, as that would have left
  // families empty.
  const double size = static_cast<double>(pango_font_description_get_size(description.get())) / PANGO_SCALE;
  // An absolute size is in pixels of 1/96 inch, as CSS counts them: 3/4 of a point each.
  if (size > 0) fact.points = pango_font_description_get_size_is_absolute(description.get()) ? size * 0.75 : size;
  return fact;
}

// Reads the same setting that set_window_scheme writes, so it must run before the first call of
// that method; otherwise the window's own scheme would be taken for the desktop's. The constructor
// runs it once and keeps the result.
ColorScheme gtk_theme_scheme(GtkSettings* settings) {
  gboolean prefer_dark = FALSE;
  gchar* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme, nullptr);
  GCharPtr owned(theme);
  const char* variable = g_getenv("GTK_THEME");
  return gtk_theme_color_scheme(prefer_dark, theme ? theme : "", variable ? variable : "");
}

std::optional<FontFact> interface_font(GtkSettings* settings) {
  gchar* name = nullptr;
  g_object_get(settings, "gtk-font-name", &name, nullptr);
  GCharPtr owned(name);
  return font_fact(name);
}

// Looked up first: GSettings aborts the program when it is asked for a schema that is not installed.
FontFact monospace_font() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  std::unique_ptr<GSettingsSchema, SchemaUnref> schema(
      source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE) : nullptr);
  // The key is checked as well as the schema, because GSettings also aborts on a key that the
  // schema lacks.
  if (schema && g_settings_schema_has_key(schema.get(), "monospace-font-name")) {
    GObjectPtr<GSettings> settings(g_settings_new_full(schema.get(), nullptr, nullptr));
    GCharPtr name(g_settings_get_string(settings.get(), "monospace-font-name"));
    if (auto fact = font_fact(name.get())) return FontFact{std::move(fact->families), std::nullopt};
  }
  return FontFact{{"monospace"}, std::nullopt};
}

}  // namespace

DesktopAppearance::DesktopAppearance(std::function<void()> on_change)
    : on_change_(std::move(on_change)), cancellable_(g_cancellable_new()) {
  GtkSettings* settings = gtk_settings_get_default();
  gtk_scheme_ = settings ? gtk_theme_scheme(settings) : ColorScheme::light;
  if (settings) interface_font_ = interface_font(settings);
  monospace_font_ = monospace_font();
  // The answer comes through the main loop, not from inside this constructor, so on_change may use
  // an object built later, as Session does with its bridge. Until then facts() reports the GTK
  // theme's scheme.
  g_bus_get(G_BUS_TYPE_SESSION, cancellable_.get(), on_bus, this);
}

DesktopAppearance::~DesktopAppearance() {
  g_cancellable_cancel(cancellable_.get());
  // Subscription ids are never 0, so 0 means that on_bus got no connection and bus_ is still
  // empty.
  if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
}

DesktopFacts DesktopAppearance::facts() const { return {preferred_scheme(), interface_font_, monospace_font_}; }

void DesktopAppearance::set_window_scheme(ColorScheme scheme) {
  if (GtkSettings* settings = gtk_settings_get_default()) {
    g_object_set(settings, "gtk-application-prefer-dark-theme", scheme == ColorScheme::dark, nullptr);
  }
}

ColorScheme DesktopAppearance::preferred_scheme() const { return portal_scheme_.value_or(gtk_scheme_); }

// Called after the destructor only with a cancelled result, which names no live object.
void DesktopAppearance::on_bus(GObject*, GAsyncResult* result, gpointer self_pointer) {
  GError* failure = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &failure);
  GErrorPtr error(failure);
  if (!bus) return;  // no session bus: the GTK theme's scheme stands
  auto* self = static_cast<DesktopAppearance*>(self_pointer);
  self->bus_.reset(bus);
  // Subscribed before the first read, so a change made while that read is under way is not missed.
  // The namespace is matched against the signal's first argument, which keeps other settings'
  // changes away.
  self->subscription_ = g_dbus_connection_signal_subscribe(
      bus, portal_name, settings_interface, "SettingChanged", portal_path, appearance_namespace,
      G_DBUS_SIGNAL_FLAGS_NONE, on_setting_changed, self, nullptr);
  self->read_portal("ReadOne");
}

void DesktopAppearance::read_portal(const char* method) {
  // GDBus turns a reply of any type other than "(v)" into an error, so on_read can unpack what it
  // gets without a check of its own.
  g_dbus_connection_call(bus_.get(), portal_name, portal_path, settings_interface, method,
                         g_variant_new("(ss)", appearance_namespace, color_scheme_key), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(), on_read, this);
}

void DesktopAppearance::on_read(GObject* bus, GAsyncResult* result, gpointer self_pointer) {
  GError* failure = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &failure);
  GErrorPtr error(failure);
  // Must come before self is used: a cancelled call means the destructor has run.
  if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* self = static_cast<DesktopAppearance*>(self_pointer);
  if (!reply) {
    // Portals before version 2 of the interface have only Read, which wraps the value once more.
    GCharPtr remote(error ? g_dbus_error_get_remote_error(error.get()) : nullptr);
    if (remote && std::strcmp(remote.get(), "org.freedesktop.DBus.Error.UnknownMethod") == 0) self->read_portal("Read");
    return;  // no portal, or no such setting: the GTK theme's scheme stands
  }
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  self->take_portal_value(value);
  g_variant_unref(value);
  g_variant_unref(reply);
}

void DesktopAppearance::on_setting_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                           GVariant* parameters, gpointer self_pointer) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
  const gchar* space = nullptr;
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  // The two strings point into parameters and are not freed; value is a new reference and must be
  // released on every path.
  g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
  if (std::strcmp(space, appearance_namespace) == 0 && std::strcmp(key, color_scheme_key) == 0) {
    static_cast<DesktopAppearance*>(self_pointer)->take_portal_value(value);
  }
  g_variant_unref(value);
}

void DesktopAppearance::take_portal_value(GVariant* value) {
  GVariant* inner = g_variant_ref(value);
  // Takes off however many variant layers there are. A plain uint32 skips the loop, while the
  // extra layer from Read costs one turn. Each turn releases the outer value only after taking the
  // inner one.
  while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
    GVariant* unwrapped = g_variant_get_variant(inner);
    g_variant_unref(inner);
    inner = unwrapped;
  }
  std::optional<ColorScheme> scheme;
  if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) scheme = portal_color_scheme(g_variant_get_uint32(inner));
  g_variant_unref(inner);
  // What counts is the resulting preference, not the portal's value: with gtk_scheme_ light, a
  // first answer of 2 changes portal_scheme_ but calls nobody, while 1 does. The new value is
  // stored before the call, so facts() is already up to date inside on_change_.
  const ColorScheme before = preferred_scheme();
  portal_scheme_ = scheme;
  if (preferred_scheme() != before && on_change_) on_change_();
}

}  // namespace tarnwick::shell
