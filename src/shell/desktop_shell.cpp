#include "shell/desktop_shell.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/permissions.h"
#include "shell/asset_scheme.h"
#include "shell/automation.h"
#include "shell/bridge.h"
#include "shell/context_menu.h"
#include "shell/desktop_appearance.h"
#include "shell/drag_drop.h"
#include "shell/file_dialogs.h"
#include "shell/gobject_ptr.h"
#include "shell/gtk_host.h"
#include "shell/launch.h"
#include "shell/main_queue.h"
#include "shell/navigation.h"
#include "shell/process_recovery.h"
#include "shell/window_keys.h"

namespace tarnwick::shell {
namespace {

std::string describe_missing_display() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) {
    return "Tarnwick is a desktop program and needs a graphical session, but neither DISPLAY nor "
           "WAYLAND_DISPLAY is set. Start it from a desktop session (or under xvfb-run).";
  }
  return std::string("Tarnwick could not open the display (DISPLAY=") + (x11 ? x11 : "") +
         ", WAYLAND_DISPLAY=" + (wayland ? wayland : "") + ").";
}

// Per-user folders named by the app's identifier, so local storage survives restarts.
GObjectPtr<WebKitWebsiteDataManager> make_data_manager(const app::AppIdentity& identity) {
  const std::string id(identity.identifier);
  GCharPtr data(g_build_filename(g_get_user_data_dir(), id.c_str(), nullptr));
  GCharPtr cache(g_build_filename(g_get_user_cache_dir(), id.c_str(), nullptr));
  return GObjectPtr<WebKitWebsiteDataManager>(
      webkit_website_data_manager_new("base-data-directory", data.get(), "base-cache-directory", cache.get(), nullptr));
}

// The web process's memory watch, against a limit of 1 GiB: past WebKit's first threshold (a third
// of it) it frees caches and garbage it would otherwise keep (the strings left behind by pasting
// and hashing a text of many megabytes), past the second (a half) everything it can. Never killed.
GObjectPtr<WebKitWebContext> make_web_context(WebKitWebsiteDataManager* data_manager) {
  WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(pressure, 1024);
  webkit_memory_pressure_settings_set_kill_threshold(pressure, 0);
  webkit_memory_pressure_settings_set_poll_interval(pressure, 5);
  GObjectPtr<WebKitWebContext> context(WEBKIT_WEB_CONTEXT(g_object_new(
      WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager, "memory-pressure-settings", pressure, nullptr)));
  webkit_memory_pressure_settings_free(pressure);
  return context;
}

void set_icon(GtkWindow* window, std::span<const unsigned char> png) {
  if (png.empty()) return;
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return;
  const bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), nullptr);
  if (gdk_pixbuf_loader_close(loader.get(), nullptr) && written) {
    if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader.get())) gtk_window_set_icon(window, icon);
  }
}

}  // namespace

