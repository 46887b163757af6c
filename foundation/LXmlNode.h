#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LStringMap.h"
#include "foundation/LTypes.h"

class LXmlParser;

// One node of an XML tree: an element (name set, text null) or a text node
// (text set, name null). A document is a root node without name whose
// children are the top-level nodes.
//
// Besides ordinary elements four kinds are told apart by their names: "?xml"
// (and any name starting with "?", a processing instruction with attributes
// only), "!--" (comment), "![CDATA[" (CDATA section) and "!DOCTYPE"; the last
// three hold their raw content as a single text child, so a document can be
// written back as it was read.
//
// A node owns its name, text, attributes and children; siblings are owned by
// the list they are in (FreeList frees a whole list). Nodes are not copied.
class LXmlNode {
 public:
  LXmlNode* pNext = nullptr;
  // 1 when this element or an ancestor carries an "xml:space" attribute; such
  // elements keep text made only of line ends and control characters.
  u8 bPreserveSpace = 0;
  LStringMap attributes;
  LXmlNode* pChildren = nullptr;
  char* szName = nullptr;
  char* szText = nullptr;

  LXmlNode() = default;
  LXmlNode(const LXmlNode&) = delete;
  LXmlNode& operator=(const LXmlNode&) = delete;
  ~LXmlNode();

  // Replaces the children by the content up to this element's end tag (for
  // the root: up to the end of the text).
  void ParseChildren(LXmlParser* pParser);
  // Fills this new element from its start tag on: szName was read and
  // terminator is the byte that ended it.
  void ParseElement(const char* name, char terminator, LXmlParser* pParser, u8 preserveSpace);

  // This node's text, else its first child's text, else "".
  const char* GetText() const;
  // The first child with that name (byte-wise; a text node's name is ""), or null.
  LXmlNode* FindChild(const char* name) const;
  // A new empty element appended as the last child.
  LXmlNode* AddChild(const char* name);
  // Appends this node and its subtree as XML. A negative indent writes
  // without indentation. False for a text node that holds only white space
  // (nothing is written).
  bool Write(LStringLong* pOut, i32 indent) const;

  // Frees a list of siblings with everything they own; *ppHead becomes null.
  static void FreeList(LXmlNode** ppHead);

 private:
  // Appends a new text node holding text (copied).
  LXmlNode* AppendTextChild(const char* text, LXmlNode** ppTail);
  // Reads the raw content of a comment, CDATA section or declaration.
  void ParseRawContent(LXmlParser* pParser);
  LXmlNode* LastChild() const;
};

// Walks the children of one node that carry one name.
class LXmlChildIterator {
 public:
  LXmlNode* pCurrent = nullptr;
  const char* szName = nullptr;

  // Positions on the first child of pNode named name (pCurrent null when none).
  void First(const LXmlNode* pNode, const char* name);
  // Moves to the next sibling with the same name; false when there is none.
  bool Next();
};

// A document as text: every child of the root written with indent 0.
void LXmlWriteDocument(const LXmlNode* pRoot, LStringLong* pOut);
// Appends text with "&", "<", ">" and the double quote escaped.
void LXmlEscapeAppend(LStringAppender* pOut, const char* text);
