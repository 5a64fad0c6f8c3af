#pragma once
// What the page may reach through the bridge, and where each call goes.
//
// The page has one entry point, invoke(name, args). Names in the reserved "shell:" namespace
// reach the few shell facilities the UI uses; every other name goes to the command dispatcher,
// which answers "Command <name> not found" for anything outside its table. A reserved name that
// is not granted here is refused before anything runs.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tarnwick::app {

// The origin the assets are served from; calls are accepted only while the view shows it.
inline constexpr std::string_view app_scheme = "tarnwick";
inline constexpr std::string_view app_origin = "tarnwick://localhost";
inline constexpr std::string_view shell_namespace = "shell:";

// True when `uri` is the app's origin itself or a resource under it.
bool is_app_uri(std::string_view uri);

enum class ShellFacility {
  open_file_dialog,  // "shell:open_file_dialog" {title?, filters?} -> chosen path or null
  open_url,          // "shell:open_url" {url} -> null; only the opener's URL patterns
  app_version,       // "shell:app_version" -> "3.0.0"
  app_name,          // "shell:app_name" -> "Tarnwick"
  take_open_request, // "shell:take_open_request" -> what the program was started to show, once, or null
  desktop_appearance,  // "shell:desktop_appearance" -> the desktop's fonts and colour scheme (shell/desktop_facts.h)
  set_color_scheme,    // "shell:set_color_scheme" {scheme: "light" | "dark"} -> null; the window's own scheme
};

std::string_view facility_name(ShellFacility facility);

struct ToDispatcher {};
struct Refused {
  std::string message;
};
using CallRoute = std::variant<ToDispatcher, ShellFacility, Refused>;

// Routes one call by its exact, case-sensitive name.
CallRoute route_call(std::string_view name);

// The opener's rule: only URLs matching "mailto:*", "tel:*", "http://*" or "https://*" (the
// scheme compared without regard to case, as a URL parser normalises it). Returns the refusal
// text for anything else.
std::optional<std::string> check_openable_url(std::string_view url);

}  // namespace tarnwick::app
