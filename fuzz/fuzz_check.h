#pragma once
// The one way a fuzz target reports a broken invariant: a message on stderr and abort(), which
// libFuzzer records as a crash with the input that caused it.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tarnwick::fuzz {

[[noreturn]] inline void fail(const char* file, int line, const char* condition, const std::string& detail) {
  std::fprintf(stderr, "\n%s:%d: invariant broken: %s\n  %s\n", file, line, condition, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace tarnwick::fuzz

// FUZZ_CHECK(condition, detail): `detail` is any expression convertible to std::string, only
// evaluated when the condition is false.
#define FUZZ_CHECK(condition, detail)                                              \
  do {                                                                             \
    if (!(condition)) ::tarnwick::fuzz::fail(__FILE__, __LINE__, #condition, (detail)); \
  } while (false)
