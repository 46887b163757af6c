#include "foundation/LDetachedThread.h"

#include <cassert>
#include <cerrno>

int LDetachedThread::Start(LDetachedThreadList* pOwningList, int iNewPriority) {
  pList = pOwningList;
  ResetSignals();
  {
    LLockHolder hold(lock);
    bRunning = true;
    iPriority = iNewPriority;
  }
  // The body may end and delete the object as soon as it has begun, so the
  // wait for its start uses a gate on this stack, not the object.
  LStartGate gate;
  pStartGate = &gate;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // A list joins the threads it owns; a thread without one is not waited for.
  if (pOwningList == nullptr) pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  bLaunched.store(true, std::memory_order_release);
  pthread_t hNew{};
  const int iError = pthread_create(&hNew, &attr, &LDetachedThread::DetachedEntry, this);
  pthread_attr_destroy(&attr);
  if (iError != 0) {
    // No body will run: record the end, so that a list that owns the object
    // can stop and delete it without waiting.
    pStartGate = nullptr;
    {
      LLockHolder hold(lock);
      bRunning = false;
    }
    MarkFinished();
    return iError;
  }
  // The body applies the priority itself once it runs; from here on the
  // object may delete itself at any moment, so it is not touched again.
  std::unique_lock<std::mutex> hold(gate.mutex);
  gate.begun.wait(hold, [&gate] { return gate.bBegun; });
  return kLWaitReady;
}

void* LDetachedThread::DetachedEntry(void* pArg) {
  auto* pThread = static_cast<LDetachedThread*>(pArg);
  LDetachedThreadList* pOwner = pThread->pList;
  pThread->bJoinable = pOwner != nullptr;
  pThread->RunBody();
  if (pOwner == nullptr) {
    pThread->MarkFinished();
    return nullptr;
  }
  pOwner->lock.Lock();
  if (pOwner->Unlink(pThread)) {
    // Deleted while the list is locked, so the list cannot be seen empty (and
    // its owner go away) before this object is gone; the thread itself is
    // handed over to be joined, as its clean-up is still to come.
    pOwner->ended.push_back(pthread_self());
    pThread->MarkFinished();
    delete pThread;
    pOwner->lock.Unlock();
    return nullptr;
  }
  pOwner->lock.Unlock();
  // StopAll (or Remove) has taken it and waits for this signal, then deletes it.
  pThread->MarkFinished();
  return nullptr;
}

LDetachedThreadList::~LDetachedThreadList() {
  assert(pHead == nullptr && "StopAll before the list goes away");
  StopAll();
}

void LDetachedThreadList::Add(LDetachedThread* pThread) {
  JoinEnded(/*bWait=*/false);
  LLockHolder hold(lock);
  pThread->pNext = pHead;
  pHead = pThread;
  ++iCount;
}

void LDetachedThreadList::JoinEnded(bool bWait) {
  std::vector<pthread_t> toJoin;
  {
    LLockHolder hold(lock);
    if (ended.empty()) return;
    toJoin.swap(ended);
  }
  std::vector<pthread_t> stillEnding;
  for (const pthread_t hThread : toJoin) {
    if (bWait) {
      pthread_join(hThread, nullptr);
    } else if (pthread_tryjoin_np(hThread, nullptr) == EBUSY) {
      stillEnding.push_back(hThread);
    }
  }
  if (stillEnding.empty()) return;
  LLockHolder hold(lock);
  ended.insert(ended.end(), stillEnding.begin(), stillEnding.end());
}

bool LDetachedThreadList::Unlink(LDetachedThread* pThread) {
  for (LDetachedThread** ppLink = &pHead; *ppLink != nullptr; ppLink = &(*ppLink)->pNext) {
    if (*ppLink == pThread) {
      *ppLink = pThread->pNext;
      pThread->pNext = nullptr;
      --iCount;
      return true;
    }
  }
  return false;
}

void LDetachedThreadList::StopAndDelete(LDetachedThread* pThread) {
  assert(!pThread->IsCurrentThread() && "a detached thread ends by returning from its body");
  pThread->SignalStop();
  if (pThread->bLaunched.load(std::memory_order_acquire)) pThread->WaitFinished();
  // Its body has returned; the thread's own clean-up is waited for too.
  if (pThread->bJoinable) pthread_join(pThread->hThread, nullptr);
  delete pThread;
}

void LDetachedThreadList::Remove(LDetachedThread* pThread) {
  bool bFound = false;
  {
    LLockHolder hold(lock);
    bFound = Unlink(pThread);
  }
  if (bFound) StopAndDelete(pThread);
}

void LDetachedThreadList::SignalStopAll() {
  LLockHolder hold(lock);
  for (LDetachedThread* pThread = pHead; pThread != nullptr; pThread = pThread->pNext) pThread->SignalStop();
}

void LDetachedThreadList::StopAll() {
  SignalStopAll();
  for (;;) {
    LDetachedThread* pThread = nullptr;
    {
      LLockHolder hold(lock);
      pThread = pHead;
      if (pThread == nullptr) break;
      pHead = pThread->pNext;
      pThread->pNext = nullptr;
      --iCount;
    }
    StopAndDelete(pThread);
  }
  JoinEnded(/*bWait=*/true);
}

u64 LDetachedThreadList::Count() {
  LLockHolder hold(lock);
  return iCount;
}
