#pragma once
// A Host that records what the dispatcher does, for tests. Thread-safe like the real one.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/host.h"

namespace tarnwick::app {

struct Answer {
  bool ok;
  Json value;                 // when ok
  std::string error;          // when not: the failure's text
  failures::Failure failure;  // when not: with its code and values, for an engine error
};

class FakeHost final : public Host {
 public:
  void resolve(CallId call, Json result) override { record(call, {true, std::move(result), {}, {}}); }
  void reject(CallId call, failures::Failure failure) override {
    std::string message = failure.message;
    record(call, {false, nullptr, std::move(message), std::move(failure)});
  }

  void send(ChannelId channel, Json message) override {
    std::lock_guard lock(mutex_);
    messages_[channel].push_back(std::move(message));
  }

  std::optional<std::string> choose_save_path(const SaveDialogRequest& request) override {
    std::function<void()> while_open;
    {
      std::lock_guard lock(mutex_);
      dialog_requests_.push_back(request);
      changed_.notify_all();
      while_open = while_dialog_open_;
    }
    if (while_open) while_open();
    std::lock_guard lock(mutex_);
    std::optional<std::string> answer;
    if (!dialog_answers_.empty()) {
      answer = dialog_answers_.front();
      dialog_answers_.pop_front();
    }
    return answer;
  }

  std::optional<std::string> open_with_system(const std::filesystem::path& file) override {
    std::function<void()> while_opening;
    {
      std::lock_guard lock(mutex_);
      while_opening = while_opening_;
    }
    if (while_opening) while_opening();
    std::lock_guard lock(mutex_);
    opened_.push_back(file);
    return open_error_;
  }

  std::optional<std::filesystem::path> resource_directory() override { return resource_directory_; }

  // Waits for the answer of `call`; fails the test after 60 s.
  Answer wait_for(CallId call) {
    std::unique_lock lock(mutex_);
    const bool arrived = changed_.wait_for(lock, std::chrono::seconds(60), [&] { return answers_.count(call) > 0; });
    if (!arrived) {
      ADD_FAILURE() << "call " << call << " was never answered";
      return {false, nullptr, "(no answer)", {}};
    }
    return answers_.at(call);
  }

  // The answer if it has already arrived.
  std::optional<Answer> answered(CallId call) {
    std::lock_guard lock(mutex_);
    const auto found = answers_.find(call);
    return found == answers_.end() ? std::nullopt : std::optional<Answer>(found->second);
  }

  std::vector<Json> messages(ChannelId channel) {
    std::lock_guard lock(mutex_);
    return messages_[channel];
  }

  std::vector<SaveDialogRequest> dialog_requests() {
    std::lock_guard lock(mutex_);
    return dialog_requests_;
  }

  std::vector<std::filesystem::path> opened() {
    std::lock_guard lock(mutex_);
    return opened_;
  }

  // Waits until `count` save dialogs have been asked for; fails the test after 60 s.
  void wait_for_dialogs(std::size_t count) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::seconds(60), [&] { return dialog_requests_.size() >= count; })) {
      ADD_FAILURE() << "only " << dialog_requests_.size() << " of " << count << " dialogs were asked for";
    }
  }

  // Run on the calling thread while a save dialog is open (before its answer), and while the
  // system opens a file: a test can hold either there. Set before the calls that use them.
  void while_dialog_open(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    while_dialog_open_ = std::move(hook);
  }
  void while_opening(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    while_opening_ = std::move(hook);
  }

  // nullopt in the queue stands for a cancelled dialog.
  void queue_dialog_answer(std::optional<std::string> answer) {
    std::lock_guard lock(mutex_);
    dialog_answers_.push_back(std::move(answer));
  }
  void set_open_error(std::optional<std::string> error) { open_error_ = std::move(error); }
  void set_resource_directory(std::optional<std::filesystem::path> directory) {
    resource_directory_ = std::move(directory);
  }

 private:
  void record(CallId call, Answer answer) {
    std::lock_guard lock(mutex_);
    // Every call is answered exactly once.
    EXPECT_EQ(answers_.count(call), 0u) << "call " << call << " answered twice";
    answers_.emplace(call, std::move(answer));
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<CallId, Answer> answers_;
  std::map<ChannelId, std::vector<Json>> messages_;
  std::deque<std::optional<std::string>> dialog_answers_;
  std::vector<SaveDialogRequest> dialog_requests_;
  std::vector<std::filesystem::path> opened_;
  std::optional<std::string> open_error_;
  std::optional<std::filesystem::path> resource_directory_;
  std::function<void()> while_dialog_open_;
  std::function<void()> while_opening_;
};

}  // namespace tarnwick::app
