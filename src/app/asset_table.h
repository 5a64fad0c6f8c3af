#pragma once
// The UI's files, embedded in the executable as Brotli (RFC 7932) streams by a build step
// (tools/embed_assets), and the lookup by which a request path finds one.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarnwick::app {

struct AssetEntry {
  std::string_view path;        // absolute in the page's origin: "/index.html", "/assets/app-3f2a.js"
  std::string_view media_type;  // see media_type_for()
  std::size_t size;             // decompressed size in bytes
  std::span<const unsigned char> brotli;
};

// A view of a constant table; copies are cheap and share the entries.
class AssetTable {
 public:
  AssetTable() = default;
  explicit AssetTable(std::span<const AssetEntry> entries) : entries_(entries) {}

  // Exact, case-sensitive match of an entry's path.
  const AssetEntry* find(std::string_view path) const;
  std::span<const AssetEntry> entries() const { return entries_; }

 private:
  std::span<const AssetEntry> entries_;
};

// The entry that answers a request path: the name itself, then name + ".html", then
// name + "/index.html", then the entry page, so that a reload on a client-side route such as
// "/settings" gets the page whose router draws it. Null only when "index.html" is missing.
const AssetEntry* resolve_asset(const AssetTable& table, std::string_view request_path);

// The entry's bytes; nothing when the stream is damaged or its length differs from `size`.
std::optional<std::string> decompress(const AssetEntry& entry);

}  // namespace tarnwick::app
