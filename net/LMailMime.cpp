/*
 * Builds the text pieces of a MIME message and streams attachment files as Base64 into an
 * LMailSink. The header, boundary, date and name helpers write into buffers of the caller and hold
 * no state. The streaming loop reads a piece, encodes it, writes it to the sink and reports
 * progress, and it checks for a stop request before each piece.
 */
#include "net/LMailMime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "foundation/LBase64.h"
#include "foundation/LFileLock.h"
#include "foundation/LFormat.h"
#include "foundation/LPoll.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"

namespace {

// A multiple of three, so a full piece encodes to 57 / 3 * 4 = 76 characters without padding.
constexpr u64 kBytesPerLine = 57;
constexpr u32 kAttachmentLockMs = 1000;
constexpr u64 kProgressIntervalMs = 500;

}  // namespace

int LMailSink::WriteText(const char* szText) {
  return Write(szText, std::strlen(szText));
}

// The first pass looks for a byte of 0x80 or above; a single one puts the whole text into the
// encoded form. There a space becomes "=20", and the UTF-8 bytes C3 A9 followed by '?' become
// "=C3=A9=3F". With outSize 0 nothing is written, not even a terminator.
void LEncodeHeaderWord(char* out, const char* szText, u64 outSize) {
  if (outSize == 0) return;
  const u8* p = reinterpret_cast<const u8*>(szText);
  bool bAscii = true;
  for (const u8* q = p; *q != 0; ++q) {
    if (*q >= 0x80) {
      bAscii = false;
      break;
    }
  }
  if (bAscii) {
    LStrCopyN(out, szText, outSize);
    return;
  }
  LBoundedAppender appender(out, outSize - 1);
  appender.PutString("=?utf-8?q?");
  static const char kHex[] = "0123456789ABCDEF";
  for (; *p != 0; ++p) {
    const u8 c = *p;
    if (c >= 33 && c <= 127 && c != '?' && c != '_' && c != '=') {
      appender.PutChar(static_cast<char>(c));
      continue;
    }
    appender.PutChar('=').PutChar(kHex[c >> 4]).PutChar(kHex[c & 15]);
  }
  appender.PutString("?=");
  appender.Terminate();
}

// Tries up to 100 candidates and keeps the first that is no substring of the body. A null body
// takes number 0; a body that contains the candidate with 0 but not the one with 1 gets 1.
void LMimeChooseBoundary(char out[64], const char* szBody) {
  for (int i = 0; i <= 99; ++i) {
    LFormatToBuffer(out, 64, "gc0p4Jq0M2Yt08jU534c%d", i);
    if (szBody == nullptr || std::strstr(szBody, out) == nullptr) return;
  }
}

void LMimeDateText(char out[64], i64 iTime) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const time_t t = static_cast<time_t>(iTime);
  tm local{};
  localtime_r(&t, &local);
  const long iOffset = local.tm_gmtoff;
  // The sign is printed separately, so hours and minutes are taken from the absolute offset:
  // -12600 seconds gives 12600 / 3600 = 3 and 1800 / 60 = 30, hence "-0330".
  const long iAbs = iOffset < 0 ? -iOffset : iOffset;
  LFormatToBuffer(out, 64, "%s, %.2d %s 20%.2d %.2d:%.2d:%.2d %s%.2d%.2d", kDays[local.tm_wday % 7], local.tm_mday,
                  kMonths[local.tm_mon % 12], local.tm_year % 100, local.tm_hour, local.tm_min, local.tm_sec,
                  iOffset >= 0 ? "+" : "-", static_cast<int>(iAbs / 3600), static_cast<int>(iAbs % 3600 / 60));
}

void LMimeFileName(char out[kLTextSize], const char* szPath, u64 iMaxLength) {
  const char* pName = szPath;
  for (const char* p = szPath; *p != 0; ++p) {
    if (*p == '/' || *p == '\\') pName = p + 1;
  }
  // One more than the character limit for the terminator, and never more than the buffer holds.
  u64 iSize = iMaxLength + 1;
  if (iSize > kLTextSize) iSize = kLTextSize;
  LStrCopyN(out, pName, iSize);
}

const char* LMimeContentType(const char* szFileName) {
  const char* pDot = std::strrchr(szFileName, '.');
  if (pDot != nullptr && strcasecmp(pDot, ".wav") == 0) return "audio/wav";
  if (pDot != nullptr && strcasecmp(pDot, ".mp3") == 0) return "audio/mpeg";
  return "application/octet-stream";
}

int LMimeStreamAttachment(LJobContext* pJob, LMailSink* pSink, const char* szPath, u64 iIndex, u64 iCount,
                          bool bThrottle) {
  const LUniqueFd fd = LOpenLocked(szPath, O_RDONLY, 0, kLLockShared, kAttachmentLockMs, nullptr);
  if (!fd) return kLJobDone;
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0 || info.st_size <= 0) return kLJobDone;
  // Attachments share the range from 0.3 to 0.9 equally, whatever their sizes. Index 1 of 3 starts
  // at 0.5 and spans 0.2. iCount must not be 0.
  const double dBase = 0.3 + 0.6 * static_cast<double>(iIndex) / static_cast<double>(iCount);
  const double dSpan = 0.6 / static_cast<double>(iCount);
  const u64 iSize = static_cast<u64>(info.st_size);
  u64 iPosition = 0;
  u64 iLastProgressMs = 0;
  LStringLong line;
  int iResult = kLJobDone;
  for (;;) {
    if (pJob->IsStopRequested()) {
      iResult = kLJobCancelled;
      break;
    }
    u8 piece[kBytesPerLine];
    u64 iFilled = 0;
    // A short read is not the end of the file: fill the whole piece first.
    while (iFilled < kBytesPerLine) {
      const ssize_t iGot = read(fd.Get(), piece + iFilled, kBytesPerLine - iFilled);
      if (iGot <= 0) break;
      iFilled += static_cast<u64>(iGot);
    }
    if (iFilled == 0) break;
    // Padding may appear only at the end of the Base64 text, which is why just the last piece may
    // be shorter than 57 bytes.
    LBase64Encode(piece, iFilled, &line, kLBase64NoLineBreaks);
    line.Append("\r\n");
    iResult = pSink->Write(line.data, line.length);
    // A sink result other than kLJobDone ends the stream and is returned unchanged, so a stop
    // stays distinct from a failure.
    if (iResult != kLJobDone) break;
    iPosition += iFilled;
    const u64 iNow = LMonotonicMs();
    if (!bThrottle || iNow - iLastProgressMs >= kProgressIntervalMs) {
      iLastProgressMs = iNow;
      pJob->SetProgress(dBase + dSpan * static_cast<double>(iPosition) / static_cast<double>(iSize));
    }
    // A short piece is the last one. A file of exactly 114 bytes gives two full pieces, and the
    // next round ends on iFilled == 0.
    if (iFilled < kBytesPerLine) break;
  }
  return iResult;
}
