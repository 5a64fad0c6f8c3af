/*
 * Drives the dispatcher from the outside, as the app's shell would: a command name and JSON
 * arguments go in under a call id, and the answer is read back from a fake host under the same id.
 * Two kinds of reading matter throughout. Looking without waiting proves that a command was
 * answered inside dispatch, while waiting collects answers that worker threads deliver later.
 * Files live in a scratch directory, and save dialogs, the opener and system errors are scripted
 * on fakes before the call that meets them. Calculation ids inside the arguments are a separate
 * numbering from call ids and have to climb within one page.
 */
#include "app/dispatcher.h"

#include <cerrno>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>

#include "app/commands.h"
#include "export/fault_os.h"
#include "fake_host.h"
#include "live_threads.h"
#include "hasher/catalogue.h"
#include "support/fake_os.h"
#include "support/scratch_dir.h"

namespace tarnwick::app {
namespace {

namespace fs = std::filesystem;

using testing::read_file;
using testing::write_file;

// Gives a test its own directory, host and dispatcher. The member order matters: the dispatcher is
// built from the host and the directory's path, and members are destroyed in reverse, so the
// dispatcher goes while the host still exists.
class DispatcherTest : public ::testing::Test {
 protected:
  // Takes JSON source text. A literal could also convert to a Json string value; the exact match
  // on const char* makes this overload win, so the text is parsed.
  Answer call(const std::string& command, const char* args_json) { return call(command, Json::parse(args_json)); }
  // Blocks until the host holds the answer for this id, so it suits commands that finish on
  // another thread. A test that has to see an immediate answer calls dispatch itself.
  Answer call(const std::string& command, Json args) {
    const CallId id = ++next_call_;
    dispatcher_.dispatch(id, command, std::move(args));
    return host_.wait_for(id);
  }

