#pragma once
// A fault in one argument that was found while the call was read, before any decoding: a member
// named twice, say, which a decoded value can no longer show. The dispatcher answers it as that
// argument's error, once it knows the command.

#include <string>

namespace tarnwick::app {

struct ArgumentFault {
  std::string key;     // the argument that holds the fault
  std::string reason;  // e.g. "element 0: duplicate field `type`"
};

}  // namespace tarnwick::app
