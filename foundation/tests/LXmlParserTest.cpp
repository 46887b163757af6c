/*
 * Runs short XML texts through the parser and checks the node tree, the attributes and the exact
 * error text. Parse has an empty root node read its children from a parser over the text, then
 * hands back the tree together with the error buffer, so a test can also look at what was read
 * before a failure. Written turns a tree back into text for round-trip checks. Table-driven tests
 * put the document in the trace, so a failure names its input.
 */
#include "foundation/LXmlParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/LJobContext.h"
#include "foundation/LXmlNode.h"

namespace {

// Held on the heap by Parse, so the tree and the error buffer keep their addresses when the result
// goes to the caller.
struct Parsed {
  LXmlNode root;
  // Starts non-empty, so a test that expects "" also proves that the parser cleared the buffer.
  char error[kLTextSize] = "not run";
};

std::unique_ptr<Parsed> Parse(const std::string& text, LJobContext* job = nullptr) {
  auto parsed = std::make_unique<Parsed>();
  LXmlParser parser(text.c_str(), parsed->error, job);
  parsed->root.ParseChildren(&parser);
  return parsed;
}

std::string Written(const LXmlNode& root) {
  LStringLong out;
  LXmlWriteDocument(&root, &out);
  return out.c_str();
}

// Text counts as well as elements, since both are nodes in the sibling list. The node must not be
// null.
int CountChildren(const LXmlNode* node) {
  int n = 0;
  for (const LXmlNode* c = node->pChildren; c; c = c->pNext) ++n;
  return n;
}

// Both the end-of-input message and the wrong end tag message contain this fragment, so a match
// alone does not tell them apart.
const char kEof[] = "should be terminated with";

TEST(LXmlParser, AttributesQuotingAndReferences) {
  auto p = Parse("<a b=1 c='x\"y'>t &amp; &#x41;&#66;</a>");
  EXPECT_STREQ("", p->error);
  LXmlNode* a = p->root.FindChild("a");
  ASSERT_NE(nullptr, a);
  EXPECT_STREQ("1", a->attributes.Get("b", "?"));
  EXPECT_STREQ("x\"y", a->attributes.Get("c", "?"));
  EXPECT_STREQ("t & AB", a->GetText());
  // Decoded references join the text around them: "t ", "&", " ", "A" and "B" end up in one node,
  // not five.
  EXPECT_EQ(1, CountChildren(a));
}

TEST(LXmlParser, AttributeForms) {
  const struct {
    const char* doc;
    const char* name;
    const char* value;  // null: not stored
  } kCases[] = {
      {"<a x = \"1\" y/>", "x", "1"},
      {"<a x = \"1\" y/>", "y", ""},
      {"<a x=\"1\" x=\"2\"/>", "x", "2"},  // a repeated name keeps the last value
      {"<a x=\"a&lt;b&#x20AC;\"/>", "x", "a<b\xE2\x82\xAC"},
      {"<a x='it''s'/>", "x", "its"},  // quoted parts join
      {"<a x=\"a b\" z=1/>", "z", "1"},
      {"<a XML:Space=\"x\"/>", "XML:Space", nullptr},  // only sets the flag
      {"<a x=\"1?\"/>", "x", "1?"},                    // "?" kept unless "?>" follows
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.doc);
    auto p = Parse(c.doc);
    EXPECT_STREQ("", p->error);
    LXmlNode* a = p->root.FindChild("a");
    ASSERT_NE(nullptr, a);
    // A null value means the name must be absent, which differs from y in the first document: that
    // one is stored with an empty value.
    if (c.value) {
      EXPECT_STREQ(c.value, a->attributes.Get(c.name, "<absent>"));
    } else {
      EXPECT_FALSE(a->attributes.Contains(c.name));
    }
    // Nothing of the tag may spill over into a text node or a child element.
    EXPECT_EQ(nullptr, a->pChildren);
  }
}

