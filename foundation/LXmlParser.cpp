/*
 * Turns document bytes into the pieces the tree builder asks for: single characters, names,
 * attribute values and decoded references. Bytes are consumed through GetChar, so the line and
 * column in error messages stay in step with the position. Names and values share ReadMarkupBytes,
 * which deals with quotes and references and passes the resulting bytes to its caller's function.
 * Stopping is cooperative: a flag is set here, and the loops that read content must ask for it.
 */
#include "foundation/LXmlParser.h"

#include <cstring>

#include "foundation/LJobContext.h"
#include "foundation/LUtf.h"

namespace {

// A blank, a tab or a line end (after folding, a line end reads as "\n").
bool IsSpaceOrLineEnd(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// The bytes that end a name or an unquoted value outside quotes.
bool EndsMarkup(char c) {
  return IsSpaceOrLineEnd(c) || c == '/' || c == '=' || c == '>';
}

// Longest reference read after "&", the ";" included.
constexpr int kMaxEntityBytes = 23;

const char kAmpersandError[] =
    "Strings starting with an ampersand (&) must end with a semicolon (;). Either replace the '&' with '&amp;' "
    "or add a ';' at the end of the control string.";

}  // namespace

LXmlParser::LXmlParser(const char* text, char* error, LJobContext* job)
    : szText(text ? text : ""), szError(error), pJob(job) {
  if (szError) szError[0] = 0;
}

char LXmlParser::GetChar() {
  const char c = szText[iPosition];
  if (c == 0) return 0;
  iPosition++;
  if (c == '\r' || c == '\n') {
    // Only the opposite byte is joined to the line end: "\r\n" is one line, "\n\n" two.
    const char partner = c == '\r' ? '\n' : '\r';
    if (szText[iPosition] == partner) iPosition++;
    iLine++;
    iColumn = 1;
    return '\n';
  }
  iColumn++;
  return c;
}

bool LXmlParser::CheckStopRequest() {
  if (bStopped) return true;
  if (pJob == nullptr || iPosition - iLastStopCheck < 512) return false;
  iLastStopCheck = iPosition;
  if (pJob->IsStopRequested()) bStopped = true;
  return bStopped;
}

template <class Take>
char LXmlParser::ReadMarkupBytes(Take take) {
  char quote = 0;
  for (;;) {
    const char c = GetChar();
    if (c == 0) return 0;
    // Inside quotes only the matching quote ends the run, so blanks, ">" and the other kind of
    // quote are data.
    if (quote) {
      if (c == quote) {
        quote = 0;
        continue;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
      continue;
    } else if (EndsMarkup(c)) {
      return c;
    }
    if (c != '&') {
      if (!take(c)) return c;
      continue;
    }
    char decoded[8];
    ReadEntity(decoded);
    // Decoded bytes go straight to take, so "&quot;" yields a quote character that opens or closes
    // nothing.
    for (const char* d = decoded; *d; ++d) {
      if (!take(*d)) return c;
    }
  }
}

char LXmlParser::ReadMarkup(char out[kLTextSize]) {
  u64 length = 0;
  const char c = ReadMarkupBytes([&](char b) {
    // Bytes past 259 are still read, only not stored, so the cursor reaches the end of a long
    // name.
    if (length < kLTextSize - 1) out[length++] = b;
    // Comments, CDATA sections and declarations carry no attributes: their
    // raw content starts right after the marker.
    return !((length == 3 && memcmp(out, "!--", 3) == 0) ||
             (length == 8 && (memcmp(out, "!DOCTYPE", 8) == 0 || memcmp(out, "![CDATA[", 8) == 0)));
  });
  out[length] = 0;
  return c;
}

void LXmlParser::ReadEntity(char* out) {
  out[0] = 0;
  char name[kMaxEntityBytes + 1];
  int length = 0;
  for (;;) {
    // Looks before taking, so the byte that breaks off a reference stays for the caller: in "a &
    // b" the blank is read as text.
    const char next = PeekChar();
    if (next == 0 || next == ' ' || next == '\t' || next == '\r' || next == '\n' || length == kMaxEntityBytes - 1) {
      SetError("%s", kAmpersandError);
      return;
    }
    GetChar();
    if (next == ';') break;
    name[length++] = next;
  }
  name[length] = 0;

  static const struct {
    const char* name;
    const char* text;
  } kNamed[] = {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
  for (const auto& entity : kNamed) {
    if (strcmp(name, entity.name) == 0) {
      strcpy(out, entity.text);
      return;
    }
  }
  if (name[0] == '#') {
    const bool bHex = name[1] == 'x';
    u32 value = 0;
    // Both forms lead to the same value: "#65" gives 65, and "#x41" gives 4 * 16 + 1 = 65, the
    // letter "A".
    for (const char* d = name + (bHex ? 2 : 1); *d; ++d) {
      const char c = *d;
      if (c >= '0' && c <= '9') {
        value = value * (bHex ? 16 : 10) + static_cast<u32>(c - '0');
      } else if (bHex && c >= 'a' && c <= 'f') {
        value = value * 16 + static_cast<u32>(c - 'a' + 10);
      } else if (bHex && c >= 'A' && c <= 'F') {
        value = value * 16 + static_cast<u32>(c - 'A' + 10);
      }
    }
    // One UTF-16 unit: the low 16 bits of the number.
    const u16 units[2] = {static_cast<u16>(value), 0};
    LUtf16ToUtf8(out, units, 8);
    return;
  }
  // An unknown name keeps only its ampersand.
  strcpy(out, "&");
}

char LXmlParser::ReadAttributeValue(LStringLong* out) {
  out->Clear();
  // A blank would end the value at once, so one directly after "=" is skipped.
  if (PeekChar() == ' ') GetChar();
  return ReadMarkupBytes([out](char b) {
    out->AppendChar(b);
    return true;
  });
}

void LTrimControlChars(char* text) {
  if (text == nullptr) return;
  // Unsigned, because a UTF-8 byte of 0x80 or above can be negative as a char and would then be
  // trimmed as a control byte.
  const u8* bytes = reinterpret_cast<const u8*>(text);
  u64 start = 0;
  while (bytes[start] >= 1 && bytes[start] <= 31) start++;
  u64 end = strlen(text);
  while (end > start && bytes[end - 1] < 32) end--;
  memmove(text, text + start, end - start);
  text[end - start] = 0;
}
