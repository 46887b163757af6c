/*
 * Exercises a string map held as a red-black tree and ordered by the bytes of its keys. Set,
 * SetMove and SetUrlEncoded replace an entry that has the same key, while ParseUrlEncoded adds
 * another one beside it. The tests flatten the map into a vector to compare content and order in
 * one step, and check the tree's shape after changes that could upset it.
 */
#include "foundation/LStringMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::pair<std::string, std::string>> Pairs(const LStringMap& map) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // Key and value are copied into strings of their own, so the result does not depend on the map's
  // later changes.
  for (const LStringMap::Entry entry : map) pairs.emplace_back(entry.key, entry.value);
  return pairs;
}

TEST(LStringMap, GetDistinguishesEmptyValueFromAbsentKey) {
  LStringMap map;
  map.Set("empty", "");
  map.Set("name", "Widget");
  EXPECT_STREQ(map.Get("empty", "def"), "");
  EXPECT_STREQ(map.Get("name", "def"), "Widget");
  EXPECT_STREQ(map.Get("missing", "def"), "def");
  // The default comes back as it was given, so null can be used to ask whether a key is absent.
  EXPECT_EQ(map.Get("missing", nullptr), nullptr);
  EXPECT_TRUE(map.Contains("empty"));
  EXPECT_FALSE(map.Contains("missing"));
}

TEST(LStringMap, TypedGettersReadTheValue) {
  LStringMap map;
  map.Set("num", "12abc");
  map.Set("neg", "-7");
  map.Set("empty", "");
  map.Set("huge", "99999999999");
  map.Set("ten", "10");
  map.Set("yes", "yes");
  // Reading stops at the first character that is not a digit, so 12abc gives 12. An empty value
  // gives the default, just like a missing key.
  EXPECT_EQ(map.GetInt("num", 5), 12);
  EXPECT_EQ(map.GetInt("neg", 5), -7);
  EXPECT_EQ(map.GetInt("empty", 5), 5);
  EXPECT_EQ(map.GetInt("missing", 5), 5);
  EXPECT_EQ(map.GetInt("huge", 0), INT32_MAX);  // saturates instead of wrapping
  // 10 counts as true and yes as false, even against a default of true. The default is used for an
  // empty value or a missing key.
  EXPECT_TRUE(map.GetBool("ten", false));
  EXPECT_FALSE(map.GetBool("yes", true));
  EXPECT_TRUE(map.GetBool("empty", true));
  EXPECT_FALSE(map.GetBool("missing", false));
}

TEST(LStringMap, GetIntoCutsAndGetStringCopies) {
  LStringMap map;
  const std::string longValue(400, 'x');
  map.Set("long", longValue.c_str());
  char out[kLTextSize];
  // The fixed buffer takes 259 characters and the terminator, while GetString below grows its text
  // to all 400 and replaces what it held.
  map.GetInto("long", "d", out);
  EXPECT_EQ(std::string(out), longValue.substr(0, 259));
  map.GetInto("missing", "d", out);
  EXPECT_STREQ(out, "d");

  LStringLong text("old");
  map.GetString("long", "d", &text);
  EXPECT_EQ(std::string(text.c_str()), longValue);
  EXPECT_EQ(text.length, 400u);
  map.GetString("missing", "fallback", &text);
  EXPECT_STREQ(text.c_str(), "fallback");
}

TEST(LStringMap, SetReplacesAndSetMoveTakesTheBuffer) {
  LStringMap map;
  map.Set("k", "one");
  map.Set("k", "two");
  EXPECT_EQ(map.Count(), 1u);
  EXPECT_STREQ(map.Get("k", ""), "two");

  LStringLong moved("three");
  // Kept before the move, because moved.data is null afterwards.
  const char* buffer = moved.data;
  map.SetMove("k", &moved);
  // The source has to give up its pointer, or both it and the map would free the same buffer.
  EXPECT_EQ(moved.data, nullptr);
  EXPECT_EQ(moved.length, 0u);
  EXPECT_EQ(map.Get("k", ""), buffer);  // the same buffer, not a copy

  LStringLong fresh("new");
  map.SetMove("other", &fresh);
  EXPECT_STREQ(map.Get("other", ""), "new");
  EXPECT_EQ(fresh.data, nullptr);
}

TEST(LStringMap, IteratesInByteWiseKeyOrder) {
  LStringMap map;
  // Bytes compare as unsigned, so the key starting with 0xC3 comes last; signed characters would
  // put it before the letters. B (0x42) comes before a (0x61), and the empty key before them all.
  for (const char* key : {"b", "a", "B", "\xC3\xA9", "ab", ""}) map.Set(key, key);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"", ""}, {"B", "B"}, {"a", "a"}, {"ab", "ab"}, {"b", "b"}, {"\xC3\xA9", "\xC3\xA9"}};
  EXPECT_EQ(Pairs(map), expected);
}

TEST(LStringMap, CopyMoveRemoveAndClear) {
  LStringMap map;
  map.Set("a", "1");
  map.Set("b", "2");
  LStringMap copy(map);
  // The copy has entries of its own, so this must not show in map.
  copy.Set("a", "changed");
  EXPECT_STREQ(map.Get("a", ""), "1");
  EXPECT_TRUE(copy.IsValidTreeForTesting());

  LStringMap moved(std::move(copy));
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_STREQ(moved.Get("a", ""), "changed");

  map.Remove("a");
  // Removing a key that is not there changes nothing.
  map.Remove("not there");
  // Adds a second entry for a beside the first. The removal below then has to erase two entries
  // while the key it was given lives in one of them.
  moved.ParseUrlEncoded("a=2");
  moved.Remove((*moved.begin()).key);  // the key text belongs to the entry being erased
  EXPECT_FALSE(moved.Contains("a"));
  EXPECT_FALSE(map.Contains("a"));
  EXPECT_EQ(map.Count(), 1u);
  map.Clear();
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.begin(), map.end());
}

