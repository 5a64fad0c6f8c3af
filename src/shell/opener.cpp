/*
 * Opens addresses through GIO's default handlers, turning a GError into text for the caller. A
 * file is first converted to a file: address and then takes the same path.
 */
#include "shell/opener.h"

#include "shell/gobject_ptr.h"

namespace tarnwick::shell {

std::optional<std::string> launch_default_for_uri(const std::string& uri, GtkWindow* parent) {
  // g_app_info_launch_default_for_uri reports failures; gtk_show_uri_on_window would hide them.
  GdkDisplay* display = parent ? gtk_widget_get_display(GTK_WIDGET(parent)) : gdk_display_get_default();
  // Without a display the handle stays null, and the launch goes ahead without a context.
  GObjectPtr<GdkAppLaunchContext> launch(display ? gdk_display_get_app_launch_context(display) : nullptr);
  GError* raw_error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), launch ? G_APP_LAUNCH_CONTEXT(launch.get()) : nullptr,
                                        &raw_error)) {
    return std::nullopt;
  }
  GErrorPtr error(raw_error);
  return error ? std::string(error->message) : std::string("unknown error");
}

std::optional<std::string> open_file_with_system(const std::filesystem::path& file, GtkWindow* parent) {
  GError* raw_error = nullptr;
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, &raw_error));
  if (!uri) {
    GErrorPtr error(raw_error);
    return std::string(error->message);
  }
  return launch_default_for_uri(uri.get(), parent);
}

}  // namespace tarnwick::shell
