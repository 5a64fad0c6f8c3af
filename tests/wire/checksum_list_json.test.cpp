/*
 * Holds the exact JSON that checksum lists are turned into: a list with its rows, verification
 * results and progress, and the answer after a list is made. sample_table builds the table that
 * the reading and verifying tests share, while the others fill small values in place. The checks
 * mostly compare dump() with a whole string, so member order and the choice between a null member
 * and an absent one count as much as the values. Names that are not UTF-8 come out with U+FFFD in
 * place of the bad byte, whereas paths keep their bytes as base64 behind a NUL.
 */
#include "wire/checksum_list_json.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::checksums {
namespace {

using hasher::Algorithm;

// Two different digests of SHA-256 length, so an expected value can be told from a computed one;
// their 64 characters also match the longestDigits in the rows test.
const std::string digest_a(64, 'a');
const std::string digest_b(64, 'b');

// Three entries, one named with a byte that is not UTF-8 and one outside the list's folder; the
// first matched and the third failed.
ListTable sample_table() {
  ChecksumList list;
  // SHA-256 stands in all three entries and BLAKE3 in one, yet the list's "algorithms" must name
  // each once.
  list.entries = {{1, LineForm::gnu, "abc", {Algorithm::sha256}, digest_a, false},
                  {2, LineForm::gnu, "\xFF-odd", {Algorithm::sha256, Algorithm::blake3}, digest_a, false},
                  {3, LineForm::gnu, "../out", {Algorithm::sha256}, digest_a, false}};
  list.bad_lines = {{4, "not a line", "not a checksum line"}};
  // The count is a field of its own beside the vector, so it has to be set to match.
  list.bad_line_count = 1;
  ListTable table(std::move(list), "source");
  table.record(0, EntryResult{EntryStatus::ok, Algorithm::sha256, false, "", {}, "/srv/abc"});
  // digest_b has to be present here, or the "actual":null expected for this row would prove
  // nothing.
  table.record(2, EntryResult{EntryStatus::failed, Algorithm::sha256, true, digest_b, {}, "/out"});
  return table;
}

TEST(ChecksumListJson, TheListAndItsRowsKeepTheirMembersInOrder) {
  const ListTable table = sample_table();
  EXPECT_EQ(read_list_answer(7, table, std::nullopt, "/srv/SHA256SUMS").dump(),
            R"({"listName":"SHA256SUMS","format":"GNU","algorithms":["SHA-256","BLAKE3"],"pgpSigned":false,)"
            R"("signature":null,"entryCount":3,"outsideCount":1,)"
            R"("badLines":[{"line":4,"text":"not a line","reason":"not a checksum line"}],"badLineCount":1,)"
            R"("listId":7,"summary":{"ok":1,"failed":1,"missing":0,"error":0}})");
  // Standard input keeps its name.
  EXPECT_EQ(list_json(table.list(), std::nullopt, "-")["listName"], "-");

  const RowPage page{{{RowGroup::failed, 1, 64}, {RowGroup::other, 2, 64}}, {2, 1}};
  // The digest computed for an entry outside the list's folder is never sent.
  EXPECT_EQ(rows_answer(7, table, page).dump(),
            R"({"listId":7,"summary":{"ok":1,"failed":1,"missing":0,"error":0},)"
            R"("segments":[{"group":"failed","count":1,"longestDigits":64},{"group":"other","count":2,"longestDigits":64}],)"
            R"("rows":[{"index":2,"line":3,"name":"../out","algorithms":["SHA-256"],"expected":")" +
                digest_a + R"(","outside":true,"result":{"status":"failed","algorithm":"SHA-256","outside":true,"actual":null}},)"
            R"({"index":1,"line":2,"name":")" "\xEF\xBF\xBD" R"(-odd","algorithms":["SHA-256","BLAKE3"],"expected":")" +
                digest_a + R"(","outside":false,"result":null}]})");
  EXPECT_EQ(no_rows_answer().dump(), R"({"listId":null,"segments":[],"rows":[]})");
}

TEST(ChecksumListJson, ResultsSayWhatTheirStatusCallsFor) {
  struct Case {
    EntryResult result;
    std::string json;
  };
  // A match carries no digest, a mismatch adds "actual", and the last two carry an error with a
  // null algorithm. The code and its params appear only for a failure that has a code. U+FFFD is
  // spelled in an ordinary literal between the raw ones, because a raw string leaves \x escapes as
  // they are.
  const Case cases[] = {
      {{EntryStatus::ok, Algorithm::blake3, false, "", {}, ""}, R"({"status":"ok","algorithm":"BLAKE3"})"},
      {{EntryStatus::failed, Algorithm::sha256, false, digest_b, {}, ""},
       R"({"status":"failed","algorithm":"SHA-256","actual":")" + digest_b + R"("})"},
      {{EntryStatus::missing, std::nullopt, false, "", failures::failure(failures::Code::path_is_directory), ""},
       R"({"status":"missing","algorithm":null,"error":"Selected path is a directory, not a file",)"
       R"("errorCode":"path_is_directory","errorParams":{}})"},
      {{EntryStatus::error, std::nullopt, false, "", failures::Failure{"Hash task failed: \xFF"}, ""},
       R"({"status":"error","algorithm":null,"error":"Hash task failed: )" "\xEF\xBF\xBD" R"("})"},
  };
  for (const Case& c : cases) EXPECT_EQ(to_json(c.result).dump(), c.json);
}

