// export_hashes: renders the list, asks for the target in the save dialog, writes it safely.

#include "app/arguments.h"
#include "app/commands.h"
#include "export/export_format.h"
#include "export/export_path.h"
#include "export/hash_list.h"
#include "export/render.h"
#include "export/safe_write.h"

namespace tarnwick::app {

// Works in two stages: decoding, rendering and claiming the dialog happen on the calling thread,
// the dialog and the write in a job. The job owns its text, name and format, because the locals
// here are gone once this function returns; host, os and the dialog turn are held by reference and
// must outlive it.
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

  SaveDialogTurn& save_dialog = context.save_dialog;
  // Claimed here rather than in the job, so a second export is refused at once instead of queueing
  // behind the open dialog.
  if (!save_dialog.take()) {
    context.host.reject(call, SaveDialogTurn::busy_text);
    return;
  }
  Host& host = context.host;
  platform::Os& os = context.environment.os;
  // The last argument gives the turn back when the job never starts; otherwise it would stay taken
  // and later exports would be refused as busy.
  run_waiting_on_main(
      context, call, "Export task failed: ",
      [&host, &os, &save_dialog, format = *format, content = std::move(content),
       name = std::move(default_file_name)]() -> Reply {
        std::optional<std::string> answer;
        {
          // The inner scope ends the turn once the dialog has answered, so the write below does
          // not hold up another export.
          const SaveDialogTurn::Held held(save_dialog);
          answer = host.choose_save_path(
              {std::string(exporting::filter_name(format)), std::string(exporting::filter_extension(format)), name, {}});
        }
        // Cancelling is no error: the call resolves with false, while true means the file was
        // written.
        if (!answer) return Reply::success(false);
        const exporting::ExportPath target = exporting::export_path_from_dialog(*answer, format);
        if (!target.path) return Reply::failure(target.error);
        if (auto error = exporting::write_file_safely(os, *target.path, content)) {
          return Reply::failure(std::move(*error));
        }
        return Reply::success(true);
      },
      [&save_dialog] { save_dialog.give_back(); });
}

}  // namespace tarnwick::app
