#include "app/permissions.h"

#include <algorithm>
#include <array>

#include "platform/ascii.h"

namespace tarnwick::app {
namespace {

constexpr std::array<std::pair<std::string_view, ShellFacility>, 7> granted_facilities{{
    {"shell:open_file_dialog", ShellFacility::open_file_dialog},
    {"shell:open_url", ShellFacility::open_url},
    {"shell:app_version", ShellFacility::app_version},
    {"shell:app_name", ShellFacility::app_name},
    {"shell:take_open_request", ShellFacility::take_open_request},
    {"shell:desktop_appearance", ShellFacility::desktop_appearance},
    {"shell:set_color_scheme", ShellFacility::set_color_scheme},
}};

constexpr std::array<std::string_view, 4> openable_prefixes{"mailto:", "tel:", "http://", "https://"};

}  // namespace

bool is_app_uri(std::string_view uri) {
  if (!uri.starts_with(app_origin)) return false;
  const std::string_view rest = uri.substr(app_origin.size());
  // "tarnwick://localhost.example/" or "tarnwick://localhost:8080/" name another origin.
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

std::string_view facility_name(ShellFacility facility) {
  for (const auto& [name, granted] : granted_facilities) {
    if (granted == facility) return name;
  }
  return {};
}

CallRoute route_call(std::string_view name) {
  for (const auto& [granted_name, facility] : granted_facilities) {
    if (name == granted_name) return facility;
  }
  // This has to follow the table lookup: granted names carry the prefix too and would otherwise be
  // refused.
  if (name.starts_with(shell_namespace)) {
    return Refused{"Shell command " + std::string(name) + " is not allowed"};
  }
  return ToDispatcher{};
}

std::optional<std::string> check_openable_url(std::string_view url) {
  const bool allowed = std::any_of(openable_prefixes.begin(), openable_prefixes.end(),
                                   [url](std::string_view prefix) { return platform::starts_with_ignoring_case(url, prefix); });
  if (allowed) return std::nullopt;
  return "Not allowed to open " + std::string(url) + ": only http, https, mailto and tel URLs can be opened";
}

}  // namespace tarnwick::app