  testing::ScratchDir dir_;
  FakeHost host_;
  // The last call id used, so the first call gets 1. A test that dispatches with its own numbers
  // has to move this past them before it uses call() again, or two calls would share an id.
  CallId next_call_ = 0;
  // The marker path points into the scratch directory, so the answer to is_flatpak depends on what
  // the test writes there and not on the machine running it.
  Dispatcher dispatcher_{host_, DispatcherEnvironment{.flatpak_marker = dir_.path() / ".flatpak-info"}};
};

// Checks the texts word for word, since they are what the caller receives. A changed word in an
// error is a changed interface and fails here.
TEST_F(DispatcherTest, BadCallsAreAnsweredWithTheirExactTexts) {
  struct Case {
    const char* command;
    const char* args;
    const char* error;
  };
  // Some rows also fix the order of checks. {"filePath": 7} lacks options, calcId and onProgress
  // as well, yet the error names filePath, so arguments are examined in turn and the first bad one
  // is reported. The format match is case-sensitive: TXT is refused although txt is known.
  const Case cases[] = {
      {"calculate_FILE_hash", "{}", "Command calculate_FILE_hash not found"},
      {"unknown", "{}", "Command unknown not found"},
      {"calculate_text_hash", R"({"options": {}, "calcId": 1})",
       "invalid args `text` for command `calculate_text_hash`: command calculate_text_hash missing required key text"},
      {"calculate_text_hash", R"({"text": 5, "options": {}, "calcId": 1})",
       "invalid args `text` for command `calculate_text_hash`: [json.exception.type_error.302] type must be string, "
       "but is number"},
      {"calculate_text_hash", R"({"text": "", "options": {"md5": "true"}, "calcId": 1})",
       "invalid args `options` for command `calculate_text_hash`: option 'md5' must be a boolean, but is string"},
      {"calculate_text_hash", R"({"text": "", "options": {}})",
       "invalid args `calcId` for command `calculate_text_hash`: command calculate_text_hash missing required key "
       "calcId"},
      {"calculate_file_hash", R"({"filePath": "/x", "options": {}, "calcId": 1})",
       "invalid args `onProgress` for command `calculate_file_hash`: command calculate_file_hash missing required key "
       "onProgress"},
      {"calculate_file_hash", R"({"filePath": 7})",
       "invalid args `filePath` for command `calculate_file_hash`: [json.exception.type_error.302] type must be "
       "string, but is number"},
      {"cancel_file_hash", R"({"calcId": -1})",
       "invalid args `calcId` for command `cancel_file_hash`: invalid value: integer `-1`, expected an unsigned 64-bit "
       "integer"},
      {"cancel_text_hash", R"({"calcId": 1.5})",
       "invalid args `calcId` for command `cancel_text_hash`: invalid value: floating point `1.5`, expected an "
       "unsigned 64-bit integer"},
      {"export_hashes", R"({"defaultFileName": "a", "hashes": []})",
       "invalid args `format` for command `export_hashes`: command export_hashes missing required key format"},
      {"export_hashes", R"({"format": "txt", "defaultFileName": "a", "hashes": [["MD5", "00", "x"]]})",
       "invalid args `hashes` for command `export_hashes`: "},
      {"export_hashes", R"({"format": "TXT", "defaultFileName": "a", "hashes": []})", "Unsupported export format: TXT"},
      {"export_hashes", R"({"format": "xml", "defaultFileName": "a", "hashes": []})", "Unsupported export format: xml"},
      {"export_hashes", R"({"format": "txt", "defaultFileName": "a", "dialogTitle": "Save\nthe Results", "hashes": []})",
       "invalid args `dialogTitle` for command `export_hashes`: invalid value: a title with a control character"},
      {"export_hashes", R"({"format": "txt", "defaultFileName": "a", "dialogTitle": 5, "hashes": []})",
       "invalid args `dialogTitle` for command `export_hashes`: expected a string, found number"},
      {"open_help_documentation", "{}", "Help documentation file (docs/help.pdf) could not be found"},
  };
  for (const Case& c : cases) {
    const Answer answer = call(c.command, c.args);
    EXPECT_FALSE(answer.ok) << c.command << " " << c.args;
    // Searching backwards from position 0 can match at the start alone, so this is a "starts with"
    // test.
    EXPECT_EQ(answer.error.rfind(c.error, 0), 0u) << answer.error;
    // An expected text that ends in a space is a prefix, with the rest left open; the malformed
    // hashes row is the one that uses this. The other rows must match to the last character.
    if (std::string_view(c.error).back() != ' ') {
      EXPECT_EQ(answer.error, c.error);
    }
  }
  // No dialog was shown for any of them.
  EXPECT_TRUE(host_.dialog_requests().empty());
}

TEST_F(DispatcherTest, CancelsAndFlatpakAnswerBeforeDispatchReturns) {
  // A missing id, a null id, a real id and arguments that are not an object at all are all
  // accepted by both cancels, with null as the result. Id 4 belongs to no calculation, which is no
  // error either.
  for (const char* args : {"{}", R"({"calcId": null})", R"({"calcId": 4})", "null"}) {
    for (const char* command : {"cancel_file_hash", "cancel_text_hash"}) {
      const CallId id = ++next_call_;
      dispatcher_.dispatch(id, command, Json::parse(args));
      // Looks without waiting: an answer is present here because dispatch delivered it before
      // returning.
      const auto answer = host_.answered(id);
      ASSERT_TRUE(answer.has_value()) << command << " " << args;
      EXPECT_TRUE(answer->ok);
      EXPECT_TRUE(answer->value.is_null());
    }
  }
  const CallId id = ++next_call_;
  dispatcher_.dispatch(id, "is_flatpak", nullptr);
  ASSERT_TRUE(host_.answered(id).has_value());
  EXPECT_EQ(host_.answered(id)->value, false);

  // The marker appears after the dispatcher was built and had already answered false, so the file
  // has to be looked up again for a later call; a value remembered from the first one would fail
  // here.
  write_file(dir_.path() / ".flatpak-info", "[Application]\n");
  EXPECT_EQ(call("is_flatpak", "{}").value, true);
}

// A package manager updates the program in a Flatpak and in a build for a distribution's package;
// is_flatpak keeps telling the sandbox alone.
TEST(DispatcherUpdates, APackageManagerUpdatesAFlatpakAndADistributionsPackage) {
  testing::ScratchDir dir;
  const std::filesystem::path marker = dir.path() / ".flatpak-info";
  struct Case {
    bool flatpak;
    bool distribution_package;
    bool by_package_manager;
  };
  // The third value is the "or" of the first two. The row {false, true, true} tells the two
  // commands apart: a distribution's package is updated by its package manager, yet is_flatpak
  // stays false.
  for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}, Case{true, true, true}}) {
    // The directory is shared by the rounds, so a marker left by the previous one has to go first.
    // Removing a file that does not exist is not an error.
    std::filesystem::remove(marker);
    if (c.flatpak) testing::write_file(marker, "[Application]\n");
    FakeHost host;
    // A new host and dispatcher in each round let the call ids 1 and 2 be used again.
    Dispatcher dispatcher(host, DispatcherEnvironment{.flatpak_marker = marker, .distribution_package = c.distribution_package});
    dispatcher.dispatch(1, "updates_by_package_manager", Json::object());
    dispatcher.dispatch(2, "is_flatpak", Json::object());
    ASSERT_TRUE(host.answered(1).has_value() && host.answered(2).has_value());
    EXPECT_EQ(host.answered(1)->value, c.by_package_manager) << c.flatpak << c.distribution_package;
    EXPECT_EQ(host.answered(2)->value, c.flatpak) << c.flatpak << c.distribution_package;
  }
}

