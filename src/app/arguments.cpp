/*
 * Turns the JSON members of one call into typed C++ values, or throws an ArgumentError that names
 * the key and the command. The required readers start at required(), some through decode(), which
 * rewraps whatever a decoder throws; the optional ones take an absent or null member as no value.
 * The object keeps references to the command name and the JSON, so both must outlive it.
 */
#include "app/arguments.h"

#include "wire/hash_options_json.h"
#include "wire/path_text.h"

namespace tarnwick::app {

ArgumentError::ArgumentError(const std::string& key, const std::string& command, const std::string& reason)
    : std::runtime_error("invalid args `" + key + "` for command `" + command + "`: " + reason) {}

// A null member counts as present here; it is the caller's own type check that refuses it.
const Json& Arguments::required(const std::string& key) const {
  if (args_.is_object()) {
    const auto member = args_.find(key);
    if (member != args_.end()) return *member;
  }
  throw fail(key, "command " + command_ + " missing required key " + key);
}

// get() throws on anything but a string, and decode() turns that into the argument's error.
std::string Arguments::required_string(const std::string& key) const {
  return decode(key, [](const Json& value) { return value.get<std::string>(); });
}

bool Arguments::present(const std::string& key) const {
  if (!args_.is_object()) return false;
  const auto member = args_.find(key);
  return member != args_.end() && !member->is_null();
}

std::optional<std::string> Arguments::optional_string(const std::string& key) const {
  if (!present(key)) return std::nullopt;
  // present() has established that args_ is an object with this key, so at() finds it.
  const Json& value = args_.at(key);
  if (!value.is_string()) throw fail(key, std::string("expected a string, found ") + value.type_name());
  return value.get<std::string>();
}

std::optional<std::string> Arguments::optional_title(const std::string& key) const {
  std::optional<std::string> title = optional_string(key);
  if (!title) return title;
  if (title->empty()) throw fail(key, "invalid value: an empty title");
  // The JSON reader has checked the UTF-8: a character is a byte that does not continue one.
  std::size_t characters = 0;
  for (std::size_t at = 0; at < title->size(); ++at) {
    const auto byte = static_cast<unsigned char>((*title)[at]);
    // Counts code points, not bytes: "é" is 0xC3 0xA9, and only 0xC3 counts, so 200 of them are
    // 400 bytes and still fit.
    if ((byte & 0xC0) != 0x80) ++characters;
    // C0 controls and DEL, and the C1 controls U+0080 to U+009F (0xC2 0x80 to 0xC2 0x9F).
    const bool c1 = byte == 0xC2 && at + 1 < title->size() && static_cast<unsigned char>((*title)[at + 1]) <= 0x9F;
    // After 0xC2 valid UTF-8 has 0x80 to 0xBF, so the upper bound suffices: 0xC2 0x85 is refused,
    // 0xC2 0xA0 (no-break space) passes.
    if (byte < 0x20 || byte == 0x7F || c1) throw fail(key, "invalid value: a title with a control character");
  }
  if (characters > max_title_characters) {
    throw fail(key, "invalid value: a title of more than " + std::to_string(max_title_characters) + " characters");
  }
  return title;
}

bool Arguments::optional_flag(const std::string& key) const {
  if (!present(key)) return false;
  const Json& value = args_.at(key);
  if (!value.is_boolean()) throw fail(key, std::string("expected a boolean, found ") + value.type_name());
  return value.get<bool>();
}

std::string Arguments::required_path(const std::string& key) const {
  const std::string text = required_string(key);
  std::optional<std::string> path = wire::path_from_text(text);
  if (!path) throw fail(key, "invalid value: a path marked as bytes whose rest is not base64");
  return std::move(*path);
}

std::uint64_t Arguments::id_value(const std::string& key, const Json& value) const {
  // The JSON reader converts negative and fractional numbers to unsigned without complaint, so
  // the kind of number is checked first.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  // Signed but not negative: a value built in code from an int, since the parser stores such
  // numbers as unsigned.
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) return value.get<std::uint64_t>();
  if (value.is_number_integer()) {
    throw fail(key, "invalid value: integer `" + value.dump() + "`, expected an unsigned 64-bit integer");
  }
  // 1.0 ends here too, as does an integer too large for 64 bits, which the parser stores as
  // floating point.
  if (value.is_number_float()) {
    throw fail(key, "invalid value: floating point `" + value.dump() + "`, expected an unsigned 64-bit integer");
  }
  throw fail(key, std::string("invalid type: ") + value.type_name() + ", expected an unsigned 64-bit integer");
}

std::uint64_t Arguments::required_id(const std::string& key) const { return id_value(key, required(key)); }

std::optional<std::uint64_t> Arguments::optional_id(const std::string& key) const {
  if (!args_.is_object()) return std::nullopt;
  const auto member = args_.find(key);
  if (member == args_.end() || member->is_null()) return std::nullopt;
  return id_value(key, *member);
}

hasher::HashOptions Arguments::required_options(const std::string& key) const {
  return decode(key, [](const Json& value) { return hasher::decode_hash_options(value); });
}

ChannelId Arguments::required_channel(const std::string& key) const {
  const Json& value = required(key);
  if (value.is_object()) {
    const auto id = value.find(channel_key);
    // An id above the signed 64-bit maximum turns negative in this conversion and is refused,
    // unlike in id_value().
    if (id != value.end() && id->is_number_integer() && id->get<std::int64_t>() >= 0) return id->get<ChannelId>();
  }
  throw fail(key, "expected a channel, found " + std::string(value.type_name()));
}

}  // namespace tarnwick::app
