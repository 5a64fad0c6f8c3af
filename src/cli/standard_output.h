#pragma once
// Standard output for the results, through a buffer of its own that writes with the system seam
// and keeps the first failed write: results lost on a full disk or a closed pipe are reported
// ("tarnwick-cli: write error: No space left on device", as coreutils' tools write it) and fail
// the run. stdio's buffer, under std::cout, forgets why a write failed by the time it is closed.

#include <cstddef>
#include <streambuf>
#include <vector>

#include "platform/os.h"

namespace tarnwick::cli {

class ResultsOutput final : public std::streambuf {
 public:
  // Writes to `fd` through `os`: line by line when it is a terminal, as stdio does, else in
  // large blocks.
  ResultsOutput(platform::Os& os, int fd);
  ResultsOutput(const ResultsOutput&) = delete;
  ResultsOutput& operator=(const ResultsOutput&) = delete;

  // The first error of a write (0 while none): after it nothing more is written, as nothing more
  // would reach the reader.
  platform::SystemError error() const noexcept { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override;

 private:
  // Writes the buffer out; false once a write has failed.
  bool drain();

  platform::Os& os_;
  int fd_;
  bool line_buffered_;
  std::vector<char> buffer_;
  platform::SystemError error_;
};

// std::cout writes through a ResultsOutput on standard output while this lives.
class StandardOutput {
 public:
  explicit StandardOutput(platform::Os& os);
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;
  ~StandardOutput();

  // Flushes what is left and returns the exit status: `status`, or after "tarnwick-cli: write
  // error: ..." on standard error 1 where it was 0 (coreutils' status for it).
  int finish(int status);

 private:
  ResultsOutput output_;
  std::streambuf* previous_;
};

}  // namespace tarnwick::cli