// An unknown name such as &foo; yields a bare ampersand without an error. Decimal 8364 and hex
// 20AC are the same character, three bytes in UTF-8, and hex digits may be in either case. 0x1F600
// loses its upper bits and becomes 0xF600, written as EF 98 80.
TEST(LXmlParser, References) {
  const struct {
    const char* doc;
    const char* text;
  } kCases[] = {
      {"<a>x &foo; y</a>", "x & y"},
      {"<a>&lt;&gt;&quot;&apos;&amp;</a>", "<>\"'&"},
      {"<a>&#8364;&#x20ac;&#x20AC;</a>", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
      {"<a>&#x1F600;</a>", "\xEF\x98\x80"},  // only the low 16 bits count
      {"<a>x&#0;y</a>", "xy"},
      {"<a>&#x4g1;</a>", "A"},  // stray bytes in the number are ignored
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.doc);
    auto p = Parse(c.doc);
    EXPECT_STREQ("", p->error);
    ASSERT_NE(nullptr, p->root.FindChild("a"));
    EXPECT_STREQ(c.text, p->root.FindChild("a")->GetText());
  }
}

TEST(LXmlParser, ErrorTexts) {
  const struct {
    const char* doc;
    const char* error;
  } kCases[] = {
      {"<a>x & y</a>",
       "Ln 1, Col 7: Strings starting with an ampersand (&) must end with a semicolon (;). Either replace the '&' "
       "with '&amp;' or add a ';' at the end of the control string."},
      {"<a><b></c></a>",
       "Ln 1, Col 11: Element <b> should be terminated with </b>, was with c. Check you have terminated your "
       "element properly."},
      {"<a>",
       "Ln 1, Col 4: (EOF) Element <a> should be terminated with </a>. Check you have terminated your "
       "element properly."},
      {"<a>\r\n\r\n<b>x",
       "Ln 3, Col 5: (EOF) Element <b> should be terminated with </b>. Check you have "
       "terminated your element properly."},
      {"<a>\n\r<!-- x",
       "Ln 2, Col 7: (EOF) Element <!--> should be terminated with </!-->. Check you have "
       "terminated your element properly."},
      {"<a b=\"1\"", "Ln 1, Col 9: Tag <a> does not have a closing '>'"},
      {"<a>< b/></a>", "Ln 1, Col 6: Misplaced < without name. Use &lt; instead of < if appropriate."},
      {"</x>", "Ln 1, Col 5: Misplaced </x> which does not match a <x>."},
      {"<!ELEMENT x>",
       "Ln 1, Col 13: (EOF) Element <!ELEMENT> should be terminated with </!ELEMENT>. Check you "
       "have terminated your element properly."},
      {"<a>&abcdefghijklmnopqrstuvwxyz;</a>",
       "Ln 1, Col 27: Strings starting with an ampersand (&) must end with a semicolon (;). Either replace the "
       "'&' with '&amp;' or add a ';' at the end of the control string."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.doc);
    EXPECT_STREQ(c.error, Parse(c.doc)->error);
  }
}

TEST(LXmlParser, OnlyTheFirstErrorIsKeptAndParsingGoesOn) {
  auto p = Parse("<a><b></c>&bad y</a><d/>");
  // The bad reference after </c> would give an error of its own; finding the position of the wrong
  // end tag here shows that the first message was not overwritten.
  EXPECT_NE(nullptr, strstr(p->error, "Ln 1, Col 11: Element <b>"));
  ASSERT_NE(nullptr, p->root.FindChild("a"));
  EXPECT_NE(nullptr, p->root.FindChild("a")->FindChild("b"));
  // The wrong end tag closed b; a went on to its own end tag and d followed.
  EXPECT_NE(nullptr, p->root.FindChild("d"));
}

