#pragma once
// What a command-line program needs from the system around its own work: its arguments as
// UTF-8, standard streams that carry UTF-8 text, and a way to hear the user interrupt it.

#include <functional>
#include <string>
#include <vector>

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
// ended by those any more. Call once, before any other thread starts.
void call_on_interrupt(std::function<void()> handler);

}  // namespace tarnwick::platform
