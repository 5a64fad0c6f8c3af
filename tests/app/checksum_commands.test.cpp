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
#include <mutex>
#include <set>

#include "app/dispatcher.h"
#include "app/path_text.h"
#include "fake_host.h"
#include "support/abc_digests.h"
#include "support/forwarding_os.h"
#include "support/rushing_clock.h"
#include "support/scratch_dir.h"

namespace tarnwick::app {
namespace {

namespace fs = std::filesystem;

using testing::abc_md5;
using testing::abc_sha256;

using testing::read_file;
using testing::write_file;

class ChecksumCommandsTest : public ::testing::Test {
 protected:
  Answer call(const std::string& command, Json args) {
    const CallId id = ++next_call_;
    dispatcher_.dispatch(id, command, std::move(args));
    return host_.wait_for(id);
  }
  std::string at(const std::string& name) const { return (dir_.path() / name).string(); }

  testing::ScratchDir dir_;
  FakeHost host_;
  CallId next_call_ = 0;
  Dispatcher dispatcher_{host_, DispatcherEnvironment{.flatpak_marker = dir_.path() / ".flatpak-info"}};
};

TEST_F(ChecksumCommandsTest, AListIsReadForShowingAndVerifiedWithProgress) {
  // A name that is not UTF-8 is shown with U+FFFD and still verified.
  write_file(at("abc"), "abc");
  write_file(at("\xFF-odd"), "abc");
  write_file(at("changed"), "abd");
  write_file(at("SHA256SUMS"), std::string(abc_sha256) + "  abc\n" + abc_sha256 + "  \xFF-odd\n" + abc_sha256 +
                                   "  changed\n" + abc_sha256 + "  gone\nnot a line\n");

  const Answer read = call("read_checksum_list", Json{{"listPath", at("SHA256SUMS")}});
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.value["listName"], "SHA256SUMS");
  EXPECT_EQ(read.value["format"], "GNU");
  EXPECT_EQ(read.value["algorithms"], Json::array({"SHA-256"}));
  ASSERT_EQ(read.value["entries"].size(), 4u);
  EXPECT_EQ(read.value["entries"][1]["name"], "\xEF\xBF\xBD-odd");
  EXPECT_EQ(read.value["entries"][1]["line"], 2);
  EXPECT_EQ(read.value["badLines"].dump(), R"([{"line":5,"text":"not a line","reason":"not a checksum line"}])");
  EXPECT_EQ(read.value["badLineCount"], 1);

  const Answer verified = call("verify_checksum_list", Json{{"listPath", at("SHA256SUMS")},
                                                            {"calcId", 1},
                                                            {"onProgress", {{"__channel", 5}}}});
  ASSERT_TRUE(verified.ok) << verified.error;
  EXPECT_EQ(verified.value["status"], "completed");
  const Json& results = verified.value["results"];
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].dump(), R"({"status":"ok","algorithm":"SHA-256"})");
  EXPECT_EQ(results[1]["status"], "ok");
  EXPECT_EQ(results[2]["status"], "failed");
  EXPECT_EQ(results[2]["actual"].get<std::string>().size(), 64u);
  EXPECT_EQ(results[3].dump(),
            R"({"status":"missing","algorithm":null,"error":"Failed to open file: No such file or directory",)"
            R"("errorCode":"file_open_failed","errorParams":{"reason":"No such file or directory","errno":"ENOENT"}})");
  EXPECT_EQ(verified.value["summary"].dump(), R"({"ok":2,"failed":1,"missing":1,"error":0})");

  // The messages hand on every result once, in order, and end with the whole count.
  Json streamed = Json::array();
  for (const Json& message : host_.messages(5)) {
    EXPECT_EQ(message["firstIndex"], streamed.size());
    for (const Json& result : message["results"]) streamed.push_back(result);
  }
  EXPECT_EQ(streamed, results);
  const Json last = host_.messages(5).back();
  EXPECT_EQ(last["entriesDone"], 4);
  EXPECT_EQ(last["bytesDone"], last["bytesTotal"]);
}

