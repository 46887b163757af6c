/*
 * Checks the library's containers: growth and shrinking of the two buffers, the named value lists
 * with their sort, the plain linked list and the pointer array. The tests read public fields such
 * as capacity, size and next, so they fix the growth steps and the order of nodes as well as the
 * contents. The named lists are freed by the tests through LNamedValueList::Free.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/LByteBuffer.h"
#include "foundation/LList.h"
#include "foundation/LNamedValueList.h"
#include "foundation/LPointerArray.h"
#include "foundation/LVector.h"

namespace {

// Works for any node type with next and name, and gives the names in list order.
template <class Node>
std::vector<std::string> Names(Node* head) {
  std::vector<std::string> names;
  for (Node* node = head; node; node = node->next) names.emplace_back(node->name);
  return names;
}

TEST(LVector, GrowthDoublesOrJumpsToTheSize) {
  struct Case {
    u64 from;
    u64 to;
    u64 capacity;
  };
  // Doubling 4 gives 8, enough for 5 but not for 20, which is then taken exactly. Doubling 0 gives
  // nothing, so 1 is taken, and a smaller size leaves the capacity at 8.
  for (const Case c : {Case{4, 5, 8}, Case{4, 20, 20}, Case{0, 1, 1}, Case{8, 3, 8}}) {
    LVector<int> vector;
    vector.SetCapacity(c.from);
    vector.SetSize(c.to);
    EXPECT_EQ(vector.capacity, c.capacity) << c.from << "->" << c.to;
    EXPECT_EQ(vector.size, c.to);
  }
}

TEST(LVector, SetCapacityKeepsLeadingElements) {
  LVector<std::string> vector;
  for (const char* s : {"a", "b", "c"}) vector.Append(s);
  // A capacity below the size cuts the size as well, so "c" is dropped.
  vector.SetCapacity(2);
  ASSERT_EQ(vector.size, 2u);
  EXPECT_EQ(vector[0], "a");
  EXPECT_EQ(vector[1], "b");
  vector.SetCapacity(0);
  EXPECT_EQ(vector.data, nullptr);
  EXPECT_EQ(vector.size, 0u);
}

TEST(LByteBuffer, ResizeAndSetCapacity) {
  LByteBuffer buffer;
  buffer.Resize(3);
  EXPECT_EQ(buffer.capacity, 3u);
  buffer.data[0] = 1, buffer.data[1] = 2, buffer.data[2] = 3;
  // One byte over the capacity of 3 doubles it to 6, and the bytes already there must survive the
  // move.
  buffer.Resize(4);
  EXPECT_EQ(buffer.capacity, 6u);
  EXPECT_EQ(buffer.size, 4u);
  EXPECT_EQ(buffer.data[2], 3);
  buffer.SetCapacity(2);
  EXPECT_EQ(buffer.size, 2u);
  EXPECT_EQ(buffer.data[1], 2);
  buffer.SetCapacity(0);
  EXPECT_EQ(buffer.data, nullptr);
  EXPECT_EQ(buffer.size, 0u);
}

TEST(LNamedValueList, SetFindsByNameOrPushesInFront) {
  LNamedU64Node* totals = nullptr;
  LNamedValueList::SetValue(&totals, "b", 5);
  LNamedValueList::SetValue(&totals, "a", 1);
  // Finds the node that holds 5 and stores 15 in it. The node keeps its place, so "a", pushed in
  // front later, still comes first.
  LNamedValueList::SetValue(&totals, "b", LNamedValueList::Find(totals, "b")->value + 10);
  EXPECT_EQ(Names(totals), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(LNamedValueList::Find(totals, "b")->value, 15u);
  LNamedValueList::Free(&totals);
  EXPECT_EQ(totals, nullptr);

  // A name longer than 259 bytes is kept cut and still finds its node.
  const std::string longName(300, 'n');
  LNamedIntNode* counts = nullptr;
  LNamedValueList::SetInt(&counts, longName.c_str(), 1);
  // The lookup has to allow for the cut name: comparing all 300 bytes with the stored 259 would
  // find nothing and add a second node.
  LNamedValueList::SetInt(&counts, longName.c_str(), 2);
  ASSERT_NE(counts, nullptr);
  EXPECT_EQ(counts->next, nullptr);
  EXPECT_EQ(std::string(counts->name), longName.substr(0, 259));
  EXPECT_EQ(counts->value, 2);
  LNamedValueList::Free(&counts);

  LNamedTextNode* texts = nullptr;
  LNamedValueList::SetString(&texts, "x", "one");
  LNamedValueList::SetString(&texts, "x", "two");
  EXPECT_STREQ(texts->value.c_str(), "two");
  LNamedValueList::Free(&texts);
}

TEST(LSortListByName, SortsByteWiseAndRelinks) {
  LNamedIntNode* list = nullptr;
  // False means there was nothing to sort, which holds for an empty list and for a single node.
  EXPECT_FALSE(LSortListByName(&list));
  LNamedValueList::SetInt(&list, "only", 1);
  LNamedIntNode* only = list;
  EXPECT_FALSE(LSortListByName(&list));
  EXPECT_EQ(list, only);

  for (const char* name : {"b", "B", "a", "\xC3\xA9", "ab"}) LNamedValueList::SetInt(&list, name, 0);
  EXPECT_TRUE(LSortListByName(&list));
  // Bytes compare as unsigned: "B" (0x42) comes before "a" (0x61), and 0xC3 comes last, where a
  // signed char would put it first. A name that is the start of another precedes it.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "a", "ab", "b", "only", "\xC3\xA9"}));
  LNamedValueList::Free(&list);
}

TEST(LList, PushPopAndWalk) {
  struct Item {
    Item* next = nullptr;
    int id = 0;
  };
  Item a{nullptr, 1}, b{nullptr, 2};
  LList<Item> list;
  EXPECT_TRUE(list.IsEmpty());
  list.PushFront(&a);
  list.PushFront(&b);
  std::vector<int> ids;
  list.ForEach([&](Item* item) { ids.push_back(item->id); });
  // The item pushed last is in front, so the walk meets 2 before 1.
  EXPECT_EQ(ids, (std::vector<int>{2, 1}));
  EXPECT_EQ(list.PopFront(), &b);
  EXPECT_EQ(list.PopFront(), &a);
  EXPECT_EQ(list.PopFront(), nullptr);
}

TEST(LPointerArray, AllocatesNullElements) {
  LPointerArray array;
  LPointerArrayAllocate(&array, 3);
  ASSERT_EQ(array.count, 3u);
  for (u64 i = 0; i < array.count; ++i) EXPECT_EQ(array.items[i], nullptr);
  int x = 0;
  // Marks an element, so the null found there after the second call shows that no old content was
  // carried over.
  array.items[1] = &x;
  LPointerArrayAllocate(&array, 2);  // replaces the old array
  EXPECT_EQ(array.count, 2u);
  EXPECT_EQ(array.items[1], nullptr);
}

}  // namespace
