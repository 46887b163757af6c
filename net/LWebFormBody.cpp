#include "net/LWebFormBody.h"

#include <strings.h>

#include <cstdlib>

#include "foundation/LPoll.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LStringMap.h"
#include "net/LSocketIO.h"
#include "net/LWebBodyMemory.h"
#include "net/LWebRequest.h"

namespace {

constexpr u64 kBodyPieceSize = 16384;
constexpr u64 kBodyFirstCapacity = 65536;

}  // namespace

u32 LWebBodyPaceLeftMs(const LWebRequest* pRequest, u64 iBodyStartMs, u64 iLength, u64 iRead) {
  const u64 iDeadline =
      pRequest->iStartMs + 2 * u64{kLWebRequestDeadlineMs} + iLength * 1000 / kLWebMinBodyBytesPerSecond;
  const u64 iPaceDue = iBodyStartMs + kLWebBodyGraceMs + iRead * 1000 / kLWebMinBodyBytesPerSecond;
  const u64 iDue = iPaceDue < iDeadline ? iPaceDue : iDeadline;
  const u64 iNow = LMonotonicMs();
  return iNow >= iDue ? 0 : static_cast<u32>(iDue - iNow);
}

LWebFormBody LWebReadFormBody(LWebRequest* pRequest) {
  if (pRequest->GetHeader("Transfer-Encoding", nullptr) != nullptr) return LWebFormBody::kChunked;
  // The request loop has checked the value's digits with the headers.
  const u64 iLength = std::strtoull(pRequest->GetHeader("Content-Length", "0"), nullptr, 10);
  if (iLength == 0) return LWebFormBody::kRead;
  if (iLength > kLWebMaxFormBody) return LWebFormBody::kTooLong;
  LWebBodyMemoryShare share;
  LStringLong body;
  const u64 iBodyStart = LMonotonicMs();
  while (body.length < iLength) {
    const u32 iLeft = LWebBodyPaceLeftMs(pRequest, iBodyStart, iLength, body.length);
    if (iLeft == 0) return LWebFormBody::kTooSlow;
    const u64 iPiece = iLength - body.length < kBodyPieceSize ? iLength - body.length : kBodyPieceSize;
    if (body.length + iPiece + 1 > body.capacity) {
      u64 iCapacity = body.capacity * 2 > kBodyFirstCapacity ? body.capacity * 2 : kBodyFirstCapacity;
      if (iCapacity > iLength + 1) iCapacity = iLength + 1;
      if (!share.GrowTo(iCapacity)) return LWebFormBody::kBusy;
      body.Reserve(iCapacity);
    }
    u64 iGot = 0;
    if (LSocketRead(pRequest->pJob, pRequest->pSocket, body.data + body.length, iPiece, &iGot, iLeft) != kLJobDone) {
      // A wait that ran to the pace's end is a body too slow, said as such,
      // not a broken connection.
      return LWebBodyPaceLeftMs(pRequest, iBodyStart, iLength, body.length) == 0 ? LWebFormBody::kTooSlow
                                                                                 : LWebFormBody::kBroken;
    }
    body.SetLength(body.length + iGot);
  }
  // Pair by pair into the request: a body of many pairs of a few names
  // keeps an entry for each name, not one for each pair.
  pRequest->params.SetUrlEncoded(body.c_str());
  return LWebFormBody::kRead;
}

bool LWebIsMultipartBody(const LWebRequest* pRequest) {
  return strncasecmp(pRequest->GetHeader("Content-Type", ""), "multipart/", 10) == 0;
}
