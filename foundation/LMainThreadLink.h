#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// The link between an object and the calls queued for it on the main thread.
// A queued call runs only while the link is attached; Detach cuts it, so a
// call still in the queue when its object goes away reaches nothing.
//
// Detach waits for a call that is running on another thread at that moment
// (a call running on the detaching thread itself may go on), so after Detach
// returns no call of the link runs any more. Posting never waits for a
// running call: a call may wait for a thread that is posting to the link.
class LMainThreadLink {
 public:
  static std::shared_ptr<LMainThreadLink> Create() { return std::make_shared<LMainThreadLink>(); }

  // Queues fnCall for the main thread; false (nothing queued) when the link
  // is detached or no main loop is registered.
  static bool Post(const std::shared_ptr<LMainThreadLink>& pLink, std::function<void()> fnCall);
  // Runs fnCall at once (on the calling thread) while the link is attached.
  void RunIfAttached(const std::function<void()>& fnCall);

  void Detach();
  bool IsAttached();

 private:
  std::recursive_mutex lock;
  std::atomic<bool> bAttached{true};
};
