/*
 * Encodes checksum lists, their verification and their creation as JSON for the page. Small
 * encoders are shared: counts_json and list_json feed several answers, and row_json embeds the
 * same result object that to_json gives for an EntryResult, so a change to one shows in each
 * answer built on it. Names meant for reading go through display_name, which can lose bytes, while
 * paths of files go through path_to_text, which can be reversed. Nothing here keeps state or
 * alters the engine's records.
 */
#include "wire/checksum_list_json.h"

#include <bitset>
#include <utility>

#include "checksums/list_algorithms.h"
#include "checksums/list_scope.h"
#include "hasher/catalogue.h"
#include "platform/path_syntax.h"
#include "wire/failure_json.h"
#include "wire/path_text.h"
#include "wire/signature_json.h"

namespace tarnwick::checksums {
namespace {

using wire::display_name;
using wire::for_display;
using wire::path_to_text;

std::string label(hasher::Algorithm algorithm) { return std::string(hasher::info(algorithm).label); }

Json labels(const std::vector<hasher::Algorithm>& algorithms) {
  // Starts as an explicit array because a default Json is null: with no algorithms the page would
  // get null instead of []. The other arrays in these answers start the same way.
  Json out = Json::array();
  for (hasher::Algorithm algorithm : algorithms) out.push_back(label(algorithm));
  return out;
}

// An unsigned list still gets its `signature` member, as null, so the page finds the same members
// in either case.
Json signature_or_null(const std::optional<ListSignature>& signature) {
  return signature ? to_json(*signature) : Json();
}

// One row of checksum_list_rows: the entry, and its result once it has one.
Json row_json(const ListTable& table, std::size_t index) {
  // `algorithms` holds all the candidates for the entry, while the `algorithm` inside `result` is
  // a single label or null. Until the entry has a result, `result` itself is null.
  const ListEntry entry = table.entries()[index];
  const std::optional<EntryResult> result = table.result(index);
  return {{"index", index},
          {"line", entry.line_number},
          {"name", display_name(entry.name)},
          {"algorithms", labels(entry.candidates)},
          {"expected", entry.expected},
          {"outside", table.outside(index)},
          {"result", result ? to_json(*result) : Json()}};
}

const char* group_name(RowGroup group) {
  switch (group) {
    case RowGroup::failed: return "failed";
    case RowGroup::error: return "error";
    case RowGroup::missing: return "missing";
    case RowGroup::other: return "other";
  }
  // Reached only by a value that is none of the enumerators. Leaving `default` out of the switch
  // lets a compiler warn when a new RowGroup has no case.
  return "other";
}

}  // namespace

// StatusCounts is indexed by the numeric value of EntryStatus, so the code that fills the counts
// has to use the same index. A status added to the enum stays out of the summary until it gets a
// member here.
Json counts_json(const StatusCounts& counts) {
  return {{"ok", counts[static_cast<std::size_t>(EntryStatus::ok)]},
          {"failed", counts[static_cast<std::size_t>(EntryStatus::failed)]},
          {"missing", counts[static_cast<std::size_t>(EntryStatus::missing)]},
          {"error", counts[static_cast<std::size_t>(EntryStatus::error)]}};
}

Json list_json(const ChecksumList& list, const std::optional<ListSignature>& signature,
               const std::string& list_path) {
  std::bitset<hasher::algorithm_count> used;
  std::size_t outside = 0;
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    // Collects the union of the candidates: an entry that may be A or B and another that is B
    // alone leave A and B set, each once.
    used |= list.entries.candidates(i);
    if (leaves_list_folder(list.entries.name(i))) ++outside;
  }
  std::vector<hasher::Algorithm> in_order;
  // Walks result_order instead of the bits, so the labels follow that order wherever the
  // algorithms occur in the list. An algorithm absent from result_order would be left out.
  for (hasher::Algorithm algorithm : hasher::result_order) {
    if (used.test(hasher::index_of(algorithm))) in_order.push_back(algorithm);
  }
  Json bad_lines = Json::array();
  for (const BadLine& bad : list.bad_lines) {
    bad_lines.push_back({{"line", bad.line_number}, {"text", display_name(bad.text)}, {"reason", bad.reason}});
  }
  // "-" is no path and is shown as it stands; for a real path only the file name is shown, without
  // its folders. `badLineCount` comes from the list's own counter, not from the size of the array
  // built above.
  return Json{{"listName", display_name(list_path == "-" ? list_path : std::string(platform::file_name_of(list_path)))},
              {"format", form_name(main_form(list))},
              {"algorithms", labels(in_order)},
              {"pgpSigned", list.pgp_signed},
              {"signature", signature_or_null(signature)},
              {"entryCount", list.entries.size()},
              {"outsideCount", outside},
              {"badLines", std::move(bad_lines)},
              {"badLineCount", list.bad_line_count}};
}

Json read_list_answer(std::uint64_t list_id, const ListTable& table, const std::optional<ListSignature>& signature,
                      const std::string& list_path) {
  Json answer = list_json(table.list(), signature, list_path);
  // Objects keep insertion order, so these two members land after those of list_json, as the
  // protocol lists them.
  answer["listId"] = list_id;
  answer["summary"] = counts_json(table.counts());
  return answer;
}

