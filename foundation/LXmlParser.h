#pragma once

#include "foundation/LFormat.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

class LJobContext;

// Deepest nesting of elements a parse accepts: reading recurses per level,
// so a hostile document must not be able to exhaust the stack.
inline constexpr i32 kLXmlMaxDepth = 256;

// Reading state of one XML parse: a cursor over a zero-terminated document
// that counts lines and columns, and the first error met.
//
// The parser reads bytes, not characters: multi-byte UTF-8 passes through
// unchanged. Every way of ending a line (CR, LF, CR LF, LF CR) reads as one
// "\n". Only the first error of a parse is kept, as "Ln %d, Col %d: %s"
// (cut to 259 bytes); later ones are dropped. The caller owns the text and
// the 260-byte error buffer, and both must outlive the parser.
class LXmlParser {
 public:
  const char* szText = "";  // the whole document, zero-terminated
  char* szError = nullptr;  // the caller's 260-byte error text; "" while no error
  u64 iPosition = 0;        // offset of the next byte
  i32 iLine = 1;
  i32 iColumn = 1;
  LJobContext* pJob = nullptr;  // asked now and then whether to stop; may be null
  // Set when a stop request or a structural error ends the whole parse.
  bool bStopped = false;
  // Position at the last stop query.
  u64 iLastStopCheck = 0;
  // Elements open around the current position.
  i32 iDepth = 0;

  // Starts at line 1, column 1 and empties the error text.
  LXmlParser(const char* text, char* error, LJobContext* job);

  // The next byte, or 0 at the end (without moving).
  char GetChar();
  // The next byte without moving (line ends not folded).
  char PeekChar() const { return szText[iPosition]; }

  // Reads a tag or attribute name into out (at most 259 bytes kept); returns
  // the byte that ended it (0 at the end of the text).
  char ReadMarkup(char out[kLTextSize]);
  // Decodes the reference after a "&" into out (room for 8 bytes); out is ""
  // for a reference that is not well-formed (recorded as an error).
  void ReadEntity(char* out);
  // Reads an attribute value after "="; returns the byte that ended it.
  char ReadAttributeValue(LStringLong* out);
  // What a name and a value are read with: bytes up to the first unquoted
  // byte that ends markup (returned; 0 at the end of the text). Quotes are
  // dropped, references decoded, and every other byte is handed to take,
  // which answers false to stop right after it (that byte is returned).
  template <class Take>
  char ReadMarkupBytes(Take take);

  // Records an error at the current line and column unless one is recorded.
  template <class... A>
  void SetError(const char* fmt, const A&... args) {
    if (szError == nullptr || szError[0] != 0) return;
    char szMessage[kLTextSize];
    LFormatToBuffer(szMessage, sizeof szMessage, fmt, args...);
    LFormatToBuffer(szError, kLTextSize, "Ln %d, Col %d: %s", iLine, iColumn, szMessage);
  }

  // Ends the whole parse: every open element stops reading its content.
  void Stop() { bStopped = true; }
  // Asks the job whether to stop once at least 512 bytes were read since the
  // last question; true (and the parse ends) when it says so.
  bool CheckStopRequest();
};

// Removes bytes 1 to 31 at the start and bytes below 32 at the end, in place
// (blanks stay).
void LTrimControlChars(char* text);
