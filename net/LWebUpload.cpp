/*
 * Takes a multipart form body from the socket piece by piece, so a file is never held in memory
 * whole. LWebReceiveMultipartUpload checks the headers, builds the separator texts and then
 * alternates between reading a part's header lines and handing its data to ReceivePartData, which
 * writes to a temporary file or a text. All body reads pass through BodyReader, which keeps them
 * inside the announced length and the pace. Byte counts go into a process-wide table under a lock,
 * where the progress page, running on another request, reads them by upload id.
 */
#include "net/LWebUpload.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "foundation/LFileLock.h"
#include "foundation/LPath.h"
#include "foundation/LPoll.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LStringMap.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"
#include "net/LSocketIO.h"
#include "net/LWebFormBody.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"

namespace {

// Both waits are upper limits for one read; BodyReader::Until shortens them when the pace of the
// body leaves less time.
constexpr u32 kLineTimeoutMs = 60000;
constexpr u32 kDataTimeoutMs = 30000;
constexpr u64 kPieceSize = 256;
constexpr u64 kFlushThreshold = 7935;
// A read starts with fewer than kFlushThreshold bytes in the buffer and adds at most kPieceSize,
// so the fill stays at or below 7934 + 256 = 8190 bytes.
constexpr u64 kWorkSize = kFlushThreshold + kPieceSize + 8;
constexpr u64 kMaxPartHeaders = 100;
constexpr u32 kTempLockWaitMs = 1000;

// Guards the table below; hold it for as long as a text obtained from the table is in use.
std::mutex gProgressLock;
LStringMap& ProgressTable() {
  static LStringMap table;
  return table;
}

// The value after "key=" in a header line: blanks and double quotes skipped,
// up to the next double quote (or the end).
void ParseQuotedValue(const char* szAfter, char* out, u64 size) {
  const char* p = std::strchr(szAfter, '=');
  out[0] = 0;
  // Without "=" the value is the empty text set above.
  if (p == nullptr) return;
  ++p;
  while (*p == ' ' || *p == '"') ++p;
  u64 n = 0;
  while (*p != 0 && *p != '"' && n + 1 < size) out[n++] = *p++;
  out[n] = 0;
}

// Finds "name" that is a parameter name of its own (not the tail of "filename").
const char* FindParameter(const char* szLine, const char* szName) {
  const u64 length = std::strlen(szName);
  for (const char* p = strcasestr(szLine, szName); p != nullptr; p = strcasestr(p + 1, szName)) {
    // In "filename="a"; name="b"" the first hit for "name" follows an "e" and is passed over; the
    // second follows a blank and counts. A hit at the start of the line has no byte before it and
    // is treated as if a blank stood there.
    const char before = p == szLine ? ' ' : p[-1];
    if ((before == ' ' || before == ';' || before == '\t') && (p[length] == '=' || p[length] == ' ')) return p;
  }
  return nullptr;
}

// Counts what leaves the socket and refuses to go past the announced length.
// The body keeps the pace every request body keeps (LWebFormBody.h): each
// wait ends when the average since the body began would fall below the
// minimum, or at the request's deadline, so a trickling upload is closed.
struct BodyReader {
  LWebRequest* pRequest;
  u64 iLength;
  u64 iRead = 0;
  u64 iBodyStart = LMonotonicMs();

  u64 Left() const { return iRead < iLength ? iLength - iRead : 0; }

  // One line of at most capacity - 1 bytes through its LF; the LF and a CR
  // before it are dropped. A longer line fails.
  bool Line(char* pBuffer, u64 capacity, u64* pLength) {
    u64 got = 0;
    // Until gives at least one byte when it succeeds, so got - 1 is a valid index. A last byte
    // other than LF means that the buffer or the body ended before the line did.
    if (!Until(pBuffer, capacity - 1, &got, "\n", kLineTimeoutMs) || pBuffer[got - 1] != '\n') return false;
    --got;
    if (got > 0 && pBuffer[got - 1] == '\r') --got;
    pBuffer[got] = 0;
    *pLength = got;
    return true;
  }

