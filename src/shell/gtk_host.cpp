/*
 * Carries calls from other threads to the GTK main thread through queue_. Answers and messages are
 * posted and the caller goes on at once, whereas the save dialog and the system opener give back a
 * value, so a caller off the main thread blocks on a future that the posted task fulfils.
 */
#include "shell/gtk_host.h"

#include <future>
#include <memory>
#include <system_error>

#include "shell/opener.h"

namespace tarnwick::shell {
namespace {

// The folder of the running executable; docs/help.pdf sits beside it in the build tree and in
// an installation (where a launcher on the PATH links here).
std::optional<std::filesystem::path> executable_folder() {
  std::error_code error;
  // The error_code overload makes a failed read end in no folder rather than an exception.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || executable.empty()) return std::nullopt;
  return executable.parent_path();
}

}  // namespace

GtkHost::GtkHost(MainQueue& queue, Bridge& bridge, FileDialogs& dialogs, GtkWindow* window)
    : queue_(queue), bridge_(bridge), dialogs_(dialogs), window_(window), resource_directory_(executable_folder()) {}

void GtkHost::resolve(app::CallId call, Json result) {
  queue_.post([this, call, result = std::move(result)] { bridge_.resolve(call, result); });
}

void GtkHost::reject(app::CallId call, failures::Failure failure) {
  queue_.post([this, call, failure = std::move(failure)] { bridge_.reject(call, failure); });
}

void GtkHost::send(app::ChannelId channel, Json message) {
  queue_.post([this, channel, message = std::move(message)]() mutable { bridge_.queue_message(channel, std::move(message)); });
}

std::optional<std::string> GtkHost::choose_save_path(const app::SaveDialogRequest& request) {
  if (MainQueue::on_main_thread()) {
    g_critical("choose_save_path called on the main thread; answering as cancelled");
    return std::nullopt;
  }
  // The promise is shared because it cannot be copied, while the std::function that holds the
  // dialog's callback needs a copyable one.
  auto answer = std::make_shared<std::promise<std::optional<std::string>>>();
  auto chosen = answer->get_future();
  queue_.post([this, request, answer] {
    dialogs_.show_save(request, [answer](std::vector<std::string> paths) {
      answer->set_value(paths.empty() ? std::nullopt : std::optional<std::string>(std::move(paths.front())));
    });
  });
  // Blocks until the dialog is answered; a dismissed one arrives as an empty list and becomes
  // nullopt.
  return chosen.get();
}

std::optional<std::string> GtkHost::open_with_system(const std::filesystem::path& file) {
  // Run directly here: a task posted from the main thread could not start while that thread waited
  // for its result.
  if (MainQueue::on_main_thread()) return open_file_with_system(file, window_);
  auto answer = std::make_shared<std::promise<std::optional<std::string>>>();
  auto result = answer->get_future();
  queue_.post([this, file, answer] { answer->set_value(open_file_with_system(file, window_)); });
  return result.get();
}

std::optional<std::filesystem::path> GtkHost::resource_directory() { return resource_directory_; }

}  // namespace tarnwick::shell
