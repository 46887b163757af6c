/*
 * Builds and searches a tree of XML nodes. Parsing is a mutual recursion: ParseChildren reads
 * content and hands a start tag to a new node's ParseElement, which reads the attributes and calls
 * ParseChildren for the content, while names starting with "!" go to ParseRawContent instead. The
 * levels share one LXmlParser, whose position, first error, depth and stop flag carry the state
 * from call to call. Child elements are linked into the tree before they are filled, so a parse
 * that ends early leaves what was read. The finished tree is searched by child name, byte for
 * byte.
 */
#include "foundation/LXmlNode.h"

#include <strings.h>
#include <cstdlib>
#include <cstring>

#include "foundation/LXmlParser.h"

namespace {

const char kEndOfTextError[] =
    "(EOF) Element <%s> should be terminated with </%s>. Check you have terminated your element properly.";

bool EndsWith(const LStringLong& text, const char* tail) {
  const u64 n = strlen(tail);
  return text.length >= n && memcmp(text.c_str() + text.length - n, tail, n) == 0;
}

char* CopyText(const char* text) {
  const u64 n = strlen(text);
  char* copy = static_cast<char*>(malloc(n + 1));
  if (copy) memcpy(copy, text, n + 1);
  return copy;
}

}  // namespace

// Frees no siblings: pNext belongs to the list's owner, and FreeList walks it in a loop, so the
// recursion goes only as deep as the nesting, however long a list is.
LXmlNode::~LXmlNode() {
  FreeList(&pChildren);
  free(szName);
  free(szText);
}

void LXmlNode::FreeList(LXmlNode** ppHead) {
  LXmlNode* node = *ppHead;
  *ppHead = nullptr;
  while (node) {
    LXmlNode* next = node->pNext;
    delete node;
    node = next;
  }
}

LXmlNode* LXmlNode::LastChild() const {
  LXmlNode* node = pChildren;
  while (node && node->pNext) node = node->pNext;
  return node;
}

// *ppTail must be the last child, or null only while there are no children, since a null tail
// makes the new node the head of the list.
LXmlNode* LXmlNode::AppendTextChild(const char* text, LXmlNode** ppTail) {
  LXmlNode* child = new LXmlNode;
  child->szText = CopyText(text);
  child->bPreserveSpace = bPreserveSpace;
  if (*ppTail) {
    (*ppTail)->pNext = child;
  } else {
    pChildren = child;
  }
  *ppTail = child;
  return child;
}

void LXmlNode::ParseChildren(LXmlParser* pParser) {
  FreeList(&pChildren);
  LXmlNode* tail = nullptr;
  LStringLong pending;

  // Text between elements becomes a node unless it was only line ends and
  // control characters (kept inside xml:space elements).
  auto endPendingText = [&]() {
    if (pending.IsEmpty()) return;
    // Trimming shortens the text but leaves pending.length as it was, so the next test looks at
    // the first byte instead. "\n  x\n" becomes "  x".
    if (!bPreserveSpace) LTrimControlChars(pending.data);
    if (pending.data[0]) AppendTextChild(pending.data, &tail);
    pending.Clear();
  };

  while (!pParser->CheckStopRequest()) {
    const char c = pParser->GetChar();
    if (c == 0) {
      // Only a named element can be left open; the root has no name and simply ends here. In
      // "<a><b>" the inner element reports first and its message is kept.
      if (szName) pParser->SetError(kEndOfTextError, szName, szName);
      break;
    }
    if (c == '&') {
      char decoded[8];
      pParser->ReadEntity(decoded);
      pending.Append(decoded);
      continue;
    }
    if (c != '<') {
      pending.AppendChar(c);
      continue;
    }
    if (pParser->PeekChar() == '/') {
      pParser->GetChar();
      char endName[kLTextSize];
      char terminator = pParser->ReadMarkup(endName);
      if (szName == nullptr) {
        pParser->SetError("Misplaced </%s> which does not match a <%s>.", endName, endName);
      } else if (strcmp(endName, szName) != 0) {
        pParser->SetError(
            "Element <%s> should be terminated with </%s>, was with %s. Check you have terminated your element "
            "properly.",
            szName, szName, endName);
      }
      while (terminator != '>' && terminator != 0) terminator = pParser->GetChar();
      // An end tag closes this node's content even when the names differ, so reading goes on one
      // level up.
      break;
    }
    char name[kLTextSize];
    const char terminator = pParser->ReadMarkup(name);
    if (name[0] == 0) {
      pParser->SetError("Misplaced < without name. Use &lt; instead of < if appropriate.");
      pParser->Stop();
      break;
    }
    // The text before the tag must be linked first to keep document order: "x<b/>" gives a text
    // node, then b.
    endPendingText();
    LXmlNode* child = new LXmlNode;
    if (tail) {
      tail->pNext = child;
    } else {
      pChildren = child;
    }
    tail = child;
    child->ParseElement(name, terminator, pParser, bPreserveSpace);
  }
  endPendingText();
}

