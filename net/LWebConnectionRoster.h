#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "foundation/LTypes.h"

class LThread;

// The open connections of one listener, with what each is doing, so that a
// crowd of slow clients cannot keep a fresh one out.
//
// A connection is "reading" while it waits for or reads a request (handshake,
// request line, headers, body) and "serving" while a page answers it. A
// serving connection whose client has taken none of the answer for
// kStalledMs is "stalled": it holds its place without using it. When the
// listener's cap is reached, MakeRoom tells one reading or stalled connection
// to stop: one of the address that holds the most connections, among them a
// reading one before a stalled one, the one in that state longest. A client
// with few connections is thus not the one pushed out, a crowd of clients
// that ask for pages and never read them cannot hold every place, and a page
// whose client takes it is not cut off while the account it serves holds no
// more than its share. That share is a quarter of the cap: the pages of the
// account served the most, when it is over its share, make room too (after
// the reading and stalled connections of their address, the one served
// longest first), so one account's crowd of pages (being made, not yet
// stalled) cannot hold every place either.
//
// Every member takes the roster's lock. A connection leaves the roster before
// its thread ends, so a thread found here is alive while the lock is held.
class LWebConnectionRoster {
 public:
  LWebConnectionRoster() = default;
  LWebConnectionRoster(const LWebConnectionRoster&) = delete;
  LWebConnectionRoster& operator=(const LWebConnectionRoster&) = delete;

  // How long a serving connection's client must have taken nothing of the
  // answer before the connection may be told to make room.
  static constexpr u64 kStalledMs = 500;

  // Adds a connection of the address (reading from now on). pSendStalledSince
  // (may be null: never stalled) is its socket's stall mark
  // (LSSLSocket::iSendStalledSinceMs), which must outlive the membership.
  void Join(LThread* pConnection, u32 iAddress, const std::atomic<u64>* pSendStalledSince = nullptr);
  void Leave(LThread* pConnection);
  // Marks the connection reading (a new request may come) or serving; the
  // phase's time starts again only when the phase changes.
  void SetReading(LThread* pConnection, bool bReading);
  // The logged-on account whose request the connection serves (a key that
  // tells accounts apart; 0 for none).
  void SetAccount(LThread* pConnection, u64 iAccount);
  // Tells one reading or stalled connection to stop, or else one of an
  // account over its share of iCap places (see above; 0: no share); false
  // when there is none, or every one is already told.
  [[nodiscard]] bool MakeRoom(u64 iCap = 0);
  // How many members are stalled now (not yet told to stop), for tests.
  [[nodiscard]] u64 StalledForTesting();

 private:
  struct Member {
    LThread* pConnection;
    const std::atomic<u64>* pSendStalledSince;
    u32 iAddress;
    u64 iAccount;  // the account served, 0 for none
    u64 iSinceMs;  // when the present phase began (monotonic)
    bool bReading;
    bool bStopping;
  };
  // True when the serving member's client has taken nothing for kStalledMs
  // (under the lock); *pSinceMs then holds when it began.
  static bool IsStalled(const Member& member, u64 iNow, u64* pSinceMs);
  // The account with the most serving members when it has more than
  // iShare; 0 otherwise.
  u64 OverShareAccount(u64 iShare) const;

  std::mutex lock;
  std::vector<Member> members;
};
