#pragma once
// tarnwick-cli -c: verifying checksum lists with coreutils' output, so that scripts written for
// `sha256sum -c` work unchanged: "NAME: OK", "NAME: FAILED", "NAME: FAILED open or read" on
// stdout, the system's text and the WARNING lines on stderr.

#include <cstddef>
#include <string>

#include "checksums/list_verifier.h"
#include "cli/cli_options.h"
#include "hasher/cancel_registry.h"

namespace tarnwick::cli {

// The stdout line for one verified entry (with its "\n"), or "" when the options print none. A
// name holding a line feed is escaped and the line starts with "\", as sha256sum -c does.
// An entry whose algorithm only its length told says which one matched: "NAME: OK (BLAKE3)".
std::string check_result_line(const checksums::ListEntry& entry, const checksums::EntryResult& result,
                              const CheckOptions& options);

// "WARNING: 1 line is improperly formatted", "WARNING: 2 computed checksums did NOT match"...
std::string count_warning(std::size_t count, const char* one, const char* many);

// Every list in turn; the exit status, as sha256sum -c's: 0 all verified, 1 any failure (a file
// failed, was missing or unreadable, --strict and a bad line, or a list that could not be used:
// missing, a folder, no valid line); 2 a failure of the program itself, 130 interrupted.
int run_check(const CliOptions& options, const hasher::CancelToken& token);

}  // namespace tarnwick::cli
