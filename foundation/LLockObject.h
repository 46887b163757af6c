#pragma once

#include <mutex>

// A recursive mutex. Every lock of the library is recursive, so a routine that
// holds an object's lock may call another routine of that object that takes it
// again. Use LLockHolder to hold it for a scope.
class LLockObject {
 public:
  LLockObject() = default;
  LLockObject(const LLockObject&) = delete;
  LLockObject& operator=(const LLockObject&) = delete;
  virtual ~LLockObject() = default;

  void Lock() { mutex.lock(); }
  void Unlock() { mutex.unlock(); }
  [[nodiscard]] bool TryLock() { return mutex.try_lock(); }

  // Standard lockable names, so std::unique_lock and std::scoped_lock work too.
  void lock() { Lock(); }
  void unlock() { Unlock(); }
  bool try_lock() { return TryLock(); }

 private:
  std::recursive_mutex mutex;
};

// Holds an LLockObject from construction to the end of the scope.
class [[nodiscard]] LLockHolder {
 public:
  explicit LLockHolder(LLockObject& lockObject) : lock(lockObject) { lock.Lock(); }
  LLockHolder(const LLockHolder&) = delete;
  LLockHolder& operator=(const LLockHolder&) = delete;
  ~LLockHolder() { lock.Unlock(); }

 private:
  LLockObject& lock;
};
