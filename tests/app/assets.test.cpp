/*
 * Follows an asset from the table to the finished answer: the entries and their decompression, the
 * lookup of a requested path, the media type, and the response with its headers. fixture_assets()
 * supplies the table, and file_bytes reads the same files from the test data folder, so what the
 * code unpacks is compared with the originals. Lookup and serving are tested apart, so a wrong
 * fallback can be told from a wrong header.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/asset_server.h"
#include "app/asset_table.h"
#include "app/media_type.h"
#include "fixture_assets.h"

namespace tarnwick::app {
namespace {

// The path must not start with a slash: joining a folder with an absolute path would discard the
// folder. A file that cannot be opened gives an empty string, not an error, so callers that could
// be misled by that have to check.
std::string file_bytes(const std::string& relative) {
  std::ifstream in(std::filesystem::path(TARNWICK_TEST_DATA_DIR) / "assets" / relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(AssetTable, HoldsEveryFixtureFileUnderItsAbsolutePath) {
  std::vector<std::string> paths;
  for (const AssetEntry& entry : fixture_assets().entries()) paths.emplace_back(entry.path);
  // The vectors are compared element by element, so the order counts too: the entries come sorted
  // by path.
  const std::vector<std::string> expected{"/about.html",        "/assets/app.css", "/assets/app.js",
                                          "/assets/random.bin", "/favicon.ico",    "/guide/index.html",
                                          "/index.html",        "/logo512.png"};
  EXPECT_EQ(paths, expected);
}

TEST(AssetTable, EveryEntryDecompressesToTheFileOnDisk) {
  for (const AssetEntry& entry : fixture_assets().entries()) {
    const std::string original = file_bytes(std::string(entry.path.substr(1)));
    // Without this check a missing file would only show up as a confusing mismatch further down.
    ASSERT_FALSE(original.empty()) << entry.path;
    // Brotli cannot shrink random data and adds a few bytes of framing, so an entry may be up to
    // 15 bytes larger than its file.
    EXPECT_LT(entry.brotli.size(), original.size() + 16) << entry.path;
    EXPECT_EQ(decompress(entry), original) << entry.path;
  }
}

TEST(AssetTable, DamagedOrMisSizedStreamsAreRejected) {
  const AssetEntry* page = fixture_assets().find("/index.html");
  ASSERT_NE(page, nullptr);
  std::vector<unsigned char> damaged(page->brotli.begin(), page->brotli.end());
  // XOR with a non-zero value is certain to change the byte, whatever it was.
  damaged[damaged.size() / 2] ^= 0x55;
  EXPECT_EQ(decompress(AssetEntry{page->path, page->media_type, page->size, damaged}), std::nullopt);
  // The stream is intact here and only the stated size is off by one, first too large, then too
  // small; decompress must insist on the exact size.
  EXPECT_EQ(decompress(AssetEntry{page->path, page->media_type, page->size + 1, page->brotli}), std::nullopt);
  EXPECT_EQ(decompress(AssetEntry{page->path, page->media_type, page->size - 1, page->brotli}), std::nullopt);
  const std::span<const unsigned char> truncated = page->brotli.first(page->brotli.size() - 1);
  EXPECT_EQ(decompress(AssetEntry{page->path, page->media_type, page->size, truncated}), std::nullopt);
}

TEST(AssetLookup, FollowsNameThenHtmlThenIndexThenEntryPage) {
  struct Case {
    const char* request;
    const char* answered;
  };
  // For "/guide" the lookup tries "/guide", then "/guide.html", and finds "/guide/index.html"
  // third. Whatever matches none of these three gets the entry page.
  const Case cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/index.html", "/index.html"},
      {"index.html", "/index.html"},
      {"/assets/app.js", "/assets/app.js"},
      {"/about", "/about.html"},
      {"/about.html", "/about.html"},
      {"/guide", "/guide/index.html"},
      {"/guide/", "/index.html"},  // "guide/" + "/index.html" names no entry
      {"/settings", "/index.html"},
      {"/file", "/index.html"},
      {"/foo", "/index.html"},
      {"/assets/missing.js", "/index.html"},
      {"/Index.html", "/index.html"},    // names are case-sensitive: falls back, not matched
      {"/ABOUT", "/index.html"},
      {"//about", "/index.html"},        // only one leading slash is removed
  };
  const AssetTable table = fixture_assets();
  for (const Case& c : cases) {
    const AssetEntry* entry = resolve_asset(table, c.request);
    ASSERT_NE(entry, nullptr) << c.request;
    EXPECT_EQ(entry->path, c.answered) << c.request;
  }
}

TEST(AssetLookup, WithoutAnEntryPageOnlyExactNamesAreFound) {
  std::vector<AssetEntry> without_index;
  for (const AssetEntry& entry : fixture_assets().entries()) {
    // Only the last fallback is taken away: "/about" is still answered through "/about.html",
    // while "/" and "/settings" now find nothing.
    if (entry.path != "/index.html") without_index.push_back(entry);
  }
  const AssetTable table(without_index);
  EXPECT_EQ(resolve_asset(table, "/"), nullptr);
  EXPECT_EQ(resolve_asset(table, "/settings"), nullptr);
  ASSERT_NE(resolve_asset(table, "/about"), nullptr);

  // serve_asset turns the failed lookup into a SchemeFailure whose message repeats the path as
  // requested.
  const auto answer = serve_asset(table, "/settings", "default-src 'self'");
  ASSERT_TRUE(std::holds_alternative<SchemeFailure>(answer));
  EXPECT_EQ(std::get<SchemeFailure>(answer).message, "asset not found: /settings");
}

TEST(MediaTypes, FitTheFileKind) {
  struct Case {
    const char* name;
    const char* type;
  };
  // Only the part after the last dot of the last path segment counts, in any letter case:
  // "index.js.map" is judged by "map" and "photo.JPG" by "jpg". An unknown, empty or missing
  // extension gives application/octet-stream.
  const Case cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-B3xk2.js", "text/javascript"},
      {"/assets/worker.mjs", "text/javascript"},
      {"/assets/index-C1a9.css", "text/css"},
      {"/logo512.png", "image/png"},
      {"/favicon.ico", "image/vnd.microsoft.icon"},
      {"/assets/icon.svg", "image/svg+xml"},
      {"/assets/photo.JPG", "image/jpeg"},
      {"/assets/font.woff2", "font/woff2"},
      {"/assets/de-Dx1.json", "application/json"},
      {"/assets/index.js.map", "application/json"},
      {"/assets/random.bin", "application/octet-stream"},
      {"/LICENSE", "application/octet-stream"},
      {"/assets.v2/README", "application/octet-stream"},  // a dot in a folder name is no extension
      {"/assets/archive.tar.gz", "application/octet-stream"},
      {"/trailing.", "application/octet-stream"},
  };
  for (const Case& c : cases) EXPECT_EQ(media_type_for(c.name), c.type) << c.name;
}

TEST(AssetServer, AnswersWithMediaTypeAndPolicyOnlyOnHtml) {
  const std::string policy = "default-src 'self'; object-src 'none'";
  struct Case {
    const char* request;
    const char* file;
    const char* type;
    bool has_policy;
  };
  // "/settings" names no entry, yet is answered with the entry page and status 200. The policy
  // follows the type of the file that is served, not the requested path, so it is present there as
  // well.
  const Case cases[] = {
      {"/", "index.html", "text/html", true},
      {"/settings", "index.html", "text/html", true},
      {"/about", "about.html", "text/html", true},
      {"/assets/app.js", "assets/app.js", "text/javascript", false},
      {"/assets/app.css", "assets/app.css", "text/css", false},
      {"/logo512.png", "logo512.png", "image/png", false},
      {"/assets/random.bin", "assets/random.bin", "application/octet-stream", false},
  };
  for (const Case& c : cases) {
    const auto answer = serve_asset(fixture_assets(), c.request, policy);
    ASSERT_TRUE(std::holds_alternative<SchemeResponse>(answer)) << c.request;
    const SchemeResponse& response = std::get<SchemeResponse>(answer);
    EXPECT_EQ(response.status, 200) << c.request;
    EXPECT_EQ(response.media_type, c.type) << c.request;
    EXPECT_EQ(response.data, file_bytes(c.file)) << c.request;
    // The whole header list is compared, so an extra header or another order fails too.
    std::vector<std::pair<std::string, std::string>> expected_headers{{"Content-Type", c.type}};
    if (c.has_policy) expected_headers.emplace_back("Content-Security-Policy", policy);
    EXPECT_EQ(response.headers, expected_headers) << c.request;
  }
}

}  // namespace
}  // namespace tarnwick::app
