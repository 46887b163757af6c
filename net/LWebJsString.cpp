/*
 * Turns text into a double-quoted JavaScript literal, appended to the caller's string in one pass.
 * Bytes without a case of their own pass unchanged, so other UTF-8 text stays as it is.
 */
#include "net/LWebJsString.h"

#include "foundation/LFormat.h"

void LWebAppendJsString(LStringLong* pOut, const char* szText) {
  pOut->AppendChar('"');
  for (const char* p = szText; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    switch (c) {
      case '"':
        pOut->Append("\\\"");
        break;
      case '\'':
        pOut->Append("\\'");
        break;
      case '\\':
        pOut->Append("\\\\");
        break;
      case '\n':
        pOut->Append("\\n");
        break;
      case '\r':
        pOut->Append("\\r");
        break;
      // Written as an escape so that "</script>" cannot appear in the page source.
      case '<':
        pOut->Append("\\x3c");
        break;
      case '>':
        pOut->Append("\\x3e");
        break;
      case '&':
        pOut->Append("\\x26");
        break;
      default:
        // Two digits are needed after \x, so byte 1 becomes \x01. The tests of p[1] and p[2] stop
        // at the terminator, so a cut-off sequence is not read past its end.
        if (c < 0x20 || c == 0x7f) {
          pOut->AppendFormat("\\x%.2x", static_cast<unsigned>(c));
        } else if (c == 0xE2 && static_cast<unsigned char>(p[1]) == 0x80 &&
                   (static_cast<unsigned char>(p[2]) == 0xA8 || static_cast<unsigned char>(p[2]) == 0xA9)) {
          // U+2028 and U+2029 end a line in older script engines.
          pOut->Append(static_cast<unsigned char>(p[2]) == 0xA8 ? "\\u2028" : "\\u2029");
          // With the loop's own step this passes all three bytes, E2 80 A8 or E2 80 A9.
          p += 2;
        } else {
          pOut->AppendChar(static_cast<char>(c));
        }
    }
  }
  pOut->AppendChar('"');
}
