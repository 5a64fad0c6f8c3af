#pragma once
// The command line of tarnwick-cli.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hasher/hash_options.h"

namespace tarnwick::cli {

enum class InputKind { file, standard_input, text };

struct CliOptions {
  hasher::HashOptions algorithms;
  std::string format = "txt";  // an export format code
  bool uppercase = false;
  std::optional<std::string> compare;
  InputKind input_kind = InputKind::file;
  std::string input;  // the path or the text
  bool show_help = false;
  bool show_version = false;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The twelve algorithms the app enables on a fresh installation.
hasher::HashOptions default_algorithms();

// Throws UsageError with a message that says what is wrong.
CliOptions parse_cli_options(const std::vector<std::string>& arguments);

std::string usage_text();

}  // namespace tarnwick::cli
