/*
 * Builds the policy text by walking a fixed table of directive names and source lists, in which
 * only the connect-src entry depends on the release origin.
 */
#include "app/content_security_policy.h"

#include <array>
#include <utility>

namespace tarnwick::app {

std::string content_security_policy(std::string_view release_origin) {
  // Kept as a named string because the table below stores only views; a temporary would leave the
  // connect-src view dangling.
  const std::string connect_sources = "'self' " + std::string(release_origin);
  const std::array<std::pair<std::string_view, std::string_view>, 7> directives{{
      {"default-src", "'self'"},
      {"connect-src", connect_sources},
      {"style-src", "'self' 'unsafe-inline'"},
      {"img-src", "'self' data:"},
      {"font-src", "'self' data:"},
      {"object-src", "'none'"},
      {"base-uri", "'self'"},
  }};
  std::string policy;
  for (const auto& [name, sources] : directives) {
    if (!policy.empty()) policy += "; ";
    policy.append(name).append(" ").append(sources);
  }
  return policy;
}

}  // namespace tarnwick::app
