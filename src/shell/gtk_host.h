#pragma once
// The core's Host, carried out with GTK: every answer and message is marshalled to the main
// thread in order; the blocking operations post their work there and wait for its result.
//
// Thread-safety: every member may be called from any thread, as app::Host requires, except
// that choose_save_path() must not be called on the main thread (it would wait on itself).

#include <gtk/gtk.h>

#include "app/host.h"
#include "shell/bridge.h"
#include "shell/file_dialogs.h"
#include "shell/main_queue.h"

namespace tarnwick::shell {

class GtkHost final : public app::Host {
 public:
  GtkHost(MainQueue& queue, Bridge& bridge, FileDialogs& dialogs, GtkWindow* window);

  void resolve(app::CallId call, Json result) override;
  void reject(app::CallId call, failures::Failure failure) override;
  void send(app::ChannelId channel, Json message) override;
  std::optional<std::string> choose_save_path(const app::SaveDialogRequest& request) override;
  std::optional<std::string> open_with_system(const std::filesystem::path& file) override;
  std::optional<std::filesystem::path> resource_directory() override;

 private:
  MainQueue& queue_;
  Bridge& bridge_;
  FileDialogs& dialogs_;
  GtkWindow* window_;
  std::optional<std::filesystem::path> resource_directory_;
};

}  // namespace tarnwick::shell
