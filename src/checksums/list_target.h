#pragma once
// What a new checksum list leaves out once the save dialog has named its file: that file itself
// (a list never lists itself), and, when the file is there already and is being replaced, the
// signatures beside it (TARGET.gpg, .asc, .sig, .sign, .minisig), which sign the old list.

#include <optional>
#include <string>
#include <vector>

#include "failures/failure.h"
#include "platform/os.h"

namespace tarnwick::checksums {

class ListTarget {
 public:
  // Looks at the target and its signatures once, through `os`, which must outlive this.
  ListTarget(platform::Os& os, const std::string& target);

  // Why the file at `path` stays out of the list (list_being_written, "The list being written",
  // or signature_being_replaced), or nothing. A path names one of those files when it is the
  // same file (device and inode, so a link or another spelling of the path counts), or, where
  // that cannot be told, when both spell the same absolute path once "." and ".." are taken out.
  std::optional<failures::Code> reason_to_leave_out(const std::string& path) const;

 private:
  struct LeftOut {
    std::string normal_path;
    std::optional<platform::FileStatus> status;  // when it exists and tells its identity
    failures::Code reason;
  };

  platform::Os& os_;
  std::vector<LeftOut> left_out_;
  bool any_identity_ = false;
};

}  // namespace tarnwick::checksums
