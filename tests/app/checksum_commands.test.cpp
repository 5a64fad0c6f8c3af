/*
 * Drives the checksum list commands from end to end: each test dispatches a named command with
 * Json arguments, waits for the host's answer, and compares it and the progress messages with
 * files made in a scratch folder. Reading or verifying a list gives an id, and rows, reports and
 * later verifications are asked for with that id, so most tests follow it from one call to the
 * next. Tests about timing replace the system layer with one that holds a read or hooks a folder
 * listing, so that cancels and newer reads land at a known moment. Those tests must wait for the
 * hold before they act, and release it before they wait for the held command.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <set>

#include "app/dispatcher.h"
#include "fake_host.h"
#include "support/abc_digests.h"
#include "support/forwarding_os.h"
#include "support/held_midway_os.h"
#include "support/rushing_clock.h"
#include "support/scratch_dir.h"
#include "wire/path_text.h"

namespace tarnwick::app {
namespace {

namespace fs = std::filesystem;

using testing::abc_md5;
using testing::abc_sha256;

using testing::read_file;
using testing::write_file;
using wire::path_to_text;

// checksum_list_rows of the list with this id: its first 1,000 rows unless `query` says otherwise.
Json list_rows(Dispatcher& dispatcher, FakeHost& host, CallId call, const Json& list_id, Json query = Json::object()) {
  // The query is taken by value so that the id and the defaults can be written into it. A listId
  // already in it is overwritten, while a first or count given by the test is kept.
  query["listId"] = list_id;
  if (!query.contains("first")) query["first"] = 0;
  if (!query.contains("count")) query["count"] = 1000;
  dispatcher.dispatch(call, "checksum_list_rows", std::move(query));
  const Answer answer = host.wait_for(call);
  // An EXPECT, because an ASSERT would return without a value and cannot be used here. After a
  // failure the caller still gets the answer's value and goes on.
  EXPECT_TRUE(answer.ok) << answer.error;
  return answer.value;
}

// The rows of an answer of checksum_list_rows in list order, whatever order they came in.
std::vector<Json> in_list_order(const Json& rows) {
  // A copy of the rows, so the answer keeps the order it came in and can still be checked with
  // indexes_of.
  std::vector<Json> ordered(rows["rows"].begin(), rows["rows"].end());
  // The index is the entry's place in the list, counted from 0, whatever its place in the answer.
  // Rows that came as 2, 3, 0, 1 are returned as 0, 1, 2, 3, so for a full answer results[i] is
  // entry i.
  std::sort(ordered.begin(), ordered.end(),
            [](const Json& a, const Json& b) { return a["index"].get<std::size_t>() < b["index"].get<std::size_t>(); });
  return ordered;
}

// Keeps the order of the answer, unlike in_list_order, because the order in which rows are shown
// is what the callers check.
std::vector<std::size_t> indexes_of(const Json& rows) {
  std::vector<std::size_t> indexes;
  for (const Json& row : rows["rows"]) indexes.push_back(row["index"].get<std::size_t>());
  return indexes;
}

// What checksum_list_rows answers for a list that is no longer shown.
const Json no_list_shown = Json::parse(R"({"listId":null,"segments":[],"rows":[]})");

// One scratch folder, host and dispatcher for each test, as gtest makes a new fixture object every
// time. The helpers wait for each command's answer, so calls made through them run one after
// another; a test that needs two at once dispatches by itself and takes its id from next_call_
// too.
class ChecksumCommandsTest : public ::testing::Test {
 protected:
  // Sends one command under a fresh id and waits for the answer to that id. The arguments are
  // moved on, so a caller that needs them again passes a copy.
  Answer call(const std::string& command, Json args) {
    const CallId id = ++next_call_;
    dispatcher_.dispatch(id, command, std::move(args));
    return host_.wait_for(id);
  }
  // Draws its id from the same counter as call(), so the two can be mixed in a test without an
  // answer being taken for another's.
  Json rows(const Json& list_id, Json query = Json::object()) {
    return list_rows(dispatcher_, host_, ++next_call_, list_id, std::move(query));
  }
  // Verifies what the file holds now, since no listId is sent. Each verification gets a calcId of
  // its own: a cancel is matched by that number, even one that came before the verification
  // started. The progress messages are collected under the channel given.
  Answer verify(const std::string& list, ChannelId channel) {
    return call("verify_checksum_list",
                Json{{"listPath", list}, {"calcId", ++next_calc_}, {"onProgress", {{"__channel", channel}}}});
  }
  // The name's bytes are joined as they are, so names that are not UTF-8 reach the file system
  // unchanged.
  std::string at(const std::string& name) const { return (dir_.path() / name).string(); }

  // The order of the members matters. The dispatcher is built from the folder and the host, so it
  // is declared after them, and it is destroyed first, while both still exist.
  testing::ScratchDir dir_;
  FakeHost host_;
  // Counted up before use, so the first call of a test has id 1.
  CallId next_call_ = 0;
  std::uint64_t next_calc_ = 0;
  // The marker's path lies in the scratch folder, where no test creates it, so the outcome does
  // not depend on whether the tests themselves run inside Flatpak.
  Dispatcher dispatcher_{host_, DispatcherEnvironment{.flatpak_marker = dir_.path() / ".flatpak-info"}};
};

TEST_F(ChecksumCommandsTest, AListIsReadForShowingAndVerifiedWithProgress) {
  // A name that is not UTF-8 is shown with U+FFFD and still verified.
  write_file(at("abc"), "abc");
  // A hex escape takes in every hex digit that follows it, so the character after \xFF has to be
  // one that is not such a digit, here a hyphen. With a letter from a to f there the literal would
  // not be this byte followed by the name.
  write_file(at("\xFF-odd"), "abc");
  // As long as the others and different in the last byte, so only the digest can tell that it
  // changed.
  write_file(at("changed"), "abd");
  // Five lines, one for each outcome looked at below: two entries that match, one whose file has
  // other content, one whose file is not there, and a line that is no entry. Hence 4 entries, and
  // a bad line numbered 5.
  write_file(at("SHA256SUMS"), std::string(abc_sha256) + "  abc\n" + abc_sha256 + "  \xFF-odd\n" + abc_sha256 +
                                   "  changed\n" + abc_sha256 + "  gone\nnot a line\n");

  const Answer read = call("read_checksum_list", Json{{"listPath", at("SHA256SUMS")}});
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.value["listName"], "SHA256SUMS");
  EXPECT_EQ(read.value["format"], "GNU");
  EXPECT_EQ(read.value["algorithms"], Json::array({"SHA-256"}));
  EXPECT_EQ(read.value["entryCount"], 4);
  EXPECT_EQ(read.value["outsideCount"], 0);
  EXPECT_FALSE(read.value.contains("entries"));  // the page asks for the rows it shows
  // Compared as text, which also fixes the order of the keys, not just their values.
  EXPECT_EQ(read.value["badLines"].dump(), R"([{"line":5,"text":"not a line","reason":"not a checksum line"}])");
  EXPECT_EQ(read.value["badLineCount"], 1);
  // The type matters because the id is sent back as it came, and checksum_list_rows refuses a
  // listId that is not an unsigned integer.
  ASSERT_TRUE(read.value["listId"].is_number_unsigned()) << read.value.dump();

  // Not verified yet: every entry in list order, none with a result.
  const Json shown = rows(read.value["listId"]);
  EXPECT_EQ(shown["listId"], read.value["listId"]);
  EXPECT_EQ(shown["summary"].dump(), R"({"ok":0,"failed":0,"missing":0,"error":0})");
  // Entries without a result are all in the group "other". The longest digest is 64 characters,
  // the 32 bytes of a SHA-256 in hex.
  EXPECT_EQ(shown["segments"].dump(), R"([{"group":"other","count":4,"longestDigits":64}])");
  EXPECT_EQ(indexes_of(shown), (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(shown["rows"][1], (Json{{"index", 1},
                                    {"line", 2},
                                    {"name", "\xEF\xBF\xBD-odd"},
                                    {"algorithms", Json::array({"SHA-256"})},
                                    {"expected", abc_sha256},
                                    {"outside", false},
                                    {"result", nullptr}}));
  for (const Json& row : shown["rows"]) EXPECT_TRUE(row["result"].is_null()) << row.dump();

  const Answer verified = verify(at("SHA256SUMS"), 5);
  ASSERT_TRUE(verified.ok) << verified.error;
  EXPECT_EQ(verified.value["status"], "completed");
  // "abc" and the odd name match, "changed" fails and "gone" is missing. The four counts add up to
  // the 4 entries; the bad line is in none of them.
  EXPECT_EQ(verified.value["summary"].dump(), R"({"ok":2,"failed":1,"missing":1,"error":0})");
  // Both are "abc" here, because the first entry's file is there. They differ when the first entry
  // is missing, as in the list of ListRowsCommandTest.
  EXPECT_EQ(verified.value["judgedNames"].dump(), R"({"first":"abc","firstPresent":"abc"})");
  EXPECT_TRUE(verified.value["signature"].is_null());
  EXPECT_FALSE(verified.value.contains("results"));
  // The list as the verification read it, as a read answers it.
  for (const char* key : {"listName", "format", "algorithms", "entryCount", "outsideCount", "badLines", "badLineCount"}) {
    // Checked key by key rather than as a whole, since only these fields have to agree; the
    // verification has a listId of its own.
    EXPECT_EQ(verified.value["list"][key], read.value[key]) << key;
  }
  const Json& list_id = verified.value["listId"];
  ASSERT_TRUE(list_id.is_number_unsigned()) << verified.value.dump();

  // The results are read as rows: problems first, failed then missing, then the others.
  const Json after = rows(list_id);
  EXPECT_EQ(after["listId"], list_id);
  EXPECT_EQ(after["summary"], verified.value["summary"]);
  // One segment for each group that has rows, in the order the rows are shown. No entry ended in
  // an error, so there is no segment for that group, and the counts add up to the 4 rows.
  EXPECT_EQ(after["segments"].dump(), R"([{"group":"failed","count":1,"longestDigits":64},)"
                                      R"({"group":"missing","count":1,"longestDigits":64},)"
                                      R"({"group":"other","count":2,"longestDigits":64}])");
  // Entry 2 failed and entry 3 is missing, so they come first; 0 and 1 follow in list order.
  EXPECT_EQ(indexes_of(after), (std::vector<std::size_t>{2, 3, 0, 1}));
  const std::vector<Json> results = in_list_order(after);
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0]["result"].dump(), R"({"status":"ok","algorithm":"SHA-256"})");
  EXPECT_EQ(results[1]["result"].dump(), R"({"status":"ok","algorithm":"SHA-256"})");
  // This file lies in the list's own folder, so the digest it really has is sent. For a file
  // outside the folder that value is null instead.
  EXPECT_EQ(results[2]["result"].dump(),
            std::string(R"({"status":"failed","algorithm":"SHA-256","actual":")") + testing::abd_sha256 + "\"}");
  EXPECT_EQ(results[3]["result"].dump(),
            R"({"status":"missing","algorithm":null,"error":"Failed to open file: No such file or directory",)"
            R"("errorCode":"file_open_failed","errorParams":{"reason":"No such file or directory","errno":"ENOENT"}})");
  EXPECT_EQ(results[1]["name"], "\xEF\xBF\xBD-odd");

  // The first message names the list before any result; then the counts only grow, always
  // those of the entries handed on, up to the answer's.
  const std::vector<Json> messages = host_.messages(5);
  // At least the message that names the list and the one with the final counts. How many come
  // between depends on timing, so the checks below hold for any number.
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0]["entriesDone"], 0);
  EXPECT_EQ(messages[0]["summary"].dump(), R"({"ok":0,"failed":0,"missing":0,"error":0})");
  // The first message is compared with itself in the first round, which passes and spares a
  // special case.
  Json before = messages[0];
  for (const Json& message : messages) {
    SCOPED_TRACE(message.dump());
    EXPECT_EQ(message["listId"], list_id);
    EXPECT_EQ(message["entriesTotal"], 4);
    EXPECT_FALSE(message.contains("results"));
    EXPECT_GE(message["entriesDone"], before["entriesDone"]);
    // The counts of one message have to fit together: their sum must equal its entriesDone. With
    // one ok and one failed, for instance, entriesDone must be 2.
    std::size_t counted = 0;
    for (const char* status : {"ok", "failed", "missing", "error"}) {
      EXPECT_GE(message["summary"][status], before["summary"][status]) << status;
      counted += message["summary"][status].get<std::size_t>();
    }
    EXPECT_EQ(counted, message["entriesDone"].get<std::size_t>());
    before = message;
  }
  const Json& last = messages.back();
  EXPECT_EQ(last["entriesDone"], 4);
  EXPECT_EQ(last["summary"], verified.value["summary"]);
  EXPECT_EQ(last["bytesDone"], last["bytesTotal"]);
  // Three files of 3 bytes each; the missing one adds nothing to the total.
  EXPECT_EQ(last["bytesTotal"], 9);  // the three files there
  EXPECT_EQ(last["bytesTotalKnown"], true);
}

// A list may name files outside its folder; their entries are marked, and the digest of such a
// file is never sent, in an answer, a progress message, a row or a report the core fills: the
// file holds "abc", and its SHA-256 is nowhere in what the page receives.
// The page verifies the list it shows, by its id: what it read is what is verified. A list file
// changed since it was read (or a list no longer shown) is refused, never verified in its place.
TEST_F(ChecksumCommandsTest, AListChangedSinceItWasReadIsRefusedWhenThePageVerifiesIt) {
  write_file(at("abc"), "abc");
  write_file(at("SHA256SUMS"), std::string(abc_sha256) + "  abc\n");
  const Answer read = call("read_checksum_list", Json{{"listPath", at("SHA256SUMS")}});
  ASSERT_TRUE(read.ok) << read.error;
  // Differs from the fixture's verify() in sending the listId, which is what ties the verification
  // to the list that was read. Without that id the file would be verified as it stands now, and
  // none of the cases below would be refused.
  const auto verify_shown = [&](const Json& list_id) {
    return call("verify_checksum_list", Json{{"listPath", at("SHA256SUMS")},
                                             {"calcId", ++next_calc_},
                                             {"onProgress", {{"__channel", 7}}},
                                             {"listId", list_id}});
  };

  // Unchanged: verified, under a new id of its own.
  const Answer verified = verify_shown(read.value["listId"]);
  ASSERT_TRUE(verified.ok) << verified.error;
  EXPECT_EQ(verified.value["summary"].dump(), R"({"ok":1,"failed":0,"missing":0,"error":0})");
  // This is now the id of the list shown. The id of the read has been replaced by it, which the
  // last case below makes use of.
  const Json& verified_id = verified.value["listId"];
  EXPECT_NE(verified_id, read.value["listId"]);

  struct Case {
    const char* name;
    // A function and not a value, because the list file must be rewritten just before its own case
    // runs. Done while the array is built, the three writes would leave only the last content for
    // all the cases.
    std::function<Json()> prepare;  // the id the page verifies
  };
  const Case cases[] = {
      {"a line added", [&] {
         // The first line is unchanged and would still verify, so the refusal has to come from
         // looking at the whole file.
         write_file(at("SHA256SUMS"), std::string(abc_sha256) + "  abc\n" + abc_sha256 + "  abc\n");
         return verified_id;
       }},
      {"one byte changed, the same length", [&] {
         std::string text = std::string(abc_sha256) + "  abc\n";
         // A '0' becomes '1' and any other digit becomes '0', so the byte differs in either case.
         // The line stays a well-formed entry of the same length, so neither a size check nor a
         // parse error could account for the refusal.
         text[0] = text[0] == '0' ? '1' : '0';
         write_file(at("SHA256SUMS"), text);
         return verified_id;
       }},
      {"an id no longer shown", [&] {
         // Puts the original bytes back, so the stale id is the only thing wrong in this case.
         write_file(at("SHA256SUMS"), std::string(abc_sha256) + "  abc\n");
         return read.value["listId"];
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json list_id = c.prepare();
    const Answer refused = verify_shown(list_id);
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "The checksum list has changed since it was read; open it again");
    // The code is checked besides the text, so both have to stay the same for each of the three
    // causes.
    EXPECT_EQ(refused.failure.code, failures::Code::list_changed);
    // Nothing was verified in its place: the list shown keeps its results.
    EXPECT_EQ(rows(verified_id)["summary"], verified.value["summary"]);
  }
}

TEST_F(ChecksumCommandsTest, TheDigestOfAFileOutsideTheListsFolderIsNotSent) {
  // The folder "sub" has to exist although nothing is put in it: the system resolves
  // "sub/../inside" step by step and would not find the file otherwise.
  fs::create_directories(at("list/sub"));
  write_file(at("secret.txt"), "abc");
  write_file(at("list/inside"), "abd");
  // None of the files has this digest, so each entry whose file is there fails. A failed result is
  // the kind that has a field for the actual digest, which is the field this test is about.
  const std::string wrong(64, '0');
  // Four ways to name a file: outside by a relative path, outside by an absolute one, through a
  // subfolder and back inside, and outside but not there. All but the third count as outside,
  // which gives outsideCount 3 out of 4 entries.
  write_file(at("list/SHA256SUMS"), wrong + "  ../secret.txt\n" + wrong + "  " + at("secret.txt") + "\n" + wrong +
                                        "  sub/../inside\n" + wrong + "  ../gone\n");

  const Answer read = call("read_checksum_list", Json{{"listPath", at("list/SHA256SUMS")}});
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.value["entryCount"], 4);
  EXPECT_EQ(read.value["outsideCount"], 3);
  std::vector<bool> outside;
  const Json shown = rows(read.value["listId"]);
  for (const Json& row : shown["rows"]) outside.push_back(row["outside"].get<bool>());
  EXPECT_EQ(outside, (std::vector<bool>{true, true, false, true}));

  const Answer verified = verify(at("list/SHA256SUMS"), 5);
  ASSERT_TRUE(verified.ok) << verified.error;
  const Json& list_id = verified.value["listId"];
  const std::vector<Json> results = in_list_order(rows(list_id));
  ASSERT_EQ(results.size(), 4u);
  // The key "actual" is kept with a null value beside the mark "outside", so such a result can be
  // told from a failed one whose digest is known.
  EXPECT_EQ(results[0]["result"].dump(), R"({"status":"failed","algorithm":"SHA-256","outside":true,"actual":null})");
  EXPECT_EQ(results[1]["result"].dump(), R"({"status":"failed","algorithm":"SHA-256","outside":true,"actual":null})");
  EXPECT_EQ(results[2]["result"].dump(), std::string(R"({"status":"failed","algorithm":"SHA-256","actual":")") +
                                             testing::abd_sha256 + "\"}");
  EXPECT_EQ(results[3]["result"]["outside"], true);
  EXPECT_EQ(results[3]["result"]["status"], "missing");
  // The mark on each row is decided by the name alone: it is the same before the verification and
  // after it, also for the file that is not there.
  for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i]["outside"], outside[i]) << i;

  // The whole answer is searched as text, so the digest would be found under any key, at any
  // depth.
  EXPECT_EQ(verified.value.dump().find(abc_sha256), std::string::npos);
  for (const Json& message : host_.messages(5)) EXPECT_EQ(message.dump().find(abc_sha256), std::string::npos);
  // Different filters and a window, as each is another way for a row to be sent. The filter
  // "SECRET" finds secret.txt because names are compared without regard to case.
  for (const Json& query : {Json::object(), Json{{"onlyProblems", true}}, Json{{"ignoreMissing", true}},
                            Json{{"nameFilter", "SECRET"}}, Json{{"first", 1}, {"count", 1}}}) {
    const Json answer = rows(list_id, query);
    // Guards the search that follows: an answer without rows would pass it without showing
    // anything.
    EXPECT_FALSE(answer["rows"].empty()) << query.dump();
    EXPECT_EQ(answer.dump().find(abc_sha256), std::string::npos) << query.dump();
  }

  // A report the core fills from the list has each entry's result, the same digests left out.
  host_.queue_dialog_answer(at("report.json"));
  // The report names the list only by its id and holds no entries itself; the entries read back
  // from the file below come from the list kept under that id. The dialog's answer is queued
  // before the call, since the call does not return until the command is done.
  const Answer exported = call("export_verification_report",
                               Json{{"format", "json"},
                                    {"defaultFileName", "report"},
                                    {"report", {{"list", at("list/SHA256SUMS")},
                                                {"algorithms", {"SHA-256"}},
                                                {"date", "2025-03-01T14:05:09Z"},
                                                {"ignoreMissing", false},
                                                {"listId", list_id}}}});
  ASSERT_TRUE(exported.ok) << exported.error;
  EXPECT_EQ(exported.value, true);
  // The text is searched before it is parsed, so that every part of the report is covered and not
  // just the fields checked below.
  const std::string written = read_file(at("report.json"));
  EXPECT_EQ(written.find(abc_sha256), std::string::npos);
  const Json report = Json::parse(written);
  ASSERT_EQ(report["entries"].size(), 4u);
  EXPECT_TRUE(report["entries"][0]["actual"].is_null());
  EXPECT_TRUE(report["entries"][1]["actual"].is_null());
  EXPECT_EQ(report["entries"][2]["actual"], testing::abd_sha256);
  EXPECT_EQ(report["summary"], verified.value["summary"]);
}

// A line of 1 MiB is sent as its first 255 bytes (the next character would not fit in 256) and
// an ellipsis; its number and reason as for any bad line.
TEST_F(ChecksumCommandsTest, ABadLineIsSentCutToAFewHundredBytes) {
  // The single byte at the start puts every two-byte character at an odd offset. After 127 of them
  // 1 + 2 * 127 = 255 bytes are used, and one more would end at 257, so a cut at exactly 256 bytes
  // would split a character.
  std::string line = "x";
  for (int i = 0; i < (1 << 19); ++i) line += "\xC3\xA9";  // "é"
  write_file(at("SHA256SUMS"), std::string(abc_sha256) + "  abc\n" + line + "\n");
  const Answer read = call("read_checksum_list", Json{{"listPath", at("SHA256SUMS")}});
  ASSERT_TRUE(read.ok) << read.error;
  std::string shown = "x";
  for (int i = 0; i < 127; ++i) shown += "\xC3\xA9";
  // The ellipsis is three bytes in UTF-8 and comes on top of the limit, so the text sent is 258
  // bytes long.
  shown += "\xE2\x80\xA6";
  EXPECT_EQ(read.value["badLines"], Json::array({{{"line", 2}, {"text", shown}, {"reason", "not a checksum line"}}}));
  EXPECT_EQ(read.value["badLineCount"], 1);
  EXPECT_EQ(read.value["entryCount"], 1);
  const Json shown_rows = rows(read.value["listId"]);
  // The long line becomes no row, and the entry before it is kept as usual.
  ASSERT_EQ(shown_rows["rows"].size(), 1u);
  EXPECT_EQ(shown_rows["rows"][0]["name"], "abc");
  EXPECT_EQ(shown_rows["rows"][0]["line"], 1);
}

// The entries whose file is being read come in each message with that file's progress.
// Whether a message names entry `index` with its file half read.
bool names_half_read(const std::vector<Json>& messages, std::uint64_t index) {
  // Both comparisons are strict: a file just opened, with 0 bytes done, or read to its end does
  // not count as half read. With no messages yet the answer is false, so the hook that calls this
  // keeps waiting.
  return std::any_of(messages.begin(), messages.end(), [&](const Json& message) {
    const Json& active = message["active"];
    return std::any_of(active.begin(), active.end(), [&](const Json& entry) {
      return entry["index"] == index && entry["bytesDone"] > 0 && entry["bytesDone"] < entry["bytesTotal"];
    });
  });
}

TEST(ChecksumCommandsProgress, MessagesNameTheEntriesBeingReadWithTheirFilesBytes) {
  testing::ScratchDir dir;
  testing::RushingClock clock;
  FakeHost host;
  // "big" is held after its first piece until a message says so, however the threads run.
  testing::HeldMidwayOs os({(dir.path() / "big").string()}, std::uint64_t{256} << 10,
                           [&](const std::string&) { return names_half_read(host.messages(9), 0); });
  // The host, the clock and the replaced system layer are declared before the dispatcher and so
  // outlive it, which the threads working for its commands rely on.
  Dispatcher dispatcher{host, DispatcherEnvironment{.os = os, .clock = clock, .flatpak_marker = dir.path() / ".flatpak-info"}};
  // That is 1,048,577 bytes, four pieces of 262,144 and a single byte. After the first piece most
  // of the file is still to come, so a message sent then has 0 < bytesDone < bytesTotal.
  constexpr std::size_t size = (1 << 20) + 1;  // five reads of 256 KiB at most
  write_file(dir.path() / "big", std::string(size, 'x'));
  write_file(dir.path() / "abc", "abc");
  // Entries 0 and 2 name the same file with different digests, neither of them its own, and entry
  // 1 matches. That makes 2 failed and 1 ok, and lets the messages be checked for two entries that
  // share one file.
  write_file(dir.path() / "SHA256SUMS", std::string(64, '0') + "  big\n" + abc_sha256 + "  abc\n" +
                                            std::string(64, '1') + "  big\n");
  dispatcher.dispatch(1, "verify_checksum_list", Json{{"listPath", (dir.path() / "SHA256SUMS").string()},
                                                     {"calcId", 1},
                                                     {"onProgress", {{"__channel", 9}}}});
  const Answer verified = host.wait_for(1);
  ASSERT_TRUE(verified.ok) << verified.error;
  EXPECT_EQ(verified.value["summary"].dump(), R"({"ok":1,"failed":2,"missing":0,"error":0})");

  const std::vector<Json> messages = host.messages(9);
  ASSERT_FALSE(messages.empty());
  bool big_midway = false;
  for (const Json& message : messages) {
    EXPECT_EQ(message["listId"], verified.value["listId"]) << message.dump();
    ASSERT_TRUE(message.contains("active")) << message.dump();
    ASSERT_TRUE(message["active"].is_array()) << message.dump();
    std::vector<std::uint64_t> indexes;
    for (const Json& active : message["active"]) {
      // Exactly the three fields read below; a field added to the messages has to be added here as
      // well.
      ASSERT_EQ(active.size(), 3u) << active.dump();
      const std::uint64_t index = active.at("index");
      const std::uint64_t done = active.at("bytesDone");
      const std::uint64_t total = active.at("bytesTotal");
      indexes.push_back(index);
      // Entry 1 is "abc" with 3 bytes; entries 0 and 2 are both "big", so each is given the size
      // of the whole file.
      EXPECT_EQ(total, index == 1 ? 3u : size) << message.dump();
      EXPECT_LE(done, total);
      if (index == 0 && done > 0 && done < total) big_midway = true;
    }
    // Both entries of "big" or neither.
    const bool first = std::find(indexes.begin(), indexes.end(), 0u) != indexes.end();
    // Entries 0 and 2 share a file, so a message that names one of them without the other would
    // show progress for only half of the rows concerned.
    const bool third = std::find(indexes.begin(), indexes.end(), 2u) != indexes.end();
    EXPECT_EQ(first, third) << message.dump();
  }
  // Without this check the loop would pass even if no message had ever caught the file between its
  // start and its end.
  EXPECT_TRUE(big_midway) << "no message while big was half read";
  EXPECT_EQ(os.never_released(), std::set<std::string>{});
  // The last message must name no entry as being read, or the page would be left with a progress
  // bar that never goes away.
  EXPECT_EQ(messages.back()["active"], Json::array());
}

TEST_F(ChecksumCommandsTest, PathsThatAreNotUTF8TravelAsBase64) {
  const std::string odd = at("\xFE\xFF.bin");
  write_file(odd, "abc");
  // A path has to be turned into text that Json can carry: path_to_text marks bytes that are not
  // UTF-8 and encodes them, and the command has to turn them back into the same file name.
  const Answer hashed = call("calculate_file_hash", Json{{"filePath", path_to_text(odd)},
                                                         {"options", {{"md5", true}}},
                                                         {"calcId", 1},
                                                         {"onProgress", {{"__channel", 1}}}});
  ASSERT_TRUE(hashed.ok) << hashed.error;
  EXPECT_EQ(hashed.value["hashes"][0]["hash"], abc_md5);

  // The name of this file is the odd name with .md5 added, so finding it shows that the decoded
  // bytes are used to look beside the file, not the text with replacement characters.
  write_file(odd + ".md5", std::string(abc_md5) + "\n");
  const Answer found = call("find_expected_hash", Json{{"filePath", path_to_text(odd)}});
  ASSERT_TRUE(found.ok) << found.error;
  // Two bytes that are not UTF-8 become two replacement characters, six bytes in all. The source
  // is meant to be read by a person and is not a path to send back.
  EXPECT_EQ(found.value.dump(), R"({"algorithm":"MD5","hash":"900150983cd24fb0d6963f7d28e17f72","source":")" +
                                    std::string("\xEF\xBF\xBD\xEF\xBF\xBD.bin.md5\"}"));
  // Nothing to be found is an answer with the value null.
  EXPECT_EQ(call("find_expected_hash", Json{{"filePath", at("abc-without-sidecar")}}).value, nullptr);

  // The leading NUL marks a path sent as bytes. It is built with the count and character
  // constructor, because a literal that begins with \0 would be taken as an empty string.
  const Answer bad = call("read_checksum_list", Json{{"listPath", std::string(1, '\0') + "not base64!"}});
  EXPECT_EQ(bad.error,
            "invalid args `listPath` for command `read_checksum_list`: invalid value: a path marked as bytes whose "
            "rest is not base64");
}

TEST_F(ChecksumCommandsTest, ACreatedListIsSavedWhereTheDialogSaysWithNamesRelativeToIt) {
  fs::create_directories(dir_.path() / "data" / "sub");
  write_file(at("data/abc"), "abc");
  write_file(at("data/sub/abc"), "abc");
  // Queued before the call, as the command asks for the place to save within the call and the test
  // waits for its end.
  host_.queue_dialog_answer(at("data/SHA256SUMS"));
  // One folder that is walked, and one path that does not exist. The second does not stop the
  // creation; it is reported in "skipped" with its reason.
  const Answer created = call("create_checksum_list", Json{{"paths", {at("data"), at("missing")}},
                                                           {"algorithm", "sha256"},
                                                           {"style", "gnu"},
                                                           {"calcId", 1},
                                                           {"onProgress", {{"__channel", 3}}},
                                                           {"dialogTitle", "Save the Checksum List"}});
  ASSERT_TRUE(created.ok) << created.error;
  EXPECT_EQ(created.value["status"], "completed");
  EXPECT_EQ(created.value["fileCount"], 2);
  EXPECT_EQ(created.value["listPath"], at("data/SHA256SUMS"));
  EXPECT_EQ(created.value["skipped"].dump(),
            R"([{"path":")" + at("missing") + R"(","reason":"Failed to open file: No such file or directory",)"
            R"("reasonCode":"file_open_failed","reasonParams":{"reason":"No such file or directory","errno":"ENOENT"}}])");
  // Names are relative to the folder of the saved list, not to the folder the test runs in:
  // data/sub/abc becomes "sub/abc" because the list is in data.
  EXPECT_EQ(read_file(at("data/SHA256SUMS")), std::string(abc_sha256) + "  abc\n" + abc_sha256 + "  sub/abc\n");
  const auto requests = host_.dialog_requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].suggested_name, "SHA256SUMS");
  EXPECT_EQ(requests[0].extension, "");
  // The dialog starts in the folder that was given as the first path.
  EXPECT_EQ(requests[0].folder, at("data"));
  EXPECT_EQ(requests[0].title, "Save the Checksum List");
  EXPECT_EQ(host_.messages(3).back()["filesDone"], 2);

  // Dismissing the dialog writes nothing.
  host_.queue_dialog_answer(std::nullopt);
  const Answer dismissed = call("create_checksum_list", Json{{"paths", {at("data/abc")}},
                                                             {"algorithm", "md5"},
                                                             {"style", "bsd"},
                                                             {"calcId", 2},
                                                             {"onProgress", {{"__channel", 4}}}});
  EXPECT_EQ(dismissed.value.dump(), R"({"status":"dismissed"})");
  // The suggested name follows the algorithm, MD5SUMS for md5 and SHA256SUMS for sha256, whichever
  // style is asked for. Without a dialogTitle in the arguments the title is empty.
  EXPECT_EQ(host_.dialog_requests().back().suggested_name, "MD5SUMS");
  EXPECT_EQ(host_.dialog_requests().back().title, "");
  EXPECT_FALSE(fs::exists(at("data/MD5SUMS")));
}

// One save dialog at a time: a list whose files are hashed while an export's dialog is open is
// refused with its own text, nothing written, and the next one is saved.
TEST_F(ChecksumCommandsTest, ACreatedListFindingAnotherSaveDialogOpenIsRefusedAndWritesNothing) {
  fs::create_directories(dir_.path() / "data");
  write_file(at("data/abc"), "abc");
  // Keeps the first dialog open until the test sets the promise. The future is shared because a
  // std::function needs a callable that can be copied, and a plain future cannot be.
  std::promise<void> close_dialog;
  std::shared_future<void> closed = close_dialog.get_future().share();
  host_.while_dialog_open([closed] { closed.wait(); });
  host_.queue_dialog_answer(std::nullopt);
  // Dispatched directly and not through call(), which would wait for an answer that cannot come
  // before the dialog closes, and the test would never get to close it.
  const CallId export_call = ++next_call_;
  dispatcher_.dispatch(export_call, "export_hashes",
                       Json::parse(R"({"format": "txt", "defaultFileName": "x", "hashes": []})"));
  // The export's dialog must be open before the creation starts; otherwise the creation might be
  // the first to ask and the export the one refused.
  host_.wait_for_dialogs(1);

  const Answer refused = call("create_checksum_list", Json{{"paths", {at("data")}},
                                                           {"algorithm", "sha256"},
                                                           {"style", "gnu"},
                                                           {"calcId", 1},
                                                           {"onProgress", {{"__channel", 3}}}});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, "Another save dialog is open");
  // Still the export's request alone: the refused creation never brought up a dialog of its own.
  EXPECT_EQ(host_.dialog_requests().size(), 1u);
  // Lets the export end. Its queued answer was a dismissal, so it answers false.
  close_dialog.set_value();
  EXPECT_EQ(host_.wait_for(export_call).value, false);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_.path() / "data")) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"abc"});

  // Takes the hook away before the next creation. This also drops its reference to the promise,
  // which is local to the test.
  host_.while_dialog_open({});
  host_.queue_dialog_answer(at("data/SHA256SUMS"));
  const Answer saved = call("create_checksum_list", Json{{"paths", {at("data/abc")}},
                                                         {"algorithm", "sha256"},
                                                         {"style", "gnu"},
                                                         {"calcId", 2},
                                                         {"onProgress", {{"__channel", 4}}}});
  ASSERT_TRUE(saved.ok) << saved.error;
  EXPECT_EQ(saved.value["status"], "completed");
  EXPECT_EQ(read_file(at("data/SHA256SUMS")), std::string(abc_sha256) + "  abc\n");
}

// The folder of the list holds the list it replaces, that list's signatures and a link to it:
// hashed with the rest, they are left out once the dialog has named the target.
TEST_F(ChecksumCommandsTest, ACreatedListLeavesOutItselfAndTheSignaturesOfTheListItReplaces) {
  fs::create_directories(dir_.path() / "data");
  // Of these names only SHA256SUMS.gpg and SHA256SUMS.asc are made from the name of the list to be
  // replaced. The other two that look like signatures, other.sig and MD5SUMS.gpg, must be listed
  // as ordinary files.
  for (const char* name : {"a.iso", "b.iso", "other.sig", "SHA256SUMS.gpg", "SHA256SUMS.asc", "MD5SUMS.gpg"}) {
    write_file(at(std::string("data/") + name), "abc");
  }
  write_file(at("data/SHA256SUMS"), std::string(abc_sha256) + "  a.iso\n");
  // The link's own name says nothing about the list, so it can only be left out by looking at the
  // file it leads to.
  fs::create_symlink("SHA256SUMS", dir_.path() / "data" / "link");

  host_.queue_dialog_answer(at("data/SHA256SUMS"));
  const Answer replaced = call("create_checksum_list", Json{{"paths", {at("data")}},
                                                            {"algorithm", "sha256"},
                                                            {"style", "gnu"},
                                                            {"calcId", 1},
                                                            {"onProgress", {{"__channel", 1}}}});
  ASSERT_TRUE(replaced.ok) << replaced.error;
  // Eight names are in the folder: the six written in the loop, the list and the link. Four are
  // skipped, which leaves four.
  EXPECT_EQ(replaced.value["fileCount"], 4);  // MD5SUMS.gpg, a.iso, b.iso, other.sig
  const auto skipped = [&](const char* name, const char* reason, const char* code) {
    return Json{{"path", at(std::string("data/") + name)},
                {"reason", reason},
                {"reasonCode", code},
                {"reasonParams", Json::object()}};
  };
  // Sorted by bytes, where capitals come before small letters: the three names with SHA256SUMS,
  // the shorter first, and then "link". The lines of the new list below follow the same order.
  EXPECT_EQ(replaced.value["skipped"],
            Json::array({skipped("SHA256SUMS", "The list being written", "list_being_written"),
                         skipped("SHA256SUMS.asc", "A signature of the list being replaced", "signature_being_replaced"),
                         skipped("SHA256SUMS.gpg", "A signature of the list being replaced", "signature_being_replaced"),
                         skipped("link", "The list being written", "list_being_written")}));
  EXPECT_EQ(replaced.value["failed"], Json::array());
  const std::string line = std::string(abc_sha256) + "  ";
  EXPECT_EQ(read_file(at("data/SHA256SUMS")),
            line + "MD5SUMS.gpg\n" + line + "a.iso\n" + line + "b.iso\n" + line + "other.sig\n");

  // A new list replaces nothing: a signature named after it is another file of the folder.
  host_.queue_dialog_answer(at("data/MD5SUMS"));
  // There is no data/MD5SUMS yet, and that is what makes the difference: MD5SUMS.gpg is taken for
  // a signature only when the list it is named after is being replaced. So both files are hashed
  // and nothing is skipped.
  const Answer fresh = call("create_checksum_list", Json{{"paths", {at("data/MD5SUMS.gpg"), at("data/a.iso")}},
                                                         {"algorithm", "md5"},
                                                         {"style", "gnu"},
                                                         {"calcId", 2},
                                                         {"onProgress", {{"__channel", 2}}}});
  ASSERT_TRUE(fresh.ok) << fresh.error;
  EXPECT_EQ(fresh.value["fileCount"], 2);
  EXPECT_EQ(fresh.value["skipped"], Json::array());
  EXPECT_EQ(read_file(at("data/MD5SUMS")), std::string(abc_md5) + "  MD5SUMS.gpg\n" + abc_md5 + "  a.iso\n");
}

TEST_F(ChecksumCommandsTest, BadArgumentsAndUnusableListsAreRefusedWithTheirTexts) {
  fs::create_directory(dir_.path() / "folder");
  // Made by gpg (tests/data/checksums/signatures/make_signatures.sh), also under a name that is
  // not UTF-8.
  const std::string signature = std::string(TARNWICK_TEST_DATA_DIR) + "/checksums/signatures/SHA256SUMS.gpg";
  // The same content under a name that is not UTF-8, so that the error text has to show that name
  // with U+FFFD.
  write_file(at("\xFF-SUMS.gpg"), read_file(signature));
  struct Case {
    const char* command;
    Json args;
    std::string error;
  };
  // The order of the checks can be seen in the texts: a signature is recognised and named after
  // the list it belongs to, and the arguments of a creation are refused by name before its folder
  // is looked at. An empty dialogTitle is refused although leaving it out is allowed.
  const Case cases[] = {
      {"read_checksum_list", Json{{"listPath", at("nothing")}}, "Failed to open file: No such file or directory"},
      {"read_checksum_list", Json{{"listPath", signature}}, "This is a signature of SHA256SUMS; open the list itself"},
      {"read_checksum_list", Json{{"listPath", path_to_text(at("\xFF-SUMS.gpg"))}},
       "This is a signature of \xEF\xBF\xBD-SUMS; open the list itself"},
      {"verify_checksum_list", Json{{"listPath", signature}, {"calcId", 6}, {"onProgress", {{"__channel", 1}}}},
       "This is a signature of SHA256SUMS; open the list itself"},
      {"read_checksum_list", Json{{"listPath", at("folder")}}, "Selected path is a directory, not a file"},
      {"verify_checksum_list", Json{{"listPath", at("nothing")}, {"calcId", 7}, {"onProgress", {{"__channel", 1}}}},
       "Failed to open file: No such file or directory"},
      {"create_checksum_list",
       Json{{"paths", Json::array()}, {"algorithm", "sha256"}, {"style", "gnu"}, {"calcId", 8},
            {"onProgress", {{"__channel", 1}}}},
       "invalid args `paths` for command `create_checksum_list`: invalid value: expected a list of paths"},
      {"create_checksum_list",
       Json{{"paths", {at("folder")}}, {"algorithm", "sha999"}, {"style", "gnu"}, {"calcId", 8},
            {"onProgress", {{"__channel", 1}}}},
       "invalid args `algorithm` for command `create_checksum_list`: invalid value: unknown algorithm `sha999`"},
      {"create_checksum_list",
       Json{{"paths", {at("folder")}}, {"algorithm", "sha256"}, {"style", "tag"}, {"calcId", 8},
            {"onProgress", {{"__channel", 1}}}},
       "invalid args `style` for command `create_checksum_list`: invalid value: `tag`, expected `gnu` or `bsd`"},
      // Refused before any file is hashed.
      {"create_checksum_list",
       Json{{"paths", {at("folder")}}, {"algorithm", "sha256"}, {"style", "gnu"}, {"calcId", 8},
            {"onProgress", {{"__channel", 1}}}, {"dialogTitle", ""}},
       "invalid args `dialogTitle` for command `create_checksum_list`: invalid value: an empty title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const Answer answer = call(c.command, c.args);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, c.error);
  }
}

// The real system, holding the first read of one file until released, and counting the opens
// of that file and how many were open at once. Safe for the commands' threads.
class GatedListOs final : public testing::ForwardingOs {
 public:
  // The path is compared as text with the one the command opens, so a test has to give it spelled
  // in just the same way.
  explicit GatedListOs(std::string gated_path) : gated_path_(std::move(gated_path)) {}

  // The real open comes first, since the descriptor is not known before it. A failed open is not
  // counted and leaves nothing to hold.
  SystemError open_read_sequential(const std::string& path, int& fd) override {
    const SystemError error = real().open_read_sequential(path, fd);
    if (error == 0 && path == gated_path_) {
      std::lock_guard lock(mutex_);
      gated_fds_.insert(fd);
      ++opens_;
      // The set holds the descriptors open at this moment, so its largest size is how many were
      // open at once.
      most_open_ = std::max(most_open_, gated_fds_.size());
    }
    return error;
  }
  SystemError read(int fd, void* buffer, std::size_t length, std::size_t& got) override {
    {
      // The lock has a block of its own so that it is given up before the real read. Held through
      // that read, it would make other threads' reads wait and hide whether they overlap.
      std::unique_lock lock(mutex_);
      // The flag is set before the wait, so just one read is ever held. A second read of the gated
      // file goes through even if release() has not been called.
      if (gated_fds_.count(fd) != 0 && !held_once_) {
        held_once_ = true;
        // One condition variable serves two kinds of waiters, the test in wait_until_held() and
        // the held read, so all are woken and each looks at its own flag.
        changed_.notify_all();
        // The wait gives up the mutex, which lets release() and the counters take it meanwhile. It
        // has no time limit: a test that gets this far must call release(), or the command's
        // thread stays here.
        changed_.wait(lock, [&] { return released_; });
      }
    }
    const SystemError error = real().read(fd, buffer, length, got);
    // Only bytes that were really read are counted, after the read has succeeded. The descriptor
    // is looked up again because the lock was not held in between.
    std::lock_guard lock(mutex_);
    if (error == 0 && gated_fds_.count(fd) != 0) bytes_read_ += got;
    return error;
  }
  SystemError close(int fd) override {
    {
      // The descriptor is forgotten before it is closed. Once closed, its number can be given at
      // once to a file opened by another thread, and erasing it afterwards could remove the new
      // entry.
      std::lock_guard lock(mutex_);
      gated_fds_.erase(fd);
    }
    return real().close(fd);
  }

  // Waits until the first read is being held; false after 60 s.
  bool wait_until_held() {
    // The flag stays set once a read has been held, so this returns at once if that happened
    // before the call.
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return held_once_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so the change cannot fall between the held read's check of the flag and
    // its going to sleep, which would lose the wake-up.
    released_ = true;
    changed_.notify_all();
  }
  std::size_t opens() {
    std::lock_guard lock(mutex_);
    return opens_;
  }
  std::size_t most_open() {
    std::lock_guard lock(mutex_);
    return most_open_;
  }
  std::uint64_t bytes_read() {
    std::lock_guard lock(mutex_);
    return bytes_read_;
  }

 private:
  std::string gated_path_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Descriptors of the gated file that are open now; descriptors of other files never get in, so
  // their reads are neither held nor counted.
  std::set<int> gated_fds_;
  std::size_t opens_ = 0;
  std::size_t most_open_ = 0;
  std::uint64_t bytes_read_ = 0;
  bool held_once_ = false;
  bool released_ = false;
};

// The text both for a read replaced by a later one and for a read stopped by a new page.
constexpr const char* read_replaced = "Checksum list reading stopped: a newer read replaced it";

// Ten reads in a row while the first is held in its first read: the nine older ones answer that
// a newer read replaced them, only the latest reads the list to its end, and never two are open
// at once.
TEST(ListReads, ANewReadStopsTheOneBeforeAndReadsTakeTurns) {
  testing::ScratchDir dir;
  const std::string list = (dir.path() / "SHA256SUMS").string();
  write_file(list, std::string(abc_sha256) + "  abc\n");
  GatedListOs os(list);
  FakeHost host;
  Dispatcher dispatcher{host, DispatcherEnvironment{.os = os, .flatpak_marker = dir.path() / ".flatpak-info"}};

  dispatcher.dispatch(1, "read_checksum_list", Json{{"listPath", list}});
  // The first read has opened the file by now. Dispatching the others sooner could stop it before
  // its open, and the count of 2 opens below would not be certain.
  ASSERT_TRUE(os.wait_until_held());
  for (CallId call = 2; call <= 10; ++call) dispatcher.dispatch(call, "read_checksum_list", Json{{"listPath", list}});
  os.release();

  // The answers may come in any order; each is waited for by its id, so the loop does not depend
  // on it.
  for (CallId call = 1; call <= 9; ++call) {
    SCOPED_TRACE(call);
    const Answer answer = host.wait_for(call);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, read_replaced);
  }
  const Answer latest = host.wait_for(10);
  ASSERT_TRUE(latest.ok) << latest.error;
  EXPECT_EQ(latest.value["entryCount"], 1);
  EXPECT_EQ(os.opens(), 2u);  // the first, and the latest; the others stopped before opening
  EXPECT_EQ(os.most_open(), 1u);
  // The list shown is the latest read's.
  const Json shown = list_rows(dispatcher, host, 11, latest.value["listId"]);
  // The id shows that the rows belong to the latest read and not to one of those that were
  // stopped.
  EXPECT_EQ(shown["listId"], latest.value["listId"]);
  ASSERT_EQ(shown["rows"].size(), 1u);
  EXPECT_EQ(shown["rows"][0]["name"], "abc");
}

// A new page stops the old page's read of a list, and a cancel of the verification stops the
// read of its list: neither reads the list of 4 MiB to its end.
TEST(ListReads, ANewPageOrACancelStopsAReadUnderWay) {
  // One row for each way to stop a read. They end differently: a replaced read is an error, while
  // a cancelled verification is a normal answer with the status "cancelled".
  const struct {
    const char* what;
    const char* command;
    Json args;
    std::function<void(Dispatcher&)> stop;
    bool ok;
    std::string answer;  // the value's text when ok, else the error
  } rows[] = {
      {"a new page", "read_checksum_list", Json::object(), [](Dispatcher& d) { d.begin_page(); }, false,
       read_replaced},
      {"a cancel", "verify_checksum_list", Json{{"calcId", 3}, {"onProgress", {{"__channel", 1}}}},
       [](Dispatcher& d) { d.dispatch(99, "cancel_checksum_list", Json{{"calcId", 3}}); }, true,
       R"({"status":"cancelled"})"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    testing::ScratchDir dir;
    const std::string list = (dir.path() / "SHA256SUMS").string();
    // A line is 64 + 2 + 3 + 1 = 70 bytes, so the loop ends after 59,919 lines with 4,194,330
    // bytes, the first total that is not below 4 MiB.
    std::string entries;
    while (entries.size() < (std::size_t{4} << 20)) entries += std::string(abc_sha256) + "  abc\n";
    write_file(list, entries);
    write_file(dir.path() / "abc", "abc");
    GatedListOs os(list);
    FakeHost host;
    Dispatcher dispatcher{host, DispatcherEnvironment{.os = os, .flatpak_marker = dir.path() / ".flatpak-info"}};
    // The row is const and the path differs in each round, so the arguments are copied before the
    // path is added.
    Json args = row.args;
    args["listPath"] = list;
    dispatcher.dispatch(1, row.command, std::move(args));
    ASSERT_TRUE(os.wait_until_held());
    // The stop is given while the first read is held and before it is released, so it is in place
    // before any of the list's bytes have come back.
    row.stop(dispatcher);
    os.release();
    const Answer answer = host.wait_for(1);
    EXPECT_EQ(answer.ok, row.ok);
    EXPECT_EQ((answer.ok ? answer.value.dump() : answer.error).substr(0, 100), row.answer);  // not a whole list
    // The held read itself still returns its bytes, so the count need not be 0; it only has to
    // stay below the size of the whole list.
    EXPECT_LT(os.bytes_read(), entries.size());
    EXPECT_EQ(host.messages(1), std::vector<Json>{});  // nothing verified
  }
}

// The list opened again while its verification runs, its bytes unchanged, is shown anew: with an
// id of its own and no results, none of that verification's coming later; and the verification
// answers every entry of the list it verified, its own.
TEST(ListReads, AListOpenedAgainDuringItsVerificationIsShownAnewWithoutItsResults) {
  testing::ScratchDir dir;
  write_file(dir.path() / "abc", "abc");
  write_file(dir.path() / "big", std::string(std::size_t{1} << 20, 'x'));
  const std::string list = (dir.path() / "SHA256SUMS").string();
  // The digest is that of "abc", so "big" fails, while "abc" and "./abc" are two spellings of one
  // file and both match. That gives the 2 ok and 1 failed expected at the end.
  write_file(list, std::string(abc_sha256) + "  abc\n" + abc_sha256 + "  big\n" + abc_sha256 + "  ./abc\n");
  GatedListOs os((dir.path() / "big").string());
  FakeHost host;
  Dispatcher dispatcher{host, DispatcherEnvironment{.os = os, .flatpak_marker = dir.path() / ".flatpak-info"}};

  dispatcher.dispatch(1, "verify_checksum_list", Json{{"listPath", list}, {"calcId", 1}, {"onProgress", {{"__channel", 1}}}});
  ASSERT_TRUE(os.wait_until_held());
  // "abc" is known, "big" held in its first read.
  CallId call = 10;
  // The first message names the list before any result is known, and it is there by the time a
  // file is being read, so at(0) finds it.
  const Json verified_id = host.messages(1).at(0)["listId"];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Asked again and again until the result of "abc" is in the list, so the list that is opened
  // anew below really had a result to lose. The ids count up from 11, clear of calls 1 and 2.
  while (list_rows(dispatcher, host, ++call, verified_id)["summary"]["ok"] != 1) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the first entry's result never came";
  }
  // Dispatched and answered while "big" is still held, so the verification is certainly running
  // when the list is replaced. Releasing first would let it finish before the read.
  dispatcher.dispatch(2, "read_checksum_list", Json{{"listPath", list}});
  const Answer read = host.wait_for(2);
  os.release();
  const Answer verified = host.wait_for(1);

  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_NE(read.value["listId"], verified_id);
  EXPECT_EQ(read.value["summary"].dump(), R"({"ok":0,"failed":0,"missing":0,"error":0})");
  const Json shown = list_rows(dispatcher, host, ++call, read.value["listId"]);
  EXPECT_EQ(shown["summary"].dump(), R"({"ok":0,"failed":0,"missing":0,"error":0})");
  for (const Json& row : shown["rows"]) EXPECT_TRUE(row["result"].is_null()) << row.dump();

  ASSERT_TRUE(verified.ok) << verified.error;
  EXPECT_EQ(verified.value["status"], "completed");
  EXPECT_EQ(verified.value["listId"], verified_id);
  EXPECT_EQ(verified.value["summary"].dump(), R"({"ok":2,"failed":1,"missing":0,"error":0})");
  // The verification ended after the new read, and its end must not bring its own list back: its
  // rows are no longer given, though its answer is complete.
  EXPECT_EQ(list_rows(dispatcher, host, ++call, verified_id), no_list_shown);
}

// The page opens only regular files as lists: a FIFO whose writer never writes is refused at
// once by both commands, instead of holding a thread until a writer comes.
TEST_F(ChecksumCommandsTest, AFifoIsRefusedAsAListInsteadOfWaitedFor) {
  const std::string fifo = at("SHA256SUMS");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading and writing does not block on Linux, and it keeps a write end open.
  // Someone reading the FIFO would then wait for data instead of being told that it has ended,
  // which is the situation the command must not get into.
  const int idle_writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(idle_writer, 0);
  const Answer read = call("read_checksum_list", Json{{"listPath", fifo}});
  EXPECT_EQ(read.error, "Selected path is not a regular file");
  const Answer verified =
      call("verify_checksum_list", Json{{"listPath", fifo}, {"calcId", 1}, {"onProgress", {{"__channel", 1}}}});
  EXPECT_EQ(verified.error, "Selected path is not a regular file");
  ::close(idle_writer);
}

// The real system, calling a hook with the number of each folder listing (1 first).
class ListingOs final : public testing::ForwardingOs {
 public:
  // Runs on the thread that walks the folders and is read without a lock, so it has to be set
  // before the command that lists them is dispatched.
  std::function<void(std::size_t listing)> on_listing;

  SystemError list_directory(const std::string& path, std::vector<platform::DirectoryEntry>& entries) override {
    // The new value of the counter is kept in a variable, so the hook gets this listing's number
    // even if another thread starts a listing meanwhile.
    const std::size_t listing = ++listings_;
    // The hook runs before the folder is really listed, so what it does has taken effect by the
    // time the entries come back.
    if (on_listing) on_listing(listing);
    return real().list_directory(path, entries);
  }
  std::size_t listings() const { return listings_; }

 private:
  std::atomic<std::size_t> listings_{0};
};

// While a creation walks its folders it tells the files found so far, and a cancel stops the
// walk at the next folder: no other folder is listed, nothing is hashed, no dialog is shown.
TEST(ChecksumCommandsCreation, TheWalkReportsWhatItFoundAndStopsAtACancel) {
  testing::ScratchDir dir;
  // A tree of 1 + 8 + 64 = 73 folders with 64 files, so a walk that did not stop would be far
  // beyond the 4 listings expected.
  for (int a = 0; a < 8; ++a) {
    for (int b = 0; b < 8; ++b) {
      fs::create_directories(dir.path() / "tree" / std::to_string(a) / std::to_string(b));
      write_file(dir.path() / "tree" / std::to_string(a) / std::to_string(b) / "f", "f");
    }
  }
  testing::RushingClock clock;
  ListingOs os;
  FakeHost host;
  Dispatcher dispatcher{host,
                        DispatcherEnvironment{.os = os, .clock = clock, .flatpak_marker = dir.path() / ".flatpak-info"}};
  // Set after the dispatcher exists, because it sends the cancel through it. The cancel comes from
  // inside the walk, at its fourth listing, which makes the moment of the stop the same on every
  // run.
  os.on_listing = [&](std::size_t listing) {
    if (listing == 4) dispatcher.dispatch(99, "cancel_checksum_list", Json{{"calcId", 1}});
  };
  dispatcher.dispatch(1, "create_checksum_list", Json{{"paths", {(dir.path() / "tree").string()}},
                                                     {"algorithm", "sha256"},
                                                     {"style", "gnu"},
                                                     {"calcId", 1},
                                                     {"onProgress", {{"__channel", 7}}}});
  const Answer answer = host.wait_for(1);
  EXPECT_EQ(answer.value.dump(), R"({"status":"cancelled"})");
  // The listing in which the cancel came is still carried out; a fifth is not begun.
  EXPECT_EQ(os.listings(), 4u);
  EXPECT_EQ(host.dialog_requests().size(), 0u);
  const std::vector<Json> messages = host.messages(7);
  ASSERT_EQ(messages.size(), 4u);  // one after each folder listed
  std::uint64_t found = 0;
  // During the walk only the number of files found grows. Nothing has been hashed, so the bytes
  // done stay 0, and so does their total.
  for (const Json& message : messages) {
    EXPECT_EQ(message["filesDone"], 0) << message.dump();
    EXPECT_EQ(message["bytesDone"], 0) << message.dump();
    EXPECT_EQ(message["bytesTotal"], 0) << message.dump();
    EXPECT_GE(message["filesTotal"].get<std::uint64_t>(), found) << message.dump();
    found = message["filesTotal"];
  }
  EXPECT_EQ(found, 1u);  // tree/0/0/f, the one file of the three folders listed before
}

TEST_F(ChecksumCommandsTest, ACancelBeforeTheVerificationStopsIt) {
  write_file(at("abc"), "abc");
  write_file(at("SHA256SUMS"), std::string(abc_sha256) + "  abc\n");
  // The cancel of a calcId that is not known yet is accepted and kept, so a cancel that overtakes
  // its verification is not lost.
  ASSERT_TRUE(call("cancel_checksum_list", Json{{"calcId", 4}}).ok);
  const Answer answer = call("verify_checksum_list", Json{{"listPath", at("SHA256SUMS")},
                                                          {"calcId", 4},
                                                          {"onProgress", {{"__channel", 1}}}});
  EXPECT_EQ(answer.value.dump(), R"({"status":"cancelled"})");
}

// --- checksum_list_rows and close_checksum_list -----------------------------------------------

TEST_F(ChecksumCommandsTest, TheRowsAskedForAreCheckedBeforeAnyIsLookedFor) {
  const std::string prefix = "invalid args `";
  struct Case {
    Json args;
    std::string error;  // after "invalid args `"
  };
  // The limits are tried one step beyond: 1001 rows and a filter of 4097 bytes, while 1000 and
  // 4096 are accepted at the end of the test. Arguments sent as an array have no keys, so they are
  // reported like a missing listId.
  const Case cases[] = {
      {Json{{"first", 0}, {"count", 1}},
       "listId` for command `checksum_list_rows`: command checksum_list_rows missing required key listId"},
      {Json{{"listId", "1"}, {"first", 0}, {"count", 1}},
       "listId` for command `checksum_list_rows`: invalid type: string, expected an unsigned 64-bit integer"},
      {Json{{"listId", 1}, {"count", 1}},
       "first` for command `checksum_list_rows`: command checksum_list_rows missing required key first"},
      {Json{{"listId", 1}, {"first", -1}, {"count", 1}},
       "first` for command `checksum_list_rows`: invalid value: integer `-1`, expected an unsigned 64-bit integer"},
      {Json{{"listId", 1}, {"first", 0}, {"count", 1.5}},
       "count` for command `checksum_list_rows`: invalid value: floating point `1.5`, expected an unsigned 64-bit "
       "integer"},
      {Json{{"listId", 1}, {"first", 0}, {"count", 1001}},
       "count` for command `checksum_list_rows`: invalid value: more than 1000 rows"},
      {Json{{"listId", 1}, {"first", 0}, {"count", 1}, {"nameFilter", 5}},
       "nameFilter` for command `checksum_list_rows`: expected a string, found number"},
      {Json{{"listId", 1}, {"first", 0}, {"count", 1}, {"nameFilter", std::string(4097, 'a')}},
       "nameFilter` for command `checksum_list_rows`: invalid value: longer than 4096 bytes"},
      {Json{{"listId", 1}, {"first", 0}, {"count", 1}, {"onlyProblems", "yes"}},
       "onlyProblems` for command `checksum_list_rows`: expected a boolean, found string"},
      {Json{{"listId", 1}, {"first", 0}, {"count", 1}, {"ignoreMissing", 1}},
       "ignoreMissing` for command `checksum_list_rows`: expected a boolean, found number"},
      {Json::array({1, 0, 1}),
       "listId` for command `checksum_list_rows`: command checksum_list_rows missing required key listId"},
  };
  for (const Case& c : cases) {
    // Cut short because one of the cases holds a filter of 4097 characters.
    SCOPED_TRACE(c.args.dump().substr(0, 80));
    const CallId id = ++next_call_;
    dispatcher_.dispatch(id, "checksum_list_rows", c.args);
    // answered() is used rather than wait_for(), which would also pass if the answer came later
    // from another thread.
    const auto answer = host_.answered(id);  // refused before dispatch() returned
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->error, prefix + c.error);
  }
  // The most rows, and the longest filter, a call may ask for: no list is shown yet.
  EXPECT_EQ(rows(1, Json{{"count", 1000}, {"nameFilter", std::string(4096, 'a')}}), no_list_shown);
}

// A verified list whose names need care: a missing file first, then a file that is there, one
// changed, a folder, names in two cases and one that is not UTF-8.
class ListRowsCommandTest : public ChecksumCommandsTest {
 protected:
  // Every test of this fixture starts from a list that is verified and shown. If an ASSERT fails
  // here, gtest does not run the test's body, so the bodies can rely on the id and the summary.
  void SetUp() override {
    fs::create_directory(at("a folder"));
    write_file(at("ok-1"), "abc");
    write_file(at("changed"), "abd");
    write_file(at("\xFFok-2"), "abc");
    write_file(at("SHA256SUMS"), content);
    const Answer verified = verify(at("SHA256SUMS"), 1);
    ASSERT_TRUE(verified.ok) << verified.error;
    list_id = verified.value["listId"];
    summary = verified.value["summary"];
    judged = verified.value["judgedNames"];
  }
  // The digest is that of "abc" in every line, so the result of an entry depends only on what its
  // file holds.
  static std::string line(const std::string& name) { return std::string(abc_sha256) + "  " + name + "\n"; }

  // 0 missing, 1 ok, 2 failed, 3 unreadable, 4 missing, 5 ok
  const std::string content = line("Gone-\xC3\x84") + line("ok-1") + line("changed") + line("a folder") +
                              line("gone-\xC3\xA4-2") + line("\xFFok-2");
  // Taken from the verification in SetUp. The id is good only as long as the test does not read,
  // verify or close a list.
  Json list_id;
  Json summary;
  Json judged;
};

// Turns the segments into pairs of group and count that can be compared with a plain list. The
// digest length is checked on the way, as all entries of this list are SHA-256.
std::vector<std::pair<std::string, std::size_t>> segments_of(const Json& rows) {
  std::vector<std::pair<std::string, std::size_t>> segments;
  for (const Json& segment : rows["segments"]) {
    segments.emplace_back(segment["group"].get<std::string>(), segment["count"].get<std::size_t>());
    EXPECT_EQ(segment["longestDigits"], 64) << segment.dump();
  }
  return segments;
}

TEST_F(ListRowsCommandTest, RowsComeProblemsFirstAndAsThePageFiltersThem) {
  EXPECT_EQ(summary.dump(), R"({"ok":2,"failed":1,"missing":2,"error":1})");
  // The file a verdict about one file names: the first judged, and the first that was there.
  EXPECT_EQ(judged, (Json{{"first", "Gone-\xC3\x84"}, {"firstPresent", "ok-1"}}));

  using Segments = std::vector<std::pair<std::string, std::size_t>>;
  // The groups in the order they are shown, with 6 entries in all. The second number is how many
  // rows a group has under the filter, not how many are in the window asked for.
  const Segments all = {{"failed", 1}, {"error", 1}, {"missing", 2}, {"other", 2}};
  struct Case {
    const char* what;
    Json query;
    std::vector<std::size_t> rows;
    Segments segments;
  };
  // The rows in full are 2, 3, 0, 4, 1, 5. With missing files ignored, 0 and 4 move to the last
  // group and are sorted in there by index: 2, 3, 0, 1, 4, 5. A window with first 1 and count 2
  // cuts 3 and 0 out of the full order, and one that reaches past the end is shortened. Names are
  // matched as shown and without regard to case, also for letters outside ASCII.
  const Case cases[] = {
      {"every row", Json::object(), {2, 3, 0, 4, 1, 5}, all},
      {"missing files ignored", Json{{"ignoreMissing", true}}, {2, 3, 0, 1, 4, 5},
       {{"failed", 1}, {"error", 1}, {"other", 4}}},
      {"only problems", Json{{"onlyProblems", true}}, {2, 3, 0, 4}, {{"failed", 1}, {"error", 1}, {"missing", 2}}},
      {"only problems, missing ignored", Json{{"onlyProblems", true}, {"ignoreMissing", true}}, {2, 3},
       {{"failed", 1}, {"error", 1}}},
      {"a name in the other case", Json{{"nameFilter", "GONE-\xC3\xA4"}}, {0, 4}, {{"missing", 2}}},
      {"a name, missing ignored", Json{{"nameFilter", "gone-\xC3\x84"}, {"ignoreMissing", true}}, {0, 4},
       {{"other", 2}}},
      {"a name as it is shown", Json{{"nameFilter", "\xEF\xBF\xBDOK"}}, {5}, {{"other", 1}}},
      {"a name among no problem", Json{{"nameFilter", "ok"}, {"onlyProblems", true}}, {}, {}},
      {"a window across kinds", Json{{"first", 1}, {"count", 2}}, {3, 0}, all},
      {"a window to the end", Json{{"first", 3}, {"count", 10}}, {4, 1, 5}, all},
      {"a window past the end", Json{{"first", 6}, {"count", 5}}, {}, all},
      {"no rows, only counts", Json{{"count", 0}}, {}, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Json answer = rows(list_id, c.query);
    EXPECT_EQ(answer["listId"], list_id);
    // The summary covers the whole list and stays the same under every filter; only the rows and
    // the segments follow the query.
    EXPECT_EQ(answer["summary"], summary);
    EXPECT_EQ(indexes_of(answer), c.rows);
    EXPECT_EQ(segments_of(answer), c.segments);
  }

  const std::vector<Json> every = in_list_order(rows(list_id));
  ASSERT_EQ(every.size(), 6u);
  // A folder in the place of a file is an error and not a failed digest. Nothing was hashed, so
  // the algorithm is null and there is no "actual".
  EXPECT_EQ(every[3], (Json{{"index", 3},
                            {"line", 4},
                            {"name", "a folder"},
                            {"algorithms", Json::array({"SHA-256"})},
                            {"expected", abc_sha256},
                            {"outside", false},
                            {"result",
                             {{"status", "error"},
                              {"algorithm", nullptr},
                              {"error", "Selected path is a directory, not a file"},
                              {"errorCode", "path_is_directory"},
                              {"errorParams", Json::object()}}}}));
  EXPECT_EQ(every[5]["name"], "\xEF\xBF\xBDok-2");
  EXPECT_EQ(every[5]["result"]["status"], "ok");
}

// The page stops showing a list when it reads another, closes it, or is a new page: the list's
// rows are then no longer given (the answer says no list, and the page asks for the one it shows
// now), nor is a report of it.
TEST_F(ListRowsCommandTest, AListNoLongerShownHasNoRowsAndNoReport) {
  // In a folder of its own, so that reading this list leaves the verified one on disk untouched.
  fs::create_directory(at("other"));
  write_file(at("other/MD5SUMS"), std::string(abc_md5) + "  x\n");
  struct Way {
    const char* what;
    // The functions return nothing because ASSERT is used inside them. A failed ASSERT leaves only
    // that function, and the loop goes on with its checks.
    std::function<void()> stop;
  };
  const Way ways[] = {
      {"a read of another list",
       [&] { ASSERT_TRUE(call("read_checksum_list", Json{{"listPath", at("other/MD5SUMS")}}).ok); }},
      {"close_checksum_list",
       [&] {
         const Answer closed = call("close_checksum_list", Json::object());
         ASSERT_TRUE(closed.ok) << closed.error;
         EXPECT_TRUE(closed.value.is_null());
       }},
      {"a new page", [&] { dispatcher_.begin_page(); }},
  };
  const Json report{{"list", at("SHA256SUMS")},
                    {"algorithms", {"SHA-256"}},
                    {"date", "2025-03-01T14:05:09Z"},
                    {"ignoreMissing", false}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    // Verified again for each way, because the way before has just ended the showing of the list
    // and its id is of no more use.
    const Answer verified = verify(at("SHA256SUMS"), 2);
    ASSERT_TRUE(verified.ok) << verified.error;
    const Json shown = verified.value["listId"];
    // Shows that the rows were there before, so their absence afterwards is due to the way being
    // tried.
    ASSERT_EQ(rows(shown)["rows"].size(), 6u);
    way.stop();
    EXPECT_EQ(rows(shown), no_list_shown);
    EXPECT_EQ(rows(shown, Json{{"nameFilter", "ok"}}), no_list_shown);
    Json of_shown = report;
    of_shown["listId"] = shown;
    // Counted before the export so that the refusal can be shown to come without a dialog: the
    // user is not asked for a file name in vain.
    const std::size_t dialogs = host_.dialog_requests().size();
    const Answer exported =
        call("export_verification_report", Json{{"format", "txt"}, {"defaultFileName", "r"}, {"report", of_shown}});
    EXPECT_FALSE(exported.ok);
    EXPECT_EQ(exported.error, "The verified list is no longer shown");
    EXPECT_EQ(host_.dialog_requests().size(), dialogs);
  }
}

// A list read again to check its signature anew (keepResults) keeps its results while it names
// the same entries, unchanged or with a line that is no entry added; once an entry has changed,
// or when the list is opened anew, the list read has none.
TEST_F(ListRowsCommandTest, AListReadAgainKeepsItsResultsOnlyWhenAskedAndWhileItsEntriesAreTheSame) {
  struct Step {
    const char* what;
    std::string content;
    bool keep;
    bool results;
  };
  // The last step changes the first digit of the first entry's digest. The file names and the
  // number of lines stay the same, so an entry has to be compared by its digest too before results
  // are carried over.
  const Step steps[] = {
      {"unchanged", content, true, true},
      {"a line that is no entry added", content + "# a comment\n", true, true},
      {"back as it was", content, true, true},
      {"opened anew", content, false, false},
      {"verified, then a digest changed", "0" + content.substr(1), true, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Each step starts from a list verified with the original content, so there are results that
    // can be kept or dropped. The file is changed only after that.
    ASSERT_TRUE(verify(at("SHA256SUMS"), 3).ok);
    write_file(at("SHA256SUMS"), step.content);
    Json args{{"listPath", at("SHA256SUMS")}};
    // Left out rather than sent as false, as when a list is simply opened.
    if (step.keep) args["keepResults"] = true;
    const Answer read = call("read_checksum_list", args);
    ASSERT_TRUE(read.ok) << read.error;
    const Json shown = rows(read.value["listId"]);
    EXPECT_EQ(shown["listId"], read.value["listId"]);
    ASSERT_EQ(shown["rows"].size(), 6u);
    if (step.results) {
      EXPECT_EQ(shown["summary"], summary);
      EXPECT_EQ(indexes_of(shown), (std::vector<std::size_t>{2, 3, 0, 4, 1, 5}));
    } else {
      EXPECT_EQ(shown["summary"].dump(), R"({"ok":0,"failed":0,"missing":0,"error":0})");
      // Without results there are no problems to put first, so the rows are in plain list order.
      EXPECT_EQ(indexes_of(shown), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    }
    // The read's own answer and the rows asked for afterwards have to give the same counts.
    EXPECT_EQ(read.value["summary"], shown["summary"]);
    for (const Json& row : shown["rows"]) EXPECT_EQ(row["result"].is_null(), !step.results) << row.dump();
    // Puts the original list back for the next step, whose verification expects it.
    write_file(at("SHA256SUMS"), content);
  }
}

}  // namespace
}  // namespace tarnwick::app
