#pragma once
// Why an operation on signatures or keys could not be made.

#include <utility>

#include "failures/failure.h"

namespace tarnwick::signatures {

enum class ProblemKind {
  invalid,      // the input is not what it must be: no signature, no key, damaged, too large
  unavailable,  // the check cannot be made here: gpg is not installed, a build without it
  failed,       // a file could not be read, gpg failed
};

struct Problem {
  ProblemKind kind = ProblemKind::failed;
  // A sentence for the user, with its code when it is one of the engine's errors ("This file holds
  // a secret key: ...", secret_key_file); the failures of gpg's machinery have none.
  failures::Failure failure;
};

inline Problem invalid_input(failures::Failure failure) { return Problem{ProblemKind::invalid, std::move(failure)}; }
inline Problem failure(failures::Failure failure) { return Problem{ProblemKind::failed, std::move(failure)}; }

}  // namespace tarnwick::signatures
