#include "net/LWebConnectionRoster.h"

#include <algorithm>
#include <unordered_map>

#include "foundation/LPoll.h"
#include "foundation/LThread.h"

void LWebConnectionRoster::Join(LThread* pConnection, u32 iAddress) {
  std::lock_guard<std::mutex> hold(lock);
  members.push_back(Member{pConnection, iAddress, LMonotonicMs(), true, false});
}

void LWebConnectionRoster::Leave(LThread* pConnection) {
  std::lock_guard<std::mutex> hold(lock);
  const auto it = std::find_if(members.begin(), members.end(),
                               [pConnection](const Member& member) { return member.pConnection == pConnection; });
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
    return;
  }
}

bool LWebConnectionRoster::MakeRoom() {
  std::lock_guard<std::mutex> hold(lock);
  std::unordered_map<u32, u64> perAddress;
  for (const Member& member : members) {
    if (!member.bStopping) ++perAddress[member.iAddress];
  }
  Member* pVictim = nullptr;
  u64 iVictimCount = 0;
  for (Member& member : members) {
    if (!member.bReading || member.bStopping) continue;
    const u64 iCount = perAddress[member.iAddress];
    if (pVictim == nullptr || iCount > iVictimCount ||
        (iCount == iVictimCount && member.iSinceMs < pVictim->iSinceMs)) {
      pVictim = &member;
      iVictimCount = iCount;
    }
  }
  if (pVictim == nullptr) return false;
  pVictim->bStopping = true;
  pVictim->pConnection->SignalStop();
  return true;
}
