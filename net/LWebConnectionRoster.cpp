/*
 * Tracks a listener's connections and picks one to stop when room is needed. Connections join as
 * reading, switch between reading and serving through SetReading, and leave before their thread
 * ends. MakeRoom ranks the candidates under the same lock that guards those changes, so the thread
 * it signals is still alive.
 */
#include "net/LWebConnectionRoster.h"

#include <algorithm>
#include <unordered_map>

#include "foundation/LPoll.h"
#include "foundation/LThread.h"

void LWebConnectionRoster::Join(LThread* pConnection, u32 iAddress, const std::atomic<u64>* pSendStalledSince) {
  std::lock_guard<std::mutex> hold(lock);
  members.push_back(Member{pConnection, pSendStalledSince, iAddress, 0, LMonotonicMs(), true, false});
}

void LWebConnectionRoster::Leave(LThread* pConnection) {
  std::lock_guard<std::mutex> hold(lock);
  const auto it = std::find_if(members.begin(), members.end(),
                               [pConnection](const Member& member) { return member.pConnection == pConnection; });
  // Leaving twice, or without having joined, does nothing. Otherwise the last member fills the
  // gap, so the list keeps no order.
  if (it == members.end()) return;
  *it = members.back();
  members.pop_back();
}

void LWebConnectionRoster::SetReading(LThread* pConnection, bool bReading) {
  std::lock_guard<std::mutex> hold(lock);
  for (Member& member : members) {
    if (member.pConnection != pConnection) continue;
    // A phase runs from its start: a connection joins reading when it is
    // accepted, and its thread saying so later (a loaded machine runs
    // threads late and in any order) must not make it look newer than the
    // connections accepted after it.
    if (member.bReading != bReading) member.iSinceMs = LMonotonicMs();
    member.bReading = bReading;
    // The next request says again whose it is.
    if (bReading) member.iAccount = 0;
    return;
  }
}

void LWebConnectionRoster::SetAccount(LThread* pConnection, u64 iAccount) {
  std::lock_guard<std::mutex> hold(lock);
  for (Member& member : members) {
    if (member.pConnection == pConnection) member.iAccount = iAccount;
  }
}

// The caller must already hold the lock, which is not recursive. Only serving members with a known
// account count, and the share itself is still allowed: with a share of 25, an account is returned
// from its 26th page on.
u64 LWebConnectionRoster::OverShareAccount(u64 iShare) const {
  std::unordered_map<u64, u64> perAccount;
  u64 iMost = 0;
  u64 iAccount = 0;
  for (const Member& member : members) {
    if (member.bReading || member.bStopping || member.iAccount == 0) continue;
    const u64 iCount = ++perAccount[member.iAccount];
    if (iCount > iMost) {
      iMost = iCount;
      iAccount = member.iAccount;
    }
  }
  return iMost > iShare ? iAccount : 0;
}

bool LWebConnectionRoster::IsStalled(const Member& member, u64 iNow, u64* pSinceMs) {
  if (member.bReading || member.pSendStalledSince == nullptr) return false;
  const u64 iStalled = member.pSendStalledSince->load(std::memory_order_relaxed);
  // The socket's mark can be set after iNow was read; without the middle test the unsigned
  // subtraction would wrap and a fresh stall would look very old.
  if (iStalled == 0 || iStalled > iNow || iNow - iStalled < kStalledMs) return false;
  *pSinceMs = iStalled;
  return true;
}

u64 LWebConnectionRoster::StalledForTesting() {
  std::lock_guard<std::mutex> hold(lock);
  const u64 iNow = LMonotonicMs();
  u64 iStalled = 0;
  for (const Member& member : members) {
    u64 iSince = 0;
    if (!member.bStopping && IsStalled(member, iNow, &iSince)) ++iStalled;
  }
  return iStalled;
}

bool LWebConnectionRoster::MakeRoom(u64 iCap) {
  std::lock_guard<std::mutex> hold(lock);
  const u64 iNow = LMonotonicMs();
  std::unordered_map<u32, u64> perAddress;
  // Members already told to stop are left out, so repeated calls see an address's count fall and
  // move on to another victim.
  for (const Member& member : members) {
    if (!member.bStopping) ++perAddress[member.iAddress];
  }
  // A candidate's rank: its address's connections (more first), then
  // reading, stalled, serving an account over its share, then the longer in
  // that state first.
  struct Rank {
    u64 iCount;
    int iState;
    u64 iSinceMs;
    bool Before(const Rank& other) const {
      // The count outweighs the state: a stalled connection of an address with 3 connections goes
      // before a reading one of an address with 1.
      if (iCount != other.iCount) return iCount > other.iCount;
      if (iState != other.iState) return iState < other.iState;
      return iSinceMs < other.iSinceMs;
    }
  };
  const u64 iOverShare = iCap > 0 ? OverShareAccount(iCap / 4) : 0;
  Member* pVictim = nullptr;
  Rank victim{};
  for (Member& member : members) {
    if (member.bStopping) continue;
    // IsStalled replaces this with the start of the stall, so stalled members are compared by how
    // long they have stalled, not by how long they have served.
    u64 iSince = member.iSinceMs;
    int iState = 0;
    if (!member.bReading) {
      if (IsStalled(member, iNow, &iSince)) {
        iState = 1;
      } else if (iOverShare != 0 && member.iAccount == iOverShare) {
        iState = 2;
      } else {
        continue;
      }
    }
    const Rank rank{perAddress[member.iAddress], iState, iSince};
    if (pVictim == nullptr || rank.Before(victim)) {
      pVictim = &member;
      victim = rank;
    }
  }
  if (pVictim == nullptr) return false;
  // Marked so that the next call chooses another connection; the member stays listed until its own
  // thread calls Leave.
  pVictim->bStopping = true;
  pVictim->pConnection->SignalStop();
  return true;
}
