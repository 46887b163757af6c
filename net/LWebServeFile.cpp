#include "net/LWebServeFile.h"

#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/LFileLock.h"
#include "foundation/LLog.h"
#include "foundation/LPath.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"
#include "net/LIPv4.h"
#include "net/LSocketIO.h"
#include "net/LWebHeaderValue.h"

namespace {

constexpr u32 kHeaderTimeoutMs = 20000;
constexpr u32 kPieceTimeoutMs = 60000;
constexpr u64 kPieceSize = 8192;
constexpr u32 kFileLockWaitMs = 1000;

constexpr char kNotFound[] = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
constexpr char kForbidden[] = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr char kNotModified[] = "HTTP/1.1 304 Not Modified\r\n\r\n";
// With its (empty) length: a kept-alive client would otherwise wait for a body
// until the connection closes.
constexpr char kRangeNotSatisfiable[] = "HTTP/1.1 416 Requested Range Not Satisfiable\r\nContent-Length: 0\r\n\r\n";

struct MimeRow {
  const char* szExtension;
  LWebMimeType type;
};

constexpr MimeRow kMimeTable[] = {
    {"html", {"text/html", true, true}},     {"css", {"text/css", true, true}},
    {"png", {"image/png", true, true}},      {"jpg", {"image/jpeg", true, true}},
    {"jpeg", {"image/jpeg", true, true}},    {"gif", {"image/gif", true, true}},
    {"webp", {"image/webp", true, true}},    {"ico", {"image/x-icon", true, true}},
    {"js", {"text/javascript", true, true}}, {"pdf", {"application/pdf", false, false}},
};
constexpr LWebMimeType kOtherType = {"application/octet-stream", false, false};

enum class OpenResult { kOpened, kMissing, kOutside };

// The file's real path must lie inside the root's real path (or be the root,
// which as a folder is then no servable file).
bool IsInside(const char* szRealRoot, const char* szRealPath) {
  const u64 iRootLength = std::strlen(szRealRoot);
  if (std::strncmp(szRealRoot, szRealPath, iRootLength) != 0) return false;
  if (iRootLength > 0 && szRealRoot[iRootLength - 1] == '/') return true;  // the root is "/"
  return szRealPath[iRootLength] == '/' || szRealPath[iRootLength] == 0;
}

// Opens a regular file for reading under a shared lock; with a root, only
// when its real location lies inside the root.
OpenResult OpenServable(const char* szRoot, const char* szPath, LUniqueFd* pFd, struct stat* pStat) {
  pFd->Reset();
  char szReal[PATH_MAX];
  if (realpath(szPath, szReal) == nullptr) return OpenResult::kMissing;
  if (szRoot != nullptr) {
    char szRealRoot[PATH_MAX];
    if (realpath(szRoot, szRealRoot) == nullptr) return OpenResult::kMissing;
    if (!IsInside(szRealRoot, szReal)) return OpenResult::kOutside;
  }
  // Non-blocking, so that a pipe or device never holds the thread; the real
  // path is opened, so a link changed meanwhile cannot lead elsewhere.
  LUniqueFd fd(open(szReal, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
  if (!fd) return OpenResult::kMissing;
  if (fstat(fd.Get(), pStat) != 0 || !S_ISREG(pStat->st_mode) || !LFlockWait(fd.Get(), kLLockShared, kFileLockWaitMs)) {
    return OpenResult::kMissing;
  }
  *pFd = std::move(fd);
  return OpenResult::kOpened;
}

void LogMissingFile(const LWebStaticTarget& target, const char* szPath) {
  char szClient[kLTextSize];
  if (target.bHasClient) {
    LIPv4ToText(target.iClientAddress, szClient, sizeof szClient);
  } else {
    LStrCopyN(szClient, "unknown", sizeof szClient);
  }
  const i64 iNow = static_cast<i64>(time(nullptr));
  const i64 iInstalled = LPreferencesStore::ReadUserInt64("Settings", "InstallDateFirst", 0);
  const i64 iLast = LPreferencesStore::ReadUserInt64("Settings", "LastWebletErrorFileNotFound", 0);
  // A day after installation, one missing file every three days is worth a
  // warning only; the rest, and everything in the first day, are errors.
  if (iNow - iInstalled >= 86400 && iNow - iLast > 259199) {
    LogWarning("Weblet: File not found: %s for connection %s", szPath, szClient);
  } else {
    LogError("Weblet: File not found: %s for connection %s", szPath, szClient);
  }
  char szNow[32];
  LFormatToBuffer(szNow, sizeof szNow, "%lld", static_cast<long long>(iNow));
  (void)LSetPreferenceString("Settings", "LastWebletErrorFileNotFound", szNow);
}

void LogOutside(const LWebStaticTarget& target, const char* szPath) {
  char szClient[kLTextSize];
  LIPv4ToText(target.iClientAddress, szClient, sizeof szClient);
  LogError("Weblet: Refused a path outside the Web folder: %s %s", szClient, szPath);
}

// Reads up to iWant bytes of the file; the count, or -1 when it failed.
ssize_t ReadPiece(int fd, char* pBuffer, u64 iWant) {
  for (;;) {
    const ssize_t iRead = read(fd, pBuffer, iWant);
    if (iRead >= 0 || errno != EINTR) return iRead;
  }
}

bool SendText(const LWebStaticTarget& target, const char* szText) {
  return LSocketSendText(target.pJob, target.pSocket, szText, kHeaderTimeoutMs) == kLJobDone;
}

// Headers and then iLength bytes of the file from its current position, in
// pieces of at most 8192 bytes; the first piece travels with the headers. A
// body that could not be sent, or a file that ended early, leaves a stream
// that no longer matches its headers, so the connection is closed.
bool SendReply(const LWebStaticTarget& target, LStringLong* pHead, int fd, u64 iLength) {
  char buffer[kPieceSize];
  bool bFirst = true;
  bool bOk = true;
  while (bOk && (bFirst || iLength > 0)) {
    ssize_t iRead = 0;
    if (iLength > 0) {
      iRead = ReadPiece(fd, buffer, iLength < kPieceSize ? iLength : kPieceSize);
      if (iRead <= 0) {
        bOk = false;
        if (!bFirst) break;
        iRead = 0;  // the headers still go out, so that the client sees the reply end
      }
    }
    if (bFirst) {
      pHead->Append(buffer, static_cast<u64>(iRead));
      bOk = LSocketSendAll(target.pJob, target.pSocket, pHead->c_str(), pHead->length, kHeaderTimeoutMs) == kLJobDone &&
            bOk;
      bFirst = false;
    } else {
      bOk = LSocketSendAll(target.pJob, target.pSocket, buffer, static_cast<u64>(iRead), kPieceTimeoutMs) == kLJobDone;
    }
    iLength -= static_cast<u64>(iRead);
  }
  if (bOk) return true;
  target.pSocket->Close();
  return false;
}

i64 ParseDecimal(const char** pp, bool* pAny) {
  i64 iValue = 0;
  *pAny = false;
  while (**pp >= '0' && **pp <= '9') {
    *pAny = true;
    const int iDigit = **pp - '0';
    iValue = iValue > (INT64_MAX - iDigit) / 10 ? INT64_MAX : iValue * 10 + iDigit;
    ++*pp;
  }
  return iValue;
}

}  // namespace

LWebMimeType LWebMimeTypeForPath(const char* szPath) {
  char szName[kLTextSize];
  LGetFileName(szName, szPath);
  const char* pDot = std::strrchr(szName, '.');
  if (pDot == nullptr) return kOtherType;
  for (const MimeRow& row : kMimeTable) {
    if (strcasecmp(pDot + 1, row.szExtension) == 0) return row.type;
  }
  return kOtherType;
}

void LWebMakeETag(char out[kLTextSize], i64 iModified, u64 iSize) {
  LFormatToBuffer(out, kLTextSize, "%x%zx", static_cast<u32>(iModified % 10000000), iSize);
}

void LWebMakeLastModified(char out[kLTextSize], i64 iModified) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const time_t iTime = static_cast<time_t>(iModified);
  struct tm utc {};
  if (gmtime_r(&iTime, &utc) == nullptr) {
    out[0] = 0;
    return;
  }
  // The full year: a file from before 2000 must not claim a date in the future.
  LFormatToBuffer(out, kLTextSize, "%s, %.2d %s %.4d %.2d:%.2d:%.2d GMT", kDays[utc.tm_wday], utc.tm_mday,
                  kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

bool LWebParseRange(const char* szRange, i64 iSize, i64* pStart, i64* pEnd) {
  const char* p = std::strchr(szRange, '=');
  p = p != nullptr ? p + 1 : szRange;
  while (*p == ' ') ++p;
  bool bHasFirst = false;
  const i64 iFirst = ParseDecimal(&p, &bHasFirst);
  while (*p == ' ') ++p;
  if (*p == '-') ++p;
  while (*p == ' ') ++p;
  bool bHasSecond = false;
  const i64 iSecond = ParseDecimal(&p, &bHasSecond);
  if (bHasFirst) {
    *pStart = iFirst;
    *pEnd = bHasSecond ? iSecond : iSize - 1;
  } else {
    *pEnd = iSize - 1;
    *pStart = iSecond > iSize ? 0 : iSize - iSecond;
  }
  if (*pEnd > iSize - 1) *pEnd = iSize - 1;
  return *pEnd >= *pStart;
}

bool LWebServeFile(const LWebStaticTarget& target, const char* szPath, const char* szIfNoneMatch,
                   const char* szIfModifiedSince, const LWebRequest* pRequest) {
  LUniqueFd file;
  struct stat info {};
  const OpenResult opened = OpenServable(target.szRoot, szPath, &file, &info);
  const int fd = file.Get();
  if (opened == OpenResult::kOutside) {
    LogOutside(target, szPath);
    (void)SendText(target, kForbidden);
    target.pSocket->Close();
    return false;
  }
  if (opened == OpenResult::kMissing) {
    LogMissingFile(target, szPath);
    (void)SendText(target, kNotFound);
    return false;
  }

  const u64 iSize = static_cast<u64>(info.st_size);
  const i64 iModified = static_cast<i64>(info.st_mtime);
  char szETag[kLTextSize];
  char szLastModified[kLTextSize];
  LWebMakeETag(szETag, iModified, iSize);
  LWebMakeLastModified(szLastModified, iModified);
  if ((szIfNoneMatch != nullptr && szIfNoneMatch[0] && std::strstr(szIfNoneMatch, szETag) != nullptr) ||
      (szIfModifiedSince != nullptr && szIfModifiedSince[0] && strcasecmp(szIfModifiedSince, szLastModified) == 0)) {
    return SendText(target, kNotModified);
  }

  const LWebMimeType mime = LWebMimeTypeForPath(szPath);
  const char* szCache = mime.bCacheable ? "max-age=3600" : "max-age=0";
  LStringLong disposition;
  if (!mime.bInline) {
    char szName[kLTextSize];
    char szShortName[kLTextSize - 1];
    LGetFileName(szName, szPath);
    LStrCopyN(szShortName, szName, sizeof szShortName);
    char szCleanName[kLTextSize];
    LWebCleanHeaderValue(szCleanName, szShortName, sizeof szCleanName);
    disposition.Format("Content-Disposition: attachment; filename=\"%s\"; filename*=UTF-8''%U\r\n", szCleanName,
                       szShortName);
  }

  const char* szRange = pRequest != nullptr ? pRequest->GetHeader("Range", nullptr) : nullptr;
  LStringLong head;
  if (szRange != nullptr) {
    i64 iStart = 0;
    i64 iEnd = 0;
    if (!LWebParseRange(szRange, static_cast<i64>(iSize), &iStart, &iEnd)) {
      return SendText(target, kRangeNotSatisfiable);
    }
    if (lseek(fd, iStart, SEEK_SET) != iStart) return SendText(target, kRangeNotSatisfiable);
    const u64 iLength = static_cast<u64>(iEnd - iStart + 1);
    head.Format(
        "HTTP/1.1 206 Partial Content\r\nContent-Length: %zu\r\nContent-Range: bytes %zu-%zu/%zu\r\n"
        "Content-Type: %s\r\n%sCache-Control: %s\r\nLast-Modified: %s\r\nETag: \"%s\"\r\n\r\n",
        iLength, static_cast<u64>(iStart), static_cast<u64>(iEnd), iSize, mime.szContentType, disposition, szCache,
        szLastModified, szETag);
    return SendReply(target, &head, fd, iLength);
  }

  const char* szEncodings = pRequest != nullptr ? pRequest->GetHeader("Accept-Encoding", "") : "";
  if (std::strstr(szEncodings, "gzip") != nullptr) {
    char szGzPath[kLTextSize];
    LFormatPath(szGzPath, "%s.gz", szPath);
    LUniqueFd gzFile;
    struct stat gzInfo {};
    // A cut path would name another file: only a full "<file>.gz" counts.
    if (std::strlen(szPath) + 3 < kLTextSize &&
        OpenServable(target.szRoot, szGzPath, &gzFile, &gzInfo) == OpenResult::kOpened) {
      const u64 iGzSize = static_cast<u64>(gzInfo.st_size);
      head.Format(
          "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: %zu\r\nContent-Type: %s\r\n%s"
          "Cache-Control: %s\r\nLast-Modified: %s\r\nETag: \"%s\"\r\n\r\n",
          iGzSize, mime.szContentType, disposition, szCache, szLastModified, szETag);
      return SendReply(target, &head, gzFile.Get(), iGzSize);
    }
  }

  head.Format(
      "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\nContent-Type: %s\r\nAccept-Ranges: bytes\r\n%s"
      "Cache-Control: %s\r\nLast-Modified: %s\r\nETag: \"%s\"\r\n\r\n",
      iSize, mime.szContentType, disposition, szCache, szLastModified, szETag);
  return SendReply(target, &head, fd, iSize);
}