// A list may name files outside its folder; their entries are marked, and the digest of such a
// file is never sent, in the answer or in a progress message: the file holds "abc", and its
// SHA-256 is nowhere in what the page receives.
TEST_F(ChecksumCommandsTest, TheDigestOfAFileOutsideTheListsFolderIsNotSent) {
  fs::create_directories(at("list/sub"));
  write_file(at("secret.txt"), "abc");
  write_file(at("list/inside"), "abd");
  const std::string wrong(64, '0');
  write_file(at("list/SHA256SUMS"), wrong + "  ../secret.txt\n" + wrong + "  " + at("secret.txt") + "\n" + wrong +
                                        "  sub/../inside\n" + wrong + "  ../gone\n");

  const Answer read = call("read_checksum_list", Json{{"listPath", at("list/SHA256SUMS")}});
  ASSERT_TRUE(read.ok) << read.error;
  std::vector<bool> outside;
  for (const Json& entry : read.value["entries"]) outside.push_back(entry["outside"].get<bool>());
  EXPECT_EQ(outside, (std::vector<bool>{true, true, false, true}));

  const Answer verified = call("verify_checksum_list", Json{{"listPath", at("list/SHA256SUMS")},
                                                            {"calcId", 1},
                                                            {"onProgress", {{"__channel", 5}}}});
  ASSERT_TRUE(verified.ok) << verified.error;
  const Json& results = verified.value["results"];
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].dump(), R"({"status":"failed","algorithm":"SHA-256","outside":true,"actual":null})");
  EXPECT_EQ(results[1].dump(), R"({"status":"failed","algorithm":"SHA-256","outside":true,"actual":null})");
  EXPECT_EQ(results[2].dump(), std::string(R"({"status":"failed","algorithm":"SHA-256","actual":")") +
                                   testing::abd_sha256 + "\"}");
  EXPECT_EQ(results[3]["outside"], true);
  EXPECT_EQ(results[3]["status"], "missing");
  EXPECT_EQ(verified.value.dump().find(abc_sha256), std::string::npos);
  for (const Json& message : host_.messages(5)) EXPECT_EQ(message.dump().find(abc_sha256), std::string::npos);
}

// A line of 1 MiB is sent as its first 255 bytes (the next character would not fit in 256) and
// an ellipsis; its number and reason as for any bad line.
TEST_F(ChecksumCommandsTest, ABadLineIsSentCutToAFewHundredBytes) {
  std::string line = "x";
  for (int i = 0; i < (1 << 19); ++i) line += "\xC3\xA9";  // "é"
  write_file(at("SHA256SUMS"), std::string(abc_sha256) + "  abc\n" + line + "\n");
  const Answer read = call("read_checksum_list", Json{{"listPath", at("SHA256SUMS")}});
  ASSERT_TRUE(read.ok) << read.error;
  std::string shown = "x";
  for (int i = 0; i < 127; ++i) shown += "\xC3\xA9";
  shown += "\xE2\x80\xA6";
  EXPECT_EQ(read.value["badLines"], Json::array({{{"line", 2}, {"text", shown}, {"reason", "not a checksum line"}}}));
  EXPECT_EQ(read.value["badLineCount"], 1);
  EXPECT_EQ(read.value["entries"].size(), 1u);
}

// The entries whose file is being read come in each message with that file's progress.
TEST(ChecksumCommandsProgress, MessagesNameTheEntriesBeingReadWithTheirFilesBytes) {
  testing::ScratchDir dir;
  testing::RushingClock clock;
  FakeHost host;
  Dispatcher dispatcher{host, DispatcherEnvironment{.clock = clock, .flatpak_marker = dir.path() / ".flatpak-info"}};
  constexpr std::size_t size = (1 << 20) + 1;  // five reads
  write_file(dir.path() / "big", std::string(size, 'x'));
  write_file(dir.path() / "abc", "abc");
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
    ASSERT_TRUE(message.contains("active")) << message.dump();
    ASSERT_TRUE(message["active"].is_array()) << message.dump();
    std::vector<std::uint64_t> indexes;
    for (const Json& active : message["active"]) {
      ASSERT_EQ(active.size(), 3u) << active.dump();
      const std::uint64_t index = active.at("index");
      const std::uint64_t done = active.at("bytesDone");
      const std::uint64_t total = active.at("bytesTotal");
      indexes.push_back(index);
      EXPECT_EQ(total, index == 1 ? 3u : size) << message.dump();
      EXPECT_LE(done, total);
      if (index == 0 && done > 0 && done < total) big_midway = true;
    }
    // Both entries of "big" or neither.
    const bool first = std::find(indexes.begin(), indexes.end(), 0u) != indexes.end();
    const bool third = std::find(indexes.begin(), indexes.end(), 2u) != indexes.end();
    EXPECT_EQ(first, third) << message.dump();
  }
  EXPECT_TRUE(big_midway) << "no message while big was half read";
  EXPECT_EQ(messages.back()["active"], Json::array());
}

