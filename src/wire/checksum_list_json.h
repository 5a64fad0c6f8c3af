#pragma once
// The JSON the checksum-list commands answer with (docs/commands.md, "Checksum lists"): the list
// as read, its counts, rows and segments, the verification's and the creation's progress messages
// and answers, and the hash find_expected_hash found. Members are written in the order the page
// receives them, which is the order listed with each function. The functions sit in the
// namespace of the engine records they encode.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checksums/checksum_list.h"
#include "checksums/expected_hash.h"
#include "checksums/file_batch.h"
#include "checksums/file_collection.h"
#include "checksums/list_rows.h"
#include "checksums/list_table.h"
#include "checksums/list_verifier.h"
#include "checksums/list_writer.h"
#include "checksums/signed_list.h"
#include "wire/json.h"

namespace tarnwick::checksums {

// {ok, failed, missing, error}
Json counts_json(const StatusCounts& counts);

// The list as read_checksum_list answers it but for its id and counts: {listName, format,
// algorithms, pgpSigned, signature, entryCount, outsideCount, badLines: [{line, text, reason}],
// badLineCount}. `list_path` is the path it was read from, "-" for standard input.
Json list_json(const ChecksumList& list, const std::optional<ListSignature>& signature,
               const std::string& list_path);

// read_checksum_list's answer: list_json's members, then listId and summary (the results the
// table holds).
Json read_list_answer(std::uint64_t list_id, const ListTable& table, const std::optional<ListSignature>& signature,
                      const std::string& list_path);

// {status, algorithm, outside?, actual?, error?, errorCode?, errorParams?, errorCause?}
Json to_json(const EntryResult& result);

// The names a verification judged, as the list holds them: the first entry's with a result, and
// the first whose file was there. None until one is.
struct JudgedNames {
  std::optional<std::string> first;
  std::optional<std::string> first_present;
};

// A verification's progress: {listId, entriesDone, entriesTotal, bytesDone, bytesTotal,
// bytesTotalKnown, summary, active: [{index, bytesDone, bytesTotal}]}, `counts` being this
// verification's own.
Json verify_progress_message(std::uint64_t list_id, const VerifyProgress& progress, const StatusCounts& counts);

// {status: "completed", listId, list (list_json), summary, judgedNames: {first, firstPresent},
// signature}
Json verify_completed_answer(std::uint64_t list_id, const ChecksumList& list,
                             const std::optional<ListSignature>& signature, const std::string& list_path,
                             const StatusCounts& counts, const JudgedNames& judged);

// checksum_list_rows' answer: {listId, summary, segments: [{group, count, longestDigits}], rows:
// [{index, line, name, algorithms, expected, outside, result}]}.
Json rows_answer(std::uint64_t list_id, const ListTable& table, const RowPage& page);

// checksum_list_rows' answer when another list is shown, or none: {listId: null, segments: [],
// rows: []}.
Json no_rows_answer();

// A creation's progress: {filesDone, filesTotal, bytesDone, bytesTotal}.
Json to_json(const BatchProgress& progress);

// {path, reason, reasonCode?, reasonParams?, reasonCause?}: a path a new list leaves out, and why.
Json to_json(const SkippedPath& skipped);

// create_checksum_list's answer when the save dialog was closed: {status: "dismissed"}.
Json dismissed_answer();

// create_checksum_list's answer: {status: "completed", listPath, fileCount, skipped, failed:
// [{path, error, errorCode?, errorParams?, errorCause?}]}. `listed`: the files the list was
// written for, those that could not be hashed among them (in `failed`, not counted).
Json created_list_answer(const std::string& list_path, const std::vector<ListedFile>& listed,
                         const std::vector<SkippedPath>& skipped);

// find_expected_hash's answer: {algorithm, hash, source}, the labels joined with " / " when only
// the digest's length tells.
Json to_json(const ExpectedHash& found);

}  // namespace tarnwick::checksums
