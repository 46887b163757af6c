/*
 * Formats printf-style text into an LStringAppender or a fixed LBoundedAppender through one
 * template engine. FormatInto walks the format once, copying plain characters and taking arguments
 * in order. Text conversions go to the escaping helpers, numeric ones to FormatNumber, which
 * rebuilds a C format from the argument's captured type. The public functions bind these templates
 * to the two targets.
 */
#include "foundation/LFormat.h"

#include <cstdio>
#include <cstring>

#include "foundation/LInvariantNumbers.h"

namespace {

// The most specification characters that take part in one conversion.
constexpr int kMaxSpecChars = 257;
// The temporary that C-library conversions are formatted into.
constexpr int kConversionBuffer = 272;

// Flags such as "-" or "+" are not in this set, so one of them ends the specification and is
// itself taken as the conversion. A leading "0" counts as a digit and still gives zero padding, as
// in "%08x".
bool IsSpecChar(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == 'l' || c == 'L' || c == 'z';
}

template <class Sink>
void PutPercentEncoded(Sink* out, char c) {
  static const char kHex[] = "0123456789ABCDEF";
  if (LIsUrlSafeByte(c)) {
    out->PutChar(c);
    return;
  }
  // Where char is signed, a byte above 127 would otherwise index before kHex. Byte 0xE9 splits
  // into 14 and 9 and gives "%E9".
  const auto b = static_cast<unsigned char>(c);
  out->PutChar('%');
  out->PutChar(kHex[b >> 4]);
  out->PutChar(kHex[b & 15]);
}

template <class Sink>
void PutHtmlEscaped(Sink* out, const char* text) {
  // Breaks are held back until another character shows how many there were. One gives "<br>", two
  // give "<p>", three give "<br>" and then "<p>", since each break past the second is written at
  // once. CR LF counts as one: the LF differs from the remembered CR and is skipped.
  bool bBreak = false;
  bool bParagraph = false;
  char remembered = 0;
  for (const char* p = text;; ++p) {
    const char c = *p;
    if (c == '\r' || c == '\n') {
      if (!bBreak) {
        bBreak = true;
        remembered = c;
        bParagraph = false;
        continue;
      }
      if (c != remembered) continue;  // second half of CR LF or LF CR
      if (!bParagraph) {
        bParagraph = true;
      } else {
        out->PutString("<br>");
      }
      continue;
    }
    // The terminating zero passes here too, so breaks at the end of the text are still written.
    if (bParagraph) {
      out->PutString("<p>");
    } else if (bBreak) {
      out->PutString("<br>");
    }
    bParagraph = false;
    bBreak = false;
    switch (c) {
      case 0:
        return;
      case '&':
        out->PutString("&amp;");
        break;
      case '<':
        out->PutString("&lt;");
        break;
      case '>':
        out->PutString("&gt;");
        break;
      case '"':
        out->PutString("&quot;");
        break;
      case '\'':
        out->PutString("&#39;");
        break;
      default:
        out->PutChar(c);
        break;
    }
  }
}

template <class Sink>
void PutQuoteDoubled(Sink* out, const char* text) {
  // "O'Neil" becomes "O''Neil"; no enclosing quotes are added.
  for (const char* p = text; *p; ++p) {
    out->PutChar(*p);
    if (*p == '\'') out->PutChar('\'');
  }
}

const char* ArgText(const LFormatArg* arg) {
  // The kind is tested before the union is read, so a number given to a text conversion is never
  // followed as a pointer.
  if (!arg || arg->kind != LFormatArg::Kind::Text) return nullptr;
  return arg->value.text;
}

// Formats one number conversion through the C library. `spec` holds the kept
// specification characters; the length modifiers are rebuilt from the
// argument's captured type, so the C library always reads what was passed.
int FormatNumber(char* temp, const char* spec, char conversion, const LFormatArg* arg) {
  // In the worst case "%", 257 kept characters, "ll", the conversion and the zero take 262 of
  // these 265 bytes.
  char cfmt[kMaxSpecChars + 8];
  u64 n = 0;
  cfmt[n++] = '%';
  for (const char* s = spec; *s; ++s) {
    if (*s != 'l' && *s != 'L' && *s != 'z') cfmt[n++] = *s;
  }
  const bool bFloat = conversion == 'e' || conversion == 'f' || conversion == 'g' || conversion == 'E' ||
                      conversion == 'G' || conversion == 'a' || conversion == 'A' || conversion == 'F';
  if (bFloat) {
    // Integers are converted, so "%.2f" with 3 gives "3.00"; a text or pointer leaves 0. The value
    // is passed as a long double, hence the "L" added below.
    long double v = 0;
    switch (arg->kind) {
      case LFormatArg::Kind::Double:
        v = arg->value.d;
        break;
      case LFormatArg::Kind::LongDouble:
        v = arg->value.ld;
        break;
      case LFormatArg::Kind::Signed:
        v = static_cast<long double>(arg->value.i);
        break;
      case LFormatArg::Kind::Unsigned:
        v = static_cast<long double>(arg->value.u);
        break;
      default:
        break;
    }
    cfmt[n++] = 'L';
    cfmt[n++] = conversion;
    cfmt[n] = 0;
    // Record fields and page values are written with these: a "." whatever
    // the process's locale.
    return LFormatFloatConversionInvariant(temp, kConversionBuffer, cfmt, v);
  }
  if (conversion == 'p') {
    cfmt[n++] = 'p';
    cfmt[n] = 0;
    const void* p = arg->kind == LFormatArg::Kind::Pointer || arg->kind == LFormatArg::Kind::Text
                        ? arg->value.p
                        : reinterpret_cast<const void*>(static_cast<uintptr_t>(arg->value.u));
    return std::snprintf(temp, kConversionBuffer, cfmt, p);
  }
  // Outside "%c" the value is printed as 64 bits, matching the "ll" below. An unsigned value keeps
  // its bits through the cast and is whole again under "%u"; an int of -1 under "%x" gives sixteen
  // "f" digits. A double of 3.9 prints as 3.
  long long v = 0;
  switch (arg->kind) {
    case LFormatArg::Kind::Signed:
      v = arg->value.i;
      break;
    case LFormatArg::Kind::Unsigned:
      v = static_cast<long long>(arg->value.u);
      break;
    case LFormatArg::Kind::Double:
      v = static_cast<long long>(arg->value.d);
      break;
    case LFormatArg::Kind::LongDouble:
      v = static_cast<long long>(arg->value.ld);
      break;
    case LFormatArg::Kind::Text:
    case LFormatArg::Kind::Pointer:
      v = static_cast<long long>(reinterpret_cast<uintptr_t>(arg->value.p));
      break;
    case LFormatArg::Kind::None:
      break;
  }
  if (conversion == 'c') {
    cfmt[n++] = 'c';
    cfmt[n] = 0;
    return std::snprintf(temp, kConversionBuffer, cfmt, static_cast<int>(v));
  }
  // A conversion the C library does not know would be undefined there:
  // write it as a plain decimal number instead.
  const bool bKnown = std::strchr("diouxX", conversion) != nullptr;
  cfmt[n++] = 'l';
  cfmt[n++] = 'l';
  cfmt[n++] = bKnown ? conversion : 'd';
  cfmt[n] = 0;
  return std::snprintf(temp, kConversionBuffer, cfmt, v);
}

template <class Sink>
u64 FormatInto(Sink* out, const char* fmt, LFormatArgList args, u64 (*lengthOf)(Sink*)) {
  if (!fmt) return 0;
  u64 next = 0;
  // Gives null once the arguments run out, so a format that asks for too many never reads past the
  // list.
  auto take = [&]() -> const LFormatArg* { return next < args.count ? &args.items[next++] : nullptr; };
  for (const char* p = fmt; *p;) {
    if (*p != '%') {
      out->PutChar(*p++);
      continue;
    }
    ++p;
    char spec[kMaxSpecChars + 1];
    int kept = 0;
    while (*p && IsSpecChar(*p)) {
      // Characters past the limit are still consumed, so they do not turn up in the output as
      // plain text.
      if (kept < kMaxSpecChars) spec[kept++] = *p;
      ++p;
    }
    spec[kept] = 0;
    const char conversion = *p;
    if (!conversion) break;  // a lone trailing "%" writes nothing
    ++p;
    switch (conversion) {
      case '%':
        out->PutChar('%');
        break;
      case 's': {
        // The argument is used up even when it is not a text, which keeps later ones aligned:
        // "%s%d" with 5 and 7 writes "7".
        const char* text = ArgText(take());
        if (text) out->PutString(text);
        break;
      }
      case 'H': {
        const char* text = ArgText(take());
        if (text) PutHtmlEscaped(out, text);
        break;
      }
      case 'U': {
        const char* text = ArgText(take());
        if (text) {
          for (const char* t = text; *t; ++t) PutPercentEncoded(out, *t);
        }
        break;
      }
      case 'Q': {
        const char* text = ArgText(take());
        if (text) PutQuoteDoubled(out, text);
        break;
      }
      default: {
        const LFormatArg* arg = take();
        if (!arg) break;  // a missing argument writes nothing
        char temp[kConversionBuffer];
        const int written = FormatNumber(temp, spec, conversion, arg);
        if (written > 0) {
          // snprintf returns the length it wanted, not what it stored: "%300d" returns 300 while
          // temp holds 271 characters and a zero, so the count is cut to 271.
          const u64 count = written < kConversionBuffer ? static_cast<u64>(written) : kConversionBuffer - 1;
          out->PutBytes(temp, count);
        }
        break;
      }
    }
  }
  // This is the target's whole length, including what it held before the call.
  return lengthOf(out);
}

u64 AppenderLength(LStringAppender* out) {
  return out->Target()->length;
}
u64 BoundedLength(LBoundedAppender* out) {
  return out->length;
}

}  // namespace

