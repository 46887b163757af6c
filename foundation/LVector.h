#pragma once

#include <algorithm>
#include <cassert>
#include <utility>

#include "foundation/LTypes.h"

// A growable array {data, size, capacity}. Growth through SetSize doubles the
// capacity (or jumps straight to the size asked for), so appends are
// amortised constant time. Elements beyond size are default-constructed
// storage that SetSize makes visible.
template <class T>
class LVector {
 public:
  T* data = nullptr;
  u64 size = 0;
  u64 capacity = 0;

  LVector() = default;
  LVector(const LVector&) = delete;
  LVector& operator=(const LVector&) = delete;
  LVector(LVector&& other) noexcept
      : data(std::exchange(other.data, nullptr)),
        size(std::exchange(other.size, 0)),
        capacity(std::exchange(other.capacity, 0)) {}
  LVector& operator=(LVector&& other) noexcept {
    if (this == &other) return *this;
    delete[] data;
    data = std::exchange(other.data, nullptr);
    size = std::exchange(other.size, 0);
    capacity = std::exchange(other.capacity, 0);
    return *this;
  }
  ~LVector() { delete[] data; }

  // Reallocates to exactly n elements, keeping the first min(size, n).
  void SetCapacity(u64 n) {
    if (n == capacity) return;
    T* grown = n ? new T[n] : nullptr;
    const u64 kept = std::min(size, n);
    for (u64 i = 0; i < kept; ++i) grown[i] = std::move(data[i]);
    delete[] data;
    data = grown;
    capacity = n;
    size = kept;
  }

  // Sets the number of elements in use, growing to max(2 x capacity, n) when needed.
  void SetSize(u64 n) {
    if (n > capacity) SetCapacity(std::max(2 * capacity, n));
    size = n;
  }

  // Adds value at the end.
  void Append(T value) {
    SetSize(size + 1);
    data[size - 1] = std::move(value);
  }

  T& operator[](u64 i) {
    assert(i < size && "LVector index out of range");
    return data[i];
  }
  const T& operator[](u64 i) const {
    assert(i < size && "LVector index out of range");
    return data[i];
  }
  T* begin() { return data; }
  T* end() { return data + size; }
  const T* begin() const { return data; }
  const T* end() const { return data + size; }
};