TEST_F(DispatcherTest, TextRoundTripGivesEveryAlgorithmInResultOrder) {
  Json options = Json::object();
  // The options come from the catalogue itself, so an added algorithm is requested without a
  // change here, but the count of 19 and the positions below then have to follow.
  for (const auto& row : hasher::catalogue) options[std::string(row.key)] = true;
  const Answer answer = call("calculate_text_hash", Json{{"text", "abc"}, {"options", options}, {"calcId", 1}});
  ASSERT_TRUE(answer.ok) << answer.error;
  ASSERT_EQ(answer.value["status"], "completed");
  const Json& hashes = answer.value["hashes"];
  ASSERT_EQ(hashes.size(), 19u);
  // The comparison on dumped text also fixes the member order, type before hash. An object that
  // sorted its keys would print hash first.
  EXPECT_EQ(hashes[0].dump(), R"({"type":"SHA-224","hash":"23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"})");
  // Indexes 17 and 18 are the last two of the 19 results.
  EXPECT_EQ(hashes[17].dump(), R"({"type":"CRC32","hash":"352441c2"})");
  EXPECT_EQ(hashes[18]["type"], "XXH3-64");
  // Here too the order counts: status has to be written before hashes, though it sorts after it.
  EXPECT_EQ(answer.value.dump().rfind(R"({"status":"completed","hashes":[)", 0), 0u);
}

TEST_F(DispatcherTest, RefusedIdsAnswerCancelledAtOnce) {
  const Json md5 = Json{{"md5", true}};
  // Zero is refused even as the first id. The refusal is a normal answer with the status cancelled
  // and no hashes, not an error.
  EXPECT_EQ(call("calculate_text_hash", Json{{"text", "x"}, {"options", md5}, {"calcId", 0}}).value.dump(),
            R"({"status":"cancelled"})");
  // Id 7 is accepted and becomes the mark that later ids have to pass.
  EXPECT_EQ(call("calculate_text_hash", Json{{"text", "x"}, {"options", md5}, {"calcId", 7}}).value["status"],
            "completed");
  // 5 was never used, but it lies below 7, so it is refused: ids have to climb, not merely differ.
  EXPECT_EQ(call("calculate_text_hash", Json{{"text", "x"}, {"options", md5}, {"calcId", 5}}).value["status"],
            "cancelled");
  // A cancel that arrives before its calculation.
  call("cancel_text_hash", R"({"calcId": 9})");
  // 9 is above 7 and would be admitted by its number, so the refusal can only come from the cancel
  // that came first.
  EXPECT_EQ(call("calculate_text_hash", Json{{"text", "x"}, {"options", md5}, {"calcId", 9}}).value["status"],
            "cancelled");
}

TEST_F(DispatcherTest, FileCalculationStreamsProgressAndAnswersInOrder) {
  const fs::path file = dir_.path() / "data.bin";
  write_file(file, "123456789");
  // The number under __channel names the channel that receives progress; the messages are read
  // back below under the same 77.
  const Answer answer = call("calculate_file_hash", Json{{"filePath", file.string()},
                                                         {"options", {{"crc32", true}, {"md5", true}}},
                                                         {"calcId", 1},
                                                         {"onProgress", {{"__channel", 77}}}});
  ASSERT_TRUE(answer.ok) << answer.error;
  // The options name crc32 first, yet MD5 comes first in the result: the order is the program's
  // own and not that of the request.
  EXPECT_EQ(answer.value["hashes"].dump(),
            R"([{"type":"MD5","hash":"25f9e794323b453885f5181f1b624d0b"},{"type":"CRC32","hash":"cbf43926"}])");
  EXPECT_EQ(answer.value["totalBytes"], 9);
  const std::vector<Json> messages = host_.messages(77);
  // How many messages come in between is left open; the first at 0 of 9 bytes and the last at 9 of
  // 9 are required. They are read after the answer arrived, so the final one has to be sent before
  // the answer.
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages.front().dump(), R"({"bytesProcessed":0,"totalBytes":9,"percentage":0.0})");
  EXPECT_EQ(messages.back().dump(), R"({"bytesProcessed":9,"totalBytes":9,"percentage":100.0})");
}

