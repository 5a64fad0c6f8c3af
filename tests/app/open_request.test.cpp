#include "app/open_request.h"

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "wire/path_text.h"

namespace tarnwick::app {
namespace {

using testing::ScratchDir;
using wire::path_from_text;

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(OpenRequest, AFileGoesToTheFilePageAListToTheChecksumsPageAFolderToTheCreateTabAndAPageOptionOnlyAlone) {
  ScratchDir dir;
  const std::string plain = dir.write("photo.jpg", bytes("\xff\xd8 not a list"));
  const std::string list = dir.write("hashes", bytes(std::string(64, 'a') + "  photo.jpg\n"));
  const std::string missing = (dir.path() / "gone.iso").string();
  const std::string missing_list = (dir.path() / "SHA256SUMS").string();
  const std::string through_a_file = plain + "/inside";
  std::filesystem::create_directory(dir.path() / "photos");
  std::filesystem::create_directory(dir.path() / "named.sha256");
  std::filesystem::create_directory_symlink(dir.path() / "photos", dir.path() / "linked");
  const std::string folder = (dir.path() / "photos").string();
  const std::string folder_named_as_list = (dir.path() / "named.sha256").string();
  const std::string linked_folder = (dir.path() / "linked").string();
  auto& os = platform::system_os();

  struct Case {
    std::optional<std::string> path;
    std::optional<StartPage> page;
    Json expected;
  };
  const Case cases[] = {
      {plain, std::nullopt, {{"page", "file"}, {"path", plain}}},
      {list, std::nullopt, {{"page", "checksums"}, {"path", list}}},
      {plain, StartPage::text, {{"page", "file"}, {"path", plain}}},
      // A file that cannot be opened is still handed over, with the file job's own words for why,
      // and beside them the error's code and values for the page to say them in its language.
      {missing, std::nullopt,
       {{"page", "file"},
        {"path", missing},
        {"error", "Failed to open file: No such file or directory"},
        {"errorCode", "file_open_failed"},
        {"errorParams", {{"reason", "No such file or directory"}, {"errno", "ENOENT"}}}}},
      {through_a_file, std::nullopt,
       {{"page", "file"},
        {"path", through_a_file},
        {"error", "Failed to open file: Not a directory"},
        {"errorCode", "file_open_failed"},
        {"errorParams", {{"reason", "Not a directory"}, {"errno", "ENOTDIR"}}}}},
      // A list by its name goes to the Checksums page, whose reading of it says that it is not there.
      {missing_list, std::nullopt, {{"page", "checksums"}, {"path", missing_list}}},
      // A folder, however it is named or reached, is for a new list of its files.
      {folder, std::nullopt, {{"page", "checksums"}, {"tab", "create"}, {"path", folder}}},
      {folder_named_as_list, std::nullopt, {{"page", "checksums"}, {"tab", "create"}, {"path", folder_named_as_list}}},
      {linked_folder, StartPage::text, {{"page", "checksums"}, {"tab", "create"}, {"path", linked_folder}}},
      {std::nullopt, StartPage::text, {{"page", "text"}}},
      {std::nullopt, StartPage::checksums, {{"page", "checksums"}}},
  };
  for (const Case& c : cases) {
    const auto request = open_request(os, c.path, c.page);
    ASSERT_TRUE(request) << c.expected.dump();
    EXPECT_EQ(open_request_json(*request), c.expected);
  }
  EXPECT_FALSE(open_request(os, std::nullopt, std::nullopt));
}

struct Glob {
  std::string pattern;
  bool case_sensitive;
};

// The file names the desktop's MIME database gives the checksum-list type.
std::vector<Glob> checksum_list_globs() {
  const std::string xml = testing::read_file(TARNWICK_CHECKSUM_LIST_MIME_XML);
  const std::regex glob_element(R"re(<glob pattern="([^"]+)"( case-sensitive="true")?/>)re");
  std::vector<Glob> globs;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), glob_element); it != std::sregex_iterator(); ++it) {
    globs.push_back({(*it)[1].str(), (*it)[2].matched});
  }
  return globs;
}

bool matches(const Glob& glob, const std::string& name) {
  return fnmatch(glob.pattern.c_str(), name.c_str(), glob.case_sensitive ? 0 : FNM_CASEFOLD) == 0;
}

// The desktop hands a file to the program as a checksum list by its name alone: the program must
// take it for one by that name too, whatever it holds (here a picture's first bytes). Every name
// of the table is one the desktop types as a list, and every glob of the type has a name here.
TEST(OpenRequest, EveryNameTheDesktopTypesAsAChecksumListOpensOnTheChecksumsPage) {
  const std::vector<std::string> names = {
      "SHA256SUMS", "B2SUMS", "CHECKSUM", "Fedora-Workstation-Live-x86_64-40-1.14-CHECKSUM",
      "image.iso.sha1", "image.iso.sha224", "image.iso.sha256", "image.iso.SHA256", "image.iso.sha384",
      "image.iso.sha512", "image.iso.sha256sum", "image.iso.sha512sum", "image.iso.md5", "image.iso.md5sum",
      "image.iso.b2", "image.iso.b3", "disc.sfv",
  };
  const std::vector<Glob> globs = checksum_list_globs();
  ASSERT_GE(globs.size(), 10u) << "the MIME package's globs were not found";
  for (const Glob& glob : globs) {
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& name) { return matches(glob, name); }))
        << "no name of the table for the glob " << glob.pattern;
  }
  ScratchDir dir;
  for (const std::string& name : names) {
    EXPECT_TRUE(std::any_of(globs.begin(), globs.end(), [&](const Glob& glob) { return matches(glob, name); }))
        << name << " is not a checksum list to the desktop";
    const std::string path = dir.write(name, bytes("\xff\xd8 not a list"));
    const auto request = open_request(platform::system_os(), path, std::nullopt);
    ASSERT_TRUE(request) << name;
    EXPECT_EQ(open_request_json(*request), (Json{{"page", "checksums"}, {"path", path}})) << name;
  }
  // Names that only look alike stay files.
  for (const std::string name : {"photo-CHECKSUM.jpg", "CHECKSUMS.jpg", "-CHECKSUM.txt"}) {
    const std::string path = dir.write(name, bytes("\xff\xd8 not a list"));
    EXPECT_EQ(open_request_json(*open_request(platform::system_os(), path, std::nullopt)),
              (Json{{"page", "file"}, {"path", path}}))
        << name;
  }
}

