#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/LTypes.h"

// A sequence kept in chunks of up to about kChunk elements, each chunk
// immutable and shared: a copy of the sequence copies only the chunks'
// pointers, and a change to a copy makes a new chunk of the one it touches,
// so that a list of a million entries changes in one place in the time of a
// chunk and the chunks' pointers, while whoever holds the sequence before
// the change reads it unchanged, without a lock.
//
// A sequence made whole (FromVector) and changed only by Set keeps every
// chunk but the last at kChunk elements: its element i is found by a
// division. Inserting or erasing leaves chunks of other sizes; an element is
// then found through the chunks' ends.
template <class T, u64 kChunk>
class WebSharedSequence {
 public:
  using Chunk = std::vector<T>;
  using ChunkRef = std::shared_ptr<const Chunk>;

  WebSharedSequence() = default;

  static WebSharedSequence FromVector(std::vector<T> elements) {
    WebSharedSequence made;
    const u64 count = elements.size();
    made.chunks_.reserve((count + kChunk - 1) / kChunk);
    made.ends_.reserve((count + kChunk - 1) / kChunk);
    for (u64 first = 0; first < count; first += kChunk) {
      const u64 last = std::min(count, first + kChunk);
      auto chunk =
          std::make_shared<Chunk>(std::make_move_iterator(elements.begin() + static_cast<std::ptrdiff_t>(first)),
                                  std::make_move_iterator(elements.begin() + static_cast<std::ptrdiff_t>(last)));
      made.chunks_.push_back(std::move(chunk));
      made.ends_.push_back(last);
    }
    return made;
  }

  [[nodiscard]] u64 size() const { return ends_.empty() ? 0 : ends_.back(); }
  [[nodiscard]] bool empty() const { return size() == 0; }

  const T& operator[](u64 i) const {
    const u64 c = ChunkOf(i);
    return (*chunks_[c])[i - Start(c)];
  }

  // Replaces element i.
  void Set(u64 i, T value) {
    const u64 c = ChunkOf(i);
    auto chunk = std::make_shared<Chunk>(*chunks_[c]);
    (*chunk)[i - Start(c)] = std::move(value);
    chunks_[c] = std::move(chunk);
  }

  // Puts value before element at (at the end for at == size()).
  void Insert(u64 at, T value) {
    if (chunks_.empty()) {
      chunks_.push_back(std::make_shared<Chunk>(1, std::move(value)));
      ends_.push_back(1);
      return;
    }
    const u64 c = at == size() ? chunks_.size() - 1 : ChunkOf(at);
    auto chunk = std::make_shared<Chunk>();
    const Chunk& old = *chunks_[c];
    const u64 offset = at - Start(c);
    chunk->reserve(old.size() + 1);
    chunk->insert(chunk->end(), old.begin(), old.begin() + static_cast<std::ptrdiff_t>(offset));
    chunk->push_back(std::move(value));
    chunk->insert(chunk->end(), old.begin() + static_cast<std::ptrdiff_t>(offset), old.end());
    bUniform_ = false;
    for (u64 k = c; k < ends_.size(); ++k) ++ends_[k];
    if (chunk->size() < 2 * kChunk) {
      chunks_[c] = std::move(chunk);
      return;
    }
    // A chunk grown to twice its size is cut in two.
    const u64 half = chunk->size() / 2;
    auto second = std::make_shared<Chunk>(chunk->begin() + static_cast<std::ptrdiff_t>(half), chunk->end());
    chunk->resize(half);
    chunks_[c] = std::move(chunk);
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c + 1), std::move(second));
    ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(c), Start(c) + half);
  }

  // Takes element at out.
  void Erase(u64 at) {
    const u64 c = ChunkOf(at);
    const Chunk& old = *chunks_[c];
    const u64 offset = at - Start(c);
    bUniform_ = false;
    for (u64 k = c; k < ends_.size(); ++k) --ends_[k];
    if (old.size() == 1) {
      chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c));
      ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(c));
      return;
    }
    auto chunk = std::make_shared<Chunk>();
    chunk->reserve(old.size() - 1);
    chunk->insert(chunk->end(), old.begin(), old.begin() + static_cast<std::ptrdiff_t>(offset));
    chunk->insert(chunk->end(), old.begin() + static_cast<std::ptrdiff_t>(offset + 1), old.end());
    chunks_[c] = std::move(chunk);
  }

  // The chunks, in order: two sequences holding the same chunk hold the
  // same elements there.
  [[nodiscard]] u64 ChunkCount() const { return chunks_.size(); }
  [[nodiscard]] const ChunkRef& ChunkAt(u64 c) const { return chunks_[c]; }
  // The place of chunk c's first element.
  [[nodiscard]] u64 ChunkStart(u64 c) const { return Start(c); }

  // Bytes the sequence takes, each chunk counted whole (also when shared).
  [[nodiscard]] u64 Footprint() const {
    u64 total = chunks_.capacity() * sizeof(ChunkRef) + ends_.capacity() * sizeof(u64);
    for (const ChunkRef& chunk : chunks_) total += sizeof(Chunk) + 16 + chunk->capacity() * sizeof(T);
    return total;
  }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const_iterator() = default;
    const T& operator*() const { return (*(*chunks_)[c_])[i_]; }
    const T* operator->() const { return &**this; }
    const_iterator& operator++() {
      if (++i_ == (*chunks_)[c_]->size()) {
        ++c_;
        i_ = 0;
      }
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator& other) const { return c_ == other.c_ && i_ == other.i_; }

   private:
    friend class WebSharedSequence;
    const_iterator(const std::vector<ChunkRef>* chunks, u64 c) : chunks_(chunks), c_(c) {}
    const std::vector<ChunkRef>* chunks_ = nullptr;
    u64 c_ = 0;
    u64 i_ = 0;
  };
  const_iterator begin() const { return const_iterator(&chunks_, 0); }
  const_iterator end() const { return const_iterator(&chunks_, chunks_.size()); }

 private:
  [[nodiscard]] u64 Start(u64 c) const {
    if (bUniform_) return c * kChunk;
    return c == 0 ? 0 : ends_[c - 1];
  }
  [[nodiscard]] u64 ChunkOf(u64 i) const {
    if (bUniform_) return i / kChunk;
    return static_cast<u64>(std::upper_bound(ends_.begin(), ends_.end(), i) - ends_.begin());
  }

  std::vector<ChunkRef> chunks_;
  std::vector<u64> ends_;  // the place after each chunk's last element
  bool bUniform_ = true;   // every chunk but the last holds kChunk elements
};
