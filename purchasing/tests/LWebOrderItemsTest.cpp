/*
 * Turns the text of web order items into a linked list of nodes and checks the parts. Entries are
 * quoted, end with a comma and hold up to five parts divided by slashes. Parsing appends to the
 * list at head, which the caller releases with FreeOrderLineNodes.
 */
#include "purchasing/LWebOrderItems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Joins the parts with a bar, so a slash kept inside the fifth part stays visible.
std::vector<std::string> Parse(const char* text) {
  OrderLineNode* head = nullptr;
  ParseWebOrderItems(&head, text);
  std::vector<std::string> rows;
  for (OrderLineNode* node = head; node; node = node->next) {
    EXPECT_STREQ(node->spare, "");
    rows.push_back(std::string(node->part1) + "|" + node->part2 + "|" + node->part3 + "|" + node->part4 + "|" +
                   node->part5);
  }
  FreeOrderLineNodes(&head);
  EXPECT_EQ(head, nullptr);
  return rows;
}

TEST(LWebOrderItemsTest, EntriesBecomeNodes) {
  struct Case {
    const char* text;
    std::vector<std::string> rows;
  };
  // Doubled quotes stand for one, missing parts become empty, and a line end cuts off the rest of
  // the entry.
  const Case cases[] = {
      {"", {}},
      {"  \r\n", {}},
      {"\"2/A-1/Widget/Default/$5.00\",", {"2|A-1|Widget|Default|$5.00"}},
      {" \"1/X/a, b/None/1\",\"3/Y/say \"\"hi\"\"/Sales Tax/2.5\",",
       {"1|X|a, b|None|1", "3|Y|say \"hi\"|Sales Tax|2.5"}},
      {"\"1/X/d/None/1/2/3\",", {"1|X|d|None|1/2/3"}},  // the fifth part keeps later slashes
      {"\"1/X\",", {"1|X|||"}},
      {"\"1/X/d/None/7\r\nrest\",", {"1|X|d|None|7"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.rows) << c.text;
}

TEST(LWebOrderItemsTest, AppendsToAnExistingListAndCutsLongParts) {
  OrderLineNode* head = nullptr;
  ParseWebOrderItems(&head, "\"1/A/a/None/1\",");
  const std::string longPart(400, 'x');
  ParseWebOrderItems(&head, ("\"2/" + longPart + "/b/None/2\",").c_str());
  ASSERT_NE(head, nullptr);
  ASSERT_NE(head->next, nullptr);
  EXPECT_STREQ(head->part2, "A");
  // A part holds 259 characters; the cut must not disturb the part after it.
  EXPECT_EQ(std::string(head->next->part2), longPart.substr(0, 259));
  EXPECT_STREQ(head->next->part3, "b");
  FreeOrderLineNodes(&head);
}

}  // namespace
