/*
 * Answers a request for a static file in one pass: open the file, compare validators, build the
 * headers, then send a whole body, one byte range or a pre-compressed neighbour. LWebServeFile
 * drives the helpers, and the order of its steps decides which reply wins: 403 or 404 first, then
 * 304, then 206 or 416, then gzip, then the plain 200. SendReply picks the path of the body:
 * through a buffer for TLS, or inside the kernel from file to socket for a plain connection.
 */
#include "net/LWebServeFile.h"

#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/LLog.h"
#include "foundation/LPath.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"
#include "net/LIPv4.h"
#include "net/LSocketIO.h"
#include "net/LWebHeaderValue.h"
#include "net/LWebRoot.h"

namespace {

// In milliseconds. The first limit goes with headers and replies without a body; the second is
// granted anew for each piece or wait of a body, so a slow client that keeps reading is not cut
// off by the total time.
constexpr u32 kHeaderTimeoutMs = 20000;
constexpr u32 kPieceTimeoutMs = 60000;
constexpr u64 kPieceSize = 8192;

// The zero length tells a kept-alive client that the reply has ended; LWebServeFile leaves the
// connection open after it.
constexpr char kNotFound[] = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
// Announces the close that LWebServeFile performs right after sending it; the two have to change
// together.
constexpr char kForbidden[] = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
// Needs no length: HTTP defines a 304 as ending with its headers.
constexpr char kNotModified[] = "HTTP/1.1 304 Not Modified\r\n\r\n";
// With its (empty) length: a kept-alive client would otherwise wait for a body
// until the connection closes.
constexpr char kRangeNotSatisfiable[] = "HTTP/1.1 416 Requested Range Not Satisfiable\r\nContent-Length: 0\r\n\r\n";

struct MimeRow {
  const char* szExtension;
  LWebMimeType type;
};

// The two flags of a row are bCacheable and bInline, in that order. A pdf gets the same flags as
// an unknown type: max-age=0 and sent as a download.
constexpr MimeRow kMimeTable[] = {
    {"html", {"text/html", true, true}},     {"css", {"text/css", true, true}},
    {"png", {"image/png", true, true}},      {"jpg", {"image/jpeg", true, true}},
    {"jpeg", {"image/jpeg", true, true}},    {"gif", {"image/gif", true, true}},
    {"webp", {"image/webp", true, true}},    {"ico", {"image/x-icon", true, true}},
    {"js", {"text/javascript", true, true}}, {"pdf", {"application/pdf", false, false}},
};
constexpr LWebMimeType kOtherType = {"application/octet-stream", false, false};

// Opens the file of a request: beneath the Web folder, or anywhere without one.
LWebRoot::Result OpenServable(const LWebStaticTarget& target, const char* szPath, LUniqueFd* pFd, struct stat* pStat) {
  return target.pRoot != nullptr ? target.pRoot->Open(szPath, pFd, pStat) : LWebRoot::OpenAnywhere(szPath, pFd, pStat);
}

// Stores the time of each miss, whichever level it was logged at, so the three days (259200 s) run
// from the previous miss and not from the previous warning. A missing InstallDateFirst reads as 0
// and counts as installed long ago.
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

bool SendText(const LWebStaticTarget& target, const char* szText) {
  return LSocketSendText(target.pJob, target.pSocket, szText, kHeaderTimeoutMs) == kLJobDone;
}

// Reads up to iWant bytes of the file at iOffset; the count, or -1 when it failed.
ssize_t ReadPiece(int fd, char* pBuffer, u64 iWant, i64 iOffset) {
  for (;;) {
    // pread takes the offset as an argument and leaves the file position alone; a read interrupted
    // by a signal is repeated.
    const ssize_t iRead = pread(fd, pBuffer, iWant, iOffset);
    if (iRead >= 0 || errno != EINTR) return iRead;
  }
}

// The body through a TLS session: pieces of at most 8192 bytes read and sent.
bool SendBodyPieces(const LWebStaticTarget& target, int fd, i64 iOffset, u64 iLength) {
  // TLS encrypts in this process, so the bytes have to pass through memory here and cannot take
  // the sendfile path.
  char buffer[kPieceSize];
  // A body of 20000 bytes goes out as 8192, 8192 and 3616. A read of 0 bytes before the end means
  // the file is shorter than the length already announced, and counts as a failure.
  while (iLength > 0) {
    const ssize_t iRead = ReadPiece(fd, buffer, iLength < kPieceSize ? iLength : kPieceSize, iOffset);
    if (iRead <= 0) return false;
    if (LSocketSendAll(target.pJob, target.pSocket, buffer, static_cast<u64>(iRead), kPieceTimeoutMs) != kLJobDone) {
      return false;
    }
    iOffset += iRead;
    iLength -= static_cast<u64>(iRead);
  }
  return true;
}

// The body of a plain connection straight from the file to the socket; each
// wait for room in the socket may take up to 60 s.
bool SendBodyFile(const LWebStaticTarget& target, int fd, i64 iOffset, u64 iLength) {
  // sendfile advances this offset itself by what it sent, so the loop has to count down iLength
  // alone.
  off_t offset = iOffset;
  while (iLength > 0) {
    // Fetched again on each turn, since a wait may have passed since the last one; a negative
    // descriptor ends the body.
    const int iSocket = target.pSocket->fd.Get();
    if (iSocket < 0) return false;
    const ssize_t iSent = sendfile(iSocket, fd, &offset, iLength);
    // Sending less than asked is normal once the socket buffer fills up; the next turn goes on
    // from there.
    if (iSent > 0) {
      iLength -= static_cast<u64>(iSent);
      continue;
    }
    if (iSent == 0) return false;  // the file ended early
    if (errno == EINTR) continue;
    // EAGAIN and EWOULDBLOCK mean that the socket has no room now and lead to the wait below;
    // other errors end the body.
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (LSocketWaitWritable(target.pJob, target.pSocket->fd.Slot(), kPieceTimeoutMs) != kLJobDone) return false;
  }
  return true;
}

// The headers, then iLength bytes of the file from iOffset. On a plain
// connection the headers are held back (MSG_MORE) to travel with the first
// bytes of the body, which the kernel copies from the file. A body that could
// not be sent, or a file that ended early, leaves a stream that no longer
// matches its headers, so the connection is closed.
bool SendReply(const LWebStaticTarget& target, const LStringLong& head, int fd, i64 iOffset, u64 iLength) {
  bool bOk = false;
  if (target.pSocket->IsTls()) {
    bOk = LSocketSendAll(target.pJob, target.pSocket, head.c_str(), head.length, kHeaderTimeoutMs) == kLJobDone &&
          SendBodyPieces(target, fd, iOffset, iLength);
  } else {
    // MSG_MORE is set just when a body follows: for an empty file the held headers would wait for
    // bytes that never come.
    bOk = LSocketSendAllFlags(target.pJob, target.pSocket->fd.Slot(), head.c_str(), head.length, kHeaderTimeoutMs,
                              iLength > 0 ? MSG_MORE : 0) == kLJobDone &&
          SendBodyFile(target, fd, iOffset, iLength);
  }
  if (bOk) return true;
  target.pSocket->Close();
  return false;
}

// Reads digits at *pp and leaves *pp on the first other character. *pAny tells a written 0 from no
// number at all, which is how LWebParseRange tells "0-" from "-0".
i64 ParseDecimal(const char** pp, bool* pAny) {
  i64 iValue = 0;
  *pAny = false;
  while (**pp >= '0' && **pp <= '9') {
    *pAny = true;
    const int iDigit = **pp - '0';
    // The test comes before the multiplication because signed overflow is undefined. A value too
    // large stays at INT64_MAX, whatever digits follow, and so never turns negative.
    iValue = iValue > (INT64_MAX - iDigit) / 10 ? INT64_MAX : iValue * 10 + iDigit;
    ++*pp;
  }
  return iValue;
}

}  // namespace

