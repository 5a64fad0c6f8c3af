#pragma once
// Answers a request to the app's own origin from the asset table. Plain data in and out, so the
// rules are tested without a web view; the shell turns the result into its toolkit's response.

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/asset_table.h"

namespace tarnwick::app {

struct SchemeResponse {
  int status = 200;
  std::string media_type;
  // Always Content-Type; Content-Security-Policy when the answered name ends in ".html".
  std::vector<std::pair<std::string, std::string>> headers;
  std::string data;
};

// Why a request has no answer: "asset not found: <path>" when even the entry page is missing.
struct SchemeFailure {
  std::string message;
};

std::variant<SchemeResponse, SchemeFailure> serve_asset(const AssetTable& table, std::string_view request_path,
                                                        std::string_view content_security_policy);

}  // namespace tarnwick::app
