#pragma once
// The verdict lines of a verification as `sha256sum -c` prints them on standard output:
// "NAME: OK", "NAME: FAILED", "NAME: FAILED open or read". Shared by tarnwick-cli -c and the
// text form of the verification report, so that both read the same to a script.

#include <string>
#include <string_view>

#include "checksums/list_verifier.h"

namespace tarnwick::checksums {

// A name as `sha256sum -c` shows it: escaped as in a list (name_escaping.h) after a leading "\"
// when it holds a line feed, which would split its line; a backslash or carriage return alone
// stays as it is.
std::string checked_name(std::string_view name);

// The line for one entry, with its "\n". `matched` is the label of the algorithm that matched,
// shown after an OK as "NAME: OK (BLAKE3)" when not empty; a missing file reads as one that
// could not be read.
std::string verdict_line(std::string_view name, EntryStatus status, std::string_view matched = {});

}  // namespace tarnwick::checksums
