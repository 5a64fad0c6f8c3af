// The command line of tarnwick-cli: the input is its argument vector, arguments separated by NUL
// bytes (which no real argument can hold).
//
// parse_cli_options either throws UsageError with a message, or returns options that keep the
// rules the help text states:
// - help and version need nothing else; otherwise there is at least one input;
// - --text gives exactly one input, and never beside FILEs;
// - -c reads lists from files, without -r, --compare, -f or --tag, and only -c takes --quiet,
//   --status, --ignore-missing, --strict and -w;
// - -f sums and --tag write one algorithm (one -a key, or SHA-256), and take no --compare;
// - the export formats hash one input, without -r;
// - -a gives at least one algorithm; without it the twelve default ones are on;
// - every argument after "--" is an input, in order;
// and parsing the same arguments again gives the same options.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_options.h"
#include "fuzz_check.h"

namespace {

using tarnwick::cli::CliOptions;
using tarnwick::cli::InputKind;
using tarnwick::cli::Mode;

bool same(const CliOptions& a, const CliOptions& b) {
  return a.mode == b.mode && a.algorithms.enabled == b.algorithms.enabled && a.algorithms_given == b.algorithms_given &&
         a.format == b.format && a.tag == b.tag && a.uppercase == b.uppercase && a.compare == b.compare &&
         a.input_kind == b.input_kind && a.inputs == b.inputs && a.recursive == b.recursive &&
         a.check.quiet == b.check.quiet && a.check.status == b.check.status &&
         a.check.ignore_missing == b.check.ignore_missing && a.check.strict == b.check.strict &&
         a.check.warn == b.check.warn && a.show_help == b.show_help && a.show_version == b.show_version;
}

std::string quoted(const std::vector<std::string>& arguments) {
  std::string out;
  for (const std::string& argument : arguments) out += "'" + argument + "' ";
  return out;
}

void check_rules(const CliOptions& options, const std::vector<std::string>& arguments) {
  const std::string where = " for " + quoted(arguments);
  FUZZ_CHECK(!options.algorithms_given || options.algorithms.enabled.any(), "-a gave no algorithm" + where);
  if (!options.algorithms_given) {
    FUZZ_CHECK(options.algorithms.enabled == tarnwick::cli::default_algorithms().enabled,
               "without -a the default algorithms are not on" + where);
  }
  if (options.show_help || options.show_version) return;

  FUZZ_CHECK(!options.inputs.empty(), "nothing to hash or check" + where);
  if (options.input_kind == InputKind::text) FUZZ_CHECK(options.inputs.size() == 1, "several texts" + where);

  const bool check_flags = options.check.quiet || options.check.status || options.check.ignore_missing ||
                           options.check.strict || options.check.warn;
  if (options.mode == Mode::check) {
    FUZZ_CHECK(options.input_kind == InputKind::files, "-c with --text" + where);
    FUZZ_CHECK(!options.recursive && !options.compare && !options.list_lines() && options.format == "txt",
               "-c with -r, --compare, -f or --tag" + where);
    return;
  }
  FUZZ_CHECK(!check_flags, "a check option without -c" + where);
  if (options.list_lines()) {
    FUZZ_CHECK(!options.compare, "--compare with -f sums or --tag" + where);
    if (options.algorithms_given) {
      FUZZ_CHECK(options.algorithms.enabled.count() == 1, "-f sums or --tag with several algorithms" + where);
      FUZZ_CHECK(options.algorithms.is_enabled(tarnwick::cli::list_algorithm(options)),
                 "the list algorithm is not the one -a gave" + where);
    } else {
      FUZZ_CHECK(tarnwick::cli::list_algorithm(options) == tarnwick::hasher::Algorithm::sha256,
                 "the list algorithm without -a is not SHA-256" + where);
    }
    return;
  }
  FUZZ_CHECK(options.inputs.size() == 1 && !options.recursive, "an export format with several inputs or -r" + where);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  if (!input.empty()) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = input.find('\0', start);
      arguments.emplace_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }

  CliOptions options;
  try {
    options = tarnwick::cli::parse_cli_options(arguments);
  } catch (const tarnwick::cli::UsageError& error) {
    FUZZ_CHECK(error.what()[0] != '\0', "a usage error without a message for " + quoted(arguments));
    return 0;
  }
  check_rules(options, arguments);

  // Everything after the first "--" (that is not an option's value) is an input, in order. Only
  // checked when no option takes a value, so that "--" cannot be one.
  bool values = false;
  for (const std::string& argument : arguments) {
    values = values || argument == "-a" || argument == "--algorithms" || argument == "-f" || argument == "--format" ||
             argument == "--compare" || argument == "--text" || argument == "--verify-signature" ||
             argument == "--signature" || argument == "--key" || argument == "--fingerprint";
  }
  if (!values && options.input_kind == InputKind::files) {
    std::vector<std::string> expected;
    bool only_inputs = false;
    for (const std::string& argument : arguments) {
      if (only_inputs || argument == "-" || argument.empty() || argument[0] != '-') {
        expected.push_back(argument);
      } else if (argument == "--") {
        only_inputs = true;
      }
    }
    FUZZ_CHECK(options.inputs == expected, "the inputs are not the arguments that are no options: " + quoted(arguments));
  }

  CliOptions again;
  try {
    again = tarnwick::cli::parse_cli_options(arguments);
  } catch (const tarnwick::cli::UsageError& error) {
    FUZZ_CHECK(false, std::string("the same arguments were refused the second time: ") + error.what());
  }
  FUZZ_CHECK(same(options, again), "the same arguments gave other options: " + quoted(arguments));
  return 0;
}
