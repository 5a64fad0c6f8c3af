// export_hashes and export_verification_report: render the content, ask for the target in the
// save dialog, write it safely.

#include "app/arguments.h"
#include "app/commands.h"
#include "export/export_format.h"
#include "export/export_path.h"
#include "export/render.h"
#include "export/safe_write.h"
#include "export/verification_report.h"
#include "hasher/hex.h"
#include "wire/hash_list_json.h"
#include "wire/path_text.h"
#include "wire/report_json.h"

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
    context.host.reject(call, SaveDialogTurn::export_busy_text);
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

std::string in_case(std::string hash, bool uppercase) {
  return uppercase ? hasher::upper_case_hex(std::move(hash)) : hash;
}

// The entries of a report of the list shown, and their counts: every entry with a result, in
// list order, digests in the case the page shows them in. Nothing when that list is not shown.
bool fill_from_shown(ShownList& shown, std::uint64_t list_id, bool uppercase, exporting::VerificationReport& report) {
  return shown.with_shown([&](std::uint64_t id, const checksums::ListTable* table) {
    if (id != list_id || table == nullptr) return false;
    const checksums::StatusCounts& counts = table->counts();
    report.summary = {counts[0], counts[1], counts[2], counts[3]};
    report.entries.reserve(counts[0] + counts[1] + counts[2] + counts[3]);
    for (std::size_t i = 0; i < table->size(); ++i) {
      const std::optional<checksums::EntryResult> result = table->result(i);
      if (!result) continue;
      const checksums::ListEntry entry = table->entries()[i];
      exporting::ReportEntry& out = report.entries.emplace_back();
      out.name = wire::display_name(entry.name);
      out.status = result->status;
      if (result->algorithm) out.algorithm = std::string(hasher::info(*result->algorithm).label);
      out.expected = in_case(entry.expected, uppercase);
      if (!result->actual.empty()) out.actual = in_case(result->actual, uppercase);
      if (!result->error.message.empty()) out.error = wire::display_name(result->error.message);
    }
    return true;
  });
}

}  // namespace

void export_hashes(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  const std::string code = arguments.required_string("format");
  SaveDialogWords words = read_dialog_words(arguments);
  const std::vector<hasher::HashResult> hashes =
      arguments.decode("hashes", [](const Json& value) { return hasher::decode_hash_list(value); });
  render_and_save(context, call, code, std::move(words),
                  [&](exporting::ExportFormat format) { return exporting::render_export(format, hashes); });
}

void export_verification_report(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  const std::string code = arguments.required_string("format");
  SaveDialogWords words = read_dialog_words(arguments);
  // The page's own report, or the header of a report of the list the core holds (`listId`),
  // whose entries the core fills.
  const Json& given = arguments.required("report");
  const bool of_shown = given.is_object() && given.contains("listId");
  exporting::VerificationReport report = arguments.decode("report", [&](const Json& value) {
    return of_shown ? exporting::decode_report_header(value) : exporting::decode_verification_report(value);
  });
  if (of_shown) {
    const auto list_id = arguments.decode("report", [](const Json& value) {
      const Json& id = value.at("listId");
      if (!id.is_number_unsigned()) throw std::invalid_argument("field `listId` must be a list's id");
      const Json& uppercase = value.value("uppercaseHashes", Json(false));
      if (!uppercase.is_boolean()) throw std::invalid_argument("field `uppercaseHashes` must be a boolean");
      return std::pair{id.get<std::uint64_t>(), uppercase.get<bool>()};
    });
    if (!fill_from_shown(context.shown_list, list_id.first, list_id.second, report)) {
      context.host.reject(call, "The verified list is no longer shown");
      return;
    }
  }
  render_and_save(context, call, code, std::move(words), [&](exporting::ExportFormat format) {
    return exporting::render_verification_report(format, report);
  });
}

}  // namespace tarnwick::app