TEST_F(DispatcherTest, FileErrorsCarryTheirTexts) {
  // The calculation id has to climb from call to call. next_call_ goes up once here and once more
  // inside call(), which gives 1001, 1003 and 1005, so no call is refused as an old id and each
  // reaches the file check.
  const auto file_call = [&](const fs::path& path) {
    return call("calculate_file_hash", Json{{"filePath", path.string()},
                                            {"options", {{"md5", true}}},
                                            {"calcId", ++next_call_ + 1000},
                                            {"onProgress", {{"__channel", 1}}}});
  };
  EXPECT_EQ(file_call(dir_.path() / "missing").error, "Failed to open file: No such file or directory");
  EXPECT_EQ(file_call(dir_.path()).error, "Selected path is a directory, not a file");
  // The device exists and is not a directory, so it gets past the two checks above and is stopped
  // by the test for a regular file.
  EXPECT_EQ(file_call("/dev/null").error, "Selected path is not a regular file");
}

TEST_F(DispatcherTest, ExportWritesTheChosenFileAndAddsTheMissingExtension) {
  // The chosen name has no extension, so the csv of the requested format is added and the file
  // read back below is report.csv.
  host_.queue_dialog_answer((dir_.path() / "report").string());
  const Answer answer = call("export_hashes", Json::parse(R"({"format": "csv", "defaultFileName": "hashes.csv",
      "dialogTitle": "Save the Results", "hashes": [{"type": "SHA-256", "hash": "ab"}, ["a,b", "cd"]]})"));
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value, true);
  // The two hashes were passed in different shapes, an object and a pair, and come out as equal
  // rows. The name a,b contains the separator and is therefore quoted; the plain fields are not.
  EXPECT_EQ(read_file(dir_.path() / "report.csv"), "SHA-256,ab\n\"a,b\",cd\n");
  const auto requests = host_.dialog_requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].filter_name, "CSV");
  EXPECT_EQ(requests[0].extension, "csv");
  EXPECT_EQ(requests[0].suggested_name, "hashes.csv");
  EXPECT_EQ(requests[0].title, "Save the Results");
}

TEST_F(DispatcherTest, ACancelledSaveDialogAnswersFalseAndWritesNothing) {
  // An empty optional plays the user dismissing the dialog. That is a successful call with the
  // value false, so the page can tell it from a failed export.
  host_.queue_dialog_answer(std::nullopt);
  const Answer answer = call("export_hashes", R"({"format": "txt", "defaultFileName": "x.txt", "hashes": []})");
  ASSERT_TRUE(answer.ok);
  EXPECT_EQ(answer.value, false);
  EXPECT_TRUE(fs::is_empty(dir_.path()));
  // Without a title of the page's, the system's own.
  EXPECT_EQ(host_.dialog_requests().back().title, "");
}

TEST_F(DispatcherTest, HelpOpensOnlyTheDocumentBesideTheExecutable) {
  // The help path is resolved below this directory, which stands in for the place of the installed
  // program.
  host_.set_resource_directory(dir_.path());
  EXPECT_EQ(call("open_help_documentation", "{}").error, "Help documentation file (docs/help.pdf) could not be found");
  fs::create_directories(dir_.path() / "docs" / "help.pdf");  // a folder does not count
  EXPECT_EQ(call("open_help_documentation", "{}").error, "Help documentation file (docs/help.pdf) could not be found");
  // The folder is empty, so a plain remove is enough, and docs itself stays for the file written
  // next.
  fs::remove(dir_.path() / "docs" / "help.pdf");
  write_file(dir_.path() / "docs" / "help.pdf", "%PDF-1.4\n");

  const Answer opened = call("open_help_documentation", "{}");
  ASSERT_TRUE(opened.ok) << opened.error;
  EXPECT_TRUE(opened.value.is_null());
  // A count of one also shows that the two refused calls before it never reached the opener.
  ASSERT_EQ(host_.opened().size(), 1u);
  EXPECT_EQ(host_.opened()[0], dir_.path() / "docs" / "help.pdf");

  // The document is still there, so the lookup succeeds and the failure comes from the opener,
  // whose text is passed on behind the command's prefix.
  host_.set_open_error("Operation not supported");
  EXPECT_EQ(call("open_help_documentation", "{}").error, "Failed to open help documentation: Operation not supported");
}

