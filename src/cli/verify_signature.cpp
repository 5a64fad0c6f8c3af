/*
 * Checks the signature of the first input and tells the outcome on standard error and in the exit
 * status. check_file_signature gives a problem, nothing found or a finished check, and the first
 * two end the run early with exit_failed. For a finished check the verdict is printed and alone
 * decides the status.
 */
#include "cli/verify_signature.h"

#include <iostream>
#include <optional>
#include <string>

#include "cli/exit_status.h"
#include "cli/shell_quoting.h"
#include "cli/signature_verdicts.h"
#include "signatures/file_signature.h"

namespace tarnwick::cli {

int run_verify_signature(const CliOptions& options) {
  namespace sig = signatures;
  const std::string& path = options.inputs.front();
  const SignatureOptions& asked = options.signature;
  const std::string said = "tarnwick-cli: " + quoted_name(path) + ": ";
  auto checked = sig::check_file_signature(
      {path, asked.signature, asked.key, asked.pins, sig::OpenPgpSetup{platform::system_os(), "", "", ""}});
  if (const auto* problem = std::get_if<sig::Problem>(&checked)) {
    std::cerr << said << printable_text(problem->failure.message) << "\n";
    return exit_failed;
  }
  const std::optional<sig::FileSignatureCheck>& found = std::get<std::optional<sig::FileSignatureCheck>>(checked);
  if (!found) {
    std::cerr << said << "no signature: the file carries none and none lies beside it; give one with --signature\n";
    return exit_failed;
  }
  // A detached signature is a file of its own, so its path is named after that of the checked
  // file.
  const bool detached = found->check.form == sig::Form::detached;
  std::cerr << said << (detached ? quoted_name(found->signature_path) + ": " : std::string())
            << signature_verdict_text(found->check, "file", asked.key.has_value()) << "\n";
  // What a carried signature leaves out is no part of what it vouches for.
  if (found->signed_text && found->signed_text->unsigned_line_count != 0) {
    const std::size_t count = found->signed_text->unsigned_line_count;
    std::cerr << said << "WARNING: " << count << (count == 1 ? " line is" : " lines are")
              << " not covered by the signature\n";
  }
  // Uncovered lines only bring the warning above: a good verdict still returns exit_ok.
  return found->check.verdict == sig::Verdict::good ? exit_ok : exit_failed;
}

}  // namespace tarnwick::cli