// Everything the running window needs, in the order it is built. Worker threads of the
// dispatcher hold on to the host (and through it the queue and the bridge) while they run.
struct Session {
  Session(const app::AppContext& context, const app::DispatcherFactory& install_dispatcher, bool automation)
      : data_manager(make_data_manager(context.identity)),
        web_context(make_web_context(data_manager.get())),
        content_manager(webkit_user_content_manager_new()),
        view(retain(WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context.get(),
                                                 "user-content-manager", content_manager.get(),
                                                 "is-controlled-by-automation", automation ? TRUE : FALSE,
                                                 nullptr)))),
        window(retain(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
        dialogs(GTK_WINDOW(window.get())),
        appearance([this] { bridge.announce_appearance(); }),
        bridge(context, view.get(), GTK_WINDOW(window.get()), dialogs, appearance),
        queue([this] { bridge.flush(); }),
        host(queue, bridge, dialogs, GTK_WINDOW(window.get())),
        dispatcher(install_dispatcher(host)) {}

  GObjectPtr<WebKitWebsiteDataManager> data_manager;
  GObjectPtr<WebKitWebContext> web_context;
  GObjectPtr<WebKitUserContentManager> content_manager;
  GObjectPtr<WebKitWebView> view;
  GObjectPtr<GtkWidget> window;
  FileDialogs dialogs;
  DesktopAppearance appearance;
  Bridge bridge;
  MainQueue queue;
  GtkHost host;
  std::unique_ptr<app::Dispatcher> dispatcher;
  std::optional<DropTarget> drop_target;
};

namespace {

// Builds the one window with its view, bridge and dispatcher, and starts loading the page.
Session* open_window(GtkApplication* application, const app::AppContext& context,
                     const app::DispatcherFactory& install_dispatcher, bool automation) {
  // Never destroyed: when the window closes, a calculation or an export may still be running on
  // a worker that answers through the host, and the run routine ends the process right after
  // the application returns instead of waiting for it.
  auto* session = new Session(context, install_dispatcher, automation);
  register_asset_scheme(session->web_context.get(), context);
  // The page comes from memory and is never navigated away from: no cache of past pages needed.
  webkit_web_context_set_cache_model(session->web_context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  WebKitWebView* view = session->view.get();
  GtkWidget* window = session->window.get();
  gtk_window_set_title(GTK_WINDOW(window), std::string(context.window.title).c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), context.window.width, context.window.height);
  gtk_window_set_resizable(GTK_WINDOW(window), context.window.resizable);
  set_icon(GTK_WINDOW(window), context.icon_png);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // The application ends when its window is gone.
  gtk_application_add_window(application, GTK_WINDOW(window));
  add_window_keys(application, GTK_WINDOW(window));
  // The view asks to close (a WebDriver session ending, say): the one window goes with it.
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);

  session->bridge.set_dispatcher(
      [session](app::CallId call, const std::string& command, Json args, std::optional<app::ArgumentFault> fault) {
        session->dispatcher->dispatch(call, command, std::move(args), std::move(fault));
      });
  // A new page numbers its calculations from 1 again: so does the dispatcher.
  session->bridge.set_new_page_handler([session] { session->dispatcher->begin_page(); });
  session->bridge.install(session->content_manager.get());
  // The page's own Copy and Paste menu reads and writes the clipboard. Only the embedded UI runs
  // in this view (navigation is locked and the policy allows no other script), so it may do so
  // without the per-paste confirmation a browser shows to web sites.
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  // One small page with no animation worth a GPU: drawn without the compositor, the first frame
  // comes sooner (no shaders to compile on a software renderer) and the web process needs some
  // 75 MiB less for its layers and tiles (bench/README.md, "Start-up and memory").
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  lock_navigation(view, GTK_WINDOW(window));
  limit_context_menu(view);
  reload_after_web_process_ends(view);
  if (context.window.accepts_file_drops) {
    session->drop_target.emplace(window, GTK_WIDGET(view), [session](const std::string& type, Json payload) {
      session->bridge.queue_event(type, std::move(payload));
      session->bridge.flush();
    });
  }
  if (automation) allow_automation(session->web_context.get(), view, context.identity);

  const std::string entry = std::string(app::app_origin) + "/";
  webkit_web_view_load_uri(view, entry.c_str());
  gtk_widget_show_all(window);
  return session;
}

}  // namespace

int GtkDesktopShell::run(const app::AppContext& context, const app::DispatcherFactory& install_dispatcher) {
  const bool automation = automation_requested(argc_, argv_);
  g_set_prgname("tarnwick");
  if (!gtk_init_check(&argc_, &argv_)) {
    std::fprintf(stderr, "%s\n", describe_missing_display().c_str());
    return 1;
  }
  g_set_application_name(std::string(context.identity.name).c_str());

  // Programs driven by WebDriver are instances of their own (a benchmark runs two at once),
  // unless a test of the single instance asks otherwise.
  const bool separate = automation && !g_getenv("TARNWICK_E2E_SINGLE_INSTANCE");
  Session* session = nullptr;
  return run_application(context.identity, separate, argc_, argv_,
                         [&](GtkApplication* application, const std::optional<app::OpenRequest>& request) {
                           if (!session) session = open_window(application, context, install_dispatcher, automation);
                           if (request) session->bridge.offer_open_request(app::open_request_json(*request));
                           gtk_window_present(GTK_WINDOW(session->window.get()));
                         });
}

}  // namespace tarnwick::shell
