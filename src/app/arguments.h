#pragma once
// Decoding of command arguments from the JSON object a call carries. A failure names the key,
// the command and the reason, in the one form every command uses:
//   invalid args `calcId` for command `cancel_file_hash`: <reason>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/host.h"
#include "hasher/hash_options.h"
#include "wire/json.h"

namespace tarnwick::app {

class ArgumentError : public std::runtime_error {
 public:
  ArgumentError(const std::string& key, const std::string& command, const std::string& reason);
};

// The longest window title a call may give: longer is no title but a message.
inline constexpr std::size_t max_title_characters = 200;

// Reads the arguments of one call. The argument value itself may be anything: a call without an
// object counts as an empty object.
class Arguments {
 public:
  Arguments(const std::string& command, const Json& args) : command_(command), args_(args) {}

  std::string required_string(const std::string& key) const;
  // Absent and null give no value; anything but a string is refused.
  std::optional<std::string> optional_string(const std::string& key) const;
  // A window's title (a file dialog's): absent and null give none; else a string of 1 to
  // max_title_characters characters, none of them a control character (a line break included).
  std::optional<std::string> optional_title(const std::string& key) const;
  // Absent and null give false; anything but a boolean is refused.
  bool optional_flag(const std::string& key) const;
  // Whether the key is there with a value other than null.
  bool present(const std::string& key) const;
  // A path in the form paths travel in (wire/path_text.h), as the bytes it stands for.
  std::string required_path(const std::string& key) const;
  std::uint64_t required_id(const std::string& key) const;
  // Absent and null both give no value.
  std::optional<std::uint64_t> optional_id(const std::string& key) const;
  hasher::HashOptions required_options(const std::string& key) const;
  ChannelId required_channel(const std::string& key) const;
  // The raw value of a required key, for decoders of their own; throws when absent.
  const Json& required(const std::string& key) const;

  // Runs a decoder on the raw value of a required key and turns its exception into the
  // argument error for that key.
  template <typename Decoder>
  auto decode(const std::string& key, Decoder&& decoder) const -> decltype(decoder(std::declval<const Json&>())) {
    const Json& value = required(key);
    try {
      return decoder(value);
    } catch (const std::exception& error) {
      throw fail(key, error.what());
    }
  }

  ArgumentError fail(const std::string& key, const std::string& reason) const {
    return ArgumentError(key, command_, reason);
  }

 private:
  std::uint64_t id_value(const std::string& key, const Json& value) const;

  const std::string& command_;
  const Json& args_;
};

}  // namespace tarnwick::app
