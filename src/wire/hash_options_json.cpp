/*
 * Turns the options value of a call into HashOptions, and ends with InvalidOptions at the first
 * flag that is not a boolean, so a caller never receives a half-read record.
 */
#include "wire/hash_options_json.h"

#include <string>
#include <string_view>

namespace tarnwick::hasher {
namespace {

bool read_flag(const Json& value, std::string_view what) {
  if (!value.is_boolean()) {
    throw InvalidOptions(std::string(what) + " must be a boolean, but is " + value.type_name());
  }
  return value.get<bool>();
}

}  // namespace

HashOptions decode_hash_options(const Json& value) {
  HashOptions options;
  if (value.is_object()) {
    for (const auto& [name, member] : value.items()) {
      // An unknown name is skipped before its value is looked at, so that value may have any type.
      if (const auto algorithm = algorithm_from_key(name)) {
        options.set(*algorithm, read_flag(member, "option '" + name + "'"));
      }
    }
    return options;
  }
  if (value.is_array()) {
    // Checked before the loop, because it keeps the index passed to enabled.set below
    // algorithm_count.
    if (value.size() > algorithm_count) {
      throw InvalidOptions("options array has " + std::to_string(value.size()) + " elements, at most " +
                           std::to_string(algorithm_count) + " are allowed");
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
      options.enabled.set(i, read_flag(value[i], "options element " + std::to_string(i)));
    }
    return options;
  }
  throw InvalidOptions(std::string("options must be an object or an array, but is ") + value.type_name());
}

}  // namespace tarnwick::hasher