// "SHA256SUMS.asc" is a list's name, but as a detached signature it is a file like any other; the
// same name clear-signed is the list (fixtures by tests/data/checksums/signatures/make_signatures.sh).
TEST(OpenRequest, ASignatureGoesToTheFilePageAndAClearSignedListToTheChecksumsPage) {
  ScratchDir dir;
  const auto fixture = [](const char* name) {
    return testing::read_file(std::string(TARNWICK_TEST_DATA_DIR) + "/checksums/signatures/" + name);
  };
  std::filesystem::create_directory(dir.path() / "signed");
  const std::string signature = dir.write("SHA256SUMS.asc", bytes(fixture("SHA256SUMS.asc")));
  const std::string binary = dir.write("SHA256SUMS.gpg", bytes(fixture("SHA256SUMS.gpg")));
  const std::string clear_signed = dir.write("signed/SHA256SUMS.asc", bytes(fixture("CLEARSIGNED.asc")));
  for (const auto& [path, page] : {std::pair{signature, "file"}, {binary, "file"}, {clear_signed, "checksums"}}) {
    const auto request = open_request(platform::system_os(), path, std::nullopt);
    ASSERT_TRUE(request) << path;
    EXPECT_EQ(open_request_json(*request), (Json{{"page", page}, {"path", path}}));
  }
}

TEST(OpenRequest, ANameThatIsNotUtf8TravelsInThePagesForm) {
  ScratchDir dir;
  const std::string path = dir.write(std::string("caf\xff.sha256"), bytes(std::string(64, 'a') + "  x\n"));
  const auto request = open_request(platform::system_os(), path, std::nullopt);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->path, path);
  const Json json = open_request_json(*request);
  EXPECT_EQ(json["page"], "checksums");
  const std::string text = json["path"];
  ASSERT_FALSE(text.empty());
  // JSON text cannot carry the raw byte 0xff, so the path travels encoded. A leading NUL, which no
  // real path can contain, tells this form from a plain path, and path_from_text must restore the
  // exact bytes.
  EXPECT_EQ(text[0], '\0');
  EXPECT_EQ(path_from_text(text), path);
}

}  // namespace
}  // namespace tarnwick::app
