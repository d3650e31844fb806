// SafeQueue<T>: a FIFO queue whose every operation holds the queue's own lock;
// hands work (released script references) from other threads to the main thread.
#pragma once

#include <deque>
#include <mutex>
#include <stdexcept>

namespace game {

template <typename T>
class SafeQueue {
 public:
  void Enqueue(T item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
  }
  [[nodiscard]] int Count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(items_.size());
  }
  /// Takes the oldest item; an empty queue is a host failure.
  T Dequeue() {
    std::lock_guard lock(mutex_);
    if (items_.empty()) throw std::out_of_range("SafeQueue: Dequeue on an empty queue");
    T item = std::move(items_.front());
    items_.pop_front();
    return item;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::deque<T> items_;
};

}  // namespace game
