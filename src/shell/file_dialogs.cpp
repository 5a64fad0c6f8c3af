#include "shell/file_dialogs.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "shell/gobject_ptr.h"

#ifndef TARNWICK_E2E_AUTOMATION
#error "TARNWICK_E2E_AUTOMATION must be defined to 0 or 1"
#endif

namespace tarnwick::shell {
namespace {

struct PendingDialog {
  GObjectPtr<GtkFileChooserNative> dialog;
  DialogAnswer answer;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer pending_pointer) {
  std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(pending_pointer));
  std::optional<std::string> chosen;
  // Accept is the only answer with a file; Escape gives DELETE_EVENT, and all else is a cancel.
  if (response == GTK_RESPONSE_ACCEPT) {
    GCharPtr file(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    if (file) chosen = file.get();
  }
  g_signal_handlers_disconnect_by_data(dialog, pending_pointer);
  pending->answer(std::move(chosen));
}

GtkFileFilter* make_filter(const std::string& name, const std::vector<std::string>& extensions) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, name.c_str());
  for (const std::string& extension : extensions) gtk_file_filter_add_pattern(filter, ("*." + extension).c_str());
  return filter;
}

}  // namespace

FileDialogs::FileDialogs(GtkWindow* parent) : parent_(parent) {
#if TARNWICK_E2E_AUTOMATION
  // One answer per line, used in order: a path, or an empty line for a dismissed dialog.
  if (const char* script = std::getenv("TARNWICK_E2E_DIALOG_ANSWERS")) {
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
      scripted_.push_back(line.empty() ? std::nullopt : std::optional<std::string>(line));
    }
  }
  if (const char* log = std::getenv("TARNWICK_E2E_DIALOG_LOG")) request_log_ = log;
#endif
}

bool FileDialogs::answer_from_script(const char* kind, const Json& details, DialogAnswer& answer) {
  if (!request_log_.empty()) {
    std::ofstream(request_log_, std::ios::app) << Json{{"dialog", kind}, {"request", details}}.dump() << '\n';
  }
  if (scripted_.empty()) return false;
  auto* pending = new std::pair<DialogAnswer, std::optional<std::string>>(std::move(answer), scripted_.front());
  scripted_.pop_front();
  // Answer on a later turn, as a real dialog would.
  g_idle_add_once(
      [](gpointer data) {
        std::unique_ptr<std::pair<DialogAnswer, std::optional<std::string>>> owned(
            static_cast<std::pair<DialogAnswer, std::optional<std::string>>*>(data));
        owned->first(std::move(owned->second));
      },
      pending);
  return true;
}

void FileDialogs::show(GtkFileChooserNative* dialog, DialogAnswer answer) {
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  auto* pending = new PendingDialog{GObjectPtr<GtkFileChooserNative>(dialog), std::move(answer)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void FileDialogs::show_open(const OpenDialogRequest& request, DialogAnswer answer) {
  Json filters = Json::array();
  for (const FileFilter& filter : request.filters) filters.push_back({{"name", filter.name}, {"extensions", filter.extensions}});
  const Json details{{"title", request.title ? Json(*request.title) : Json()}, {"filters", filters}};
  if (answer_from_script("open", details, answer)) return;

  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(request.title ? request.title->c_str() : nullptr, parent_,
                                                             GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  for (const FileFilter& filter : request.filters) {
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), make_filter(filter.name, filter.extensions));
  }
  show(dialog, std::move(answer));
}

void FileDialogs::show_save(const app::SaveDialogRequest& request, DialogAnswer answer) {
  const Json details{{"filterName", request.filter_name},
                     {"extension", request.extension},
                     {"suggestedName", request.suggested_name}};
  if (answer_from_script("save", details, answer)) return;

  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(nullptr, parent_, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), make_filter(request.filter_name, {request.extension}));
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), request.suggested_name.c_str());
  show(dialog, std::move(answer));
}

}  // namespace tarnwick::shell
