#include "cli/cli_options.h"

#include <sstream>

namespace tarnwick::cli {
namespace {

using hasher::Algorithm;

std::string known_keys() {
  std::string keys;
  for (const hasher::AlgorithmInfo& row : hasher::catalogue) keys += (keys.empty() ? "" : ", ") + std::string(row.key);
  return keys;
}

hasher::HashOptions parse_algorithms(const std::string& list) {
  if (list == "all") return hasher::HashOptions::all();
  hasher::HashOptions options;
  std::stringstream items(list);
  std::string key;
  while (std::getline(items, key, ',')) {
    if (key.empty()) continue;
    const auto algorithm = hasher::algorithm_from_key(key);
    if (!algorithm) throw UsageError("unknown algorithm '" + key + "' (known: " + known_keys() + ", or all)");
    options.set(*algorithm);
  }
  if (options.enabled.none()) throw UsageError("-a needs at least one algorithm key, or all");
  return options;
}

}  // namespace

hasher::HashOptions default_algorithms() {
  hasher::HashOptions options = hasher::HashOptions::all();
  for (Algorithm off : {Algorithm::sha3_256, Algorithm::sha3_512, Algorithm::crc1, Algorithm::crc8, Algorithm::crc16,
                        Algorithm::crc24, Algorithm::xxh3_64}) {
    options.set(off, false);
  }
  return options;
}

CliOptions parse_cli_options(const std::vector<std::string>& arguments) {
  CliOptions options;
  options.algorithms = default_algorithms();
  bool have_input = false;
  const auto set_input = [&](InputKind kind, const std::string& value) {
    if (have_input) throw UsageError("give one input: a FILE, - or --text TEXT");
    options.input_kind = kind;
    options.input = value;
    have_input = true;
  };

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw UsageError(argument + " needs a value");
      return arguments[++i];
    };
    if (argument == "-h" || argument == "--help") {
      options.show_help = true;
    } else if (argument == "--version") {
      options.show_version = true;
    } else if (argument == "-a" || argument == "--algorithms") {
      options.algorithms = parse_algorithms(value());
    } else if (argument == "-f" || argument == "--format") {
      options.format = value();
    } else if (argument == "--uppercase") {
      options.uppercase = true;
    } else if (argument == "--compare") {
      options.compare = value();
    } else if (argument == "--text") {
      set_input(InputKind::text, value());
    } else if (argument == "-") {
      set_input(InputKind::standard_input, "");
    } else if (argument == "--") {
      if (i + 1 != arguments.size() - 1) throw UsageError("-- must be followed by exactly one FILE");
      set_input(InputKind::file, arguments[++i]);
    } else if (!argument.empty() && argument[0] == '-') {
      throw UsageError("unknown option " + argument);
    } else {
      set_input(InputKind::file, argument);
    }
  }
  if (!have_input && !options.show_help && !options.show_version) {
    throw UsageError("nothing to hash: give a FILE, - for standard input, or --text TEXT");
  }
  return options;
}

std::string usage_text() {
  return "Usage: tarnwick-cli [-a KEYS|all] [-f txt|json|csv|html] [--uppercase] [--compare HASH]\n"
         "                    (FILE | - | --text TEXT)\n"
         "\n"
         "Computes hashes and checksums of a file, of standard input or of a text.\n"
         "\n"
         "  -a, --algorithms KEYS  comma-separated algorithm keys, or all; default: the twelve\n"
         "                         the app enables at first (all but sha3256, sha3512, crc1,\n"
         "                         crc8, crc16, crc24 and xxh364)\n"
         "  -f, --format FORMAT    output as txt (default), json, csv or html\n"
         "      --uppercase        write hashes in upper case\n"
         "      --compare HASH     exit with 1 unless a result equals HASH (0x, spaces, colons\n"
         "                         and letter case are ignored)\n"
         "      --text TEXT        hash the UTF-8 bytes of TEXT\n"
         "  -                      hash standard input\n"
         "  -h, --help             show this help\n"
         "      --version          show the version\n"
         "\n"
         "Algorithm keys: " + known_keys() + "\n"
         "\n"
         "Exit status: 0 done (and matched, with --compare), 1 no result matched, 2 error.\n";
}

}  // namespace tarnwick::cli
