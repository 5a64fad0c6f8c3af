// open_help_documentation and is_flatpak.

#include <system_error>

#include "app/commands.h"

namespace tarnwick::app {

void open_help_documentation(CommandContext& context, CallId call, const std::string&, Json&) {
  Host& host = context.host;
  platform::Os& os = context.environment.os;
  // Waits on the main thread for the system's opener.
  run_waiting_on_main(context, call, "Help task failed: ", [&host, &os]() -> Reply {
    static constexpr const char* not_found = "Help documentation file (docs/help.pdf) could not be found";
    // Exactly one candidate: the document beside the executable. Nothing else is searched, so
    // no other file can be opened through this command.
    const auto directory = host.resource_directory();
    if (!directory) return Reply::failure(not_found);
    const std::filesystem::path document = *directory / "docs" / "help.pdf";
    platform::FileStatus status;
    if (os.stat_path(document.string(), status) != 0 || !status.is_regular) return Reply::failure(not_found);
    if (auto error = host.open_with_system(document)) {
      return Reply::failure("Failed to open help documentation: " + *error);
    }
    return Reply::success(nullptr);
  });
}

void is_flatpak(CommandContext& context, CallId call, const std::string&, Json&) {
  platform::FileStatus status;
  context.host.resolve(call, context.environment.os.stat_path(context.environment.flatpak_marker.string(), status) == 0);
}

}  // namespace tarnwick::app
