#pragma once
// Opening URLs and files with the system's default handler.

#include <gtk/gtk.h>

#include <filesystem>
#include <optional>
#include <string>

namespace tarnwick::shell {

// Hands `uri` to the default handler of its scheme. Returns the system's error text on failure
// (for example "Operation not supported" when no handler is registered); nothing on success.
// Does not wait for the handler. Main thread only.
std::optional<std::string> launch_default_for_uri(const std::string& uri, GtkWindow* parent);

// The same for a local file, opened by the default application of its type.
std::optional<std::string> open_file_with_system(const std::filesystem::path& file, GtkWindow* parent);

}  // namespace tarnwick::shell
