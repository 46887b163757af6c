/*
 * Answers peer programs that hold no session: the three handlers first have CheckLinkAuthKey match
 * the "auth" parameter to a business, and send back its refusal text if that fails. On success the
 * caller's LProfile points at that business, and the handler works on its tables. The failure
 * table and the pacer are function-local statics, shared by the requests of the whole process. The
 * sync handler puts its export in a temporary file, and RemoveLeftoverSyncExports finds such files
 * by the same name pattern, so the two must change together.
 */
#include "webaccess/WebSyncRequests.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <ctime>

#include "foundation/LFormat.h"
#include "foundation/LInvariantNumbers.h"
#include "foundation/LPath.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"
#include "foundation/LUrlDecode.h"
#include "inventory/BusinessEnumerator.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemSyncExport.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LLocations.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LPeerStockChange.h"
#include "inventory/LProfile.h"
#include "net/LGuessPacer.h"
#include "net/LIPRateLimiter.h"
#include "net/LSocketIO.h"
#include "net/LWebRequest.h"
#include "net/LWebServeFile.h"

namespace {

constexpr u32 kSendMs = 7000;

LIPRateLimiter& LinkFailures() {
  static LIPRateLimiter table;
  return table;
}

// Equal texts, in a time that depends only on the length of the given code.
bool SameCode(const char* stored, const char* given) {
  const u64 storedLength = std::strlen(stored);
  const u64 givenLength = std::strlen(given);
  // The loop below runs over the given text only, so a difference in length has to be noted first:
  // stored "abcd" against given "abc" shows no differing byte, and only this 1 makes the result
  // false.
  u8 diff = storedLength == givenLength ? 0 : 1;
  for (u64 i = 0; i < givenLength; ++i) {
    const u8 s = i < storedLength ? static_cast<u8>(stored[i]) : 0;
    // XOR leaves the bits in which two bytes differ and OR keeps them to the end ('A' against 'B'
    // leaves 3), so no early exit tells where the codes part.
    diff |= static_cast<u8>(s ^ static_cast<u8>(given[i]));
  }
  // Two empty texts come out equal, so CheckLinkAuthKey turns away an empty code on either side
  // before it calls this.
  return diff == 0;
}

// The text is emptied first, so a business whose options record cannot be opened reads as one
// without a code.
void ReadAccessCode(const char* dataFolder, char out[kLTextSize]) {
  char table[kLTextSize];
  LPathJoin(table, dataFolder, kTableMisc, "");
  LRecord options;
  out[0] = 0;
  if (options.Open(table, kMiscOptions)) options.GetString(kOptionsSyncAuthKey, "", out);
}

void SendText(LWebRequest* pRequest, const char* szText) {
  (void)LSocketSendText(pRequest->pJob, pRequest->pSocket, szText, kSendMs);
}

// A parameter decoded once more, as the peers send it (at most 259 bytes).
void GetDecodedParam(LWebRequest* pRequest, const char* szName, char out[kLTextSize]) {
  char raw[kLTextSize];
  LStrCopyN(raw, pRequest->params.Get(szName, ""), sizeof raw);
  LBoundedAppender appender(out, kLTextSize - 1);
  (void)LUrlDecode(&appender, raw);
  out[appender.length] = 0;
}

bool IsTest(LWebRequest* pRequest) {
  return pRequest->params.Get("test", "")[0] == '1';
}

}  // namespace

LGuessPacer& WebLinkGuessPacer() {
  static LGuessPacer pacer(kLinkAuthPaceBurst, kLinkAuthPaceIntervalMs);
  return pacer;
}

