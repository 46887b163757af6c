#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/LMainLoop.h"

// A main loop for tests of the library alone: posts queue up until the test
// pumps them, and timers run on a manual clock (AdvanceMs) so that timer
// tests never depend on the speed of the machine. The thread that creates it
// is the main thread. Registers itself for its lifetime.
class FakeMainLoop : public LMainLoop {
 public:
  FakeMainLoop() : mainThread(std::this_thread::get_id()) { LSetMainLoop(this); }
  ~FakeMainLoop() override {
    LSetMainLoop(nullptr);
    for (FakeTimer* pTimer : arrTimers) delete pTimer;
  }

  bool IsMainThread() override { return std::this_thread::get_id() == mainThread; }

  void Post(std::function<void()> fnCall) override {
    {
      std::lock_guard hold(lock);
      queue.push_back(std::move(fnCall));
    }
    wake.notify_all();
  }

  void PumpEvents() override {
    for (;;) {
      std::function<void()> fnCall;
      {
        std::lock_guard hold(lock);
        if (queue.empty()) return;
        fnCall = std::move(queue.front());
        queue.pop_front();
      }
      fnCall();
    }
  }

  void RunOnce(u32 ms) override {
    {
      std::unique_lock hold(lock);
      wake.wait_for(hold, std::chrono::milliseconds(std::min<u32>(ms, 50)), [&] { return !queue.empty(); });
    }
    PumpEvents();
  }

  size_t Pending() {
    std::lock_guard hold(lock);
    return queue.size();
  }

  // Timers on the manual clock.
  struct FakeTimer : LMainLoopTimer {
    FakeMainLoop* pLoop = nullptr;
    LMainLoopTimerCallback fnFire = nullptr;
    void* pContext = nullptr;
    u64 iDueMs = 0;
    bool bArmed = false;
    bool bFiring = false;
    bool bDestroyed = false;
    void Arm(u32 ms) override {
      iDueMs = pLoop->iNowMs + ms;
      bArmed = true;
    }
    void Cancel() override { bArmed = false; }
    void Destroy() override {
      bArmed = false;
      bDestroyed = true;
      if (!bFiring) pLoop->Forget(this);
    }
  };

  LMainLoopTimer* CreateTimer(LMainLoopTimerCallback fnFire, void* pContext) override {
    auto* pTimer = new FakeTimer;
    pTimer->pLoop = this;
    pTimer->fnFire = fnFire;
    pTimer->pContext = pContext;
    arrTimers.push_back(pTimer);
    return pTimer;
  }

  // Moves the clock on, firing every timer that comes due, earliest first.
  void AdvanceMs(u64 ms) {
    const u64 iEnd = iNowMs + ms;
    for (;;) {
      FakeTimer* pNext = nullptr;
      for (FakeTimer* pTimer : arrTimers) {
        if (pTimer->bArmed && pTimer->iDueMs <= iEnd && (pNext == nullptr || pTimer->iDueMs < pNext->iDueMs)) {
          pNext = pTimer;
        }
      }
      if (pNext == nullptr) break;
      iNowMs = std::max(iNowMs, pNext->iDueMs);
      pNext->bArmed = false;
      pNext->bFiring = true;
      pNext->fnFire(pNext, pNext->pContext);
      pNext->bFiring = false;
      if (pNext->bDestroyed) Forget(pNext);
    }
    iNowMs = iEnd;
  }

  u64 NowMs() const { return iNowMs; }
  size_t LiveTimers() const { return arrTimers.size(); }

 private:
  void Forget(FakeTimer* pTimer) {
    arrTimers.erase(std::remove(arrTimers.begin(), arrTimers.end(), pTimer), arrTimers.end());
    delete pTimer;
  }

  std::thread::id mainThread;
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::function<void()>> queue;
  std::vector<FakeTimer*> arrTimers;
  u64 iNowMs = 0;
};
