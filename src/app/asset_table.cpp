/*
 * Finds embedded files by request path, with the entry page as the last resort, and unpacks them.
 */
#include "app/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>

namespace tarnwick::app {

const AssetEntry* AssetTable::find(std::string_view path) const {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [path](const AssetEntry& entry) { return entry.path == path; });
  return it == entries_.end() ? nullptr : &*it;
}

const AssetEntry* resolve_asset(const AssetTable& table, std::string_view request_path) {
  std::string_view name = request_path;
  if (name.starts_with('/')) name.remove_prefix(1);
  if (name.empty()) name = "index.html";

  const std::string key = "/" + std::string(name);
  // Table paths start with a slash, so "settings" and "/settings" both try "/settings",
  // "/settings.html" and "/settings/index.html", in that order.
  const std::array<std::string, 3> candidates{key, key + ".html", key + "/index.html"};
  for (const std::string& candidate : candidates) {
    if (const AssetEntry* entry = table.find(candidate)) return entry;
  }
  return table.find("/index.html");
}

std::optional<std::string> decompress(const AssetEntry& entry) {
  std::string bytes(entry.size, '\0');
  std::size_t decoded = bytes.size();
  const BrotliDecoderResult result = BrotliDecoderDecompress(
      entry.brotli.size(), entry.brotli.data(), &decoded, reinterpret_cast<std::uint8_t*>(bytes.data()));
  // A stream longer than `size` runs out of buffer and does not report success. A shorter one does
  // succeed, but with a smaller `decoded`, which the second test catches.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.size) return std::nullopt;
  return bytes;
}

}  // namespace tarnwick::app
