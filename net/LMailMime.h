#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

// Pieces of the MIME messages that the SMTP client and the sendmail method
// write: encoded header words, the part boundary, the Date text, attachment
// names and types, and the Base64 stream of an attachment file.

// Where message bytes go: 0 written, 1 stopped, 2 failed.
class LMailSink {
 public:
  virtual ~LMailSink() = default;
  [[nodiscard]] virtual int Write(const char* pData, u64 length) = 0;
  [[nodiscard]] int WriteText(const char* szText);
};

// A header text of ASCII bytes is copied unchanged; any other becomes one
// "=?utf-8?q?...?=" word where bytes 33 to 127 other than '?', '_' and '='
// stand as they are and every other byte is "=XX". Cut at outSize - 1.
void LEncodeHeaderWord(char* out, const char* szText, u64 outSize);

// "gc0p4Jq0M2Yt08jU534c" and the first number from 0 that the body does not
// contain (99 at most, used even when the body contains it).
void LMimeChooseBoundary(char out[64], const char* szBody);

// The RFC 5322 date of a time in the local zone, "Tue, 14 Dec 2026 18:03:09 +0100".
void LMimeDateText(char out[64], i64 iTime);

// The part of a path after its last '/' or '\', cut to iMaxLength characters.
void LMimeFileName(char out[kLTextSize], const char* szPath, u64 iMaxLength);
// "audio/wav" for .wav, "audio/mpeg" for .mp3 (any case), else
// "application/octet-stream".
const char* LMimeContentType(const char* szFileName);

// Streams a file as Base64 lines of 76 characters (57 bytes each), every
// line ended by CR LF. The file is read under a shared lock awaited up to
// 1000 ms; a file that cannot be opened or is empty gives nothing and 0.
// Progress runs from 0.3 + 0.6 x index / count to the start of the next
// attachment; with bThrottle it is set at most every 500 ms. 1 on a stop
// request, or the sink's failure.
[[nodiscard]] int LMimeStreamAttachment(LJobContext* pJob, LMailSink* pSink, const char* szPath, u64 iIndex, u64 iCount,
                                        bool bThrottle);