  bool Until(char* pBuffer, u64 size, u64* pCount, const char* szDelimiters, u32 timeoutMs = kDataTimeoutMs) {
    const u64 left = Left();
    if (left == 0) return false;
    // Cutting the request to what is left keeps bytes after this body on the socket, where they
    // may belong to the next request.
    if (size > left) size = left;
    const u32 paceLeft = LWebBodyPaceLeftMs(pRequest, iBodyStart, iLength, iRead);
    if (paceLeft == 0) return false;
    if (timeoutMs > paceLeft) timeoutMs = paceLeft;
    if (LSocketReadUntil(pRequest->pJob, pRequest->pSocket, pBuffer, size, pCount, szDelimiters, timeoutMs) !=
        kLJobDone) {
      return false;
    }
    iRead += *pCount;
    // No bytes counts as failure, since callers look at the last byte read and would otherwise
    // loop without progress.
    return *pCount != 0;
  }
};

bool EndsWith(const char* pData, u64 length, const LStringLong& tail) {
  // The length test comes first, so the compare cannot start before the buffer.
  return length >= tail.length && std::memcmp(pData + length - tail.length, tail.c_str(), tail.length) == 0;
}

// The extension of a browser file name, letters and digits only.
void SafeExtension(const char* szFileName, char out[24]) {
  out[0] = 0;
  const char* szDot = std::strrchr(szFileName, '.');
  if (szDot == nullptr) return;
  u64 n = 0;
  out[n++] = '.';
  // The dot and up to 16 characters are kept: "a.tar.gz" gives ".gz", while "a.p_g" and "a." give
  // an empty text.
  for (const char* p = szDot + 1; *p != 0 && n < 17; ++p) {
    // The cast matters because isalnum is undefined for negative values, which a plain char above
    // 127 can have.
    if (std::isalnum(static_cast<unsigned char>(*p)) == 0) {
      out[0] = 0;
      return;
    }
    out[n++] = *p;
  }
  out[n] = 0;
  if (n == 1) out[0] = 0;
}

// Creates the part's temporary file, locked and empty; empty on failure.
LUniqueFd CreateTempFile(const char* szFileName, char szPath[kLTextSize]) {
  char szFolder[kLTextSize];
  LGetCachesFolder(szFolder);
  char szExtension[24];
  SafeExtension(szFileName, szExtension);
  // The thread id keeps threads apart, and the counter steps over files that earlier uploads of
  // this thread left for the application, as in "upl2_4711.png".
  const unsigned threadId = static_cast<unsigned>(gettid());
  for (int n = 1; n < 100000; ++n) {
    char szName[kLTextSize];
    LFormatToBuffer(szName, sizeof szName, "upl%d_%u%s", n, threadId, szExtension);
    LPathJoin(szPath, szFolder, szName, "");
    // O_EXCL makes the open fail when the name exists, so an existing file is never taken over;
    // only that error moves on to the next number.
    LUniqueFd fd(open(szPath, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) {
      if (errno == EEXIST) continue;
      return {};
    }
    if (!LFlockWait(fd.Get(), kLLockExclusive, kTempLockWaitMs) || ftruncate(fd.Get(), 0) != 0) {
      fd.Reset();
      unlink(szPath);
      return {};
    }
    return fd;
  }
  return {};
}

bool WriteAll(int fd, const char* pData, u64 length) {
  // write may take only part of the data, so the loop goes on from the first byte not yet written;
  // an interrupted call is repeated.
  while (length > 0) {
    const ssize_t written = write(fd, pData, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    pData += written;
    length -= static_cast<u64>(written);
  }
  return true;
}

// One part's data. fd >= 0: into the file; else into pText, which may grow
// to iTextRoom bytes. *pLast: the final separator ended it. False on a read
// or write failure, or a text beyond its room.
bool ReceivePartData(BodyReader* pReader, int fd, LStringLong* pText, u64 iTextRoom, const LStringLong& partSeparator,
                     const LStringLong& finalSeparator, i64 iUploadId, bool* pLast) {
  // One buffer per thread, reused by each call; used starts at 0, so nothing of an earlier part is
  // seen.
  static thread_local char work[kWorkSize];
  u64 used = 0;
  // The longest tail that may be the beginning of a separator and so must not be flushed yet.
  const u64 keep = finalSeparator.length > partSeparator.length ? finalSeparator.length : partSeparator.length;
  for (;;) {
    u64 got = 0;
    // The part separator ends in LF and the final one in "-", so a piece stops at every byte that
    // can complete one. Testing the end of the buffer after each piece is therefore enough, and no
    // byte of the next part is taken. A body that runs out before a separator fails here.
    if (!pReader->Until(work + used, kPieceSize, &got, "\n-")) return false;
    used += got;
    u64 dataEnd = used;
    bool bEnd = false;
    if (work[used - 1] == '\n' && EndsWith(work, used, partSeparator)) {
      dataEnd = used - partSeparator.length;
      bEnd = true;
      *pLast = false;
    } else if (work[used - 1] == '-' && EndsWith(work, used, finalSeparator)) {
      dataEnd = used - finalSeparator.length;
      bEnd = true;
      *pLast = true;
    }
    // The separator, with the CR LF in front of it, is cut off and not stored. An empty part has
    // dataEnd 0 and still succeeds.
    if (bEnd) {
      if (fd >= 0) return WriteAll(fd, work, dataEnd);
      if (pText->length + dataEnd > iTextRoom) return false;
      pText->Append(work, dataEnd);
      return true;
    }
    if (used >= kFlushThreshold) {
      // With a boundary of 40 bytes both separators are 46 long: at 8000 bytes used, 7954 are
      // written and the last 46 move to the front, where the next pieces can complete them.
      const u64 flush = used - keep;
      if (fd >= 0) {
        if (!WriteAll(fd, work, flush)) return false;
      } else {
        if (pText->length + flush > iTextRoom) return false;
        pText->Append(work, flush);
      }
      std::memmove(work, work + flush, keep);
      used = keep;
      LWebSetUploadProgress(static_cast<i64>(flush), 0, iUploadId);
    }
  }
}

}  // namespace

void LWebFreeUploadedFiles(LWebUploadedFile** ppList) {
  while (*ppList != nullptr) {
    // The link is read before its node is deleted; *ppList moves along and ends as null.
    LWebUploadedFile* pNext = (*ppList)->pNext;
    delete *ppList;
    *ppList = pNext;
  }
}

void LWebSetUploadProgress(i64 iBytesAdded, i64 iTotal, i64 iUploadId) {
  char szKey[32];
  LFormatToBuffer(szKey, sizeof szKey, "%lld", iUploadId);
  // One lock covers the read, the addition and the store, so two threads cannot lose each other's
  // bytes.
  std::lock_guard<std::mutex> lock(gProgressLock);
  LStringMap& table = ProgressTable();
  const char* szEntry = table.Get(szKey, "0");
  // An entry is the text "bytes total". With "0 20000" stored, adding 7954 with a total of 0 gives
  // "7954 20000"; a new id starts from "0", which has no total.
  i64 iBytes = std::strtoll(szEntry, nullptr, 10);
  // A total of 0 while a part arrives keeps the stored one.
  i64 iStoredTotal = 0;
  if (const char* szSpace = std::strchr(szEntry, ' ')) iStoredTotal = std::strtoll(szSpace + 1, nullptr, 10);
  iBytes += iBytesAdded;
  char szValue[64];
  LFormatToBuffer(szValue, sizeof szValue, "%lld %lld", iBytes, iTotal != 0 ? iTotal : iStoredTotal);
  table.Set(szKey, szValue);
}

void LWebGetUploadProgress(i64 iUploadId, i64* pBytes, i64* pTotal) {
  char szKey[32];
  LFormatToBuffer(szKey, sizeof szKey, "%lld", iUploadId);
  std::lock_guard<std::mutex> lock(gProgressLock);
  // The entry is parsed while the lock is held, because a running upload may replace it at any
  // time.
  const char* szEntry = ProgressTable().Get(szKey, "0 0");
  *pBytes = std::strtoll(szEntry, nullptr, 10);
  const char* szSpace = std::strchr(szEntry, ' ');
  *pTotal = szSpace != nullptr ? std::strtoll(szSpace + 1, nullptr, 10) : 0;
}

bool LWebReceiveMultipartUpload(LWebRequest* pRequest, LWebUploadedFile** ppList, u64 iMaxBytes, bool* pTooBig) {
  *pTooBig = false;
  const char* szType = pRequest->GetHeader("Content-Type", "");
  const char* szBoundaryAt = strcasestr(szType, "boundary");
  if (szBoundaryAt == nullptr) return false;
  const char* p = std::strchr(szBoundaryAt, '=');
  if (p == nullptr) return false;
  ++p;
  while (*p == ' ' || *p == '"') ++p;
  char szBoundary[kLTextSize];
  u64 n = 0;
  // The boundary ends at a blank, quote or semicolon, so boundary="XY"; gives XY. The cast keeps
  // bytes above 127 from counting as blanks.
  while (static_cast<unsigned char>(*p) > ' ' && *p != '"' && *p != ';' && n + 1 < sizeof szBoundary) {
    szBoundary[n++] = *p++;
  }
  szBoundary[n] = 0;
  if (n == 0) return false;

  const char* szLength = pRequest->GetHeader("Content-Length", "");
  char* pEnd = nullptr;
  const unsigned long long iLength = std::strtoull(szLength, &pEnd, 10);
  const u64 iCap = iMaxBytes == 0 || iMaxBytes > kLWebUploadCap ? kLWebUploadCap : iMaxBytes;
  // strtoull returns its largest value on overflow, so an absurdly long number also ends here as
  // too big. A missing header reads as 0 and is refused below without that flag.
  if (iLength > iCap) {
    *pTooBig = true;
    return false;
  }
  if (szLength[0] == 0 || iLength == 0) return false;
  // The id is read before the body, so it comes from the parameters already present, such as the
  // query, and a form field of the same name cannot change it midway.
  const i64 iUploadId = std::strtoll(pRequest->params.Get("uBrowserID", "0"), nullptr, 10);
  LWebSetUploadProgress(0, static_cast<i64>(iLength), iUploadId);

  // For the boundary XY: start is "--XY", end is "--XY--", the part separator is CR LF "--XY" CR
  // LF and the final one CR LF "--XY--". The first separator has no data before it and is matched
  // as a line.
  LStringLong start("--");
  start.Append(szBoundary);
  LStringLong end(start.c_str());
  end.Append("--");
  LStringLong partSeparator("\r\n");
  partSeparator.AppendString(start);
  partSeparator.Append("\r\n");
  LStringLong finalSeparator("\r\n");
  finalSeparator.AppendString(end);

  BodyReader reader{pRequest, iLength};
  char szLine[8192];
  u64 lineLength = 0;
  // Lines before the first separator are skipped; an end line in its place means a form without
  // parts, which fails.
  for (;;) {
    if (!reader.Line(szLine, sizeof szLine, &lineLength)) return false;
    if (std::strcmp(szLine, end.c_str()) == 0) return false;
    if (std::strcmp(szLine, start.c_str()) == 0) break;
  }

  bool bLast = false;
  u64 iTextBytes = 0;
  // ReceivePartData takes the separator whole, with its line end, so each round begins exactly at
  // the next part's first header line.
  while (!bLast) {
    char szName[kLTextSize] = {};
    char szFileName[kLTextSize] = {};
    bool bFile = false;
    for (u64 headers = 0;; ++headers) {
      // Lets through 100 header lines and the empty line that closes them.
      if (headers > kMaxPartHeaders) return false;
      if (!reader.Line(szLine, sizeof szLine, &lineLength)) return false;
      if (lineLength == 0) break;
      const char* szColon = std::strchr(szLine, ':');
      // The name must match in any case and the colon must stand right after its 19 letters, which
      // rules out longer names with the same beginning. Other part headers are ignored.
      if (szColon == nullptr || strncasecmp(szLine, "Content-Disposition", 19) != 0 ||
          static_cast<u64>(szColon - szLine) != 19) {
        continue;
      }
      if (const char* szNameAt = FindParameter(szColon + 1, "name")) {
        ParseQuotedValue(szNameAt, szName, sizeof szName);
      }
      if (const char* szFileAt = FindParameter(szColon + 1, "filename")) {
        char szFull[kLTextSize];
        ParseQuotedValue(szFileAt, szFull, sizeof szFull);
        const char* szBase = szFull;
        // Some browsers send a full path; both kinds of slash count, so "C:\pics\a.png" becomes
        // "a.png".
        for (const char* q = szFull; *q != 0; ++q) {
          if (*q == '/' || *q == '\\') szBase = q + 1;
        }
        LStrCopyN(szFileName, szBase, kLTextSize - 1);
        // A file control left empty sends an empty name: no file.
        bFile = szFileName[0] != 0;
      }
    }
    if (bFile) {
      // Until the node joins the list the unique_ptr owns it, so the early returns free it and the
      // list holds completed files only.
      auto node = std::make_unique<LWebUploadedFile>();
      LStrCopyN(node->szControl, szName, sizeof node->szControl);
      LStrCopyN(node->szFileName, szFileName, sizeof node->szFileName);
      LUniqueFd fd = CreateTempFile(szFileName, node->szTempPath);
      if (!fd) return false;
      const bool bOk = ReceivePartData(&reader, fd.Get(), nullptr, 0, partSeparator, finalSeparator, iUploadId, &bLast);
      // Closing the file also gives up its lock, before the file is deleted or passed on.
      fd.Reset();
      if (!bOk) {
        unlink(node->szTempPath);
        return false;
      }
      // The list owns the node from here (LWebFreeUploadedFiles frees it).
      LWebUploadedFile** ppEnd = ppList;
      while (*ppEnd != nullptr) ppEnd = &(*ppEnd)->pNext;
      *ppEnd = node.release();
      continue;
    }
    LStringLong text;
    text.Reserve(kLTextSize);
    // The text fields of a form together get what a plain form body may hold.
    if (!ReceivePartData(&reader, -1, &text, kLWebFormTextCap - iTextBytes, partSeparator, finalSeparator, iUploadId,
                         &bLast)) {
      return false;
    }
    // A part never exceeds the room it was given, so the room computed for the next one cannot
    // wrap below zero. After a field of 2000000 bytes, 1000000 remain.
    iTextBytes += text.length;
    // A part without a name is dropped, though its bytes count towards the limit.
    if (szName[0] != 0) pRequest->params.SetMove(szName, &text);
  }
  // The rest of the final line ("\r\n" normally).
  if (reader.Left() > 0) {
    char szRest[64];
    u64 got = 0;
    (void)reader.Until(szRest, sizeof szRest, &got, "\n");
  }
  // The count reaches the total, which the client takes as done.
  LWebSetUploadProgress(static_cast<i64>(iLength), static_cast<i64>(iLength), iUploadId);
  return true;
}

// Sends its own status line and headers. There is no Content-Length, so the closing connection
// marks the end of the reply, and no-cache makes each poll fetch fresh numbers.
void LWebUploadProgressPage::Render() {
  if (!CheckAccess()) return;
  (void)LWebSendText(pRequest,
                     "HTTP/1.1 200 OK\r\nConnection: close\r\nCache-Control: no-cache\r\nContent-Type: text/xml; "
                     "charset=utf-8\r\n\r\n");
  WriteBody();
}

void LWebUploadProgressPage::WriteBody() {
  i64 iBytes = 0;
  i64 iTotal = 0;
  // A missing or unknown id still gives a well-formed answer, with zeros.
  LWebGetUploadProgress(std::strtoll(pRequest->params.Get("uBrowserID", "0"), nullptr, 10), &iBytes, &iTotal);
  LStringLong xml;
  xml.Format("<Upload><bytesRead>%lld</bytesRead><totalBytes>%lld</totalBytes></Upload>", iBytes, iTotal);
  (void)LWebSendText(pRequest, xml.c_str());
}

void LWebUploadProgressHandler(LWebRequest* pRequest) {
  LWebUploadProgressPage page(pRequest);
  page.Render();
}
