#pragma once
// A bounded, blocking channel between threads, with disconnection in both directions: a channel
// whose every Sender is gone ends for its Receiver once drained, and a channel whose Receiver is
// gone refuses every further send (and wakes senders waiting for room).
//
// The file job uses one per worker group (reader -> worker, capacity 2) and one as the buffer
// pool (workers -> reader, capacity 4), so the number of buffers alive stays bounded and a
// worker that stops early cannot leave the reader blocked.
//
// Thread-safety: handles may be used from different threads; one handle is used by one thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tarnwick::hasher {

namespace channel_detail {

template <class T>
struct State {
  explicit State(std::size_t room) : capacity(room) {}

  std::mutex mutex;
  std::condition_variable has_item_or_no_sender;
  std::condition_variable has_room_or_no_receiver;
  std::deque<T> items;
  const std::size_t capacity;
  std::size_t senders = 1;
  bool receiver_alive = true;
};

}  // namespace channel_detail

template <class T>
class Sender;
template <class T>
class Receiver;

// A new channel with room for `capacity` items and its first sending end.
template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::size_t capacity);

template <class T>
class Sender {
 public:
  // Another sending end of the same channel.
  Sender(const Sender& other) : state_(other.state_) {
    if (state_) {
      std::lock_guard lock(state_->mutex);
      ++state_->senders;
    }
  }
  Sender(Sender&& other) noexcept : state_(std::move(other.state_)) {}
  Sender& operator=(const Sender&) = delete;
  Sender& operator=(Sender&&) = delete;
  ~Sender() { disconnect(); }

  // Gives up this sending end; when it was the last, the receiver sees the end of the channel.
  void disconnect() noexcept {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      if (--state_->senders == 0) state_->has_item_or_no_sender.notify_all();
    }
    state_.reset();
  }

  // Waits while the channel is full. False when the receiver is gone (the item is dropped).
  // Neither send may be called after disconnect().
  bool send(T item) {
    std::unique_lock lock(state_->mutex);
    state_->has_room_or_no_receiver.wait(
        lock, [&] { return !state_->receiver_alive || state_->items.size() < state_->capacity; });
    if (!state_->receiver_alive) return false;
    state_->items.push_back(std::move(item));
    state_->has_item_or_no_sender.notify_one();
    return true;
  }

  // Never waits. False, leaving `item` untouched, when the channel is full or the receiver gone.
  bool try_send(T& item) {
    std::lock_guard lock(state_->mutex);
    if (!state_->receiver_alive || state_->items.size() >= state_->capacity) return false;
    state_->items.push_back(std::move(item));
    state_->has_item_or_no_sender.notify_one();
    return true;
  }

 private:
  friend std::pair<Sender<T>, Receiver<T>> make_channel<T>(std::size_t);
  explicit Sender(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}

  std::shared_ptr<channel_detail::State<T>> state_;
};

enum class ReceiveStatus { received, timed_out, disconnected };

template <class T>
struct Delivery {
  ReceiveStatus status;
  std::optional<T> item;  // set when status is received
};

template <class T>
class Receiver {
 public:
  Receiver(const Receiver&) = delete;
  Receiver(Receiver&& other) noexcept : state_(std::move(other.state_)) {}
  Receiver& operator=(const Receiver&) = delete;
  Receiver& operator=(Receiver&&) = delete;
  // Refuses further sends; items still queued are dropped with the last handle.
  ~Receiver() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->receiver_alive = false;
    state_->has_room_or_no_receiver.notify_all();
  }

  // Waits for the next item; empty once the channel is drained and every sender is gone.
  std::optional<T> receive() {
    std::unique_lock lock(state_->mutex);
    state_->has_item_or_no_sender.wait(lock, [&] { return !state_->items.empty() || state_->senders == 0; });
    return take(lock);
  }

  // Never waits.
  std::optional<T> try_receive() {
    std::unique_lock lock(state_->mutex);
    return take(lock);
  }

  // Waits up to `timeout` for the next item.
  Delivery<T> receive_for(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    state_->has_item_or_no_sender.wait_for(lock, timeout,
                                           [&] { return !state_->items.empty() || state_->senders == 0; });
    if (std::optional<T> item = take(lock)) return {ReceiveStatus::received, std::move(item)};
    return {state_->senders == 0 ? ReceiveStatus::disconnected : ReceiveStatus::timed_out, std::nullopt};
  }

 private:
  friend std::pair<Sender<T>, Receiver<T>> make_channel<T>(std::size_t);
  explicit Receiver(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}

  // Called with the lock held.
  std::optional<T> take(std::unique_lock<std::mutex>&) {
    if (state_->items.empty()) return std::nullopt;
    std::optional<T> item(std::move(state_->items.front()));
    state_->items.pop_front();
    state_->has_room_or_no_receiver.notify_one();
    return item;
  }

  std::shared_ptr<channel_detail::State<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::size_t capacity) {
  // The state counts the one Sender made here.
  auto state = std::make_shared<channel_detail::State<T>>(capacity);
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace tarnwick::hasher
