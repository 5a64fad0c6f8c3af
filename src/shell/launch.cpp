/*
 * Runs the GtkApplication and turns each command line it receives into a request for the show
 * callback. run_application registers the options and the handler, then enters the main loop;
 * on_command_line checks the arguments and calls show. Its return value becomes the exit status of
 * the command: 0 when shown, 2 for unusable arguments, 1 for an exception.
 */
#include "shell/launch.h"

#include <exception>
#include <string>

#include "platform/os.h"
#include "shell/gobject_ptr.h"

#ifndef TARNWICK_E2E_AUTOMATION
#error "TARNWICK_E2E_AUTOMATION must be defined to 0 or 1"
#endif

namespace tarnwick::shell {
namespace {

struct Launcher {
  ShowFunction show;
};

// With no variable to write to, GLib puts the parsed values in the options dictionary that
// on_command_line reads; the empty last entry ends the table.
const GOptionEntry option_entries[] = {
    {"text", 0, 0, G_OPTION_ARG_NONE, nullptr, "Open on the Text page", nullptr},
    {"checksums", 0, 0, G_OPTION_ARG_NONE, nullptr, "Open on the Checksums page", nullptr},
#if TARNWICK_E2E_AUTOMATION
    // Taken before the application starts (shell/automation.h); listed so that it parses.
    {"automation", 0, G_OPTION_FLAG_HIDDEN, G_OPTION_ARG_NONE, nullptr, "Let WebDriver drive the window", nullptr},
#endif
    {G_OPTION_REMAINING, 0, 0, G_OPTION_ARG_FILENAME_ARRAY, nullptr, nullptr, "[FILE | FOLDER]"},
    {},
};

// The command line of this start or of a later one, in the running process.
int on_command_line(GApplication* application, GApplicationCommandLine* command_line, gpointer data) {
  // No exception may cross into GLib's C frames.
  try {
    GVariantDict* options = g_application_command_line_get_options_dict(command_line);
    gchar** files = nullptr;
    // Without a file argument the lookup fails and files keeps its initial null; otherwise the
    // array is a copy to be freed here.
    g_variant_dict_lookup(options, G_OPTION_REMAINING, "^aay", &files);
    GStrvPtr owned_files(files);
    if (files && files[0] && files[1]) {
      g_application_command_line_printerr(command_line, "tarnwick: give one FILE at most\n");
      return 2;
    }
    std::optional<std::string> path;
    if (files && files[0]) {
      // Relative to the folder the command was given in, which may not be this process's.
      GObjectPtr<GFile> file(g_application_command_line_create_file_for_arg(command_line, files[0]));
      GCharPtr local(g_file_get_path(file.get()));
      if (!local) {
        g_application_command_line_printerr(command_line, "tarnwick: %s is not a local file\n", files[0]);
        return 2;
      }
      path = local.get();
    }
    std::optional<app::StartPage> page;
    // Text is looked up last, so it wins when both options are given; with neither, page stays
    // empty.
    if (g_variant_dict_contains(options, "checksums")) page = app::StartPage::checksums;
    if (g_variant_dict_contains(options, "text")) page = app::StartPage::text;
    static_cast<Launcher*>(data)->show(GTK_APPLICATION(application),
                                       app::open_request(platform::system_os(), path, page));
    return 0;
  } catch (const std::exception& error) {
    g_application_command_line_printerr(command_line, "tarnwick: %s\n", error.what());
    return 1;
  }
}

}  // namespace

int run_application(const app::AppIdentity& identity, bool separate, int argc, char** argv, ShowFunction show) {
  const std::string id(identity.identifier);
  // Without NON_UNIQUE, a later start hands its command line to the process already running under
  // this id.
  GObjectPtr<GtkApplication> application(gtk_application_new(
      id.c_str(), static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_COMMAND_LINE |
                                                 (separate ? G_APPLICATION_NON_UNIQUE : 0))));
  g_application_add_main_option_entries(G_APPLICATION(application.get()), option_entries);
  // The handler gets a pointer to this local, which stays valid because g_application_run returns
  // only after the main loop has ended.
  Launcher launcher{std::move(show)};
  g_signal_connect(application.get(), "command-line", G_CALLBACK(on_command_line), &launcher);
  return g_application_run(G_APPLICATION(application.get()), argc, argv);
}

}  // namespace tarnwick::shell