TEST(ChecksumListJson, AVerificationsProgressAndAnswer) {
  const ListTable table = sample_table();
  // In the order ok, failed, missing, error. They differ from the table's own 1, 1, 0, 0, so the
  // answer's summary must come from this argument.
  const StatusCounts counts{1, 0, 2, 0};
  EXPECT_EQ(verify_progress_message(3, VerifyProgress{1, 3, 10, 20, true, {{0, 5, 10}, {1, 5, 10}}}, counts).dump(),
            R"({"listId":3,"entriesDone":1,"entriesTotal":3,"bytesDone":10,"bytesTotal":20,"bytesTotalKnown":true,)"
            R"("summary":{"ok":1,"failed":0,"missing":2,"error":0},)"
            R"("active":[{"index":0,"bytesDone":5,"bytesTotal":10},{"index":1,"bytesDone":5,"bytesTotal":10}]})");
  const Json answer = verify_completed_answer(3, table.list(), std::nullopt, "/srv/SHA256SUMS", counts,
                                              JudgedNames{"\xFF-odd", std::nullopt});
  // Looking members up by name would not show their order, so the keys are collected and compared
  // first.
  std::vector<std::string> keys;
  for (const auto& item : answer.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"status", "listId", "list", "summary", "judgedNames", "signature"}));
  EXPECT_EQ(answer["list"], list_json(table.list(), std::nullopt, "/srv/SHA256SUMS"));
  EXPECT_EQ(answer["judgedNames"].dump(), R"({"first":")" "\xEF\xBF\xBD" R"(-odd","firstPresent":null})");
  EXPECT_EQ(answer["summary"].dump(), R"({"ok":1,"failed":0,"missing":2,"error":0})");
}

TEST(ChecksumListJson, ACreationsProgressAndAnswer) {
  // Four different numbers, so two swapped members would show.
  BatchProgress progress;
  progress.files_done = 1;
  progress.files_total = 2;
  progress.bytes_done = 3;
  progress.bytes_total = 4;
  EXPECT_EQ(to_json(progress).dump(), R"({"filesDone":1,"filesTotal":2,"bytesDone":3,"bytesTotal":4})");

  // Files that could not be hashed are in `failed`, not counted; paths travel in the page's form.
  const std::vector<ListedFile> listed{{"/srv/a", digest_a, {}},
                                       {"/srv/\xFF", "", failures::failure_with_reason(failures::Code::file_read_failed,
                                                                                       "Input/output error")},
                                       {"/srv/b", digest_b, {}}};
  const std::vector<SkippedPath> skipped{{"/srv/link", failures::failure(failures::Code::folder_link_not_followed)},
                                         {"/srv/\xFF/SHA256SUMS", failures::failure(failures::Code::list_being_written)}};
  // Three files were listed and one failed, hence a fileCount of 2. The six bytes of "/srv/\xFF"
  // fill two base64 groups without padding; the list's 17 bytes need 24 characters ending in one
  // "=".
  EXPECT_EQ(created_list_answer("/srv/\xFF/SHA256SUMS", listed, skipped).dump(),
            R"({"status":"completed","listPath":"\u0000L3Nydi//L1NIQTI1NlNVTVM=","fileCount":2,"skipped":[)"
            R"({"path":"/srv/link","reason":"Symbolic link to a folder, not followed",)"
            R"("reasonCode":"folder_link_not_followed","reasonParams":{}},)"
            R"({"path":"\u0000L3Nydi//L1NIQTI1NlNVTVM=","reason":"The list being written",)"
            R"("reasonCode":"list_being_written","reasonParams":{}}],)"
            R"("failed":[{"path":"\u0000L3Nydi//","error":"Failed to read file: Input/output error",)"
            R"("errorCode":"file_read_failed","errorParams":{"reason":"Input/output error"}}]})");
  EXPECT_EQ(dismissed_answer().dump(), R"({"status":"dismissed"})");
}

TEST(ChecksumListJson, AnExpectedHashNamesEveryAlgorithmItMayBe) {
  EXPECT_EQ(to_json(ExpectedHash{{Algorithm::sha256}, digest_a, "SHA256SUMS"}).dump(),
            R"({"algorithm":"SHA-256","hash":")" + digest_a + R"(","source":"SHA256SUMS"})");
  // Several candidates share the one "algorithm" string, joined by " / " in the order given.
  EXPECT_EQ(to_json(ExpectedHash{{Algorithm::sha256, Algorithm::sha3_256, Algorithm::blake3}, digest_a, "\xFF.sha256"})
                .dump(),
            R"({"algorithm":"SHA-256 / SHA3-256 / BLAKE3","hash":")" + digest_a +
                R"(","source":")" "\xEF\xBF\xBD" R"(.sha256"})");
}

}  // namespace
}  // namespace tarnwick::checksums
