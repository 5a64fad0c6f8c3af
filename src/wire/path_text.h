#pragma once
// Paths as they travel between the page and the core. File paths are bytes and need not be
// UTF-8, but the page's strings are Unicode: a path that is valid UTF-8 travels as itself, any
// other as U+0000 followed by the base64 (RFC 4648) of its bytes. No real path holds U+0000, so
// the two forms cannot be confused. A path is no record of the engine: these functions sit in the
// protocol's own namespace.

#include <optional>
#include <string>
#include <string_view>

#include "failures/failure.h"

namespace tarnwick::wire {

std::string path_to_text(std::string_view path);

// The path a text stands for; nothing when it starts with U+0000 but the rest is not base64.
std::optional<std::string> path_from_text(std::string_view text);

// The path for showing: the bytes read as UTF-8, each ill-formed sequence as U+FFFD.
std::string display_name(std::string_view path);

// The failure for showing, its text and every value as display_name gives them: an error may
// name a file, whose name need not be UTF-8.
failures::Failure for_display(failures::Failure failure);

}  // namespace tarnwick::wire