TEST_F(ChecksumCommandsTest, PathsThatAreNotUTF8TravelAsBase64) {
  const std::string odd = at("\xFE\xFF.bin");
  write_file(odd, "abc");
  const Answer hashed = call("calculate_file_hash", Json{{"filePath", path_to_text(odd)},
                                                         {"options", {{"md5", true}}},
                                                         {"calcId", 1},
                                                         {"onProgress", {{"__channel", 1}}}});
  ASSERT_TRUE(hashed.ok) << hashed.error;
  EXPECT_EQ(hashed.value["hashes"][0]["hash"], abc_md5);

  write_file(odd + ".md5", std::string(abc_md5) + "\n");
  const Answer found = call("find_expected_hash", Json{{"filePath", path_to_text(odd)}});
  ASSERT_TRUE(found.ok) << found.error;
  EXPECT_EQ(found.value.dump(), R"({"algorithm":"MD5","hash":"900150983cd24fb0d6963f7d28e17f72","source":")" +
                                    std::string("\xEF\xBF\xBD\xEF\xBF\xBD.bin.md5\"}"));
  EXPECT_EQ(call("find_expected_hash", Json{{"filePath", at("abc-without-sidecar")}}).value, nullptr);

  const Answer bad = call("read_checksum_list", Json{{"listPath", std::string(1, '\0') + "not base64!"}});
  EXPECT_EQ(bad.error,
            "invalid args `listPath` for command `read_checksum_list`: invalid value: a path marked as bytes whose "
            "rest is not base64");
}

TEST_F(ChecksumCommandsTest, ACreatedListIsSavedWhereTheDialogSaysWithNamesRelativeToIt) {
  fs::create_directories(dir_.path() / "data" / "sub");
  write_file(at("data/abc"), "abc");
  write_file(at("data/sub/abc"), "abc");
  host_.queue_dialog_answer(at("data/SHA256SUMS"));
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
  EXPECT_EQ(read_file(at("data/SHA256SUMS")), std::string(abc_sha256) + "  abc\n" + abc_sha256 + "  sub/abc\n");
  const auto requests = host_.dialog_requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].suggested_name, "SHA256SUMS");
  EXPECT_EQ(requests[0].extension, "");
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
  EXPECT_EQ(host_.dialog_requests().back().suggested_name, "MD5SUMS");
  EXPECT_EQ(host_.dialog_requests().back().title, "");
  EXPECT_FALSE(fs::exists(at("data/MD5SUMS")));
}