// The shell reads a call before the dispatcher sees it and finds what no decoded value shows,
// such as a member named twice; the answer is that argument's error, or "not found" first.
TEST_F(DispatcherTest, AFaultFoundWhileReadingTheCallIsAnsweredAsItsArgumentError) {
  struct Case {
    const char* command;
    const char* args;
    ArgumentFault fault;
    const char* error;
  };
  // The decoded arguments of the first three rows are valid by themselves, so the error can come
  // from the fault alone. In the last row the unknown command is reported and the fault is
  // dropped.
  const Case cases[] = {
      {"export_hashes", R"({"format": "csv", "defaultFileName": "a.csv", "hashes": [{"type": "b", "hash": "00"}]})",
       {"hashes", "element 0: duplicate field `type`"},
       "invalid args `hashes` for command `export_hashes`: element 0: duplicate field `type`"},
      {"calculate_text_hash", R"({"text": "x", "options": {"md5": false}, "calcId": 1})",
       {"options", "duplicate field `md5`"},
       "invalid args `options` for command `calculate_text_hash`: duplicate field `md5`"},
      {"cancel_text_hash", R"({"calcId": 2})", {"calcId", "duplicate field `calcId`"},
       "invalid args `calcId` for command `cancel_text_hash`: duplicate field `calcId`"},
      {"nope", "{}", {"a", "duplicate field `b`"}, "Command nope not found"},
  };
  for (const Case& c : cases) {
    const CallId id = ++next_call_;
    // The fault travels as a fourth argument beside the decoded value. The answer has to be there
    // when dispatch returns, so no job is started for such a call.
    dispatcher_.dispatch(id, c.command, Json::parse(c.args), c.fault);
    const auto answer = host_.answered(id);
    ASSERT_TRUE(answer.has_value()) << c.command;
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->error, c.error);
  }
  // Without its fault the export row would have asked for a save dialog.
  EXPECT_TRUE(host_.dialog_requests().empty());
  // Nothing was cancelled by the refused cancel: calculation 2 still runs.
  const Answer calculated = call("calculate_text_hash", Json{{"text", "x"}, {"options", {{"md5", true}}}, {"calcId", 2}});
  // Had the refused cancel taken effect, id 2 would be marked and the status would be cancelled.
  EXPECT_EQ(calculated.value["status"], "completed");
}

// The save dialog is modal: a second export while it is open can only come from a script, and
// is refused at once instead of stacking another dialog (and a waiting thread) on the first.
TEST_F(DispatcherTest, OneSaveDialogAtATimeAndASecondExportIsRefusedAtOnce) {
  const char* args = R"({"format": "txt", "defaultFileName": "x.txt", "hashes": [["MD5", "00"]]})";
  // Acts as a gate: the dialog hook waits on the future and the test opens it by setting the
  // promise. The future is shared because the hook keeps its own copy of it.
  std::promise<void> close_dialog;
  std::shared_future<void> closed = close_dialog.get_future().share();
  host_.while_dialog_open([closed] { closed.wait(); });
  host_.queue_dialog_answer((dir_.path() / "first.txt").string());
  dispatcher_.dispatch(1, "export_hashes", Json::parse(args));
  // Waits until the first dialog is really open. Without this the exports below could be
  // dispatched before the first one had reached its dialog.
  host_.wait_for_dialogs(1);

  // Nineteen more exports arrive while the first is held; a single one that waited would leave its
  // answer empty here.
  for (CallId id = 2; id <= 20; ++id) {
    dispatcher_.dispatch(id, "export_hashes", Json::parse(args));
    const auto answer = host_.answered(id);
    ASSERT_TRUE(answer.has_value()) << "export " << id << " waited";
    EXPECT_EQ(answer->error, "Another export is waiting for its save dialog");
  }
  close_dialog.set_value();
  EXPECT_EQ(host_.wait_for(1).value, true);
  EXPECT_EQ(read_file(dir_.path() / "first.txt"), "MD5: 00\n");
  // The refused exports left no request behind, so the refusal comes before the host is asked.
  EXPECT_EQ(host_.dialog_requests().size(), 1u);

  // The turn ends however the dialog ends: answered, dismissed or failed.
  host_.while_dialog_open([] { throw std::runtime_error("the dialog could not be shown"); });
  // Ids up to 20 were used by hand above, so the next call() gets 21.
  next_call_ = 20;
  EXPECT_EQ(call("export_hashes", args).error, "Export task failed: the dialog could not be shown");
  // Removes the throwing hook; otherwise the next dialog would fail in the same way.
  host_.while_dialog_open(nullptr);
  host_.queue_dialog_answer(std::nullopt);
  // That this export gets a dialog at all shows that the failed one gave up its turn. The next one
  // shows the same after a dismissal.
  EXPECT_EQ(call("export_hashes", args).value, false);
  host_.queue_dialog_answer((dir_.path() / "second.txt").string());
  EXPECT_EQ(call("export_hashes", args).value, true);
  // Four requests: the first export, the one whose dialog threw, the dismissed one and the last.
  // The refused ones are not among them.
  EXPECT_EQ(host_.dialog_requests().size(), 4u);
}

