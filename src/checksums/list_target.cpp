/*
 * Decides which files must stay out of a list because writing it will replace them. The
 * constructor notes the target and, if it exists, its signature files; each path asked about is
 * then compared by normalised name first and by file identity second.
 */
#include "checksums/list_target.h"

#include "checksums/file_identity.h"
#include "checksums/signature_files.h"

namespace tarnwick::checksums {

ListTarget::ListTarget(platform::Os& os, const std::string& target) : os_(os) {
  const auto add = [&](const std::string& path, failures::Code reason) -> bool {
    platform::FileStatus status;
    const bool exists = os_.stat_path(path, status) == 0;
    const bool identified = exists && has_identity(status);
    // A file that is absent or has no identity is still noted, and can then match by name only.
    left_out_.push_back({normal_path(path), identified ? std::optional(status) : std::nullopt, reason});
    any_identity_ = any_identity_ || identified;
    return exists;
  };
  const bool replacing = add(target, failures::Code::list_being_written);
  if (!replacing) return;
  for (const std::string_view extension : signature_extensions) {
    add(target + std::string(extension), failures::Code::signature_being_replaced);
  }
}

std::optional<failures::Code> ListTarget::reason_to_leave_out(const std::string& path) const {
  const std::string normal = normal_path(path);
  for (const LeftOut& file : left_out_) {
    if (file.normal_path == normal) return file.reason;
  }
  // Without a noted identity the second pass could match nothing, so the file is not looked up.
  if (!any_identity_) return std::nullopt;
  platform::FileStatus status;
  if (os_.stat_path(path, status) != 0) return std::nullopt;
  for (const LeftOut& file : left_out_) {
    if (file.status && same_file(*file.status, status)) return file.reason;
  }
  return std::nullopt;
}

}  // namespace tarnwick::checksums
