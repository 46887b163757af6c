#include "net/LSocketLines.h"

#include "foundation/LPoll.h"
#include "net/LSocketIO.h"

namespace {

constexpr u64 kPieceSize = 48;

// Where the pieces of a line go: a fixed buffer that drops what does not fit,
// or a growable string with an optional maximum.
struct LineTarget {
  LFixedLineBuffer* pFixed = nullptr;
  LStringLong* pLong = nullptr;
  u64 iMaxLength = kLLineNoLimit;

  u64 Length() const { return pFixed != nullptr ? pFixed->length : pLong->length; }
  // The largest piece to ask for: a growable line with a maximum stops at one
  // byte past it.
  u64 PieceLimit() const {
    if (pLong == nullptr || iMaxLength == kLLineNoLimit) return kPieceSize;
    // Room for one byte past the maximum and a CR LF that may end the line.
    const u64 iRoom = iMaxLength + 3 - pLong->length;
    return iRoom < kPieceSize ? iRoom : kPieceSize;
  }
  // A CR that ended the previous piece stood right before the LF.
  void DropTrailingCr() {
    if (pLong != nullptr && pLong->length > 0 && pLong->data[pLong->length - 1] == '\r') {
      pLong->SetLength(pLong->length - 1);
    } else if (pFixed != nullptr && pFixed->length > 0 && pFixed->data[pFixed->length - 1] == '\r') {
      --pFixed->length;
    }
  }
  bool IsOverLong() const { return pLong != nullptr && iMaxLength != kLLineNoLimit && pLong->length > iMaxLength; }
  void Append(const char* pPiece, u64 iCount) {
    if (pLong != nullptr) {
      pLong->Append(pPiece, iCount);
      return;
    }
    const u64 iFree = pFixed->capacity - pFixed->length;
    const u64 iCopy = iCount < iFree ? iCount : iFree;
    for (u64 i = 0; i < iCopy; ++i) pFixed->data[pFixed->length + i] = pPiece[i];
    pFixed->length += iCopy;
  }
};

// The one line loop: from a bare descriptor, or from a socket (plain or TLS)
// when pSocket is given.
int ReadLine(LJobContext* pJob, const int* pFd, LSSLSocket* pSocket, LineTarget* pTarget, u32 timeoutMs) {
  const u64 iStart = LMonotonicMs();
  bool bAnyPiece = false;
  for (;;) {
    char piece[kPieceSize];
    u64 iCount = 0;
    const u32 iRemaining = LRemainingMs(iStart, timeoutMs);
    const int iResult = pSocket != nullptr
                            ? LSocketReadUntil(pJob, pSocket, piece, pTarget->PieceLimit(), &iCount, "\n", iRemaining)
                            : LSocketRecvUntil(pJob, pFd, piece, pTarget->PieceLimit(), &iCount, "\n", iRemaining);
    if (iResult == kLJobCancelled) return kLJobCancelled;
    if (iResult != kLJobDone) return bAnyPiece ? kLJobDone : kLJobFailed;
    bAnyPiece = true;
    bool bEnded = false;
    if (iCount > 0 && piece[iCount - 1] == '\n') {
      bEnded = true;
      --iCount;
      if (iCount > 0 && piece[iCount - 1] == '\r') {
        --iCount;
      } else if (iCount == 0) {
        pTarget->DropTrailingCr();
      }
    }
    pTarget->Append(piece, iCount);
    if (pTarget->IsOverLong()) return kLJobFailed;
    if (bEnded) return kLJobDone;
  }
}

}  // namespace

int LHttpReadLineFixed(LJobContext* pJob, const int* pFd, LFixedLineBuffer* pLine, u32 timeoutMs) {
  pLine->length = 0;
  LineTarget target;
  target.pFixed = pLine;
  return ReadLine(pJob, pFd, nullptr, &target, timeoutMs);
}

int LHttpReadLine(LJobContext* pJob, const int* pFd, LStringLong* pLine, u32 timeoutMs, u64 maxLength) {
  pLine->Clear();
  LineTarget target;
  target.pLong = pLine;
  target.iMaxLength = maxLength;
  return ReadLine(pJob, pFd, nullptr, &target, timeoutMs);
}

int LSocketReadLine(LJobContext* pJob, LSSLSocket* pSocket, LFixedLineBuffer* pLine, u32 timeoutMs) {
  pLine->length = 0;
  LineTarget target;
  target.pFixed = pLine;
  return ReadLine(pJob, pSocket->fd.Slot(), pSocket, &target, timeoutMs);
}

int LSocketReadLineLong(LJobContext* pJob, LSSLSocket* pSocket, LStringLong* pLine, u32 timeoutMs, u64 maxLength) {
  pLine->Clear();
  LineTarget target;
  target.pLong = pLine;
  target.iMaxLength = maxLength;
  return ReadLine(pJob, pSocket->fd.Slot(), pSocket, &target, timeoutMs);
}
