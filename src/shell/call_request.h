#pragma once
// Reads the JSON text of a call, {"command": name, "args": value}, into its parts. No toolkit
// types: tested on its own.
//
// The text is read with the JSON library's event parser and a value builder of our own rather
// than its ready-made one, for three reasons:
// - Depth. Copying, printing and comparing a JSON value recurse once per level of nesting, so a
//   call nested a hundred thousand arrays deep overflowed the stack of whatever touched it. A
//   call is refused as soon as its text opens more than max_call_depth arrays and objects.
// - Time. Json keeps the members of an object in a vector, in the order they came, and the
//   library's insert looks through all members before it adds one (to replace a duplicate), so
//   an object of n members costs n²/2 string comparisons: 40,000 members held the main thread
//   for 3.5 s. The builder finds duplicates with a hash index instead and appends.
// - Duplicates. The library keeps the last of two members with the same name, silently; a call
//   with one is refused instead, and the answer names the argument that holds it.
//
// Thread-safety: none needed; no shared state.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/argument_fault.h"
#include "wire/json.h"

namespace tarnwick::shell {

// Levels of arrays and objects, the call's own object included. A real call has five at most
// ({"args": {"report": {"entries": [{"name": ...}]}}}); recursion over 128 levels takes a few
// pages of stack.
inline constexpr std::size_t max_call_depth = 128;

struct CallRequest {
  std::string command;
  Json args;  // the "args" member as sent (any JSON value); an empty object when absent
  // A member named twice inside one argument: the call must be answered with this argument's
  // error rather than run.
  std::optional<app::ArgumentFault> fault;
};

// The call, or the complete text of its refusal ("malformed call: ...").
std::variant<CallRequest, std::string> read_call(std::string_view text);

}  // namespace tarnwick::shell
