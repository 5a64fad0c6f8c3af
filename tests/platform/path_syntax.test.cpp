// How paths are taken apart on this system: the last separator, the last name and the folder.

#include "platform/path_syntax.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tarnwick::platform {
namespace {

struct PathCase {
  std::string_view path;
  std::string_view file_name;
  std::string_view folder;
};

TEST(PathSyntax, APathsLastNameAndItsFolder) {
  // The folder loses its trailing separator except at the root: "/srv/SHA256SUMS.gpg" gives
  // "/srv", but "/a.iso" gives "/", since an empty folder is the answer for a path with no
  // separator at all.
  std::vector<PathCase> cases{
      {"ubuntu.iso", "ubuntu.iso", ""},
      {"./isos/ubuntu.iso", "ubuntu.iso", "./isos"},
      {"/srv/SHA256SUMS.gpg", "SHA256SUMS.gpg", "/srv"},
      {"/a.iso", "a.iso", "/"},
      {"/", "", "/"},
      {"isos/", "", "isos"},
      {"-", "-", ""},
      {"", "", ""},
#ifdef _WIN32
      {"C:\\isos\\ubuntu.iso", "ubuntu.iso", "C:\\isos"},
      {"C:\\ubuntu.iso", "ubuntu.iso", "C:\\"},
      {"isos\\sub/ubuntu.iso", "ubuntu.iso", "isos\\sub"},
#else
      // A backslash is a letter of a Linux name.
      {"isos\\ubuntu.iso", "isos\\ubuntu.iso", ""},
#endif
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(file_name_of(c.path), c.file_name) << c.path;
    EXPECT_EQ(folder_of(c.path), c.folder) << c.path;
    const std::size_t last = last_separator(c.path);
    // npos has to be ruled out before last is used as an index; without a separator the whole path
    // is the name.
    if (last == std::string_view::npos) {
      EXPECT_EQ(file_name_of(c.path), c.path);
    } else {
      EXPECT_TRUE(is_separator(c.path[last])) << c.path;
      // For "isos/" last is 4, so substr(5) starts at the very end, which is allowed and gives the
      // empty name.
      EXPECT_EQ(c.path.substr(last + 1), c.file_name) << c.path;
    }
  }
}

TEST(PathSyntax, AJoinedNameKeepsTheFoldersSeparator) {
  EXPECT_EQ(separator_after("isos"), '/');
  EXPECT_EQ(separator_after("/srv/isos"), '/');
#ifdef _WIN32
  EXPECT_EQ(separator_after("C:\\isos"), '\\');
  // With mixed separators the last one in the folder decides, not the first.
  EXPECT_EQ(separator_after("C:\\isos/sub"), '/');
#endif
}

}  // namespace
}  // namespace tarnwick::platform
