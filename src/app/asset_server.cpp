/*
 * Finds the entry for a request path, unpacks it and adds its headers; a missing or damaged asset
 * gives a failure message instead of a response.
 */
#include "app/asset_server.h"

namespace tarnwick::app {

std::variant<SchemeResponse, SchemeFailure> serve_asset(const AssetTable& table, std::string_view request_path,
                                                        std::string_view content_security_policy) {
  const AssetEntry* entry = resolve_asset(table, request_path);
  if (entry == nullptr) return SchemeFailure{"asset not found: " + std::string(request_path)};

  std::optional<std::string> bytes = decompress(*entry);
  if (!bytes) return SchemeFailure{"asset damaged: " + std::string(entry->path)};

  SchemeResponse response;
  response.media_type = std::string(entry->media_type);
  response.headers.emplace_back("Content-Type", response.media_type);
  // The test looks at the entry found, not at the path requested: "/settings" answered by
  // "/index.html" still gets the policy.
  if (entry->path.ends_with(".html")) {
    response.headers.emplace_back("Content-Security-Policy", std::string(content_security_policy));
  }
  response.data = std::move(*bytes);
  return response;
}

}  // namespace tarnwick::app
