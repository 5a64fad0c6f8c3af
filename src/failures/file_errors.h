#pragma once
// The errors of opening, examining and reading a file, made here for every reader alike: the file
// job, the list reader, the folder walk and the signatures' reader. Each is an error of the table
// (failure.h) with its code and values: a system error's text is its "reason", its name (ENOENT)
// its "errno".

#include <exception>
#include <optional>

#include "failures/failure.h"
#include "platform/os.h"
#include "platform/system_error.h"

namespace tarnwick::failures {

// "Failed to open file: {reason}" (file_open_failed).
Failure file_open_failed(platform::SystemError error);

// "Failed to read file metadata: {reason}" (file_metadata_failed), of a file opened.
Failure file_metadata_failed(platform::SystemError error);

// "Failed to read file: {reason}" (file_read_failed).
Failure file_read_failed(platform::SystemError error);

// The same for a read that failed on no system error (memory ran out): the exception's description
// as the reason, no "errno".
Failure file_read_failed(const std::exception& error);

// "Selected path is a directory, not a file" (path_is_directory).
Failure path_is_directory();

// "Selected path is not a regular file" (path_not_regular): a pipe, a device, a socket.
Failure path_not_regular();

// What a reader of regular files only says of the file `status` describes: path_is_directory for a
// folder, path_not_regular for any other kind; nothing for a regular file.
std::optional<Failure> not_a_regular_file(const platform::FileStatus& status);

}  // namespace tarnwick::failures
