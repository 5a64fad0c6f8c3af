#include "checksums/list_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "checksums/file_collection.h"
#include "checksums/list_reader.h"
#include "checksums/list_verifier.h"
#include "support/forwarding_os.h"
#include "support/job_inputs.h"
#include "support/rushing_clock.h"
#include "support/scratch_dir.h"
#include "support/system_texts.h"

namespace tarnwick::checksums {
namespace {

using hasher::Algorithm;
using testing::ScratchDir;
using testing::TestToken;

// The formatter is handed its digest and hashes nothing, which is why the rows below can also use
// short digests such as "ab".
constexpr const char* x_sha256 = "2d711642b726b04401627ca9fbac32f5c8530fb1903cc4db02258717921a4881";

TEST(ListLines, AreWhatTheCoreutilsToolsWrite) {
  // Each expected line as sha256sum, sha256sum --tag, md5sum --tag and b2sum --tag printed it for
  // a file holding "x" under that name.
  struct Case {
    ListStyle style;
    Algorithm algorithm;
    std::string name;
    std::string digest;
    std::string line;
  };
  // A backslash, line feed or carriage return in the name is escaped, and a backslash at the very
  // start of the line tells the reader so: the name we\ird gives \, the digest, two spaces, then
  // we\\ird. Spaces and parentheses need no escape, even in the tag style where parentheses
  // enclose the name. The tag label is not always the algorithm with its length: SHA3-256 keeps
  // it, BLAKE2b at 512 bits drops it.
  const Case cases[] = {
      {ListStyle::gnu, Algorithm::sha256, "a b", x_sha256, std::string(x_sha256) + "  a b\n"},
      {ListStyle::gnu, Algorithm::sha256, "we\\ird", x_sha256, "\\" + std::string(x_sha256) + "  we\\\\ird\n"},
      {ListStyle::gnu, Algorithm::sha256, "n\nl", x_sha256, "\\" + std::string(x_sha256) + "  n\\nl\n"},
      {ListStyle::gnu, Algorithm::sha256, "c\rr", x_sha256, "\\" + std::string(x_sha256) + "  c\\rr\n"},
      {ListStyle::bsd_tag, Algorithm::sha256, "a (1).iso", x_sha256, "SHA256 (a (1).iso) = " + std::string(x_sha256) + "\n"},
      {ListStyle::bsd_tag, Algorithm::sha256, "n\nl", x_sha256, "\\SHA256 (n\\nl) = " + std::string(x_sha256) + "\n"},
      {ListStyle::bsd_tag, Algorithm::md5, "x", "9dd4e461268c8034f5c8564e155c67a6", "MD5 (x) = 9dd4e461268c8034f5c8564e155c67a6\n"},
      {ListStyle::bsd_tag, Algorithm::sha3_256, "x", "ab", "SHA3-256 (x) = ab\n"},
      {ListStyle::bsd_tag, Algorithm::blake2b_512, "x", "cd", "BLAKE2b (x) = cd\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(format_list_line(c.style, c.algorithm, c.name, c.digest), c.line);
  }
}

// The first argument is the list's folder and the second the file. An empty folder stands for the
// current directory, and a relative file is also taken against the current directory, so cwd/g
// with g/h gives h. A "." step is dropped, and a file outside the folder is reached through "..".
TEST(ListNames, AreRelativeToTheListsFolderWithSlashes) {
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(name_relative_to("/srv/isos", "/srv/isos/a.iso"), "a.iso");
  EXPECT_EQ(name_relative_to("/srv/isos", "/srv/isos/sub/./b.iso"), "sub/b.iso");
  EXPECT_EQ(name_relative_to("/srv/isos", "/srv/other/c.iso"), "../other/c.iso");
  EXPECT_EQ(name_relative_to("", "d/e"), "d/e");
  EXPECT_EQ(name_relative_to("", cwd + "/f"), "f");
  EXPECT_EQ(name_relative_to(cwd + "/g", "g/h"), "h");
}

// GoogleTest builds a new fixture for each test, so no test sees files that another one left in
// its scratch folder.
class FileCollectionTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string at(const std::string& name) const { return (dir.path() / name).string(); }
};

// Symbolic links, a FIFO and a name that is not UTF-8: Linux's.
#ifndef _WIN32
TEST_F(FileCollectionTest, WalksFoldersInPathByteOrderAndSkipsWhatItShould) {
  namespace fs = std::filesystem;
  fs::create_directories(dir.path() / "tree" / "a" / "deep");
  fs::create_directories(dir.path() / "elsewhere");
  dir.write("tree/a/deep/z", {1});
  dir.write("tree/a/b", {2});
  dir.write("tree/a-c", {3});
  dir.write("tree/B", {4});
  dir.write("tree/\xff-name", {5});
  dir.write("elsewhere/outside", {6});
  // The target lies outside the tree, so "outside" would turn up among the found files if the walk
  // followed this link.
  fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "tree" / "linked");
  fs::create_symlink(dir.path() / "tree" / "B", dir.path() / "tree" / "file-link");
  fs::create_symlink(dir.path() / "nowhere", dir.path() / "tree" / "dangling");
  ASSERT_EQ(::mkfifo(at("tree/fifo").c_str(), 0600), 0);

