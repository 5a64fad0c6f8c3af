#include "checksums/list_scope.h"

#include <gtest/gtest.h>

namespace tarnwick::checksums {
namespace {

#ifdef _WIN32
constexpr bool windows = true;
#else
constexpr bool windows = false;
#endif

TEST(ListScope, ANameLeavesTheListsFolderWhenAbsoluteOrClimbingAboveIt) {
  struct Case {
    const char* name;
    bool leaves;
  };
  const Case cases[] = {
      // Inside: plain names, sub-folders, "." and ".." that stay below the folder.
      {"a.iso", false},
      {"sub/a.iso", false},
      {"./x", false},
      {".", false},
      {"a/../b", false},
      {"a/b/../../c", false},
      {"a/..", false},  // the folder itself
      {"a//b", false},
      {"sub/./../x", false},
      {"...", false},  // a name of three dots is a file name like any other
      {"..x", false},
      {"x..", false},
      {".hidden", false},
      // Outside: absolute names, and ".." that climbs above the folder wherever it comes.
      {"/home/u/.ssh/id_ed25519", true},
      {"/", true},
      {"//server/share", true},
      {"..", true},
      {"../", true},
      {"../secret.txt", true},
      {"./../x", true},
      {"a/../../b", true},
      {"a/b/../../../c", true},
      {"a/../..", true},
      {"sub/../../list/inside", true},  // out, and back in by the folder's own name: still out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(leaves_list_folder(c.name), c.leaves);
  }
}

// '\' and drives are Windows' path syntax only: elsewhere "..\x" is one name inside the folder.
TEST(ListScope, BackslashesAndDrivesCountOnlyOnWindows) {
  struct Case {
    const char* name;
    bool leaves_on_windows;
  };
  const Case cases[] = {
      {"..\\secret.txt", true},
      {"sub\\..\\..\\x", true},
      {"\\Users\\u\\secret", true},
      {"\\\\server\\share\\x", true},
      {"C:\\Users\\u\\secret", true},
      {"C:/Users/u/secret", true},
      {"sub\\..\\x", false},
      {".\\x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(leaves_list_folder(c.name), windows && c.leaves_on_windows);
  }
}

}  // namespace
}  // namespace tarnwick::checksums
