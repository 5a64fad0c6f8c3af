#include "app/media_type.h"

#include <array>
#include <utility>

#include "platform/ascii.h"

namespace tarnwick::app {
namespace {

// Keys must be lowercase and without the dot, or the lookup below cannot match them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> media_types{{
    {"html", "text/html"},
    {"htm", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"wasm", "application/wasm"},
    {"txt", "text/plain"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"svg", "image/svg+xml"},
    {"ico", "image/vnd.microsoft.icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
}};

}  // namespace

std::string_view media_type_for(std::string_view file_name) {
  const auto slash = file_name.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
  const auto dot = base.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  const std::string_view extension = base.substr(dot + 1);
  for (const auto& [known, type] : media_types) {
    if (platform::equals_ignoring_case(extension, known)) return type;
  }
  return "application/octet-stream";
}

}  // namespace tarnwick::app
