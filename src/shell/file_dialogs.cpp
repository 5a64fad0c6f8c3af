#include "shell/file_dialogs.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "export/export_path.h"
#include "shell/gobject_ptr.h"

#ifndef TARNWICK_E2E_AUTOMATION
#error "TARNWICK_E2E_AUTOMATION must be defined to 0 or 1"
#endif

namespace tarnwick::shell {
namespace {

struct PendingDialog {
  GObjectPtr<GtkFileChooserNative> dialog;
  DialogAnswer answer;
  GtkWindow* parent = nullptr;
  // Save dialogs only: the filter's extension, which the dialog does not add to a typed name.
  std::optional<std::string> extension;
};

// A question about replacing `path`, asked on behalf of a save dialog.
struct ReplaceQuestion {
  std::unique_ptr<PendingDialog> pending;
  std::string path;
};

void finish(std::unique_ptr<PendingDialog> pending, std::vector<std::string> chosen) {
  g_signal_handlers_disconnect_by_data(pending->dialog.get(), pending.get());
  pending->answer(std::move(chosen));
}

// Includes dangling symbolic links: the export's rename would replace the link itself.
bool path_is_taken(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// GTK's own words for its own question, in the user's language where GTK has them.
std::string gtk_text(const char* text, const char* name = nullptr) {
  std::string result = g_dgettext("gtk30", text);
  if (name != nullptr) {
    if (const std::size_t at = result.find("%s"); at != std::string::npos) result.replace(at, 2, name);
  }
  return result;
}

void on_replace_answer(GtkDialog* question, gint response, gpointer question_pointer) {
  std::unique_ptr<ReplaceQuestion> asked(static_cast<ReplaceQuestion*>(question_pointer));
  gtk_widget_destroy(GTK_WIDGET(question));
  if (response == GTK_RESPONSE_ACCEPT) {
    finish(std::move(asked->pending), {std::move(asked->path)});
    return;
  }
  // As after GTK's own question: back to the save dialog, which now shows the whole name. Its
  // response handler, still connected, owns the pending answer again.
  PendingDialog* pending = asked->pending.release();
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(pending->dialog.get());
  gtk_file_chooser_set_filename(chooser, asked->path.c_str());
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

// The save dialog asked about the name as typed, before the extension was added: the file that
// will be replaced gets the same question GTK asks, with the same words.
void ask_before_replacing(std::unique_ptr<PendingDialog> pending, std::string path) {
  GCharPtr name(g_filename_display_basename(path.c_str()));
  GCharPtr folder_path(g_path_get_dirname(path.c_str()));
  GCharPtr folder(g_filename_display_basename(folder_path.get()));
  GtkWidget* question = gtk_message_dialog_new(
      pending->parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s",
      gtk_text("A file named “%s” already exists.  Do you want to replace it?", name.get()).c_str());
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(question), "%s",
      gtk_text("The file already exists in “%s”.  Replacing it will overwrite its contents.", folder.get()).c_str());
  gtk_dialog_add_button(GTK_DIALOG(question), gtk_text("_Cancel").c_str(), GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(question), gtk_text("_Replace").c_str(), GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_ACCEPT);
  auto* asked = new ReplaceQuestion{std::move(pending), std::move(path)};
  g_signal_connect(question, "response", G_CALLBACK(on_replace_answer), asked);
  gtk_window_present(GTK_WINDOW(question));
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer pending_pointer) {
  std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(pending_pointer));
  std::vector<std::string> chosen;
  // Accept is the only answer with files; Escape gives DELETE_EVENT, and all else is a cancel.
  // The names are the file system's bytes, whatever their encoding.
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    for (GSList* file = files; file != nullptr; file = file->next) chosen.emplace_back(static_cast<char*>(file->data));
    g_slist_free_full(files, g_free);
  }
  if (chosen.size() == 1 && pending->extension) {
    exporting::SaveDialogChoice choice =
        exporting::choose_export_file(chosen.front(), *pending->extension, path_is_taken);
    if (choice.confirm_replacement) {
      // The dialog stays connected: a "no" brings it back.
      ask_before_replacing(std::move(pending), std::move(choice.path));
      return;
    }
    chosen.front() = std::move(choice.path);
  }
  finish(std::move(pending), std::move(chosen));
}

GtkFileFilter* make_filter(const FileFilter& wanted) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, wanted.name.c_str());
  for (const std::string& extension : wanted.extensions) gtk_file_filter_add_pattern(filter, ("*." + extension).c_str());
  for (const std::string& pattern : wanted.patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
  return filter;
}

}  // namespace

