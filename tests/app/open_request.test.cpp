#include "app/open_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/path_text.h"
#include "support/scratch_dir.h"

namespace tarnwick::app {
namespace {

using testing::ScratchDir;

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(OpenRequest, AFileGoesToTheFilePageAListToTheChecksumsPageAndAPageOptionOnlyWithoutAFile) {
  ScratchDir dir;
  const std::string plain = dir.write("photo.jpg", bytes("\xff\xd8 not a list"));
  const std::string list = dir.write("hashes", bytes(std::string(64, 'a') + "  photo.jpg\n"));
  const std::string missing = (dir.path() / "gone.iso").string();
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
      // A missing file is still handed over: the File page says what is wrong with it.
      {missing, std::nullopt, {{"page", "file"}, {"path", missing}}},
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
  EXPECT_EQ(text[0], '\0');
  EXPECT_EQ(path_from_text(text), path);
}

}  // namespace
}  // namespace tarnwick::app