// Looks up what follows the last dot of the file name, ignoring case: "Photo.JPG" gives
// image/jpeg, while "data.tar.gz" is looked up as "gz" and gets kOtherType, as does a name without
// a dot.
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

// A file of 1000 bytes modified at 1712345678 gives 2345678 and 1000, in hex "23cace3e8". The
// quotes are not part of the text; the reply headers add them.
void LWebMakeETag(char out[kLTextSize], i64 iModified, u64 iSize) {
  LFormatToBuffer(out, kLTextSize, "%x%zx", static_cast<u32>(iModified % 10000000), iSize);
}

void LWebMakeLastModified(char out[kLTextSize], i64 iModified) {
  // Fixed English names, because HTTP dates must not follow the locale as strftime would.
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const time_t iTime = static_cast<time_t>(iModified);
  struct tm utc {};
  // A time that cannot be converted gives an empty text. It matches no If-Modified-Since value,
  // since LWebServeFile passes over empty ones.
  if (gmtime_r(&iTime, &utc) == nullptr) {
    out[0] = 0;
    return;
  }
  // The full year: a file from before 2000 must not claim a date in the future.
  LFormatToBuffer(out, kLTextSize, "%s, %.2d %s %.4d %.2d:%.2d:%.2d GMT", kDays[utc.tm_wday], utc.tm_mday,
                  kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

// Both ends are inclusive. For a file of 1000 bytes, "bytes=500-" gives 500 to 999, "bytes=-200"
// the last 200 bytes (800 to 999), and "bytes=-5000" the whole file. In "bytes=0-99,200-299"
// parsing stops at the comma.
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
  // An end past the file is cut to the last byte. What remains empty is refused: with 1000 bytes,
  // "1000-" gives 1000 to 999, and so does "-0". An empty file has -1 as its last position, so no
  // range of it can succeed.
  if (*pEnd > iSize - 1) *pEnd = iSize - 1;
  return *pEnd >= *pStart;
}

bool LWebServeFile(const LWebStaticTarget& target, const char* szPath, const char* szIfNoneMatch,
                   const char* szIfModifiedSince, const LWebRequest* pRequest) {
  LUniqueFd file;
  struct stat info {};
  const LWebRoot::Result opened = OpenServable(target, szPath, &file, &info);
  const int fd = file.Get();
  if (opened == LWebRoot::Result::kOutside) {
    LogOutside(target, szPath);
    (void)SendText(target, kForbidden);
    target.pSocket->Close();
    return false;
  }
  if (opened == LWebRoot::Result::kMissing) {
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
  // The bare tag is searched for inside the header value, so quotes, a "W/" prefix or a list of
  // tags around it do not matter. The date is compared as text and not by order: it matches when
  // the browser returns the Last-Modified value it was given.
  if ((szIfNoneMatch != nullptr && szIfNoneMatch[0] && std::strstr(szIfNoneMatch, szETag) != nullptr) ||
      (szIfModifiedSince != nullptr && szIfModifiedSince[0] && strcasecmp(szIfModifiedSince, szLastModified) == 0)) {
    return SendText(target, kNotModified);
  }

  const LWebMimeType mime = LWebMimeTypeForPath(szPath);
  const char* szCache = mime.bCacheable ? "max-age=3600" : "max-age=0";
  // Stays empty for inline types. Otherwise it ends with its own line break, which is why the
  // header formats below put none after its "%s".
  LStringLong disposition;
  if (!mime.bInline) {
    char szName[kLTextSize];
    // Both forms of the name come from this shortened copy: the quoted one is cleaned for use in a
    // header, the filename* one carries UTF-8 for clients that understand it.
    char szShortName[kLTextSize - 1];
    LGetFileName(szName, szPath);
    LStrCopyN(szShortName, szName, sizeof szShortName);
    char szCleanName[kLTextSize];
    LWebCleanHeaderValue(szCleanName, szShortName, sizeof szCleanName);
    disposition.Format("Content-Disposition: attachment; filename=\"%s\"; filename*=UTF-8''%U\r\n", szCleanName,
                       szShortName);
  }

  // Looked at before gzip, so the offsets of a range count bytes of the uncompressed file.
  const char* szRange = pRequest != nullptr ? pRequest->GetHeader("Range", nullptr) : nullptr;
  LStringLong head;
  if (szRange != nullptr) {
    i64 iStart = 0;
    i64 iEnd = 0;
    if (!LWebParseRange(szRange, static_cast<i64>(iSize), &iStart, &iEnd)) {
      return SendText(target, kRangeNotSatisfiable);
    }
    // Both ends count: 500 to 999 is 500 bytes.
    const u64 iLength = static_cast<u64>(iEnd - iStart + 1);
    head.Format(
        "HTTP/1.1 206 Partial Content\r\nContent-Length: %zu\r\nContent-Range: bytes %zu-%zu/%zu\r\n"
        "Content-Type: %s\r\n%sCache-Control: %s\r\nLast-Modified: %s\r\nETag: \"%s\"\r\n\r\n",
        iLength, static_cast<u64>(iStart), static_cast<u64>(iEnd), iSize, mime.szContentType, disposition, szCache,
        szLastModified, szETag);
    return SendReply(target, head, fd, iStart, iLength);
  }

  const char* szEncodings = pRequest != nullptr ? pRequest->GetHeader("Accept-Encoding", "") : "";
  // When the ".gz" file cannot be opened, for whatever reason, nothing is logged and the plain
  // file goes out below.
  if (std::strstr(szEncodings, "gzip") != nullptr) {
    char szGzPath[kLTextSize];
    LFormatPath(szGzPath, "%s.gz", szPath);
    LUniqueFd gzFile;
    struct stat gzInfo {};
    // A cut path would name another file: only a full "<file>.gz" counts.
    if (std::strlen(szPath) + 3 < kLTextSize &&
        OpenServable(target, szGzPath, &gzFile, &gzInfo) == LWebRoot::Result::kOpened) {
      const u64 iGzSize = static_cast<u64>(gzInfo.st_size);
      // Length and body are those of the ".gz" file, the rest describes the plain one: the 304
      // test above compares against the plain file's validators, and a type taken from the ".gz"
      // name would be application/octet-stream.
      head.Format(
          "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: %zu\r\nContent-Type: %s\r\n%s"
          "Cache-Control: %s\r\nLast-Modified: %s\r\nETag: \"%s\"\r\n\r\n",
          iGzSize, mime.szContentType, disposition, szCache, szLastModified, szETag);
      return SendReply(target, head, gzFile.Get(), 0, iGzSize);
    }
  }

  head.Format(
      "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\nContent-Type: %s\r\nAccept-Ranges: bytes\r\n%s"
      "Cache-Control: %s\r\nLast-Modified: %s\r\nETag: \"%s\"\r\n\r\n",
      iSize, mime.szContentType, disposition, szCache, szLastModified, szETag);
  return SendReply(target, head, fd, 0, iSize);
}
