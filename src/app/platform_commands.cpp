// open_help_documentation, is_flatpak and updates_by_package_manager.

#include <system_error>

#include "app/commands.h"

namespace tarnwick::app {

void open_help_documentation(CommandContext& context, CallId call, const std::string&, Json&) {
  Host& host = context.host;
  platform::Os& os = context.environment.os;
  // Waits on the main thread for the system's opener.
  run_waiting_on_main(context, call, "Help task failed: ", [&host, &os]() -> Reply {
    const auto not_found = [] { return Reply::failure(failures::failure(failures::Code::help_not_found)); };
    // Exactly one candidate: the document beside the executable. Nothing else is searched, so
    // no other file can be opened through this command.
    const auto directory = host.resource_directory();
    if (!directory) return not_found();
    const std::filesystem::path document = *directory / "docs" / "help.pdf";
    platform::FileStatus status;
    if (os.stat_path(document.string(), status) != 0 || !status.is_regular) return not_found();
    if (auto error = host.open_with_system(document)) {
      return Reply::failure(failures::failure_with_reason(failures::Code::help_open_failed, std::move(*error)));
    }
    return Reply::success(nullptr);
  });
}

namespace {

bool in_flatpak(const DispatcherEnvironment& environment) {
  platform::FileStatus status;
  return environment.os.stat_path(environment.flatpak_marker.string(), status) == 0;
}

}  // namespace

void is_flatpak(CommandContext& context, CallId call, const std::string&, Json&) {
  context.host.resolve(call, in_flatpak(context.environment));
}

// Whether a package manager updates the program: Flatpak's, or a distribution's for a build made
// for its package. The page then offers no update check of its own.
void updates_by_package_manager(CommandContext& context, CallId call, const std::string&, Json&) {
  context.host.resolve(call, context.environment.distribution_package || in_flatpak(context.environment));
}

}  // namespace tarnwick::app
