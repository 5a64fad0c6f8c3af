// export_hashes: renders the list, asks for the target in the save dialog, writes it safely.

#include "app/arguments.h"
#include "app/commands.h"
#include "export/export_format.h"
#include "export/export_path.h"
#include "export/hash_list.h"
#include "export/render.h"
#include "export/safe_write.h"

namespace tarnwick::app {
namespace {

// Ends an export's turn with the save dialog when the dialog has answered, or failed to.
struct DialogDone {
  std::atomic<bool>& awaits_dialog;
  ~DialogDone() { awaits_dialog = false; }
};

}  // namespace

void export_hashes(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  const std::string code = arguments.required_string("format");
  std::string default_file_name = arguments.required_string("defaultFileName");
  const std::vector<hasher::HashResult> hashes =
      arguments.decode("hashes", [](const Json& value) { return exporting::decode_hash_list(value); });

  const auto format = exporting::parse_export_format(code);
  if (!format) {
    context.host.reject(call, "Unsupported export format: " + code);
    return;
  }
  // Rendered before any dialog opens, so a list that cannot be written is refused at once.
  std::string content;
  try {
    content = exporting::render_export(*format, hashes);
  } catch (const exporting::RenderError& error) {
    context.host.reject(call, error.what());
    return;
  }

  // The save dialog is modal, so only a script asks for a second export while one is open, and
  // it is told no at once: queueing it would show a dialog nobody asked for after the first,
  // and each waiting export would hold a thread.
  std::atomic<bool>& awaits_dialog = context.export_awaits_dialog;
  if (awaits_dialog.exchange(true)) {
    context.host.reject(call, "Another export is waiting for its save dialog");
    return;
  }
  Host& host = context.host;
  platform::Os& os = context.environment.os;
  run_waiting_on_main(
      context, call, "Export task failed: ",
      [&host, &os, &awaits_dialog, format = *format, content = std::move(content),
       name = std::move(default_file_name)]() -> Reply {
        std::optional<std::string> answer;
        {
          const DialogDone done{awaits_dialog};
          answer = host.choose_save_path(
              {std::string(exporting::filter_name(format)), std::string(exporting::filter_extension(format)), name, {}});
        }
        if (!answer) return Reply::success(false);
        const exporting::ExportPath target = exporting::export_path_from_dialog(*answer, format);
        if (!target.path) return Reply::failure(target.error);
        if (auto error = exporting::write_file_safely(os, *target.path, content)) {
          return Reply::failure(std::move(*error));
        }
        return Reply::success(true);
      },
      [&awaits_dialog] { awaits_dialog = false; });
}

}  // namespace tarnwick::app