TEST(LXmlParser, StructuralErrorsStopTheWholeParse) {
  // In the first document the nameless "<" stands inside a, so neither c, the next sibling of a,
  // nor d, after the end of r, may be read. The second fails on its very first tag.
  for (const char* doc : {"<r><a>< b/></a><c/></r><d/>", "</x><d/>"}) {
    SCOPED_TRACE(doc);
    auto p = Parse(doc);
    EXPECT_NE('\0', p->error[0]);
    EXPECT_EQ(nullptr, p->root.FindChild("d"));
    // Only the first document has an r; for the other this check is passed over.
    if (LXmlNode* r = p->root.FindChild("r")) {
      EXPECT_EQ(nullptr, r->FindChild("c"));
    }
  }
  // The tree read before the error stays.
  auto p = Parse("<r><a/><b>x");
  EXPECT_NE(nullptr, strstr(p->error, kEof));
  LXmlNode* r = p->root.FindChild("r");
  ASSERT_NE(nullptr, r);
  EXPECT_NE(nullptr, r->FindChild("a"));
  ASSERT_NE(nullptr, r->FindChild("b"));
  EXPECT_STREQ("x", r->FindChild("b")->GetText());
}

// Markup and references inside these nodes stay undecoded. Only the last "]]>" ends the CDATA
// text, so "a]b]]]>" leaves "a]b]", and a ">" within the brackets does not end the DOCTYPE.
TEST(LXmlParser, SpecialNodesKeepTheirRawContent) {
  const struct {
    const char* doc;
    const char* name;
    const char* content;
  } kCases[] = {
      {"<!-- a -- b -->", "!--", " a -- b "},
      {"<!---->", "!--", ""},
      {"<![CDATA[x<y&z]]>", "![CDATA[", "x<y&z"},
      {"<![CDATA[a]b]]]>", "![CDATA[", "a]b]"},
      {"<!DOCTYPE r [<!ENTITY x \"y\">]>", "!DOCTYPE", " r [<!ENTITY x \"y\">]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.doc);
    auto p = Parse(c.doc);
    EXPECT_STREQ("", p->error);
    LXmlNode* node = p->root.FindChild(c.name);
    ASSERT_NE(nullptr, node);
    // Even the empty comment gets a text node, holding "", so the content can be read without a
    // null check.
    ASSERT_NE(nullptr, node->pChildren);
    EXPECT_EQ(nullptr, node->pChildren->pNext);
    EXPECT_STREQ(c.content, node->pChildren->szText);
    EXPECT_EQ(std::string(c.doc) + "\n", Written(p->root));
  }
}

TEST(LXmlParser, DeclarationVersionLosesTheQuestionMark) {
  auto p = Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>");
  EXPECT_STREQ("", p->error);
  LXmlNode* decl = p->root.FindChild("?xml");
  ASSERT_NE(nullptr, decl);
  EXPECT_STREQ("1.0", decl->attributes.Get("version", ""));
  EXPECT_STREQ("UTF-8", decl->attributes.Get("encoding", ""));
  EXPECT_NE(nullptr, p->root.FindChild("r"));
  // The writer puts back the "?" before the closing ">" and ends each top-level node with one line
  // end; the line end in the source adds no second one.
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n", Written(p->root));
}

TEST(LXmlParser, WhiteSpaceBetweenElements) {
  // Indentation leaves the blanks after the last line end; line ends alone vanish.
  auto p = Parse("<r>\n  <a/>\n</r>");
  LXmlNode* r = p->root.FindChild("r");
  ASSERT_NE(nullptr, r);
  ASSERT_NE(nullptr, r->pChildren);
  EXPECT_STREQ("  ", r->pChildren->szText);
  EXPECT_STREQ("a", r->pChildren->pNext->szName);
  // The text between <a/> and </r> is a line end alone, so no node follows a.
  EXPECT_EQ(nullptr, r->pChildren->pNext->pNext);
}

TEST(LXmlParser, XmlSpaceKeepsLineEndsAndIsInherited) {
  auto kept = Parse("<a xml:space=\"preserve\"><b>\n\n</b></a>");
  LXmlNode* a = kept->root.FindChild("a");
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(1, a->bPreserveSpace);
  // The attribute is consumed: it sets the flag on the node and is not stored among the
  // attributes.
  EXPECT_FALSE(a->attributes.Contains("xml:space"));
  LXmlNode* b = a->FindChild("b");
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(1, b->bPreserveSpace);
  EXPECT_STREQ("\n\n", b->GetText());
  // A node added by code takes the flag from its parent just as a parsed one does.
  EXPECT_EQ(1, b->AddChild("c")->bPreserveSpace);

  auto dropped = Parse("<a><b>\n\n</b></a>");
  // The same content without the flag leaves no text node at all, not an empty one.
  EXPECT_EQ(nullptr, dropped->root.FindChild("a")->FindChild("b")->pChildren);
}

TEST(LXmlParser, DeepNestingIsRefusedNotACrash) {
  std::string doc;
  for (int i = 0; i < 100000; ++i) doc += "<a>";
  auto p = Parse(doc);
  EXPECT_NE(nullptr, strstr(p->error, "Element <a> is nested too deeply."));
  // A document within the limit is fine.
  std::string ok;
  // Exactly kLXmlMaxDepth levels must still parse, so the limit itself is allowed.
  for (int i = 0; i < kLXmlMaxDepth; ++i) ok += "<a>";
  for (int i = 0; i < kLXmlMaxDepth; ++i) ok += "</a>";
  EXPECT_STREQ("", Parse(ok)->error);
}

// Says "stop" once it has been asked a number of times.
class StopAfter : public LJobContext {
 public:
  // With 2 questions the first two calls answer false and the third true. The count then goes on
  // below zero, so later calls keep answering true.
  explicit StopAfter(int questions) : left_(questions) {}
  bool IsStopRequested() override {
    ++asked;
    return left_-- <= 0;
  }
  bool Sleep(u32) override { return false; }
  int WaitReadable(int, u32) override { return 2; }
  int WaitReadableAny(LPollSet*, u32) override { return 2; }
  int asked = 0;

 private:
  int left_;
};

TEST(LXmlParser, StopRequestIsPolledEvery512BytesAndEndsTheParse) {
  std::string doc = "<r>";
  // An item takes 22 bytes plus the digits of its number, so the first hundred are 23 or 24 bytes
  // each.
  for (int i = 0; i < 2000; ++i) doc += "<item n=\"" + std::to_string(i) + "\">text</item>";
  doc += "</r>";
  StopAfter job(2);
  auto p = Parse(doc, &job);
  // Two refusals and the one stop: once told to stop, the parser must not ask again.
  EXPECT_EQ(3, job.asked);
  EXPECT_STREQ("", p->error);  // a stop is not an error
  const int items = CountChildren(p->root.FindChild("r"));
  // The third question falls after roughly 1000 to 1500 bytes, which is some 40 to 65 items; the
  // bounds leave room on both sides.
  EXPECT_GT(items, 30);
  EXPECT_LT(items, 100);

  StopAfter never(1 << 30);
  auto whole = Parse(doc, &never);
  EXPECT_EQ(2000, CountChildren(whole->root.FindChild("r")));
  // The document has 50897 bytes, 99 whole blocks of 512, so 97 to 100 questions are accepted.
  EXPECT_GE(never.asked, static_cast<int>(doc.size() / 512) - 2);
  EXPECT_LE(never.asked, static_cast<int>(doc.size() / 512) + 1);
}

// Bytes below 0x20 go from both ends, while blanks and 0x7F stay: "\n\t x \n" becomes " x ". The
// bytes of "\xC3\xA9" are negative where char is signed and must not be taken for control
// characters.
TEST(LXmlParser, TrimControlChars) {
  const struct {
    const char* in;
    const char* out;
  } kCases[] = {
      {"\n\t x \n", " x "}, {"\r\n", ""}, {"", ""}, {" a\x01", " a"}, {"\x1f\x7f", "\x7f"}, {"\xC3\xA9\n", "\xC3\xA9"},
  };
  for (const auto& c : kCases) {
    // The text is trimmed in place, so each literal is copied to a writable buffer. A new case
    // must fit in 32 bytes with its terminator.
    char text[32];
    strcpy(text, c.in);
    LTrimControlChars(text);
    EXPECT_STREQ(c.out, text) << "input of " << strlen(c.in) << " bytes";
  }
}

}  // namespace