// Calls that wait on the main thread (the save dialog, the system's opener) share two threads:
// a burst of them leaves no thread per call behind, and help still opens while a save dialog is
// open.
TEST_F(DispatcherTest, CallsThatWaitOnTheMainThreadShareTwoThreads) {
  host_.set_resource_directory(dir_.path());
  fs::create_directories(dir_.path() / "docs");
  write_file(dir_.path() / "docs" / "help.pdf", "%PDF-1.4\n");
  std::promise<void> close_dialog;
  std::shared_future<void> closed = close_dialog.get_future().share();
  host_.while_dialog_open([closed] { closed.wait(); });
  std::promise<void> let_open;
  std::shared_future<void> may_open = let_open.get_future().share();
  host_.while_opening([may_open] { may_open.wait(); });

  // Counted before the first waiting call, so threads started for such calls show up as growth.
  const std::size_t before = live_threads();
  host_.queue_dialog_answer(std::nullopt);
  dispatcher_.dispatch(1, "export_hashes", Json::parse(R"({"format": "txt", "defaultFileName": "x", "hashes": []})"));
  host_.wait_for_dialogs(1);
  // Each call waits until the test lets it go: a pool that started a thread per call has 30 now.
  for (CallId id = 2; id <= 30; ++id) dispatcher_.dispatch(id, "open_help_documentation", Json::object());
  // Now one export and 29 help calls are pending and both gates are closed, so none can have
  // finished. An upper bound is used because the growth may be smaller than two.
  EXPECT_LE(live_threads(), before + 2);

  let_open.set_value();
  // The save dialog is still open during this loop and holds one thread, so the opens have to get
  // through on the other. Closing the dialog first would hide a help call stuck behind it.
  for (CallId id = 2; id <= 30; ++id) EXPECT_TRUE(host_.wait_for(id).ok) << id;
  EXPECT_EQ(host_.opened().size(), 29u);
  close_dialog.set_value();
  EXPECT_EQ(host_.wait_for(1).value, false);
}

TEST(DispatcherCancel, ACancelIsAnsweredAtOnceWhileACalculationRunsAndStopsIt) {
  testing::ScratchDir dir;
  const fs::path file = dir.path() / "big.bin";
  write_file(file, std::string(3 << 20, 'x'));
  // Reads block until the test lets them go, holding the calculation in flight.
  testing::FakeOs os;
  std::promise<void> first_read_reached;
  std::promise<void> open_gate;
  std::shared_future<void> gate = open_gate.get_future().share();
  // A promise can be set once and a second set_value throws, hence the check for read 0. Each read
  // waits on the gate, but once it is open they all pass. Returning 0 reports no error and lets
  // the read go ahead.
  os.before_read = [&](std::size_t read_number) {
    if (read_number == 0) first_read_reached.set_value();
    gate.wait();
    return 0;
  };
  FakeHost host;
  Dispatcher dispatcher(host, DispatcherEnvironment{.os = os});

  dispatcher.dispatch(1, "calculate_file_hash",
                      Json{{"filePath", file.string()},
                           {"options", {{"sha256", true}}},
                           {"calcId", 1},
                           {"onProgress", {{"__channel", 5}}}});
  first_read_reached.get_future().wait();  // the job is inside a read
  // The calcId 1 is the calculation's number, which here happens to equal the call id it was
  // dispatched under; the cancel itself is call 2.
  dispatcher.dispatch(2, "cancel_file_hash", Json{{"calcId", 1}});
  ASSERT_TRUE(host.answered(2).has_value()) << "the cancel waited for the calculation";
  // The calculation is still blocked in its read, so the cancel was answered without waiting for
  // it to stop.
  EXPECT_FALSE(host.answered(1).has_value());
  open_gate.set_value();

  EXPECT_EQ(host.wait_for(1).value.dump(), R"({"status":"cancelled"})");
  // A stopped calculation must not tell the page that it finished.
  for (const Json& message : host.messages(5)) EXPECT_NE(message["percentage"], 100.0);
}

