/*
 * Answers verify, list_keys and import_keys with one and the same Problem, of kind unavailable and
 * code signatures_not_built, without looking at the arguments. Callers thus handle this build
 * through the variant's Problem alternative, as they do other problems.
 */
#include "signatures/openpgp_engine.h"

// The Windows build: Debian has no GPGME for mingw-w64.

namespace tarnwick::signatures::engine {
namespace {

Problem unavailable() {
  return Problem{ProblemKind::unavailable,
                 failures::failure(failures::Code::signatures_not_built, {{"scheme", "OpenPGP"}})};
}

}  // namespace

std::variant<std::vector<SignatureReport>, Problem> verify(std::string_view, const SignedData&, const std::string*,
                                                           const OpenPgpSetup&) {
  return unavailable();
}

std::variant<std::vector<KeyDescription>, Problem> list_keys(std::string_view, const OpenPgpSetup&) {
  return unavailable();
}

std::variant<ImportSummary, Problem> import_keys(std::string_view, const OpenPgpSetup&) { return unavailable(); }

}  // namespace tarnwick::signatures::engine
