#pragma once
// An Os that passes every call to the real one, records the file calls it sees, and makes chosen
// calls fail with a chosen errno, so the export's failure paths run against a real folder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/forwarding_os.h"

namespace tarnwick::exporting::test_support {

enum class Call { create, write, sync, close, rename, remove, stat_path, stat_fd, set_permissions, sync_directory };

// Names the call in GoogleTest's messages.
inline void PrintTo(Call call, std::ostream* out) {
  static constexpr const char* names[] = {"create", "write",   "sync",    "close",           "rename",
                                          "remove", "stat_path", "stat_fd", "set_permissions", "sync_directory"};
  *out << names[static_cast<std::size_t>(call)];
}

class FaultOs final : public testing::ForwardingOs {
 public:
  // The `occurrence`-th call (from 1) of `call` fails with `error` without doing its work, except
  // close, which still closes: on Linux the descriptor is gone even when close reports an error.
  void fail(Call call, int occurrence, int error) { faults_[{call, occurrence}] = error; }
  // The `occurrence`-th write reports success with no byte written.
  void accept_nothing_on_write(int occurrence) { zero_writes_.insert(occurrence); }
  // Caps every write at this many bytes, so that content takes several writes.
  void limit_writes_to(std::size_t bytes) { write_limit_ = bytes; }

  const std::vector<Call>& calls() const { return calls_; }
  // Every path given to create_exclusive, whether or not the creation succeeded.
  const std::vector<std::string>& created_paths() const { return created_; }
  // The permissions asked for with each of those paths.
  const std::vector<std::uint32_t>& created_permissions() const { return created_permissions_; }
  // Every folder given to sync_directory.
  const std::vector<std::string>& synced_directories() const { return synced_directories_; }
  const std::vector<std::string>& removed_paths() const { return removed_; }
  // Descriptors created through this Os and not yet closed.
  const std::set<int>& open_descriptors() const { return open_; }

  SystemError create_exclusive(const std::string& path, std::uint32_t permissions, int& fd) override {
    created_.push_back(path);
    created_permissions_.push_back(permissions);
    if (const int error = begin(Call::create)) return error;
    const SystemError error = real().create_exclusive(path, permissions, fd);
    if (error == 0) open_.insert(fd);
    return error;
  }

  SystemError write(int fd, const void* data, std::size_t length, std::size_t& written) override {
    written = 0;
    if (const int error = begin(Call::write)) return error;
    if (zero_writes_.count(count(Call::write)) != 0) return 0;
    return real().write(fd, data, std::min(length, write_limit_), written);
  }

  SystemError set_permissions(int fd, std::uint32_t permissions) override {
    if (const int error = begin(Call::set_permissions)) return error;
    return real().set_permissions(fd, permissions);
  }

  SystemError sync(int fd) override {
    if (const int error = begin(Call::sync)) return error;
    return real().sync(fd);
  }

  SystemError close(int fd) override {
    const int injected = begin(Call::close);
    open_.erase(fd);
    const SystemError error = real().close(fd);
    return injected != 0 ? injected : error;
  }

  SystemError rename(const std::string& from, const std::string& to) override {
    if (const int error = begin(Call::rename)) return error;
    return real().rename(from, to);
  }

  SystemError sync_directory(const std::string& path) override {
    synced_directories_.push_back(path);
    if (const int error = begin(Call::sync_directory)) return error;
    return real().sync_directory(path);
  }

  SystemError remove(const std::string& path) override {
    removed_.push_back(path);
    if (const int error = begin(Call::remove)) return error;
    return real().remove(path);
  }

  SystemError stat_path(const std::string& path, platform::FileStatus& status) override {
    if (const int error = begin(Call::stat_path)) return error;
    return real().stat_path(path, status);
  }
  SystemError stat_fd(int fd, platform::FileStatus& status) override {
    if (const int error = begin(Call::stat_fd)) return error;
    return real().stat_fd(fd, status);
  }
 private:
  int count(Call call) const { return static_cast<int>(std::count(calls_.begin(), calls_.end(), call)); }

  // Records the call and returns the errno to inject, or 0.
  int begin(Call call) {
    calls_.push_back(call);
    const auto fault = faults_.find({call, count(call)});
    return fault == faults_.end() ? 0 : fault->second;
  }

  std::map<std::pair<Call, int>, int> faults_;
  std::set<int> zero_writes_;
  std::size_t write_limit_ = std::numeric_limits<std::size_t>::max();
  std::vector<Call> calls_;
  std::vector<std::string> created_;
  std::vector<std::uint32_t> created_permissions_;
  std::vector<std::string> synced_directories_;
  std::vector<std::string> removed_;
  std::set<int> open_;
};

}  // namespace tarnwick::exporting::test_support