FileDialogs::FileDialogs(GtkWindow* parent) : parent_(parent) {
#if TARNWICK_E2E_AUTOMATION
  // One answer per line, used in order: paths separated by tabs (one unless the dialog allows
  // several), or an empty line for a dismissed dialog.
  if (const char* script = std::getenv("TARNWICK_E2E_DIALOG_ANSWERS")) {
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> paths;
      std::istringstream fields(line);
      for (std::string path; std::getline(fields, path, '\t');) paths.push_back(path);
      scripted_.push_back(std::move(paths));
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
  auto* pending = new std::pair<DialogAnswer, std::vector<std::string>>(std::move(answer), scripted_.front());
  scripted_.pop_front();
  // Answer on a later turn, as a real dialog would.
  g_idle_add_once(
      [](gpointer data) {
        std::unique_ptr<std::pair<DialogAnswer, std::vector<std::string>>> owned(
            static_cast<std::pair<DialogAnswer, std::vector<std::string>>*>(data));
        owned->first(std::move(owned->second));
      },
      pending);
  return true;
}

void FileDialogs::show(GtkFileChooserNative* dialog, DialogAnswer answer, std::optional<std::string> extension) {
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  auto* pending = new PendingDialog{GObjectPtr<GtkFileChooserNative>(dialog), std::move(answer), parent_,
                                    std::move(extension)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void FileDialogs::show_open(const OpenDialogRequest& request, DialogAnswer answer) {
  Json filters = Json::array();
  for (const FileFilter& filter : request.filters) {
    Json shown{{"name", filter.name}, {"extensions", filter.extensions}};
    if (!filter.patterns.empty()) shown["patterns"] = filter.patterns;
    filters.push_back(std::move(shown));
  }
  Json details{{"title", request.title ? Json(*request.title) : Json()}, {"filters", filters}};
  if (request.multiple) details["multiple"] = true;
  if (request.directory) details["directory"] = true;
  if (answer_from_script("open", details, answer)) return;

  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      request.title ? request.title->c_str() : nullptr, parent_,
      request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), request.multiple ? TRUE : FALSE);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  for (const FileFilter& filter : request.filters) {
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), make_filter(filter));
  }
  show(dialog, std::move(answer));
}

void FileDialogs::show_save(const app::SaveDialogRequest& request, DialogAnswer answer) {
  Json details{{"filterName", request.filter_name},
               {"extension", request.extension},
               {"suggestedName", request.suggested_name}};
  if (!request.folder.empty()) details["folder"] = request.folder;
  if (!request.title.empty()) details["title"] = request.title;
  if (answer_from_script("save", details, answer)) return;

  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(request.title.empty() ? nullptr : request.title.c_str(),
                                                             parent_, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
  if (!request.folder.empty()) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), request.folder.c_str());
  if (request.extension.empty()) {
    // A name such as SHA256SUMS: every file shown, the name written as typed.
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), make_filter({request.filter_name, {}, {"*"}}));
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), request.suggested_name.c_str());
    show(dialog, std::move(answer));
    return;
  }
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), make_filter({request.filter_name, {request.extension}, {}}));
  // The name shown is the name written, extension included, so that the dialog's own question
  // about an existing file is about the right one. With a single filter, the extension never
  // changes while the dialog is open.
  const std::string name = exporting::export_file_name(request.suggested_name, request.extension);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), name.c_str());
  show(dialog, std::move(answer), request.extension);
}

}  // namespace tarnwick::shell