// Random inserts and removals against a reference map; the tree must keep its
// red-black shape and its order after every step.
TEST(LStringMap, StaysBalancedAndOrderedUnderRandomChanges) {
  // The fixed seed makes a failure repeatable. With 300 possible keys in 4000 steps, many steps
  // replace or remove an entry that exists; about one in three is a removal.
  std::mt19937 random(7);
  LStringMap map;
  std::map<std::string, std::string> reference;
  for (int step = 0; step < 4000; ++step) {
    const std::string key = "k" + std::to_string(random() % 300);
    if (random() % 3 == 0) {
      map.Remove(key.c_str());
      reference.erase(key);
    } else {
      const std::string value = std::to_string(step);
      map.Set(key.c_str(), value.c_str());
      reference[key] = value;
    }
    // The shape is checked at steps 0, 97, 194 and so on, and once more after the loop. The
    // content is compared only at the end.
    if (step % 97 == 0) {
      ASSERT_TRUE(map.IsValidTreeForTesting()) << "step " << step;
    }
  }
  ASSERT_TRUE(map.IsValidTreeForTesting());
  const std::vector<std::pair<std::string, std::string>> expected(reference.begin(), reference.end());
  EXPECT_EQ(Pairs(map), expected);
  for (const auto& [key, value] : reference) EXPECT_STREQ(map.Get(key.c_str(), nullptr), value.c_str());
}

TEST(LStringMap, ParsesUrlEncodedPairs) {
  LStringMap map;
  // Pairs are split before they are decoded, so %26 and %3d can put & and = into a value. A name
  // without = gets an empty value, and =x is dropped for want of a name. In %41%2b+%zz the codes
  // give A and +, the plus gives a blank, and the malformed %zz gives nothing.
  map.ParseUrlEncoded("a=1&b=&c&=x&d=%41%2b+%zz&e=x%26y%3dz");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"a", "1"}, {"b", ""}, {"c", ""}, {"d", "A+ "}, {"e", "x&y=z"}};
  EXPECT_EQ(Pairs(map), expected);
  EXPECT_TRUE(map.IsValidTreeForTesting());
}

TEST(LStringMap, ParseKeepsExistingEntriesAndRepeatedKeys) {
  LStringMap map;
  map.Set("keep", "yes");
  // The empty pair between two & signs is skipped, and the lone % at the end adds nothing to the
  // value of y.
  map.ParseUrlEncoded("x=1&x=2&&x=3&y=%");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"keep", "yes"}, {"x", "1"}, {"x", "2"}, {"x", "3"}, {"y", ""}};
  EXPECT_EQ(Pairs(map), expected);  // repeated keys stay in the order they came
  map.Remove("x");                  // removes every entry of the key
  EXPECT_FALSE(map.Contains("x"));
  EXPECT_TRUE(map.IsValidTreeForTesting());
}

// A form body's pairs go into the request as sets: one entry for each name,
// the last pair of a name giving its value, an entry already there replaced.
TEST(LStringMap, SettingUrlEncodedPairsKeepsOneEntryForEachName) {
  LStringMap map;
  map.Set("keep", "yes");
  map.Set("x", "from the query");
  // The values 1, 2 and %33 of x replace each other and the entry set above, so the last one,
  // decoded to 3, remains. The pair =z has no name and is dropped, and the two bare a's leave one
  // entry with an empty value.
  map.SetUrlEncoded("x=1&a&x=2&&a&=z&x=%33&b=%41+");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"a", ""}, {"b", "A "}, {"keep", "yes"}, {"x", "3"}};
  EXPECT_EQ(Pairs(map), expected);
  EXPECT_TRUE(map.IsValidTreeForTesting());
}

TEST(LStringMap, ParsesPairsLongerThanTheStartingBuffer) {
  const std::string name(10000, 'n');
  const std::string value(20000, 'v');
  LStringMap map;
  // The short pair at the end shows that the parser goes on at the right place after the long one.
  map.ParseUrlEncoded((name + "=" + value + "&z=1").c_str());
  EXPECT_EQ(std::string(map.Get(name.c_str(), "")), value);
  EXPECT_STREQ(map.Get("z", ""), "1");
}

TEST(LStringMap, SerializesInKeyOrderAndRoundTrips) {
  LStringMap map;
  LStringLong out("stale");
  // With no entries the output still has to be written, so the old text does not remain.
  map.SerializeUrlEncoded(&out);
  EXPECT_STREQ(out.c_str(), "");

  map.Set("b", "x y");
  map.Set("a", "1&2");
  map.SerializeUrlEncoded(&out);
  // The order is that of the keys, not of the calls. A blank is written as %20, not as a plus.
  EXPECT_STREQ(out.c_str(), "a=1%262&b=x%20y");

  // Mixes bytes above 127 with characters the parser gives a meaning. A + or % written without
  // escaping would come back changed.
  map.Set("k\xC3\xA9y", "+=%~!");
  map.SerializeUrlEncoded(&out);
  LStringMap back;
  back.ParseUrlEncoded(out.c_str());
  EXPECT_EQ(Pairs(back), Pairs(map));
}

}  // namespace
