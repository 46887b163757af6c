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
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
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
  pThread->RunBody();
  LDetachedThreadList* pOwner = pThread->pList;
  if (pOwner == nullptr) {
    pThread->MarkFinished();
    return nullptr;
  }
  pOwner->lock.Lock();
  if (pOwner->Unlink(pThread)) {
    // Deleted while the list is locked, so the list cannot be seen empty (and
    // its owner go away) before this object is gone.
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
  LLockHolder hold(lock);
  pThread->pNext = pHead;
  pHead = pThread;
  ++iCount;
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
      if (pThread == nullptr) return;
      pHead = pThread->pNext;
      pThread->pNext = nullptr;
      --iCount;
    }
    StopAndDelete(pThread);
  }
}

u64 LDetachedThreadList::Count() {
  LLockHolder hold(lock);
  return iCount;
}
