// SpscQueue: a fixed-capacity, lock-free queue for one producer thread and one consumer thread
// (the main thread feeding the audio thread). Push and Pop never block and never allocate.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "engine/core/assert.h"

namespace orv {

template <class T, std::size_t Capacity>
class SpscQueue {
  static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

 public:
  // Producer only. False when full.
  bool Push(const T& item) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t used = tail - head_.load(std::memory_order_acquire);
    // More than Capacity held means a second producer or consumer raced this one.
    ORV_ASSERT(used <= Capacity, "queue indexes crossed (one producer, one consumer only)", false);
    if (used == Capacity) return false;
    items_[tail & (Capacity - 1)] = item;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // Consumer only. False when empty.
  bool Pop(T& item) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    ORV_ASSERT(tail - head <= Capacity, "queue indexes crossed (one producer, one consumer only)",
               false);
    if (head == tail) return false;
    item = items_[head & (Capacity - 1)];
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

  // Approximate when read from the other thread.
  std::size_t Size() const {
    return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
  }

 private:
  std::array<T, Capacity> items_{};
  alignas(64) std::atomic<std::size_t> head_{0};
  alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace orv
