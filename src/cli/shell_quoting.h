#pragma once
// Names and arguments in the messages on standard error, quoted as coreutils' tools quote them
// there (the shell-escape style of their quotearg): text that a shell would read otherwise goes
// inside '...', and a control character, or a byte that is not UTF-8, is spelt out as $'\033',
// so that a name cannot move the cursor, clear the screen or rewrite what is above it:
//
//   gone<ESC>[1A  ->  'gone'$'\033''[1A'      with space  ->  'with space'
//   a:b           ->  'a:b'                   it's        ->  "it's"
//
// The verdict lines on standard output keep sha256sum's own escaping (check_output.h), which
// scripts read. Characters beyond ASCII that are printed as they are: every valid UTF-8 one but
// the C1 controls and the line and paragraph separators (U+2028, U+2029).

#include <string>
#include <string_view>

namespace tarnwick::cli {

// Quoted only when it has to be, as coreutils quotes file names: "ubuntu.iso" stays as it is.
std::string quoted_name(std::string_view name);

// Always quoted, for a value put between quotes in a message ("unknown algorithm 'sha999'").
std::string quoted_always(std::string_view text);

// A sentence that may carry outside text (a signature's problem, in words that quote the file),
// unquoted, with each character a terminal would obey spelt out as its C escape ("\033").
std::string printable_text(std::string_view text);

}  // namespace tarnwick::cli
