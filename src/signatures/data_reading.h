#pragma once
// The bytes a check needs, read through the platform seam: the data a detached signature covers,
// and the small files signatures and keys come in.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "failures/failure.h"
#include "platform/os.h"

namespace tarnwick::signatures {

// The data a detached signature covers: bytes the caller holds (a list it read once, which it
// hands to the list parser next), or a file read as the check goes (an image of gigabytes,
// never held whole). Files must be regular files.
struct SignedFile {
  platform::Os& os;
  std::string path;
};
using SignedData = std::variant<std::string_view, SignedFile>;

// Reads the data in pieces as a reader asks for them (GPGME's data callbacks pull).
class DataPuller {
 public:
  explicit DataPuller(const SignedData& data) : data_(data) {}
  DataPuller(const DataPuller&) = delete;
  DataPuller& operator=(const DataPuller&) = delete;

  // Fills up to `size` bytes of `buffer`: how many, 0 at the end, -1 after a failure that error()
  // gives.
  std::ptrdiff_t pull(void* buffer, std::size_t size);
  const std::optional<failures::Failure>& error() const { return error_; }

 private:
  const SignedData& data_;
  std::size_t consumed_ = 0;  // of bytes held
  std::optional<platform::FileHandle> file_;  // once opened
  bool ended_ = false;
  std::optional<failures::Failure> error_;
};

// Hands the data to `take` piece by piece, in order. The error when the file cannot be read
// ("Failed to read file: Input/output error", file_read_failed); the pieces handed before it then
// do not count.
std::optional<failures::Failure> read_pieces(const SignedData& data,
                                             const std::function<void(std::string_view)>& take);

// The whole data at once, for the signatures that are checked over the whole message (signify,
// minisign's legacy form): bytes held are used as they are, a file of at most `max_bytes` is
// read into `storage`. The error otherwise (signed_data_too_large for a larger one).
std::variant<std::string_view, failures::Failure> whole_data(const SignedData& data, std::uint64_t max_bytes,
                                                             std::string& storage);

inline constexpr std::uint64_t max_signature_file_bytes = std::uint64_t{1} << 20;
inline constexpr std::uint64_t max_key_file_bytes = std::uint64_t{16} << 20;
// The largest message checked whole: the largest list.
inline constexpr std::uint64_t max_whole_message_bytes = std::uint64_t{64} << 20;

struct SmallFile {
  std::string bytes;
};
// "Failed to open file: ..." (file_open_failed), "Signature file is larger than 1 MiB"...
struct SmallFileError : failures::Failure {};

// A regular file of at most `max_bytes`; a larger one is the error `too_large`
// (signature_file_too_large, key_file_too_large, file_too_large), with its bound as "mebibytes".
std::variant<SmallFile, SmallFileError> read_small_file(platform::Os& os, const std::string& path,
                                                        std::uint64_t max_bytes, failures::Code too_large);

}  // namespace tarnwick::signatures
