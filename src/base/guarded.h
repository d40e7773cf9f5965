// A value that can only be reached through its lock.
#pragma once

#include <mutex>
#include <optional>
#include <utility>

#include "base/clock.h"

namespace orvella {

template <class T>
class Guarded {
 public:
  // Holds the lock for as long as it lives.
  class [[nodiscard]] Access {
   public:
    T& operator*() const { return *value_; }
    T* operator->() const { return value_; }

   private:
    friend Guarded;
    Access(std::unique_lock<std::mutex> lock, T& value) : lock_(std::move(lock)), value_(&value) {}

    std::unique_lock<std::mutex> lock_;
    T* value_;
  };

  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}

  Access lock() { return {std::unique_lock(mutex_), value_}; }

  // Tries every 5 ms; a zero limit tries once. For paths that must not hang behind a stuck holder.
  std::optional<Access> lock_within(Millis limit) {
    const Millis deadline = monotonic_now() + limit;
    std::unique_lock held(mutex_, std::defer_lock);
    while (!held.try_lock()) {
      if (monotonic_now() >= deadline) return std::nullopt;
      sleep_for(5ms);
    }
    return Access(std::move(held), value_);
  }

  [[nodiscard]] T load() const {
    const std::lock_guard held(mutex_);
    return value_;
  }

  void store(T value) { *lock() = std::move(value); }

  T exchange(T value) { return std::exchange(*lock(), std::move(value)); }

 private:
  mutable std::mutex mutex_;
  T value_{};
};

}  // namespace orvella