  const FileCollection found = collect_files(platform::system_os(), {at("tree"), at("missing")}, true);
  const std::string tree = at("tree");
  // The order compares whole paths as bytes, not folder by folder: "B" (0x42) comes before "a"
  // (0x61), "a-c" before "a/b" because "-" (0x2d) is less than "/" (0x2f), and the 0xff name comes
  // last. The link to a file is listed under its own name, not its target's.
  EXPECT_EQ(found.files, (std::vector<std::string>{tree + "/B", tree + "/a-c", tree + "/a/b", tree + "/a/deep/z",
                                                   tree + "/file-link", tree + "/\xff-name"}));
  std::map<std::string, std::pair<std::string, bool>> skipped;
  std::map<std::string, std::optional<failures::Code>> codes;
  for (const SkippedPath& path : found.skipped) {
    // The flag says whether the skipped path was itself an input, as "missing" is, or was met
    // during the walk.
    skipped[path.path] = {path.reason.message, path.named};
    codes[path.path] = path.reason.code;
  }
  // The size is checked before the lookups below because operator[] inserts an empty entry for a
  // key that is absent, which would change the count.
  EXPECT_EQ(skipped.size(), 4u);
  EXPECT_EQ(skipped[tree + "/linked"], std::make_pair(std::string("Symbolic link to a folder, not followed"), false));
  EXPECT_EQ(skipped[tree + "/fifo"], std::make_pair(std::string("Selected path is not a regular file"), false));
  EXPECT_EQ(skipped[tree + "/dangling"], std::make_pair(std::string("Selected path is not a regular file"), false));
  EXPECT_EQ(skipped[at("missing")],
            std::make_pair(std::string("Failed to open file: No such file or directory"), true));
  EXPECT_EQ(codes, (std::map<std::string, std::optional<failures::Code>>{
                       {tree + "/linked", failures::Code::folder_link_not_followed},
                       {tree + "/fifo", failures::Code::path_not_regular},
                       {tree + "/dangling", failures::Code::path_not_regular},
                       {at("missing"), failures::Code::file_open_failed}}));

