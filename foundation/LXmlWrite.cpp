/*
 * Turns a tree of nodes into XML text appended to an LStringLong. LXmlWriteDocument writes the
 * root's children at indent 0, and LXmlNode::Write recurses from there. A node without a name is
 * text, a name that starts with '!' is markup copied raw, and other names become elements with
 * attributes. Text and attribute values pass through LXmlEscapeAppend by way of a short-lived
 * appender.
 */
#include "foundation/LXmlNode.h"

#include <strings.h>
#include <cstring>

namespace {

bool IsBlankOrLineEnd(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool HoldsOnlyWhiteSpace(const char* text) {
  for (; *text; ++text) {
    if (!IsBlankOrLineEnd(*text)) return false;
  }
  return true;
}

void AppendTabs(LStringLong* pOut, i32 count) {
  for (i32 i = 0; i < count; ++i) pOut->AppendChar('\t');
}

// Runs fn with an appender on pOut (which it terminates afterwards).
template <class Fn>
void WithAppender(LStringLong* pOut, Fn fn) {
  // At least one character and the terminator must fit before the appender takes over. With length
  // 10 and capacity 11 this reserves 10 + kLTextSize.
  if (pOut->capacity <= pOut->length + 1) pOut->Reserve(pOut->length + kLTextSize);
  LStringAppender appender(pOut);
  fn(appender);
  appender.Terminate();
}

void AppendEscaped(LStringLong* pOut, const char* text) {
  WithAppender(pOut, [&](LStringAppender& appender) { LXmlEscapeAppend(&appender, text); });
}

// Text with every CR, LF, CR LF or LF CR as one "\n", escaped.
void AppendTextLines(LStringLong* pOut, const char* text) {
  WithAppender(pOut, [&](LStringAppender& appender) {
    while (*text) {
      const char c = *text++;
      if (c != '\r' && c != '\n') {
        const char one[2] = {c, 0};
        LXmlEscapeAppend(&appender, one);
        continue;
      }
      // A break character of the other kind belongs to the same break, so "\r\n" gives one "\n"
      // while "\n\n" gives two. At the end of the text the zero byte matches neither.
      if (*text == (c == '\r' ? '\n' : '\r')) text++;
      appender.PutChar('\n');
    }
  });
}

}  // namespace

void LXmlEscapeAppend(LStringAppender* pOut, const char* text) {
  for (; *text; ++text) {
    switch (*text) {
      case '&':
        pOut->PutString("&amp;");
        break;
      case '<':
        pOut->PutString("&lt;");
        break;
      case '>':
        pOut->PutString("&gt;");
        break;
      case '"':
        pOut->PutString("&quot;");
        break;
      default:
        pOut->PutChar(*text);
        break;
    }
  }
}

bool LXmlNode::Write(LStringLong* pOut, i32 indent) const {
  if (szName == nullptr) {
    if (szText == nullptr || HoldsOnlyWhiteSpace(szText)) return false;
    AppendTextLines(pOut, szText);
    return true;
  }

  // A negative indent means compact output: the loop in AppendTabs does not run.
  AppendTabs(pOut, indent);
  pOut->AppendChar('<');
  pOut->Append(szName);

  if (szName[0] == '!') {
    for (const LXmlNode* child = pChildren; child; child = child->pNext) {
      if (child->szText) pOut->Append(child->szText);
    }
    if (strcmp(szName, "!--") == 0) {
      pOut->Append("-->");
    } else if (strcasecmp(szName, "![CDATA[") == 0) {
      pOut->Append("]]>");
    } else {
      pOut->AppendChar('>');
    }
    if (indent >= 0) pOut->AppendChar('\n');
    return true;
  }

  const bool bDeclaration = strcmp(szName, "?xml") == 0;
  // XML wants version ahead of the other attributes of the declaration, so it is written first and
  // skipped in the loop below.
  if (bDeclaration) {
    const char* version = attributes.Get("version", "");
    if (version[0]) pOut->AppendFormat(" version=\"%s\"", version);
  }
  for (const LStringMap::Entry entry : attributes) {
    if (bDeclaration && strcasecmp(entry.key, "version") == 0) continue;
    pOut->AppendFormat(" %s=\"", entry.key);
    AppendEscaped(pOut, entry.value);
    pOut->AppendChar('"');
  }

  // The children decide the form: any named child gives nested lines, text alone stays inline as
  // in <a>x</a>, and neither gives <a/>.
  bool bHasElement = false;
  bool bHasText = false;
  for (const LXmlNode* child = pChildren; child; child = child->pNext) {
    if (child->szName) bHasElement = true;
    if (child->szText && !HoldsOnlyWhiteSpace(child->szText)) bHasText = true;
  }
  if (bHasElement) {
    pOut->AppendChar('>');
    if (indent >= 0) pOut->AppendChar('\n');
    for (const LXmlNode* child = pChildren; child; child = child->pNext) {
      (void)child->Write(pOut, indent >= 0 ? indent + 1 : -1);
    }
    AppendTabs(pOut, indent);
    pOut->AppendFormat("</%s>\n", szName);
    return true;
  }
  if (bHasText) {
    pOut->AppendChar('>');
    // No child has a name here, so each call ends in the text branch and the indent has no effect.
    for (const LXmlNode* child = pChildren; child; child = child->pNext) (void)child->Write(pOut, indent);
    pOut->AppendFormat("</%s>\n", szName);
    return true;
  }
  pOut->Append(szName[0] == '?' ? "?>" : "/>");
  if (indent >= 0) pOut->AppendChar('\n');
  return true;
}

void LXmlWriteDocument(const LXmlNode* pRoot, LStringLong* pOut) {
  for (const LXmlNode* child = pRoot->pChildren; child; child = child->pNext) (void)child->Write(pOut, 0);
}
