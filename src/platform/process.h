#pragma once
// What a command-line program needs from the system around its own work: its arguments as
// UTF-8, standard streams that carry UTF-8 text, and a way to hear the user interrupt it, to
// stop waiting for input then and to end as the interrupt would have ended it.

#include <functional>
#include <string>
#include <vector>

#include "platform/os.h"

namespace tarnwick::platform {

// The arguments after the program's name. On Linux argv as it is (bytes, UTF-8 by convention);
// on Windows the process's UTF-16 command line converted to UTF-8 (argv is ignored there: it
// holds the arguments in the ANSI code page, which cannot spell every name).
std::vector<std::string> command_line_arguments(int argc, char** argv);

// Readies stdout and stderr for UTF-8 text. Nothing to do on Linux. On Windows the console, if
// any, shows UTF-8 and terminal escapes until the process exits, and the C streams write bytes
// as they are ("\n" stays "\n", as on Linux).
void prepare_standard_streams();

// Calls `handler` on a thread of its own each time the user interrupts the program: SIGINT or
// SIGTERM on Linux, Ctrl+C, Ctrl+Break or closing the console on Windows. The program is not
// ended by those any more. A signal the program was started with ignored (SIGINT in a shell
// script's background job) stays ignored, as coreutils' tools leave it. Call once, before any
// other thread starts.
void call_on_interrupt(std::function<void()> handler);

// The system's files (system_os()) with reads that stop waiting at an interrupt: once the
// handler of call_on_interrupt has run, a read that would wait for input (a terminal, an idle
// pipe, a FIFO whose writer has not come yet) fails with ECANCELED at once, while input that is
// there is still read. On Windows, system_os() itself.
Os& interruptible_os();

// Ends the process as the interrupt heard would have ended it had nothing caught it: on Linux by
// that signal, its default action restored, so that the parent sees the program killed by SIGINT
// or SIGTERM (a shell's $? reads 130 or 143, and a shell script stops at Ctrl-C as it does for
// coreutils' tools); on Windows with exit status 130. Standard output is not flushed here.
[[noreturn]] void end_as_interrupted();

}  // namespace tarnwick::platform
