// tarnwick-cli: the hash engine on the command line.
//
// stdout carries the results (an export format, checksum-list lines, or the verdicts of -c), and
// a failure to write them fails the run; progress (on a terminal), comparisons, warnings and
// errors go to stderr. Exit statuses are in exit_status.h.

#include <iostream>
#include <variant>

#include "cli/check_lists.h"
#include "cli/cli_options.h"
#include "cli/exit_status.h"
#include "cli/list_output.h"
#include "cli/single_hash.h"
#include "cli/standard_output.h"
#include "cli/verify_signature.h"
#include "platform/process.h"

#ifndef TARNWICK_VERSION
#error "TARNWICK_VERSION must be defined by the build"
#endif

namespace tarnwick::cli {
namespace {

int main_with(const std::vector<std::string>& arguments) {
  CliOptions options;
  try {
    options = parse_cli_options(arguments);
  } catch (const UsageError& error) {
    std::cerr << "tarnwick-cli: " << error.what() << "\nTry 'tarnwick-cli --help'.\n";
    return exit_error;
  }
  if (options.show_help) {
    std::cout << usage_text();
    return exit_ok;
  }
  if (options.show_version) {
    std::cout << "tarnwick-cli " << TARNWICK_VERSION << "\n";
    return exit_ok;
  }

  // gpg runs to its end: a check is not cancelled, and an interrupt ends it by the signal.
  if (options.mode == Mode::verify_signature) return run_verify_signature(options);

  static hasher::CancelRegistry registry;  // outlives the thread that hears interrupts
  // The one calculation is admitted before the interrupts are heard: a cancel that came before
  // it would find nothing to stop, and be lost. A fresh registry admits the id 1.
  const hasher::CancelTokenPtr token = std::get<hasher::CancelTokenPtr>(registry.register_calculation(1));
  // Ctrl-C (or SIGTERM) cancels the calculation through its registry, from a thread of its own
  // (the registry takes a lock). Set up before any worker starts; before it, the signal ends the
  // program by its default action.
  platform::call_on_interrupt([] { registry.request_cancel(std::nullopt); });
  if (options.mode == Mode::check) return run_check(options, *token);
  if (options.list_lines()) return run_list_output(options, *token);
  return run_single_hash(options, *token);
}

}  // namespace
}  // namespace tarnwick::cli

int main(int argc, char** argv) {
  // What the parts do not answer themselves (memory running out, a thread that cannot start)
  // still ends with a message and the error status, not an abort.
  try {
    tarnwick::platform::prepare_standard_streams();
    tarnwick::cli::StandardOutput output(tarnwick::platform::system_os());
    // What was written before an interrupt still reaches its reader.
    const int status = output.finish(tarnwick::cli::main_with(tarnwick::platform::command_line_arguments(argc, argv)));
    if (status == tarnwick::cli::exit_interrupted) tarnwick::platform::end_as_interrupted();
    return status;
  } catch (const std::exception& error) {
    std::cerr << "tarnwick-cli: " << error.what() << "\n";
    return tarnwick::cli::exit_error;
  }
}
