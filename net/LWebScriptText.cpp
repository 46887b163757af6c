/*
 * Escapes text for two places in a page: a quoted script string and the content of a text area.
 * Both functions append to the caller's string, add no surrounding quotes and treat null as empty
 * text.
 */
#include "net/LWebScriptText.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHexEscape(LStringLong* pOut, unsigned char c) {
  pOut->Append("\\x");
  pOut->AppendChar(kHexDigits[c >> 4]);
  pOut->AppendChar(kHexDigits[c & 15]);
}

}  // namespace

void LWebAppendScriptString(LStringLong* pOut, const char* szText) {
  if (szText == nullptr) return;
  for (const char* p = szText; *p != 0; ++p) {
    // Unsigned, so that bytes from 0x80 up are not negative in the comparisons and the shift
    // below.
    const unsigned char c = static_cast<unsigned char>(*p);
    switch (c) {
      case '\\': pOut->Append("\\\\"); continue;
      case '\'': pOut->Append("\\'"); continue;
      case '"': pOut->Append("\\\""); continue;
      case '\n': pOut->Append("\\n"); continue;
      case '\r': pOut->Append("\\r"); continue;
      case '\t': pOut->Append("\\t"); continue;
      case '<':
        // "</script" and "<!--" would end or confuse the script element.
        if (p[1] == '/' || p[1] == '!') {
          // "</script>" becomes "\x3C/script>", which the script engine reads back as the same
          // text. Any other "<" stays as it is.
          AppendHexEscape(pOut, c);
          continue;
        }
        break;
      default: break;
    }
    if (c < 0x20 || c == 0x7f) {
      AppendHexEscape(pOut, c);
      continue;
    }
    // U+2028 and U+2029 end a line inside older script engines.
    if (c == 0xE2 && static_cast<unsigned char>(p[1]) == 0x80 &&
        (static_cast<unsigned char>(p[2]) == 0xA8 || static_cast<unsigned char>(p[2]) == 0xA9)) {
      pOut->Append(static_cast<unsigned char>(p[2]) == 0xA8 ? "\\u2028" : "\\u2029");
      // With the loop's own step this passes all three bytes of the character.
      p += 2;
      continue;
    }
    // Other bytes of multi-byte characters pass unchanged, so UTF-8 text stays intact.
    pOut->AppendChar(static_cast<char>(c));
  }
}

void LWebAppendTextAreaEscaped(LStringLong* pOut, const char* szText) {
  if (szText == nullptr) return;
  for (const char* p = szText; *p != 0; ++p) {
    switch (*p) {
      // Text that already holds "&lt;" becomes "&amp;lt;", so the browser shows it exactly as it
      // was typed.
      case '&': pOut->Append("&amp;"); break;
      case '<': pOut->Append("&lt;"); break;
      case '>': pOut->Append("&gt;"); break;
      case '"': pOut->Append("&quot;"); break;
      default: pOut->AppendChar(*p); break;
    }
  }
}
