#pragma once

#include "foundation/LFormatArgs.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// A fixed output target {buffer, length, capacity}: a byte is written only
// while length < capacity and is dropped otherwise, so writing never fails and
// never passes the buffer. The holder writes the terminating zero.
class LBoundedAppender {
 public:
  char* buffer = nullptr;
  u64 length = 0;
  u64 capacity = 0;

  LBoundedAppender() = default;
  LBoundedAppender(char* buf, u64 cap) : buffer(buf), capacity(cap) {}

  LBoundedAppender& PutChar(char c) {
    if (length < capacity) buffer[length++] = c;
    return *this;
  }
  LBoundedAppender& PutString(const char* s);
  LBoundedAppender& PutBytes(const char* s, u64 count);
  // Writes the zero after the written bytes (the buffer must hold capacity + 1 bytes).
  void Terminate() { buffer[length] = 0; }
};

// The library's printf. Besides the C conversions it knows %H (HTML-escape
// with line breaks as <br>/<p>), %U (percent-encode) and %Q (double "'").
// Specifications take only digits, '.', 'l', 'L' and 'z'; %s ignores width
// and precision. Writes no terminating zero; returns the target's length.
u64 LFormatAppendV(LStringAppender* out, const char* fmt, LFormatArgList args);
u64 LFormatToBufferV(LBoundedAppender* out, const char* fmt, LFormatArgList args);

// Formats into buffer (capacity size - 1) and terminates; size must be >= 1.
void LFormatToBufferList(char* buffer, u64 size, const char* fmt, LFormatArgList args);
template <class... A>
void LFormatToBuffer(char* buffer, u64 size, const char* fmt, const A&... args) {
  const LFormatArg list[] = {LFormatArg(args)..., LFormatArg()};
  LFormatToBufferList(buffer, size, fmt, LFormatArgList{list, sizeof...(A)});
}

// Appends to a fixed target held by the caller and terminates it.
template <class... A>
void LFormatAppendToBuffer(LBoundedAppender* out, const char* fmt, const A&... args) {
  const LFormatArg list[] = {LFormatArg(args)..., LFormatArg()};
  LFormatToBufferV(out, fmt, LFormatArgList{list, sizeof...(A)});
  out->Terminate();
}

// Convenience: a formatted string.
template <class... A>
LStringLong LFormatString(const char* fmt, const A&... args) {
  LStringLong text;
  text.Format(fmt, args...);
  return text;
}

// The escapes behind %H, %U (one byte) and %Q, for direct use.
void LHtmlEscapeAppend(LStringAppender* out, const char* text);
void LHtmlEscapeAppend(LBoundedAppender* out, const char* text);
void LFormatAppendPercentEncoded(LStringAppender* out, char c);
void LFormatAppendPercentEncoded(LBoundedAppender* out, char c);
void LQuoteDoubleAppend(LStringAppender* out, const char* text);
void LQuoteDoubleAppend(LBoundedAppender* out, const char* text);

// Writes value in decimal, zero-padded to at least minimumDigits digits.
void LPutDecimalDigits(LBoundedAppender* out, u64 value, i32 minimumDigits);

// True for the bytes that URL encoding keeps as they are: ASCII letters,
// digits and "!", "-", ".", "_", "~".
bool LIsUrlSafeByte(char c);