void LXmlNode::ParseElement(const char* name, char terminator, LXmlParser* pParser, u8 preserveSpace) {
  free(szName);
  szName = CopyText(name);
  bPreserveSpace = preserveSpace;
  if (name[0] == '!') {
    ParseRawContent(pParser);
    return;
  }

  bool bEmptyElementTag = false;
  char attributeName[kLTextSize];
  LStringLong value;
  char c = terminator;
  while (c != '>') {
    if (c == 0) {
      pParser->SetError("Tag <%s> does not have a closing '>'", name);
      pParser->Stop();
      return;
    }
    if (c == '/') bEmptyElementTag = true;
    c = pParser->ReadMarkup(attributeName);
    value.Clear();
    bool bHasValue = false;
    if (c == ' ' && pParser->PeekChar() == '=') c = pParser->GetChar();
    if (c == '=') {
      c = pParser->ReadAttributeValue(&value);
      bHasValue = true;
    }
    if (attributeName[0] == 0) continue;
    if (strcasecmp(attributeName, "xml:space") == 0) {
      bPreserveSpace = 1;
      continue;
    }
    // In <?xml version="1.0"?> the "?" of "?>" would otherwise end the value.
    if (bHasValue && c == '>' && EndsWith(value, "?")) value.SetLength(value.length - 1);
    attributes.Set(attributeName, value.c_str());
  }
  if (bEmptyElementTag || name[0] == '?') return;
  // iDepth counts the open elements around this one, so 256 nested elements are read and a 257th
  // with content is refused.
  if (pParser->iDepth >= kLXmlMaxDepth) {
    pParser->SetError("Element <%s> is nested too deeply.", name);
    pParser->Stop();
    return;
  }
  pParser->iDepth++;
  ParseChildren(pParser);
  pParser->iDepth--;
}

void LXmlNode::ParseRawContent(LXmlParser* pParser) {
  const bool bComment = strcmp(szName, "!--") == 0;
  const bool bCdata = strcmp(szName, "![CDATA[") == 0;
  const bool bDoctype = strcmp(szName, "!DOCTYPE") == 0;
  LStringLong content;
  int brackets = 0;
  while (!pParser->CheckStopRequest()) {
    const char c = pParser->GetChar();
    if (c == 0) {
      pParser->SetError(kEndOfTextError, szName, szName);
      break;
    }
    // The two bytes before ">" are already in content and are cut off again: "<!-- x -->" stores "
    // x ".
    if (c == '>' && ((bComment && EndsWith(content, "--")) || (bCdata && EndsWith(content, "]]")))) {
      content.SetLength(content.length - 2);
      break;
    }
    if (bDoctype) {
      // A ">" between "[" and "]" belongs to the declaration's inner part and must not end it.
      if (c == '[') brackets++;
      if (c == ']' && brackets > 0) brackets--;
      if (c == '>' && brackets == 0) {
        break;
      }
    }
    content.AppendChar(c);
  }
  LXmlNode* tail = nullptr;
  AppendTextChild(content.c_str(), &tail);
}

const char* LXmlNode::GetText() const {
  if (szText) return szText;
  if (pChildren && pChildren->szText) return pChildren->szText;
  return "";
}

LXmlNode* LXmlNode::FindChild(const char* name) const {
  for (LXmlNode* child = pChildren; child; child = child->pNext) {
    if (strcmp(child->szName ? child->szName : "", name) == 0) return child;
  }
  return nullptr;
}

LXmlNode* LXmlNode::AddChild(const char* name) {
  LXmlNode* child = new LXmlNode;
  child->szName = CopyText(name);
  child->bPreserveSpace = bPreserveSpace;
  // Walks the whole child list on each call, unlike parsing, which keeps the tail.
  LXmlNode* last = LastChild();
  if (last) {
    last->pNext = child;
  } else {
    pChildren = child;
  }
  return child;
}

void LXmlChildIterator::First(const LXmlNode* pNode, const char* name) {
  // Keeps the pointer, not a copy, so the string must stay valid as long as Next is called.
  szName = name;
  pCurrent = pNode->FindChild(name);
}

bool LXmlChildIterator::Next() {
  if (pCurrent == nullptr) return false;
  for (LXmlNode* node = pCurrent->pNext; node; node = node->pNext) {
    if (strcmp(node->szName ? node->szName : "", szName) == 0) {
      pCurrent = node;
      return true;
    }
  }
  pCurrent = nullptr;
  return false;
}
