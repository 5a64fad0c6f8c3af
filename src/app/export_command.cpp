// export_hashes and export_verification_report: render the content, ask for the target in the
// save dialog, write it safely.

#include "app/arguments.h"
#include "app/commands.h"
#include "export/export_format.h"
#include "export/export_path.h"
#include "export/hash_list.h"
#include "export/render.h"
#include "export/report_argument.h"
#include "export/safe_write.h"
#include "export/verification_report.h"

namespace tarnwick::app {
namespace {

// What the page says of the save dialog: the name it suggests, and its title (empty for the
// system's own).
struct SaveDialogWords {
  std::string default_file_name;
  std::string title;
};

SaveDialogWords read_dialog_words(const Arguments& arguments) {
  std::string default_file_name = arguments.required_string("defaultFileName");
  return {std::move(default_file_name), arguments.optional_title("dialogTitle").value_or("")};
}

// The part both exports share once their content is rendered: the save dialog with the format's
// one filter, the suggested name and the title, the path it answers, and the safe write. Answers
// true when saved, false when the dialog was dismissed.
void save_export(CommandContext& context, CallId call, exporting::ExportFormat format, std::string content,
                 SaveDialogWords words) {
  SaveDialogTurn& save_dialog = context.save_dialog;
  if (!save_dialog.take()) {
    context.host.reject(call, SaveDialogTurn::busy_text);
    return;
  }
  Host& host = context.host;
  platform::Os& os = context.environment.os;
  run_waiting_on_main(
      context, call, "Export task failed: ",
      [&host, &os, &save_dialog, format, content = std::move(content), words = std::move(words)]() -> Reply {
        std::optional<std::string> answer;
        {
          const SaveDialogTurn::Held held(save_dialog);
          answer = host.choose_save_path({std::string(exporting::filter_name(format)),
                                          std::string(exporting::filter_extension(format)), words.default_file_name,
                                          {}, words.title});
        }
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

// Renders with `render`, answering its RenderError as the call's error. Rendered before any
// dialog opens, so that content which cannot be written is refused at once.
template <typename Render>
void render_and_save(CommandContext& context, CallId call, const std::string& code, SaveDialogWords words,
                     Render&& render) {
  const auto format = exporting::parse_export_format(code);
  if (!format) {
    context.host.reject(call, "Unsupported export format: " + code);
    return;
  }
  std::string content;
  try {
    content = render(*format);
  } catch (const exporting::RenderError& error) {
    context.host.reject(call, error.what());
    return;
  }
  save_export(context, call, *format, std::move(content), std::move(words));
}

}  // namespace

void export_hashes(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  const std::string code = arguments.required_string("format");
  SaveDialogWords words = read_dialog_words(arguments);
  const std::vector<hasher::HashResult> hashes =
      arguments.decode("hashes", [](const Json& value) { return exporting::decode_hash_list(value); });
  render_and_save(context, call, code, std::move(words),
                  [&](exporting::ExportFormat format) { return exporting::render_export(format, hashes); });
}

void export_verification_report(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  const std::string code = arguments.required_string("format");
  SaveDialogWords words = read_dialog_words(arguments);
  const exporting::VerificationReport report =
      arguments.decode("report", [](const Json& value) { return exporting::decode_verification_report(value); });
  render_and_save(context, call, code, std::move(words), [&](exporting::ExportFormat format) {
    return exporting::render_verification_report(format, report);
  });
}

}  // namespace tarnwick::app
