#pragma once
// The real system, holding the read of a chosen file that would go past its first piece until
// the test says it may go on (a progress report named the file half read), for 30 s at most: a
// test that must see a file reported while it is being read need not hope the machine is slow
// or fast enough. Safe for the threads of a verification.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "support/forwarding_os.h"

namespace tarnwick::testing {

class HeldMidwayOs final : public ForwardingOs {
 public:
  // `piece`: the bytes a file job reads before it first reports (the sequential path's buffer);
  // `may_go_on(path)`: asked again and again, without the lock, while a read of `path` is held.
  HeldMidwayOs(std::set<std::string> paths, std::uint64_t piece, std::function<bool(const std::string&)> may_go_on)
      : paths_(std::move(paths)), piece_(piece), may_go_on_(std::move(may_go_on)) {}

  SystemError open_read_sequential(const std::string& path, int& fd) override {
    const SystemError error = real().open_read_sequential(path, fd);
    if (error == 0 && paths_.count(path) != 0) {
      std::lock_guard lock(mutex_);
      reads_[fd] = {path, 0, false};
    }
    return error;
  }

  SystemError read(int fd, void* buffer, std::size_t length, std::size_t& got) override {
    std::string held;
    {
      std::lock_guard lock(mutex_);
      const auto found = reads_.find(fd);
      if (found != reads_.end() && !found->second.released && found->second.bytes >= piece_) {
        found->second.released = true;
        held = found->second.path;
      }
    }
    if (!held.empty()) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!may_go_on_(held)) {
        if (std::chrono::steady_clock::now() > deadline) {
          std::lock_guard lock(mutex_);
          never_released_.insert(held);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    const SystemError error = real().read(fd, buffer, length, got);
    if (error == 0) {
      std::lock_guard lock(mutex_);
      const auto found = reads_.find(fd);
      if (found != reads_.end()) found->second.bytes += got;
    }
    return error;
  }

  SystemError close(int fd) override {
    {
      std::lock_guard lock(mutex_);
      reads_.erase(fd);
    }
    return real().close(fd);
  }

  // The files whose read was held to the deadline: the test's condition never came.
  std::set<std::string> never_released() {
    std::lock_guard lock(mutex_);
    return never_released_;
  }

 private:
  struct Read {
    std::string path;
    std::uint64_t bytes = 0;
    bool released = false;
  };

  const std::set<std::string> paths_;
  const std::uint64_t piece_;
  const std::function<bool(const std::string&)> may_go_on_;
  std::mutex mutex_;
  std::map<int, Read> reads_;
  std::set<std::string> never_released_;
};

}  // namespace tarnwick::testing
