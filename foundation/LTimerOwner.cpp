/*
 * Maps small ids to main loop timers through a linked list, creating a timer on the first use of
 * its id and arming it again on later uses. A fire comes back through the static callback, which
 * finds the id by the timer's pointer and calls OnTimer. The lock guards the list only.
 */
#include "foundation/LTimerOwner.h"

#include <cassert>

LTimerOwner::~LTimerOwner() {
  RemoveAll();
}

void LTimerOwner::SetTimer(int iId, u32 ms) {
  if (iId < 0) return;
  LMainLoop* pLoop = LGetMainLoop();
  if (pLoop == nullptr) return;
  assert(pLoop->IsMainThread() && "timers live on the main thread");
  LLockHolder hold(lock);
  TimerNode* pNode = pHead;
  while (pNode != nullptr && pNode->iId != iId) pNode = pNode->pNext;
  if (pNode != nullptr && pNode->pTimer != nullptr) {
    pNode->pTimer->Arm(ms);
    return;
  }
  // Created before the node, so a failure leaves the list unchanged.
  LMainLoopTimer* pTimer = pLoop->CreateTimer(&LTimerOwner::TimerCallback, this);
  if (pTimer == nullptr) return;
  if (pNode == nullptr) {
    pNode = new TimerNode{pHead, iId, nullptr};
    pHead = pNode;
  }
  pNode->pTimer = pTimer;
  pTimer->Arm(ms);
}

void LTimerOwner::Remove(int iId) {
  if (iId < 0) return;
  LLockHolder hold(lock);
  assert((pHead == nullptr || LIsMainThread() || LGetMainLoop() == nullptr) && "timers live on the main thread");
  // ppLink addresses the pointer that leads to the node, so the head is unlinked like any other.
  for (TimerNode** ppLink = &pHead; *ppLink != nullptr; ppLink = &(*ppLink)->pNext) {
    TimerNode* pNode = *ppLink;
    if (pNode->iId != iId) continue;
    if (pNode->pTimer == nullptr) return;
    pNode->pTimer->Destroy();
    *ppLink = pNode->pNext;
    delete pNode;
    return;
  }
}

void LTimerOwner::RemoveAll() {
  LLockHolder hold(lock);
  assert((pHead == nullptr || LIsMainThread() || LGetMainLoop() == nullptr) && "timers live on the main thread");
  while (pHead != nullptr) {
    TimerNode* pNode = pHead;
    pHead = pNode->pNext;
    if (pNode->pTimer != nullptr) pNode->pTimer->Destroy();
    delete pNode;
  }
}

void LTimerOwner::TimerCallback(LMainLoopTimer* pTimer, void* pOwner) {
  static_cast<LTimerOwner*>(pOwner)->DispatchTimer(pTimer);
}

void LTimerOwner::DispatchTimer(LMainLoopTimer* pTimer) {
  // The id is copied out under the lock because OnTimer may delete the node. A timer no longer in
  // the list leaves -1 and is not dispatched.
  int iId = -1;
  {
    LLockHolder hold(lock);
    for (TimerNode* pNode = pHead; pNode != nullptr; pNode = pNode->pNext) {
      if (pNode->pTimer == pTimer) {
        iId = pNode->iId;
        break;
      }
    }
  }
  // The node stays: the timer is idle until it is set again.
  if (iId != -1) OnTimer(iId);
}
