#pragma once
// The native open and save dialogs, owned by the main window and shown without blocking the
// main loop; the answer arrives through a callback on the main thread.

#include <gtk/gtk.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/host.h"
#include "wire/json.h"

namespace tarnwick::shell {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot: "sha256" stands for "*.sha256"
  std::vector<std::string> patterns;    // glob patterns as they are: "*SUMS", "CHECKSUM*"
};

struct OpenDialogRequest {
  std::optional<std::string> title;  // the system's default title when absent
  std::vector<FileFilter> filters;
  bool multiple = false;   // several files (or folders) may be chosen
  bool directory = false;  // folders are chosen instead of files
};

// The chosen paths (at most one unless several were allowed), or none when the user dismissed
// the dialog.
using DialogAnswer = std::function<void(std::vector<std::string>)>;

class FileDialogs {
 public:
  explicit FileDialogs(GtkWindow* parent);

  void show_open(const OpenDialogRequest& request, DialogAnswer answer);
  // One filter, the suggested name with the filter's extension, the request's title (the
  // system's default when empty) and starting folder if any. The answer is the file to write: a typed name without an
  // extension gets the filter's, and the user is asked before any existing file under the final
  // name is replaced (a "no" goes back to the dialog). Without an extension the filter shows
  // every file and the name is taken as typed. A scripted answer stands for all of that and is
  // passed on as it is.
  void show_save(const app::SaveDialogRequest& request, DialogAnswer answer);

 private:
  // `extension` is given for save dialogs: see show_save.
  void show(GtkFileChooserNative* dialog, DialogAnswer answer, std::optional<std::string> extension = std::nullopt);
  bool answer_from_script(const char* kind, const Json& details, DialogAnswer& answer);

  GtkWindow* parent_;
  // Test build only: answers given in advance, one per dialog, instead of showing it.
  std::deque<std::vector<std::string>> scripted_;
  std::string request_log_;
};

}  // namespace tarnwick::shell
