/*
 * Sets up the folder gpg is pointed at for one operation and takes it down again. make() first
 * finds the user's home if its keyring is wanted, then creates the folder, writes gpg.conf and
 * copies the keyring files. An object owns the folder as soon as it exists, so a later failure
 * removes it on return. The helpers report failure as text, which make() turns into a Problem.
 */
#include "signatures/gpg_home.h"

#include <stdlib.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <vector>

#include "hasher/file_reading.h"

namespace tarnwick::signatures {
namespace {

// gpg puts its sockets in its home when /run/user has no folder for it: a socket address holds
// 108 bytes, so the homes stay short whatever $TMPDIR is.
constexpr std::size_t longest_root = 64;

// What a check needs of the user's home: the keyring in either of its formats and the trust
// database that says which keys the user certified. gpg.conf is left out on purpose.
constexpr std::array<const char*, 3> keyring_files{"pubring.kbx", "pubring.gpg", "trustdb.gpg"};

std::string temporary_root(const OpenPgpSetup& setup) {
  if (!setup.temporary_root.empty()) return setup.temporary_root;
  const char* tmpdir = std::getenv("TMPDIR");
  // With the 20 characters that make() adds, a root of 64 gives a home of 84, which leaves 24 of
  // the 108 bytes for a socket's name. A longer or relative $TMPDIR is passed over for /tmp.
  if (tmpdir != nullptr && tmpdir[0] == '/' && std::string_view(tmpdir).size() <= longest_root) return tmpdir;
  return "/tmp";
}

std::optional<std::string> write_all(platform::Os& os, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t written = 0;
    const platform::SystemError error = os.write(fd, bytes.data(), bytes.size(), written);
    // An interrupted write is tried again with the same bytes; after a short one the loop goes on
    // behind the part that was taken.
    if (error == EINTR) continue;
    if (error != 0) return platform::error_text(error);
    bytes.remove_prefix(written);
  }
  return std::nullopt;
}

std::optional<std::string> write_new_file(platform::Os& os, const std::string& path, std::string_view bytes) {
  int fd = -1;
  if (const platform::SystemError error = os.create_exclusive(path, 0600, fd)) return platform::error_text(error);
  platform::FileHandle file(os, fd);
  if (auto error = write_all(os, fd, bytes)) return error;
  // Closed by hand so that an error of the close reaches the caller, which a destructor could not
  // return.
  if (const platform::SystemError error = file.reset()) return platform::error_text(error);
  return std::nullopt;
}

// Copies a regular file; a file that is not there is no error (a new user has no keyring yet).
std::optional<std::string> copy_if_present(platform::Os& os, const std::string& from, const std::string& to) {
  int in_fd = -1;
  if (const platform::SystemError error = os.open_read_sequential(from, in_fd)) {
    if (error == ENOENT) return std::nullopt;
    return "cannot open " + from + ": " + platform::error_text(error);
  }
  platform::FileHandle in(os, in_fd);
  platform::FileStatus status;
  // The open descriptor is asked, not the path, so the answer is about the very file that is read
  // below.
  if (const platform::SystemError error = os.stat_fd(in_fd, status)) return platform::error_text(error);
  if (!status.is_regular) return from + " is not a regular file";
  int out_fd = -1;
  if (const platform::SystemError error = os.create_exclusive(to, 0600, out_fd)) return platform::error_text(error);
  platform::FileHandle out(os, out_fd);
  std::vector<std::uint8_t> buffer(std::size_t{256} << 10);
  for (;;) {
    const hasher::FillResult result = hasher::fill_buffer(os, in_fd, buffer);
    if (result.error != 0) return "cannot read " + from + ": " + platform::error_text(result.error);
    if (auto error = write_all(os, out_fd, std::string_view(reinterpret_cast<const char*>(buffer.data()), result.filled))) {
      return error;
    }
    // A buffer not filled means the end of the file: 600000 bytes go over as 262144, 262144 and
    // 75712. A file of exactly 262144 bytes takes a second round that writes nothing.
    if (result.filled < buffer.size()) break;
  }
  if (const platform::SystemError error = out.reset()) return platform::error_text(error);
  return std::nullopt;
}

}  // namespace

std::variant<std::string, Problem> user_gnupg_home(const OpenPgpSetup& setup) {
  if (!setup.home.empty()) return setup.home;
  // An empty variable counts as unset. Nothing here looks whether the folder exists.
  const char* gnupghome = std::getenv("GNUPGHOME");
  if (gnupghome != nullptr && gnupghome[0] != '\0') return std::string(gnupghome);
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return failure("The GnuPG keyring cannot be found: neither GNUPGHOME nor HOME is set");
  return std::string(home) + "/.gnupg";
}

std::variant<std::unique_ptr<TemporaryGpgHome>, Problem> TemporaryGpgHome::make(const OpenPgpSetup& setup,
                                                                               bool with_user_keyring) {
  std::string user_home;
  if (with_user_keyring) {
    auto found = user_gnupg_home(setup);
    if (auto* problem = std::get_if<Problem>(&found)) return std::move(*problem);
    user_home = std::get<std::string>(found);
  }
  std::string pattern = temporary_root(setup) + "/tarnwick-gpg-XXXXXX";
  // mkdtemp writes the chosen name over the six X's, so from here on pattern is the folder's real
  // path.
  if (::mkdtemp(pattern.data()) == nullptr) {
    return failure("A folder for gpg cannot be made in " + temporary_root(setup) + ": " + platform::error_text(errno));
  }
  std::unique_ptr<TemporaryGpgHome> home(new TemporaryGpgHome(pattern));
  if (auto error = write_new_file(setup.os, pattern + "/gpg.conf", "no-autostart\n")) {
    return failure("gpg's settings cannot be written in " + pattern + ": " + *error);
  }
  for (const char* name : keyring_files) {
    if (!with_user_keyring) break;
    if (auto error = copy_if_present(setup.os, user_home + "/" + name, pattern + "/" + name)) {
      return failure("The GnuPG keyring cannot be read: " + *error);
    }
  }
  return home;
}

TemporaryGpgHome::~TemporaryGpgHome() {
  // The overload with an error code is used because an exception leaving a destructor would end
  // the program; a folder that cannot be removed is passed over in silence.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace tarnwick::signatures
