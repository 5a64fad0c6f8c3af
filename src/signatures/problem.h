#pragma once
// Why an operation on signatures or keys could not be made.

#include <string>
#include <utility>

namespace tarnwick::signatures {

enum class ProblemKind {
  invalid,      // the input is not what it must be: no signature, no key, damaged, too large
  unavailable,  // the check cannot be made here: gpg is not installed, a build without it
  failed,       // a file could not be read, gpg failed
};

struct Problem {
  ProblemKind kind = ProblemKind::failed;
  std::string message;  // a sentence for the user
};

inline Problem invalid_input(std::string message) { return Problem{ProblemKind::invalid, std::move(message)}; }
inline Problem failure(std::string message) { return Problem{ProblemKind::failed, std::move(message)}; }

}  // namespace tarnwick::signatures
