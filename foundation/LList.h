#pragma once

// An intrusive singly linked list: the list holds only the first element and
// each T carries its own `next` pointer (T* next). The list owns nothing; its
// owner frees the elements.
template <class T>
class LList {
 public:
  T* first = nullptr;

  bool IsEmpty() const { return first == nullptr; }

  // Links item in front of the current first element.
  void PushFront(T* item) {
    item->next = first;
    first = item;
  }

  // Unlinks and returns the first element (null when empty).
  T* PopFront() {
    T* item = first;
    if (item) first = item->next;
    return item;
  }

  // Calls fn(T*) for each element from the front; fn may not unlink elements.
  template <class F>
  void ForEach(F fn) const {
    for (T* item = first; item; item = item->next) fn(item);
  }
};
