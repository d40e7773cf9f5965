// An unbounded queue between threads. Both ends can be copied; an end is gone, and the other
// learns of it, when its last copy is.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <tl/expected.hpp>
#include <utility>

#include "base/clock.h"

namespace orvella {

enum class ReceiveError { TimedOut, Disconnected };

template <class T>
using Received = tl::expected<T, ReceiveError>;

namespace detail {

template <class T>
struct ChannelQueue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<T> messages;
  bool has_sender = true;
  bool has_receiver = true;
};

}  // namespace detail

template <class T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<detail::ChannelQueue<T>> queue)
      : queue_(queue.get(), [queue](auto*) {
          const std::lock_guard held(queue->mutex);
          queue->has_sender = false;
          queue->changed.notify_all();
        }) {}

  // Never waits. False when the receiver is gone.
  bool send(T message) const {
    const std::lock_guard held(queue_->mutex);
    if (!queue_->has_receiver) return false;
    queue_->messages.push_back(std::move(message));
    queue_->changed.notify_one();
    return true;
  }

 private:
  std::shared_ptr<detail::ChannelQueue<T>> queue_;
};

template <class T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<detail::ChannelQueue<T>> queue)
      : queue_(queue.get(), [queue](auto*) {
          // Unread messages may hold the senders of replies that someone is waiting for.
          std::deque<T> unread;
          const std::lock_guard held(queue->mutex);
          queue->has_receiver = false;
          unread.swap(queue->messages);
        }) {}

  // Messages sent before the last sender went are still delivered.
  Received<T> receive() const {
    std::unique_lock held(queue_->mutex);
    queue_->changed.wait(held, [this] { return settled(); });
    return take();
  }

  // A limit of zero or less only looks.
  Received<T> receive_within(Millis limit) const {
    std::unique_lock held(queue_->mutex);
    if (limit > 0ms) queue_->changed.wait_for(held, limit, [this] { return settled(); });
    return take();
  }

 private:
  bool settled() const { return !queue_->messages.empty() || !queue_->has_sender; }

  Received<T> take() const {
    if (queue_->messages.empty()) {
      return tl::unexpected(queue_->has_sender ? ReceiveError::TimedOut
                                               : ReceiveError::Disconnected);
    }
    Received<T> message(tl::in_place, std::move(queue_->messages.front()));
    queue_->messages.pop_front();
    return message;
  }

  std::shared_ptr<detail::ChannelQueue<T>> queue_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
  const auto queue = std::make_shared<detail::ChannelQueue<T>>();
  return {Sender<T>(queue), Receiver<T>(queue)};
}

}  // namespace orvella
