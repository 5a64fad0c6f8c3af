/* The floor the desktop program's start-up and memory are measured against: a GTK window with one
 * WebKit web view that loads a one-line page from a custom scheme, and nothing else.
 *
 * It sets up WebKit the way the program's shell does where that matters for start-up and memory
 * (src/shell/desktop_shell.cpp): a website data manager with folders of its own under the XDG data
 * and cache folders, a web context made with it, a user content manager of the view's own, the
 * page's scheme registered as secure and CORS-enabled, script access to the clipboard, and a
 * window of the program's size. What it leaves out is the program's own work: the single instance
 * on the session bus, the icon, the bridge script, the drop target and the page itself.
 *
 *   bare_window            (runs until its window is closed or it is killed)
 *   BARE_TEXT_MIB=20 bare_window
 *                          the page also holds a text area with a text of that many MiB in UTF-8,
 *                          the line the memory benchmark pastes into the program, repeated: what
 *                          the web view itself needs to show such a text
 */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string.h>

#define BARE_ID "bare-window"
#define BARE_PAGE \
  "<!doctype html><html><body style=\"font: 32px sans-serif\"><h1>A bare WebKitGTK window</h1></body></html>\n"

/* The same line as bench/memory.js pastes, and as many of them as it pastes. */
#define TEXT_PAGE                                                                                         \
  "<!doctype html><html><body style=\"font: 32px sans-serif\"><h1>A bare WebKitGTK window</h1>"           \
  "<textarea rows=\"10\" cols=\"60\"></textarea><script>"                                                \
  "const line = 'Twenty mebibytes of pasted text \\u2013 Zwanzig Mebibyte, line after line.\\n';"          \
  "const bytes = new TextEncoder().encode(line).length;"                                                  \
  "document.querySelector('textarea').value = line.repeat(Math.ceil(%u * 1024 * 1024 / bytes));"         \
  "</script></body></html>\n"

static void serve(WebKitURISchemeRequest* request, gpointer unused) {
  (void)unused;
  const char* text_mib = g_getenv("BARE_TEXT_MIB");
  gchar* page = text_mib ? g_strdup_printf(TEXT_PAGE, (unsigned)g_ascii_strtoull(text_mib, NULL, 10))
                         : g_strdup(BARE_PAGE);
  const gsize size = strlen(page);
  GInputStream* stream = g_memory_input_stream_new_from_data(page, (gssize)size, g_free);
  webkit_uri_scheme_request_finish(request, stream, (gint64)size, "text/html");
  g_object_unref(stream);
}

int main(int argc, char** argv) {
  g_set_prgname("bare-window");
  if (!gtk_init_check(&argc, &argv)) {
    g_printerr("bare_window needs a display (DISPLAY or WAYLAND_DISPLAY); run it under xvfb-run.\n");
    return 1;
  }

  gchar* data = g_build_filename(g_get_user_data_dir(), BARE_ID, NULL);
  gchar* cache = g_build_filename(g_get_user_cache_dir(), BARE_ID, NULL);
  WebKitWebsiteDataManager* data_manager =
      webkit_website_data_manager_new("base-data-directory", data, "base-cache-directory", cache, NULL);
  g_free(data);
  g_free(cache);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data_manager);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitWebView* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, NULL));

  webkit_web_context_register_uri_scheme(context, "bare", serve, NULL, NULL);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "bare");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bare");
  webkit_settings_set_javascript_can_access_clipboard(webkit_web_view_get_settings(view), TRUE);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare");
  gtk_window_set_default_size(GTK_WINDOW(window), 960, 560);
  gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

  webkit_web_view_load_uri(view, "bare://localhost/");
  gtk_widget_show_all(window);
  gtk_main();

  g_object_unref(content);
  g_object_unref(context);
  g_object_unref(data_manager);
  return 0;
}
