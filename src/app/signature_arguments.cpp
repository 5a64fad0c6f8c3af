/*
 * Turns the optional signature arguments of a command into checked values. An absent argument
 * becomes an empty list or no path, while a malformed pin throws, so one bad item refuses the
 * whole list instead of shortening it.
 */
#include "app/signature_arguments.h"

#include <stdexcept>
#include <utility>

#include "signatures/verdict.h"

namespace tarnwick::app {

std::vector<std::string> decode_pins(const Arguments& arguments) {
  if (!arguments.present("pinned")) return {};
  return arguments.decode("pinned", [](const Json& value) {
    if (!value.is_array()) throw std::invalid_argument("invalid value: expected a list of fingerprints");
    std::vector<std::string> pins;
    for (const Json& item : value) {
      // Taken before the item is judged, because the error quotes it: an item that is no string
      // appears as its JSON, so 12 is refused as `12`.
      const std::string text = item.is_string() ? item.get<std::string>() : item.dump();
      auto pin = item.is_string() ? signatures::normalised_fingerprint(text) : std::nullopt;
      if (!pin) {
        throw std::invalid_argument("invalid value: `" + text +
                                    "` is no fingerprint (40 or 64 hexadecimal digits, 16 for a minisign or "
                                    "signify key id)");
      }
      pins.push_back(std::move(*pin));
    }
    return pins;
  });
}

std::optional<std::string> optional_path(const Arguments& arguments, const std::string& key) {
  if (!arguments.present(key)) return std::nullopt;
  return arguments.required_path(key);
}

}  // namespace tarnwick::app