Json to_json(const EntryResult& result) {
  Json out{{"status", status_code(result.status)},
           {"algorithm", result.algorithm ? Json(label(*result.algorithm)) : Json()}};
  // The digest of a file outside the list's folder is not sent: the list chose that file.
  if (result.outside) out["outside"] = true;
  // `actual` appears for failed entries only. For one outside the folder it is present but null,
  // which together with `outside` tells the page that the digest was withheld, not forgotten.
  if (result.status == EntryStatus::failed) out["actual"] = result.outside ? Json() : Json(result.actual);
  // An empty message is how a result says it has no error; no error member is written then.
  if (!result.error.message.empty()) failures::put_failure(out, "error", for_display(result.error));
  return out;
}

Json verify_progress_message(std::uint64_t list_id, const VerifyProgress& progress, const StatusCounts& counts) {
  Json active = Json::array();
  for (const ActiveEntry& entry : progress.active) {
    active.push_back({{"index", entry.index}, {"bytesDone", entry.bytes_done}, {"bytesTotal", entry.bytes_total}});
  }
  return Json{{"listId", list_id},
              {"entriesDone", progress.entries_done},
              {"entriesTotal", progress.entries_total},
              {"bytesDone", progress.bytes_done},
              {"bytesTotal", progress.bytes_total},
              {"bytesTotalKnown", progress.bytes_total_known},
              {"summary", counts_json(counts)},
              {"active", std::move(active)}};
}

Json verify_completed_answer(std::uint64_t list_id, const ChecksumList& list,
                             const std::optional<ListSignature>& signature, const std::string& list_path,
                             const StatusCounts& counts, const JudgedNames& judged) {
  // A name not judged yet becomes null, so `first` and `firstPresent` are both there even when no
  // listed file was found.
  const auto name_or_null = [](const std::optional<std::string>& name) {
    return name ? Json(display_name(*name)) : Json();
  };
  return {{"status", "completed"},
          {"listId", list_id},
          {"list", list_json(list, signature, list_path)},
          {"summary", counts_json(counts)},
          {"judgedNames",
           Json{{"first", name_or_null(judged.first)}, {"firstPresent", name_or_null(judged.first_present)}}},
          {"signature", signature_or_null(signature)}};
}

// page.entries holds indexes into the table, not rows, so the page must have been made from this
// same table: row_json looks each index up in it without checking.
Json rows_answer(std::uint64_t list_id, const ListTable& table, const RowPage& page) {
  Json segments = Json::array();
  for (const RowSegment& segment : page.segments) {
    segments.push_back(
        {{"group", group_name(segment.group)}, {"count", segment.count}, {"longestDigits", segment.longest_digits}});
  }
  Json rows = Json::array();
  for (std::size_t index : page.entries) rows.push_back(row_json(table, index));
  return {{"listId", list_id},
          {"summary", counts_json(table.counts())},
          {"segments", std::move(segments)},
          {"rows", std::move(rows)}};
}

// Has no `summary`, unlike rows_answer; a null `listId` is what tells the two apart.
Json no_rows_answer() { return Json{{"listId", nullptr}, {"segments", Json::array()}, {"rows", Json::array()}}; }

Json to_json(const BatchProgress& progress) {
  return {{"filesDone", progress.files_done},
          {"filesTotal", progress.files_total},
          {"bytesDone", progress.bytes_done},
          {"bytesTotal", progress.bytes_total}};
}

// The path keeps its exact bytes through path_to_text, while the reason is only for reading and
// may hold replacement characters.
Json to_json(const SkippedPath& skipped) {
  Json item{{"path", path_to_text(skipped.path)}};
  failures::put_failure(item, "reason", for_display(skipped.reason));
  return item;
}

// The outer braces hold one pair that starts with a string, which the JSON library reads as an
// object with one member, not as an array.
Json dismissed_answer() { return Json{{"status", "dismissed"}}; }

Json created_list_answer(const std::string& list_path, const std::vector<ListedFile>& listed,
                         const std::vector<SkippedPath>& skipped) {
  Json skipped_items = Json::array();
  for (const SkippedPath& path : skipped) skipped_items.push_back(to_json(path));
  Json failed = Json::array();
  std::size_t written = 0;
  for (const ListedFile& file : listed) {
    // Each listed file is either counted or put in `failed`, by whether its error has a message:
    // five files with one error give a `fileCount` of 4 and one failed item. Skipped paths enter
    // neither.
    if (file.error.message.empty()) {
      ++written;
    } else {
      Json item{{"path", path_to_text(file.path)}};
      failures::put_failure(item, "error", for_display(file.error));
      failed.push_back(std::move(item));
    }
  }
  return {{"status", "completed"},
          {"listPath", path_to_text(list_path)},
          {"fileCount", written},
          {"skipped", std::move(skipped_items)},
          {"failed", std::move(failed)}};
}

Json to_json(const ExpectedHash& found) {
  std::string algorithms;
  // The separator goes before each label but the first: labels A and B give "A / B", and no
  // algorithms give an empty string.
  for (hasher::Algorithm algorithm : found.algorithms) algorithms += (algorithms.empty() ? "" : " / ") + label(algorithm);
  return {{"algorithm", algorithms}, {"hash", found.hash}, {"source", display_name(found.source)}};
}

}  // namespace tarnwick::checksums