// The gates come in a fixed order: a code is present, the address is under its limits, the pacer
// gives a turn, and only then are codes compared. The error text is written on a refusal and left
// as it was on success.
bool CheckLinkAuthKey(LWebRequest* pRequest, LProfile* pProfile, char error[kLTextSize]) {
  char szAuth[kLTextSize];
  LStrCopyN(szAuth, pRequest->params.Get("auth", ""), sizeof szAuth);
  if (szAuth[0] == 0) {
    LStrCopyN(error, "Connection rejected -- missing authorization key.", kLTextSize);
    return false;
  }
  LIPRateLimiter& failures = LinkFailures();
  // Per address: an address over its limit is refused unchecked.
  if (failures.IsLimited(pRequest->iClientAddress, kLinkAuthShortLimit, kLinkAuthLongLimit)) {
    (void)failures.Count(pRequest->iClientAddress);
    LStrCopyN(error, "Connection rejected -- invalid authorization key.", kLTextSize);
    return false;
  }
  // All addresses together are slowed down, never refused: a wrong code
  // spread over many addresses gains only the pace of the budget, and the
  // right code still gets through.
  const LGuessPacer::Turn turn = WebLinkGuessPacer().AwaitTurn(pRequest->pJob, pRequest->iClientAddress,
                                                               [pRequest] { return pRequest->ClientGone(); });
  if (turn != LGuessPacer::Turn::kCheck) {
    // A later request of this address took this one's place (a till asking
    // again after its own time-out), too many wait, the peer went away or the
    // service stops: refused unchecked, and being busy is no wrong code, so
    // nothing counts against the address.
    LStrCopyN(error, "Connection rejected -- invalid authorization key.", kLTextSize);
    return false;
  }
  bool bAnyCode = false;
  BusinessEnumerator businesses(/*bIncludeDeleted=*/true);
  for (bool b = businesses.First(); b; b = businesses.Next()) {
    char szCode[kLTextSize];
    ReadAccessCode(businesses.Folder(), szCode);
    // A business without a code is never selected. If none has one, bAnyCode stays false and the
    // refusal at the end says that integration is not enabled.
    if (szCode[0] == 0) continue;
    bAnyCode = true;
    if (!SameCode(szCode, szAuth)) continue;
    pProfile->SetDataFolder(businesses.Number() == 0 ? "" : businesses.Folder());
    WebLinkGuessPacer().CountSuccess(pRequest->iClientAddress);
    return true;
  }
  (void)failures.CountAndCheck(pRequest->iClientAddress, kLinkAuthShortLimit, kLinkAuthLongLimit);
  // The wrong code is charged twice, to the address just above and here to the pace shared by all
  // addresses.
  WebLinkGuessPacer().CountFailure();
  LStrCopyN(error,
            bAnyCode ? "Connection rejected -- invalid authorization key."
                     : "Connection rejected -- Application integration not enabled by Kestrova.",
            kLTextSize);
  return false;
}

void WebLinkLocationsHandler(LWebRequest* pRequest) {
  LProfile profile;
  char error[kLTextSize];
  if (!CheckLinkAuthKey(pRequest, &profile, error)) {
    SendText(pRequest, error);
    return;
  }
  LStringLong names;
  LRecord location;
  auto pEnum = LRecordTable::Enumerate(profile.TablePath(kTableLocations), &location);
  while (location.IsBound()) {
    char szName[kLTextSize];
    location.GetString(kLocationName, "", szName);
    if (!names.IsEmpty()) names.Append(",");
    names.Append(szName);
    pEnum->Next(&location);
  }
  SendText(pRequest, names.c_str());
}

void WebLinkQuantityChangeHandler(LWebRequest* pRequest) {
  LProfile profile;
  char error[kLTextSize];
  if (!CheckLinkAuthKey(pRequest, &profile, error)) {
    SendText(pRequest, error);
    return;
  }
  error[0] = 0;
  char szLocation[kLTextSize];
  GetDecodedParam(pRequest, "loc", szLocation);
  if (szLocation[0] == 0) LStrCopyN(error, "Quantity change failed -- no location provided.", sizeof error);
  // A test looks at the location alone and returns before the item and quantity are read, so it
  // changes no stock.
  if (IsTest(pRequest)) {
    if (error[0] != 0) {
      SendText(pRequest, error);
    } else if (LocationNameExists(&profile, szLocation)) {
      SendText(pRequest, "Connection test successful.\n");
    } else {
      LFormatToBuffer(error, sizeof error, "Quantity change failed -- invalid location name: %s.", szLocation);
      SendText(pRequest, error);
    }
    return;
  }
  char szItem[kLTextSize];
  char szQuantity[kLTextSize];
  GetDecodedParam(pRequest, "item", szItem);
  GetDecodedParam(pRequest, "qty", szQuantity);
  // A later check overwrites the message of an earlier one: with location, item and quantity all
  // absent, the peer hears about the quantity.
  if (szItem[0] == 0) LStrCopyN(error, "Quantity change failed -- no item name provided.", sizeof error);
  if (szQuantity[0] == 0) LStrCopyN(error, "Quantity change failed -- no quantity provided.", sizeof error);
  if (error[0] != 0) {
    SendText(pRequest, error);
    return;
  }
  LRefusal refusal;
  if (!ChangeStockForPeer(&profile, szItem, szLocation, szQuantity, &refusal)) {
    SendText(pRequest, refusal.szMessage);
    return;
  }
  SendText(pRequest, "Quantity Change Successful\n");
}