  // With the last argument false, folders are not entered: the tree is skipped with a reason,
  // while the file picked directly is still listed.
  const FileCollection flat = collect_files(platform::system_os(), {at("tree"), at("tree/B")}, false);
  EXPECT_EQ(flat.files, std::vector<std::string>{at("tree/B")});
  ASSERT_EQ(flat.skipped.size(), 1u);
  EXPECT_EQ(flat.skipped[0].reason.message, "Selected path is a directory, not a file");
  EXPECT_EQ(flat.skipped[0].reason.code, failures::Code::path_is_directory);
  EXPECT_TRUE(flat.skipped[0].named);
}
#endif

// The real system, where the folders named "closed" cannot be listed (as for a user without the
// right to read them, which the tests' root user always has).
class UnreadableFolderOs final : public testing::ForwardingOs {
 public:
  SystemError list_directory(const std::string& path, std::vector<platform::DirectoryEntry>& entries) override {
    // The test looks at the last path component alone, so the refusal works at any depth. It
    // returns before the real call, leaving the entries untouched.
    if (std::filesystem::path(path).filename() == "closed") return EACCES;
    return real().list_directory(path, entries);
  }
};

// A folder the walk cannot read leaves its files out of the list: an error, as the named input
// that is missing; a link not followed and a special file are notices.
TEST_F(FileCollectionTest, AFolderThatCannotBeReadIsAnErrorAndWhatIsLeftOutOnPurposeIsNot) {
  namespace fs = std::filesystem;
  fs::create_directories(dir.path() / "tree" / "closed");
  fs::create_directories(dir.path() / "tree" / "open");
  // This file exists so that its absence from the result can be put down to the refused listing.
  dir.write("tree/closed/hidden", {1});
  dir.write("tree/open/seen", {2});
#ifndef _WIN32
  fs::create_directory_symlink(dir.path() / "tree" / "open", dir.path() / "tree" / "linked");
#endif
  UnreadableFolderOs os;
  const FileCollection found = collect_files(os, {at("tree"), at("missing")}, true);
  ASSERT_EQ(found.files.size(), 1u);
  EXPECT_EQ(fs::path(found.files[0]).filename(), "seen");
  // The values point into found.skipped, so found has to outlive this map and stay unchanged.
  std::map<std::string, const SkippedPath*> skipped;  // by file name
  for (const SkippedPath& path : found.skipped) skipped[fs::path(path.path).filename().string()] = &path;
#ifndef _WIN32
  ASSERT_EQ(skipped.size(), 3u);
  // A missing key yields a null pointer from operator[], so this has to stop the test before the
  // pointer is followed.
  ASSERT_NE(skipped["linked"], nullptr);
  EXPECT_FALSE(skipped["linked"]->unread_folder);
  EXPECT_FALSE(skipped["linked"]->named);
#else
  ASSERT_EQ(skipped.size(), 2u);
#endif
  ASSERT_NE(skipped["closed"], nullptr);
  // The error text depends on the system, so the expected message is built with the same function
  // instead of being spelled out.
  EXPECT_EQ(skipped["closed"]->reason.message, "Failed to read folder: " + platform::error_text(EACCES));
  EXPECT_EQ(skipped["closed"]->reason.code, failures::Code::folder_read_failed);
  EXPECT_EQ(skipped["closed"]->reason.parameters,
            (std::vector<failures::Parameter>{{"reason", platform::error_text(EACCES)}, {"errno", "EACCES"}}));
  // The two flags tell the error cases apart: a folder that could not be listed sets
  // unread_folder, a picked path that is missing sets named. The link that was not followed sets
  // neither.
  EXPECT_TRUE(skipped["closed"]->unread_folder);
  EXPECT_FALSE(skipped["closed"]->named);
  ASSERT_NE(skipped["missing"], nullptr);
  EXPECT_TRUE(skipped["missing"]->named);
  EXPECT_FALSE(skipped["missing"]->unread_folder);
}

// Picks that overlap list each folder entry once, the first pick's spelling kept; two names of
// one file (a hard link, a link to a file) stay two entries. Links: Linux's.
#ifndef _WIN32
TEST_F(FileCollectionTest, OverlappingPicksListEachEntryOnce) {
  namespace fs = std::filesystem;
  fs::create_directories(dir.path() / "x" / "sub");
  dir.write("x/a", {1});
  dir.write("x/sub/c", {2});
  fs::create_hard_link(dir.path() / "x" / "a", dir.path() / "x" / "hard");
  // The target "a" is relative, so it resolves against the folder holding the link and means x/a.
  fs::create_symlink("a", dir.path() / "x" / "soft");
  // This link sits beside x, not in it, so a walk of x does not meet it.
  fs::create_directory_symlink(dir.path() / "x", dir.path() / "x-link");
  const std::string x = at("x");
  const std::vector<std::string> all{x + "/a", x + "/hard", x + "/soft", x + "/sub/c"};
  // Together the rows treat an entry as its real folder plus its own name: x-link/a and x/a are
  // one entry, while a, hard and soft stay three although they lead to the same data. Sorting
  // applies within a pick, not across picks, so {x/sub/c, x} gives sub/c first and then a, hard
  // and soft.
  const struct {
    const char* what;
    std::vector<std::string> picks;
    std::vector<std::string> files;
  } rows[] = {
      {"one folder", {x}, all},
      {"the same folder twice", {x, x}, all},
      {"the same folder by two spellings", {x, x + "/./sub/.."}, all},
      {"a folder and a file in it", {x, x + "/a"}, all},
      {"a file and the folder it is in", {x + "/sub/c", x}, {x + "/sub/c", x + "/a", x + "/hard", x + "/soft"}},
      {"a folder and its subfolder", {x, x + "/sub"}, all},
      {"a subfolder and its folder", {x + "/sub", x}, {x + "/sub/c", x + "/a", x + "/hard", x + "/soft"}},
      {"a file by two spellings", {x + "/./a", x + "/a", x + "/sub/../a"}, {x + "/./a"}},
      {"a file through a link to its folder", {at("x-link/a"), x + "/a"}, {at("x-link/a")}},
      {"a folder and the same folder through a link", {x, at("x-link")}, all},
      {"two names of one file", {x + "/a", x + "/hard", x + "/soft"}, {x + "/a", x + "/hard", x + "/soft"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const FileCollection found = collect_files(platform::system_os(), row.picks, true);
    EXPECT_EQ(found.files, row.files);
    // A dropped repeat is not reported as skipped, and neither is a picked link to a folder,
    // unlike a folder link met during a walk.
    EXPECT_EQ(found.skipped.size(), 0u);
  }
}
#endif

// The real system, counting the folders listed; used by one thread.
class FolderListingCountOs final : public testing::ForwardingOs {
 public:
  SystemError list_directory(const std::string& path, std::vector<platform::DirectoryEntry>& entries) override {
    // Counted before the real call, so a listing that fails would count as well.
    ++listings;
    return real().list_directory(path, entries);
  }
  std::size_t listings = 0;
};

// A tree of 585 folders, 512 of them holding a file.
void make_wide_tree(const std::filesystem::path& root) {
  // Eight folders at each of three levels make 8 + 64 + 512 = 584, and the root brings it to 585.
  // Files are written in the 512 leaves alone.
  for (int a = 0; a < 8; ++a) {
    for (int b = 0; b < 8; ++b) {
      for (int c = 0; c < 8; ++c) {
        const std::filesystem::path leaf = root / std::to_string(a) / std::to_string(b) / std::to_string(c);
        std::filesystem::create_directories(leaf);
        testing::write_file(leaf / "f", "f");
      }
    }
  }
}

// The walk tells how many files it has found as it goes, and stops at the first folder after its
// token is set: set from its own first progress report, no other folder is listed.
TEST_F(FileCollectionTest, AWalkReportsWhatItFoundAndStopsAtItsToken) {
  make_wide_tree(dir.path() / "tree");
  testing::RushingClock clock;
  FolderListingCountOs os;
  {
    const TestToken token;
    std::vector<std::size_t> reported;
    // The overload that takes a token returns a variant, either the collection or JobCancelled,
    // where the shorter call returns the collection directly.
    const CollectOutcome outcome = collect_files(os, {at("tree")}, true, *token,
                                                 {clock, [&](std::size_t found) { reported.push_back(found); }});
    ASSERT_TRUE(std::holds_alternative<FileCollection>(outcome));
    EXPECT_EQ(std::get<FileCollection>(outcome).files.size(), 512u);
    // One listing per folder: the walk neither misses a folder nor reads one twice.
    EXPECT_EQ(os.listings, 585u);
    // Reports need not come for each file, so the test asks for a good number of them, never
    // falling and never above the 512 files there are.
    ASSERT_GT(reported.size(), 100u);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_LE(reported.back(), 512u);
  }
  TestToken token;
  os.listings = 0;
  std::size_t listings_when_set = 0;
  // The tree is picked twice so that a second pick is still waiting when the token is set; the
  // cancel has to end the whole job, not just the current pick.
  const CollectOutcome outcome = collect_files(os, {at("tree"), at("tree")}, true, *token, {clock, [&](std::size_t) {
                                                 // Keeps the count from the first report, so a
                                                 // listing made after the token was set shows up as a
                                                 // difference at the end.
                                                 if (listings_when_set == 0) listings_when_set = os.listings;
                                                 token.cancel();
                                               }});
  EXPECT_TRUE(std::holds_alternative<hasher::JobCancelled>(outcome));
  EXPECT_EQ(listings_when_set, 1u);  // the tree's own folder
  EXPECT_EQ(os.listings, listings_when_set);
}

TEST_F(FileCollectionTest, AWrittenListVerifiesAndLeavesOutWhatCouldNotBeHashed) {
  std::filesystem::create_directories(dir.path() / "data" / "sub");
  dir.write("data/one", testing::generated_bytes(70'000, 1));
  dir.write("data/sub/two words", testing::generated_bytes(3, 2));
#ifdef _WIN32
  // The literal is split because a hex escape takes in all hex digits that follow, and the "e"
  // would otherwise be read as part of \x9f.
  const std::string odd_name = "sub/Gr\xc3\xbc\xc3\x9f""e";  // Windows names hold no line feed
#else
  // The line feed forces the escaped form of the line, so the round trip also covers escaping and
  // its undoing.
  const std::string odd_name = "sub/n\nl";
#endif
  dir.write("data/" + odd_name, testing::generated_bytes(0));
  const FileCollection found = collect_files(platform::system_os(), {at("data"), at("data/gone")}, true);
  std::vector<std::string> paths = found.files;
  paths.push_back(at("data/gone"));  // vanished after the walk

  TestToken token;
  const BatchEnvironment environment{platform::system_os(), hasher::steady_clock_source(), 2, {}};
  for (ListStyle style : {ListStyle::gnu, ListStyle::bsd_tag}) {
    const ListHashOutcome outcome = hash_files_for_list(paths, Algorithm::sha512, *token, environment);
    const auto& listed = std::get<std::vector<ListedFile>>(outcome);
    // Results keep the order of the paths: "one", the odd name, "two words", then the vanished
    // file. The index checks below rely on this.
    ASSERT_EQ(listed.size(), 4u);
    // A file that cannot be opened does not end the batch; its error is kept in its own entry
    // beside the digests of the others.
    EXPECT_EQ(listed[3].error.message, "Failed to open file: " + testing::text_of(testing::file_not_found));
    EXPECT_EQ(listed[3].error.code, failures::Code::file_open_failed);
    // The expected digest comes from generating the same bytes again, independently of the file on
    // disk.
    EXPECT_EQ(listed[0].digest,
              testing::reference_hashes(testing::generated_bytes(70'000, 1), testing::options_of({Algorithm::sha512}))[0].hash);

    // The last argument is the folder that names are made relative to, which is why data/one
    // appears as plain "one". The list stays in memory and is not saved among the files it
    // describes.
    const std::string text = render_list(listed, style, Algorithm::sha512, at("data"));
    const std::string one_line = style == ListStyle::gnu ? listed[0].digest + "  one\n" : "SHA512 (one) = " + listed[0].digest + "\n";
    // Searching backwards from position 0 can match at the start alone, so this checks that the
    // text begins with the line for "one".
    EXPECT_EQ(text.rfind(one_line, 0), 0u) << text;
    EXPECT_EQ(text.find("gone"), std::string::npos);

    // Read back beside the files and verified: every entry is intact.
    const ChecksumList list = parse_checksum_list(text, at("data/SHA512SUMS"));
    EXPECT_TRUE(list.bad_lines.empty());
    ASSERT_EQ(list.entries.size(), 3u);
    // The parsed name has to be the real one again, with its escapes undone, or the file could not
    // be found for verifying.
    EXPECT_EQ(list.entries[1].name, odd_name);
    std::size_t intact = 0;
    const VerifyEnvironment verify_environment{platform::system_os(), hasher::steady_clock_source(), 2, {},
                                               [&](std::size_t, const EntryResult& result) {
                                                 EXPECT_EQ(result.status, EntryStatus::ok) << result.path;
                                                 // Counting matters because the check inside the
                                                 // callback proves nothing if the callback is never
                                                 // run; the total is compared with the number of
                                                 // entries afterwards.
                                                 intact += result.status == EntryStatus::ok;
                                               }};
    const VerifyOutcome verified = verify_list(list.entries, at("data"), *token, verify_environment);
    // The outcome carries no results of its own on completion; they arrive one entry at a time
    // through the callback.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(verified));
    EXPECT_EQ(intact, list.entries.size());
  }
}

}  // namespace
}  // namespace tarnwick::checksums
