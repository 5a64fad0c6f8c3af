#pragma once
// A fresh directory for one test's files, removed with everything in it afterwards.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::testing {

// The whole of a file, "" when it cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes `content` the whole of the file.
inline void write_file(const std::filesystem::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

class ScratchDir {
 public:
  ScratchDir() {
#ifdef _WIN32
    // No mkdtemp: a random name, created only when nobody has it yet.
    std::random_device random;
    // path_ stays empty until a folder has been created, so it both ends the loop and tells
    // whether all 100 attempts failed.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::filesystem::path candidate =
          std::filesystem::temp_directory_path() / ("tarnwick-test-" + std::to_string(random()));
      // create_directory returns false for a folder that already exists, so one made by somebody
      // else is not taken over.
      if (std::filesystem::create_directory(candidate)) path_ = candidate;
    }
    if (path_.empty()) throw std::runtime_error("no free name for a scratch folder");
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable buffer, and
    // pattern then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
#endif
  }
  ~ScratchDir() {
    std::error_code ignored;
#ifdef _WIN32
    // Windows deletes no read-only file.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
    }
#endif
    // With an error_code, a failed removal does not throw, which in a destructor would end the
    // test program.
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the folder while the other object still uses it.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // `name` is UTF-8 (bytes on Linux); so is the path returned.
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
#ifdef _WIN32
    // A path built from a plain string would be read in the Windows code page, so the name goes
    // through u8string.
    const std::filesystem::path file = path_ / std::filesystem::path(std::u8string(name.begin(), name.end()));
    const std::u8string utf8 = file.u8string();
    const std::string path(utf8.begin(), utf8.end());
#else
    const std::filesystem::path file = path_ / name;
    const std::string path = file.string();
#endif
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace tarnwick::testing