namespace {

// Reads the peer's next request up to its blank line (bounded in size and
// time); true when one came.
bool ReadNextRequest(LWebRequest* pRequest) {
  if (pRequest->pSocket->WaitReadable(pRequest->pJob, kLinkSecondRequestMs) != 0) return false;
  const time_t start = time(nullptr);
  char buffer[8192];
  u64 have = 0;
  // Counts how much of the blank-line mark has been seen. It lives outside the read loop so that a
  // mark split over two reads is still found.
  u32 matched = 0;
  static constexpr char kEnd[] = "\r\n\r\n";
  for (;;) {
    // The 7 s limit of a read starts anew with the next one, so a peer sending a byte now and then
    // would not hit it; this bounds the whole request to about 30 s.
    if (time(nullptr) - start > static_cast<time_t>(kLinkPeerCloseMs / 1000)) return false;
    u64 got = 0;
    if (LSocketRead(pRequest->pJob, pRequest->pSocket, buffer, sizeof buffer, &got, kLinkSecondRequestMs) != 0) {
      return false;
    }
    for (u64 i = 0; i < got; ++i) {
      // A mismatching \r may itself begin the mark, so it restarts the count at 1, not 0:
      // \r\n\r\r\n\r\n counts 1 2 3 1 2 3 4 and is found.
      matched = buffer[i] == kEnd[matched] ? matched + 1 : (buffer[i] == '\r' ? 1 : 0);
      if (matched == 4) return true;
    }
    have += got;
    if (have > 100 * 8192) return false;
  }
}

// Waits until the peer has closed, the server stops or the time is up.
void WaitForPeerClose(LWebRequest* pRequest) {
  const time_t start = time(nullptr);
  while (time(nullptr) - start < static_cast<time_t>(kLinkPeerCloseMs / 1000)) {
    if (pRequest->pJob->IsStopRequested() || !pRequest->pSocket->fd.IsValid()) return;
    // What the peer still sends is dropped unread, buffered bytes too.
    pRequest->pSocket->readAhead.Clear();
    const int ready = pRequest->pSocket->WaitReadable(pRequest->pJob, 100);
    if (ready == 1) return;
    if (ready != 0) continue;
    char byte;
    const ssize_t got = recv(pRequest->pSocket->fd.Get(), &byte, 1, MSG_DONTWAIT);
    if (got == 0) return;
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return;
  }
}

}  // namespace

// Runs a two-step exchange on one connection: the first request carries the code and the options,
// and the peer's second one, sent after "Connection Accepted", triggers the file. The content of
// that second request is not looked at.
void WebLinkSyncHandler(LWebRequest* pRequest) {
  LProfile profile;
  char error[kLTextSize];
  if (!CheckLinkAuthKey(pRequest, &profile, error)) {
    SendText(pRequest, error);
    return;
  }
  if (IsTest(pRequest)) {
    SendText(pRequest, "Connection test successful.\n");
    return;
  }
  char szLocation[kLTextSize];
  GetDecodedParam(pRequest, "loc", szLocation);
  char szShared[kLTextSize];
  LGetSharedFolder(szShared);
  char szPath[kLTextSize];
  // mkstemps replaces the six X and needs the length of the fixed ending, 4 for ".csv".
  LFormatToBuffer(szPath, sizeof szPath, "%s/0XXXXXX.csv", szShared);
  LUniqueFd made(mkstemps(szPath, 4));
  if (!made) {
    SendText(pRequest, "No New Items\n");
    return;
  }
  // The export holds every item: it stays private to the user (mkstemps
  // made it 0600) and lives only for this request.
  made.Reset();
  const char* szSince = pRequest->params.Get("sinceseconds", "");
  bool bWritten = false;
  if (szSince[0] != 0) {
    // The parameter is an age, not a time: 3600 asks for what changed in the last hour. The cast
    // drops a fraction, so 90.7 becomes 90.
    const time_t since = time(nullptr) - static_cast<time_t>(LLeadingDoubleInvariant(szSince));
    bWritten = ExportChangedItemsForSync(&profile, szPath, &since, szLocation);
  } else {
    bWritten = ExportItemsForSync(&profile, szPath, szLocation);
  }
  (void)bWritten;
  if (LSocketSendText(pRequest->pJob, pRequest->pSocket, "Connection Accepted\n", kSendMs) == 0 &&
      ReadNextRequest(pRequest)) {
    LWebStaticTarget target;
    target.pJob = pRequest->pJob;
    target.pSocket = pRequest->pSocket;
    target.iClientAddress = pRequest->iClientAddress;
    target.bHasClient = true;
    (void)LWebServeFile(target, szPath, "", "", nullptr);
    WaitForPeerClose(pRequest);
  }
  // Reached on each path once the file exists, also when the greeting failed or no second request
  // came.
  unlink(szPath);
}

// A name does not tell a leftover from the export of a running request, so this must be done
// before sync requests are answered.
u64 RemoveLeftoverSyncExports() {
  char szShared[kLTextSize];
  LGetSharedFolder(szShared);
  DIR* pDir = opendir(szShared);
  if (pDir == nullptr) return 0;
  u64 iRemoved = 0;
  while (const dirent* pEntry = readdir(pDir)) {
    // The names link-sync makes: "0", six letters or digits, ".csv".
    const char* szName = pEntry->d_name;
    // 11 is 1 + 6 + 4, as in "0aB3xYz.csv". The length is tested before the ending so that offset
    // 7 lies inside the name.
    if (szName[0] != '0' || std::strlen(szName) != 11 || std::strcmp(szName + 7, ".csv") != 0) continue;
    bool bMade = true;
    for (int i = 1; i < 7; ++i) bMade = bMade && std::isalnum(static_cast<unsigned char>(szName[i])) != 0;
    if (!bMade) continue;
    if (unlinkat(dirfd(pDir), szName, 0) == 0) ++iRemoved;
  }
  closedir(pDir);
  return iRemoved;
}