bool LIsUrlSafeByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '!' || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

void LPutDecimalDigits(LBoundedAppender* out, u64 value, i32 minimumDigits) {
  // A u64 has at most 20 digits. They are produced lowest first and so written from the back; the
  // do loop gives 0 its one digit. Value 42 with a minimum of 5 writes "000", then "42".
  char digits[24];
  i32 count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (i32 i = count; i < minimumDigits; ++i) out->PutChar('0');
  while (count > 0) out->PutChar(digits[--count]);
}

LBoundedAppender& LBoundedAppender::PutString(const char* s) {
  while (*s) PutChar(*s++);
  return *this;
}

LBoundedAppender& LBoundedAppender::PutBytes(const char* s, u64 count) {
  for (u64 i = 0; i < count; ++i) PutChar(s[i]);
  return *this;
}

u64 LFormatAppendV(LStringAppender* out, const char* fmt, LFormatArgList args) {
  return FormatInto(out, fmt, args, &AppenderLength);
}

u64 LFormatToBufferV(LBoundedAppender* out, const char* fmt, LFormatArgList args) {
  return FormatInto(out, fmt, args, &BoundedLength);
}

void LFormatToBufferList(char* buffer, u64 size, const char* fmt, LFormatArgList args) {
  // One byte is held back for the zero: size 16 leaves 15 for text. A size of 0 would wrap to a
  // huge capacity.
  LBoundedAppender out(buffer, size - 1);
  LFormatToBufferV(&out, fmt, args);
  out.Terminate();
}

void LHtmlEscapeAppend(LStringAppender* out, const char* text) {
  // The text must not be null: FormatInto tests for that before escaping, this direct entry does
  // not.
  PutHtmlEscaped(out, text);
}
void LHtmlEscapeAppend(LBoundedAppender* out, const char* text) {
  PutHtmlEscaped(out, text);
}
void LFormatAppendPercentEncoded(LStringAppender* out, char c) {
  PutPercentEncoded(out, c);
}
void LFormatAppendPercentEncoded(LBoundedAppender* out, char c) {
  PutPercentEncoded(out, c);
}
void LQuoteDoubleAppend(LStringAppender* out, const char* text) {
  PutQuoteDoubled(out, text);
}
void LQuoteDoubleAppend(LBoundedAppender* out, const char* text) {
  PutQuoteDoubled(out, text);
}