// The folder of the list holds the list it replaces, that list's signatures and a link to it:
// hashed with the rest, they are left out once the dialog has named the target.
TEST_F(ChecksumCommandsTest, ACreatedListLeavesOutItselfAndTheSignaturesOfTheListItReplaces) {
  fs::create_directories(dir_.path() / "data");
  for (const char* name : {"a.iso", "b.iso", "other.sig", "SHA256SUMS.gpg", "SHA256SUMS.asc", "MD5SUMS.gpg"}) {
    write_file(at(std::string("data/") + name), "abc");
  }
  write_file(at("data/SHA256SUMS"), std::string(abc_sha256) + "  a.iso\n");
  fs::create_symlink("SHA256SUMS", dir_.path() / "data" / "link");

  host_.queue_dialog_answer(at("data/SHA256SUMS"));
  const Answer replaced = call("create_checksum_list", Json{{"paths", {at("data")}},
                                                            {"algorithm", "sha256"},
                                                            {"style", "gnu"},
                                                            {"calcId", 1},
                                                            {"onProgress", {{"__channel", 1}}}});
  ASSERT_TRUE(replaced.ok) << replaced.error;
  EXPECT_EQ(replaced.value["fileCount"], 4);  // MD5SUMS.gpg, a.iso, b.iso, other.sig
  const auto skipped = [&](const char* name, const char* reason, const char* code) {
    return Json{{"path", at(std::string("data/") + name)},
                {"reason", reason},
                {"reasonCode", code},
                {"reasonParams", Json::object()}};
  };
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
  write_file(at("\xFF-SUMS.gpg"), read_file(signature));
  struct Case {
    const char* command;
    Json args;
    std::string error;
  };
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
  explicit GatedListOs(std::string gated_path) : gated_path_(std::move(gated_path)) {}

  SystemError open_read_sequential(const std::string& path, int& fd) override {
    const SystemError error = real().open_read_sequential(path, fd);
    if (error == 0 && path == gated_path_) {
      std::lock_guard lock(mutex_);
      gated_fds_.insert(fd);
      ++opens_;
      most_open_ = std::max(most_open_, gated_fds_.size());
    }
    return error;
  }
  SystemError read(int fd, void* buffer, std::size_t length, std::size_t& got) override {
    {
      std::unique_lock lock(mutex_);
      if (gated_fds_.count(fd) != 0 && !held_once_) {
        held_once_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
      }
    }
    const SystemError error = real().read(fd, buffer, length, got);
    std::lock_guard lock(mutex_);
    if (error == 0 && gated_fds_.count(fd) != 0) bytes_read_ += got;
    return error;
  }
  SystemError close(int fd) override {
    {
      std::lock_guard lock(mutex_);
      gated_fds_.erase(fd);
    }
    return real().close(fd);
  }

  // Waits until the first read is being held; false after 60 s.
  bool wait_until_held() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return held_once_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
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
  std::set<int> gated_fds_;
  std::size_t opens_ = 0;
  std::size_t most_open_ = 0;
  std::uint64_t bytes_read_ = 0;
  bool held_once_ = false;
  bool released_ = false;
};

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
  ASSERT_TRUE(os.wait_until_held());
  for (CallId call = 2; call <= 10; ++call) dispatcher.dispatch(call, "read_checksum_list", Json{{"listPath", list}});
  os.release();

  for (CallId call = 1; call <= 9; ++call) {
    SCOPED_TRACE(call);
    const Answer answer = host.wait_for(call);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, read_replaced);
  }
  const Answer latest = host.wait_for(10);
  ASSERT_TRUE(latest.ok) << latest.error;
  EXPECT_EQ(latest.value["entries"].size(), 1u);
  EXPECT_EQ(os.opens(), 2u);  // the first, and the latest; the others stopped before opening
  EXPECT_EQ(os.most_open(), 1u);
}

// A new page stops the old page's read of a list, and a cancel of the verification stops the
// read of its list: neither reads the list of 4 MiB to its end.
TEST(ListReads, ANewPageOrACancelStopsAReadUnderWay) {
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
    std::string entries;
    while (entries.size() < (std::size_t{4} << 20)) entries += std::string(abc_sha256) + "  abc\n";
    write_file(list, entries);
    write_file(dir.path() / "abc", "abc");
    GatedListOs os(list);
    FakeHost host;
    Dispatcher dispatcher{host, DispatcherEnvironment{.os = os, .flatpak_marker = dir.path() / ".flatpak-info"}};
    Json args = row.args;
    args["listPath"] = list;
    dispatcher.dispatch(1, row.command, std::move(args));
    ASSERT_TRUE(os.wait_until_held());
    row.stop(dispatcher);
    os.release();
    const Answer answer = host.wait_for(1);
    EXPECT_EQ(answer.ok, row.ok);
    EXPECT_EQ((answer.ok ? answer.value.dump() : answer.error).substr(0, 100), row.answer);  // not a whole list
    EXPECT_LT(os.bytes_read(), entries.size());
    EXPECT_EQ(host.messages(1), std::vector<Json>{});  // nothing verified
  }
}

// The page opens only regular files as lists: a FIFO whose writer never writes is refused at
// once by both commands, instead of holding a thread until a writer comes.
TEST_F(ChecksumCommandsTest, AFifoIsRefusedAsAListInsteadOfWaitedFor) {
  const std::string fifo = at("SHA256SUMS");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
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
  std::function<void(std::size_t listing)> on_listing;

  SystemError list_directory(const std::string& path, std::vector<platform::DirectoryEntry>& entries) override {
    const std::size_t listing = ++listings_;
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
  EXPECT_EQ(os.listings(), 4u);
  EXPECT_EQ(host.dialog_requests().size(), 0u);
  const std::vector<Json> messages = host.messages(7);
  ASSERT_EQ(messages.size(), 4u);  // one after each folder listed
  std::uint64_t found = 0;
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
  ASSERT_TRUE(call("cancel_checksum_list", Json{{"calcId", 4}}).ok);
  const Answer answer = call("verify_checksum_list", Json{{"listPath", at("SHA256SUMS")},
                                                          {"calcId", 4},
                                                          {"onProgress", {{"__channel", 1}}}});
  EXPECT_EQ(answer.value.dump(), R"({"status":"cancelled"})");
}

}  // namespace
}  // namespace tarnwick::app
