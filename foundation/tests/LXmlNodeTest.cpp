/*
 * Checks how LXmlNode trees are built, searched and written back as text. Trees come from AddChild
 * and attribute calls or from an LXmlParser whose ParseChildren hangs the parsed nodes under a
 * nameless root; WriteNode and LXmlWriteDocument then give text that is compared byte for byte.
 * Where the error buffer is checked first, the output compared afterwards is known to come from
 * input parsed without errors.
 */
#include "foundation/LXmlNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/LXmlParser.h"

namespace {

std::string WriteNode(const LXmlNode* node, i32 indent) {
  LStringLong out;
  node->Write(&out, indent);
  return out.c_str();
}

TEST(LXmlNode, WritesIndentedTree) {
  LXmlNode r;
  r.szName = strdup("r");
  r.AddChild("a")->attributes.Set("x", "1");
  LXmlNode* b = r.AddChild("b");
  char error[kLTextSize];
  LXmlParser parser("t", error, nullptr);
  b->ParseChildren(&parser);  // b gets the text child "t"

  EXPECT_EQ("<r>\n\t<a x=\"1\"/>\n\t<b>t</b>\n</r>\n", WriteNode(&r, 0));
  EXPECT_EQ("\t\t<r>\n\t\t\t<a x=\"1\"/>\n\t\t\t<b>t</b>\n\t\t</r>\n", WriteNode(&r, 2));
  // With indent -1 the breaks and tabs in front of the children vanish, but a break still stands
  // before and after </r>.
  EXPECT_EQ("<r><a x=\"1\"/><b>t</b>\n</r>\n", WriteNode(&r, -1));
}

TEST(LXmlNode, WriteEscapesTextAndAttributes) {
  LXmlNode root;
  char error[kLTextSize];
  // The pairs \r\n and \n\r and the lone \r each come back as one \n. A double quote is escaped in
  // text as well as in attributes, an apostrophe in neither.
  LXmlParser parser("<a v=\"&lt;&amp;&gt;&quot;'\">x&lt;&amp;'&quot;\r\ny\n\rz\rw</a>", error, nullptr);
  root.ParseChildren(&parser);
  ASSERT_STREQ("", error);
  EXPECT_EQ("<a v=\"&lt;&amp;&gt;&quot;'\">x&lt;&amp;'&quot;\ny\nz\nw</a>\n", WriteNode(root.pChildren, 0));
}

TEST(LXmlNode, WriteSkipsBlankTextAndClosesEmptyElements) {
  LXmlNode root;
  char error[kLTextSize];
  LXmlParser parser("<a>  \t </a><?pi k=\"v\"?><b/>", error, nullptr);
  root.ParseChildren(&parser);
  ASSERT_STREQ("", error);
  LStringLong out;
  // Writes the children of root one after another; root itself leaves no trace in the output.
  LXmlWriteDocument(&root, &out);
  EXPECT_STREQ("<a/>\n<?pi k=\"v\"?>\n<b/>\n", out.c_str());

  LXmlNode text;
  text.szText = strdup(" \r\n\t");
  LStringLong none;
  // False reports that nothing was written, here because the text is blank.
  EXPECT_FALSE(text.Write(&none, 0));
  EXPECT_STREQ("", none.c_str());
}

TEST(LXmlNode, AttributesAreWrittenInKeyOrder) {
  LXmlNode node;
  node.szName = strdup("e");
  node.attributes.Set("b", "2");
  node.attributes.Set("a", "1");
  node.attributes.Set("C", "3");
  // The order goes by byte value, so the capital C (0x43) comes before a (0x61).
  EXPECT_EQ("<e C=\"3\" a=\"1\" b=\"2\"/>\n", WriteNode(&node, 0));

  // The declaration departs from key order, which would put encoding first: XML demands that
  // version comes first.
  LXmlNode decl;
  decl.szName = strdup("?xml");
  decl.attributes.Set("encoding", "UTF-8");
  decl.attributes.Set("version", "1.0");
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", WriteNode(&decl, 0));
}

TEST(LXmlNode, ParseWriteParseKeepsTheTree) {
  // Laid out just as the writer does it, with tabs and one break per line, since the blank text
  // between elements is not written back but made anew from the indent.
  const char kDoc[] =
      "<?xml version=\"1.0\"?>\n"
      "<!-- list -->\n"
      "<items>\n"
      "\t<item code=\"A&amp;B\" qty=\"3\">\n"
      "\t\t<desc>Bolts &lt;M6&gt;</desc>\n"
      "\t\t<note/>\n"
      "\t</item>\n"
      "</items>\n";
  LXmlNode root;
  char error[kLTextSize];
  LXmlParser parser(kDoc, error, nullptr);
  root.ParseChildren(&parser);
  ASSERT_STREQ("", error);
  LStringLong out;
  LXmlWriteDocument(&root, &out);
  EXPECT_STREQ(kDoc, out.c_str());
}

TEST(LXmlNode, FindAddIterateAndText) {
  LXmlNode root;
  char error[kLTextSize];
  LXmlParser parser("<r><i>1</i><j/><i>2</i>x<i/></r>", error, nullptr);
  root.ParseChildren(&parser);
  LXmlNode* r = root.FindChild("r");
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(nullptr, r->FindChild("k"));
  EXPECT_STREQ("x", r->FindChild("")->szText);  // a text node's name counts as ""

  std::string seen;
  LXmlChildIterator it;
  // The j element and the text x are passed over. The empty third i gives "" and not null, so it
  // can be added to a std::string and shows as [].
  for (it.First(r, "i"); it.pCurrent; it.Next()) seen += std::string("[") + it.pCurrent->GetText() + "]";
  EXPECT_EQ("[1][2][]", seen);
  EXPECT_FALSE(it.Next());
  it.First(r, "none");
  EXPECT_EQ(nullptr, it.pCurrent);
  EXPECT_FALSE(it.Next());

  LXmlNode* added = r->AddChild("k");
  EXPECT_EQ(added, r->FindChild("k"));
  // A null pNext shows that AddChild put the node at the end of the list.
  EXPECT_EQ(nullptr, added->pNext);
  EXPECT_STREQ("", added->GetText());
  EXPECT_STREQ("", root.GetText());

  // Takes the address of the list head so that it can clear it. From here on r and added point to
  // freed nodes.
  LXmlNode::FreeList(&root.pChildren);
  EXPECT_EQ(nullptr, root.pChildren);
}

}  // namespace
