#include "foundation/LDetachedThread.h"
#include "foundation/LUniqueFd.h"

#include <cassert>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int LDetachedThread::Start(LDetachedThreadList* pOwningList, int iNewPriority) {
  pList = pOwningList;
  if (!stop.IsCreated() || !finished.IsCreated() || !started.IsCreated()) return EAGAIN;
  ResetSignals();
  {
    LLockHolder hold(lock);
    bRunning = true;
    iPriority = iNewPriority;
  }
  // The wait for started polls copies of the two descriptors: the body may end
  // and delete the object (closing its pipes) before the wait even begins.
  const LUniqueFd startedFd(fcntl(started.ReadFd(), F_DUPFD_CLOEXEC, 0));
  const LUniqueFd stopFd(fcntl(stop.ReadFd(), F_DUPFD_CLOEXEC, 0));
  if (!startedFd || !stopFd) return EMFILE;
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
    {
      LLockHolder hold(lock);
      bRunning = false;
    }
    MarkFinished();
    return iError;
  }
  // The body applies the priority itself once it runs; from here on the
  // object may delete itself at any moment, so it is not touched again.
  // A deleted object's stop pipe reads as hung up, not as a stop request.
  pollfd entries[2] = {{stopFd.Get(), POLLIN, 0}, {startedFd.Get(), POLLIN, 0}};
  const int iReady = LPollRetry(entries, 2, kLWaitForever);
  if (iReady <= 0) return kLWaitTimedOut;
  if ((entries[0].revents & POLLIN) != 0) return kLWaitStopped;
  return (entries[1].revents & POLLIN) != 0 ? kLWaitReady : kLWaitTimedOut;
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
}

bool LDetachedThreadList::Unlink(LDetachedThread* pThread) {
  for (LDetachedThread** ppLink = &pHead; *ppLink != nullptr; ppLink = &(*ppLink)->pNext) {
    if (*ppLink == pThread) {
      *ppLink = pThread->pNext;
      pThread->pNext = nullptr;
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
    }
    StopAndDelete(pThread);
  }
}

u64 LDetachedThreadList::Count() {
  LLockHolder hold(lock);
  u64 iCount = 0;
  for (LDetachedThread* pThread = pHead; pThread != nullptr; pThread = pThread->pNext) ++iCount;
  return iCount;
}
