#pragma once
// The core's view of the desktop shell: everything the command dispatcher needs from it, and
// nothing of the toolkit. The GTK shell implements it; tests use a fake that records calls.
//
// Thread-safety: every member may be called from any thread. The shell marshals replies and
// channel messages to its main thread and keeps their order.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "failures/failure.h"
#include "wire/json.h"

namespace tarnwick::app {

using CallId = std::uint64_t;
using ChannelId = std::uint64_t;

// How the page passes a channel as an argument value: {"__channel": <id>}.
inline constexpr const char* channel_key = "__channel";

struct SaveDialogRequest {
  std::string filter_name;     // e.g. "CSV"
  std::string extension;       // e.g. "csv", without the dot; empty: the name is written as typed
  std::string suggested_name;  // shown as it is, with ".<extension>" added when it has no extension
  std::string folder;          // where the dialog starts; empty for the dialog's own choice
  std::string title;           // the dialog's title, in the user's language; empty for the system's own
};

class Host {
 public:
  virtual ~Host() = default;

  // Answers a call: exactly one of these for every call the dispatcher receives. A failure is its
  // English text, with the code and values of an engine error beside it (failures/failure.h).
  virtual void resolve(CallId call, Json result) = 0;
  virtual void reject(CallId call, failures::Failure failure) = 0;

  // Sends one message on a channel the page passed with a call; messages arrive in order.
  // A message for a channel whose call has ended is dropped.
  virtual void send(ChannelId channel, Json message) = 0;

  // Shows the save dialog, owned by the main window, with one filter, and blocks the calling
  // thread until the user answers. Never called on the main thread. Empty when cancelled.
  virtual std::optional<std::string> choose_save_path(const SaveDialogRequest& request) = 0;

  // Opens a local file with the system's default application. Returns the system's error text
  // on failure, nothing on success. Does not wait for the application.
  virtual std::optional<std::string> open_with_system(const std::filesystem::path& file) = 0;

  // The folder holding the running executable and, beside it, docs/help.pdf.
  virtual std::optional<std::filesystem::path> resource_directory() = 0;
};

}  // namespace tarnwick::app
