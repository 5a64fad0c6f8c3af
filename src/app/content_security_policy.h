#pragma once
// The content security policy of every page the asset server delivers.

#include <string>
#include <string_view>

namespace tarnwick::app {

// The directives in their fixed order, joined by "; " with nothing after the last. Scripts come
// only from the app's own origin; the only other host the page may connect to is the release
// server (an https origin such as "https://releases.example.com").
std::string content_security_policy(std::string_view release_origin);

}  // namespace tarnwick::app