// A page that loads again numbers its calculations from 1: once the dispatcher is told of the new
// page, every kind of calculation admits its ids again, and the old page's calculation that is
// still running is stopped. The first page load stops nothing.
TEST(DispatcherNewPage, EachKindOfCalculationStartsItsIdsAgainAndTheOldPagesCalculationStops) {
  testing::ScratchDir dir;
  const fs::path big = dir.path() / "big.bin";
  write_file(big, std::string(3 << 20, 'x'));
  write_file(dir.path() / "abc", "abc");
  // The digest is the SHA-256 of the three bytes abc, the content of the file of that name beside
  // the list.
  write_file(dir.path() / "SHA256SUMS", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  abc\n");
  // The first read of all, the big file's, waits until the test lets it go.
  testing::FakeOs os;
  std::promise<void> first_read_reached;
  std::promise<void> open_gate;
  std::shared_future<void> gate = open_gate.get_future().share();
  os.before_read = [&](std::size_t read_number) {
    // Unlike a gate on each read, this holds the big file alone, so the checksum lists can be
    // verified while it is in flight.
    if (read_number == 0) {
      first_read_reached.set_value();
      gate.wait();
    }
    return 0;
  };
  FakeHost host;
  Dispatcher dispatcher(host, DispatcherEnvironment{.os = os});
  CallId next_call = 0;
  // Returns the call id at once instead of waiting, so that the big file's calculation can be
  // started and left running; status() does the waiting where it is wanted.
  const auto call = [&](const std::string& command, Json args) {
    const CallId id = ++next_call;
    dispatcher.dispatch(id, command, std::move(args));
    return id;
  };
  const auto text = [](std::uint64_t id) { return Json{{"text", "abc"}, {"options", {{"md5", true}}}, {"calcId", id}}; };
  const auto file = [](const fs::path& path, std::uint64_t id) {
    return Json{{"filePath", path.string()}, {"options", {{"md5", true}}}, {"calcId", id}, {"onProgress", {{"__channel", 1}}}};
  };
  const auto verify = [&](std::uint64_t id) {
    return Json{{"listPath", (dir.path() / "SHA256SUMS").string()}, {"calcId", id}, {"onProgress", {{"__channel", 2}}}};
  };
  const auto status = [&](CallId id) { return host.wait_for(id).value["status"]; };

  dispatcher.begin_page();  // the first page
  // Text uses up ids 1 to 3, the file calculation takes 3 and the list starts again at 1, all on
  // one page: the kinds do not share one sequence.
  for (std::uint64_t id = 1; id <= 3; ++id) EXPECT_EQ(status(call("calculate_text_hash", text(id))), "completed");
  const CallId running = call("calculate_file_hash", file(big, 3));
  // Makes sure that read number 0 belongs to the big file before the lists start reading;
  // otherwise one of them could be caught at the gate.
  first_read_reached.get_future().wait();
  for (std::uint64_t id = 1; id <= 2; ++id) EXPECT_EQ(status(call("verify_checksum_list", verify(id))), "completed");
  // A cancel for a calculation the old page never started.
  ASSERT_TRUE(host.wait_for(call("cancel_text_hash", Json{{"calcId", 4}})).ok);

  dispatcher.begin_page();  // the page loads again
  // The old calculation still hangs in its read, so begin_page returned without waiting for it.
  // Its answer comes after the gate opens.
  EXPECT_FALSE(host.answered(running).has_value());
  open_gate.set_value();
  EXPECT_EQ(status(running), "cancelled");
  // Ids 1 to 3 were spent and 4 was cancelled in advance on the old page. Going up to 4 shows that
  // both kinds of memory are cleared.
  for (std::uint64_t id = 1; id <= 4; ++id) EXPECT_EQ(status(call("calculate_text_hash", text(id))), "completed") << id;
  const Answer hashed = host.wait_for(call("calculate_file_hash", file(dir.path() / "abc", 1)));
  EXPECT_EQ(hashed.value["hashes"].dump(), R"([{"type":"MD5","hash":"900150983cd24fb0d6963f7d28e17f72"}])");
  EXPECT_EQ(status(call("verify_checksum_list", verify(1))), "completed");
  // Creating a list asks for its destination through the save dialog, so the answer has to be
  // queued before the call.
  host.queue_dialog_answer((dir.path() / "MD5SUMS").string());
  EXPECT_EQ(status(call("create_checksum_list", Json{{"paths", {(dir.path() / "abc").string()}},
                                                     {"algorithm", "md5"},
                                                     {"style", "gnu"},
                                                     {"calcId", 2},
                                                     {"onProgress", {{"__channel", 3}}}})),
            "completed");
  // The list names the file relative to itself, as abc, although the request gave its full path.
  EXPECT_EQ(read_file(dir.path() / "MD5SUMS"), "900150983cd24fb0d6963f7d28e17f72  abc\n");
}

TEST(DispatcherFaults, FailuresBelowTheCommandsReachTheCallerWithTheirTexts) {
  testing::ScratchDir dir;
  const fs::path file = dir.path() / "data.bin";
  write_file(file, std::string(100, 'x'));
  const auto file_args = [&](std::uint64_t id) {
    return Json{{"filePath", file.string()}, {"options", {{"md5", true}}}, {"calcId", id}, {"onProgress", {{"__channel", 1}}}};
  };

  testing::FakeOs reading_os;
  // Outlives both dispatchers below and keeps answers by call id, so the ids run on from 1 to 4
  // instead of starting again.
  FakeHost host;
  {
    Dispatcher dispatcher(host, DispatcherEnvironment{.os = reading_os});
    // A non-zero return makes the read fail with that errno, whose system text ends up behind the
    // command's prefix.
    reading_os.before_read = [](std::size_t) { return EIO; };
    dispatcher.dispatch(1, "calculate_file_hash", file_args(1));
    EXPECT_EQ(host.wait_for(1).error, "Failed to read file: Input/output error");

    // The fake is changed after the dispatcher was built and the change takes effect, so the
    // dispatcher works on this very object. It is changed after the previous answer has arrived,
    // when that calculation's reads are over.
    reading_os.before_read = nullptr;
    reading_os.stat_fd_error = EOVERFLOW;
    dispatcher.dispatch(2, "calculate_file_hash", file_args(2));
    EXPECT_EQ(host.wait_for(2).error, "Failed to read file metadata: Value too large for defined data type");
  }

  exporting::test_support::FaultOs writing_os;
  writing_os.fail(exporting::test_support::Call::write, 1, ENOSPC);
  Dispatcher dispatcher(host, DispatcherEnvironment{.os = writing_os});
  const Json export_args = Json::parse(R"({"format": "txt", "defaultFileName": "a.txt", "hashes": [["MD5", "00"]]})");
  write_file(dir.path() / "kept.txt", "before\n");
  host.queue_dialog_answer((dir.path() / "kept.txt").string());
  dispatcher.dispatch(3, "export_hashes", export_args);
  EXPECT_EQ(host.wait_for(3).error, "Failed to export file: No space left on device");
  // A failed export leaves the old file as it was, so the target must not be truncated before the
  // new content has been written.
  EXPECT_EQ(read_file(dir.path() / "kept.txt"), "before\n");

  // A relative path is refused before anything is written. Only the start of the text is compared,
  // as the rest is left open here.
  host.queue_dialog_answer("relative/name.txt");
  dispatcher.dispatch(4, "export_hashes", export_args);
  EXPECT_EQ(host.wait_for(4).error.rfind("Invalid export path: ", 0), 0u) << host.wait_for(4).error;
}

// Tests the helper below the commands directly: an exception thrown in the job becomes an error
// answer made of the prefix and the exception's text, so the caller is not left waiting.
TEST(RunBlocking, AJobThatThrowsIsAnsweredWithItsCommandsPrefix) {
  FakeHost host;
  CommandContext context(host, DispatcherEnvironment{});
  CallId call = 0;
  for (const char* prefix : {"Hash task failed: ", "Export task failed: ", "Help task failed: "}) {
    // The return type is spelled out because a body that only throws would be deduced as void. One
    // context serves all three rounds, so a job that threw does not keep the next from running.
    run_blocking(context, ++call, prefix, []() -> Reply { throw std::runtime_error("worker lost"); });
    EXPECT_EQ(host.wait_for(call).error, std::string(prefix) + "worker lost");
  }
}

}  // namespace
}  // namespace tarnwick::app
