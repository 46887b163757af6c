/*
 * Checks a keyed record from its in-memory fields to its stored text. A test binds a record to a
 * key in a temporary table directory, changes or reads fields, then compares the getters with the
 * "<key>.dat" file, which Save and Release write. Several tests put the file there by hand first,
 * so that loading is checked apart from saving. The fixture must have filled in the table path
 * before a record is opened or bound.
 */
#include "foundation/LRecord.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/LRecordTable.h"
#include "testsupport/TestEnvironment.h"

namespace {

class LRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = KTest::MakeTempDir("store");
    LRecordTable(table, store.c_str(), "Items");
  }
  // Relies on SetUp having filled table, which serves here as the directory part of the path.
  std::string File(const char* name) const { return std::string(table) + "/" + name; }
  std::string store;
  char table[kLTextSize];
};

TEST_F(LRecordTest, TypedGettersReadTextFields) {
  // The values are chosen for their edges: "-42x" reads as -42 because the number ends at the
  // first non-digit, and "%201.50" decodes to " 1.50", whose leading space must not spoil the
  // double.
  ASSERT_TRUE(KTest::WriteFile(File("r.dat"), "i=-42x&big=99999999999&e=&d=%201.50&b=0&s=text&neg=-7"));
  LRecord record;
  ASSERT_TRUE(record.Open(table, "r"));
  EXPECT_EQ(record.GetInt("i", 5), -42);
  EXPECT_EQ(record.GetInt("e", 5), 5) << "empty text gives the default";
  EXPECT_EQ(record.GetInt("missing", 5), 5);
  // 99999999999 exceeds 32 bits. Less 23 times 4294967296 it leaves 1215752191, so GetInt wraps
  // where GetInt64 keeps the full value.
  EXPECT_EQ(record.GetInt("big", 0), static_cast<i32>(99999999999LL & 0xffffffff)) << "low 32 bits";
  EXPECT_EQ(record.GetInt64("big", 0), 99999999999LL);
  EXPECT_EQ(record.GetInt64("e", 3), 3);
  EXPECT_FALSE(record.GetBool("b", true));
  EXPECT_TRUE(record.GetBool("missing", true));
  EXPECT_DOUBLE_EQ(record.GetDouble("d"), 1.5);
  EXPECT_DOUBLE_EQ(record.GetDouble("missing"), 0.0);
  EXPECT_DOUBLE_EQ(record.GetDoubleOr("e", 2.5), 2.5);
  EXPECT_DOUBLE_EQ(record.GetDoubleOr("d", 2.5), 1.5);
  char out[kLTextSize];
  record.GetString("s", "def", out);
  EXPECT_STREQ(out, "text");
  // Unlike the numeric getters, which treat empty text as absent, GetString returns it as it is.
  record.GetString("e", "def", out);
  EXPECT_STREQ(out, "") << "an empty field is not missing";
  record.GetString("missing", "def", out);
  EXPECT_STREQ(out, "def");
  LStringLong longText;
  record.GetStringLong("missing", "dflt", &longText);
  EXPECT_STREQ(longText.c_str(), "dflt");
  record.RemoveField("s");
  record.GetString("s", "def", out);
  EXPECT_STREQ(out, "def") << "a removed field reads as missing";
  record.Release();
}

TEST_F(LRecordTest, OnlyEffectiveChangesMakeTheRecordDirty) {
  LRecord record;
  record.BindKey(table, "k");
  EXPECT_FALSE(record.IsDirty());
  record.SetString("a", "1");
  EXPECT_TRUE(record.IsDirty());
  EXPECT_TRUE(record.Save());
  EXPECT_FALSE(record.IsDirty());
  record.SetString("a", "1");
  // SetInt compares by text: 1 formats to "1", which the field already holds, so the record stays
  // clean.
  record.SetInt("a", 1);
  EXPECT_FALSE(record.IsDirty()) << "setting the present text is no change";
  record.RemoveField("none");
  EXPECT_FALSE(record.IsDirty());
  // Setting the key it already has, or an empty one, leaves the record clean too.
  record.SetKey("k");
  record.SetKey("");
  EXPECT_FALSE(record.IsDirty());
  // The value equals the given default 0, so the field is removed instead of stored. Since "a" was
  // present, that counts as a change.
  record.SetIntOrRemove("a", 0, 0);
  EXPECT_TRUE(record.IsDirty());
  EXPECT_TRUE(record.Save());
  EXPECT_EQ(KTest::ReadFile(File("k.dat")), "");
}

// The OrRemove setters take the default last and store a value that differs from it. So "f" is
// written as 0 because its default is true, while "gone" and "u" match their defaults and leave no
// trace. Doubles get six decimals.
TEST_F(LRecordTest, SettersWriteTheirTextForms) {
  LRecord record;
  record.BindKey(table, "s");
  record.SetInt("i", -3);
  record.SetInt64("l", -9000000000LL);
  record.SetDouble("d", 1.5);
  record.SetBoolOrRemove("b", true, false);
  record.SetBoolOrRemove("f", false, true);
  record.SetBoolOrRemove("gone", false, false);
  record.SetStringOrRemove("t", "x y", "");
  record.SetStringOrRemove("u", "", "");
  record.Release();  // saves
  EXPECT_EQ(KTest::ReadFile(File("s.dat")), "i=-3&l=-9000000000&d=1.500000&b=1&f=0&t=x%20y");
}

TEST_F(LRecordTest, RemovedFieldStaysRemovedUntilRevived) {
  ASSERT_TRUE(KTest::WriteFile(File("r.dat"), "a=1&b=2"));
  LRecord record;
  ASSERT_TRUE(record.Open(table, "r"));
  record.RemoveField("a");
  EXPECT_TRUE(record.Save());
  EXPECT_EQ(KTest::ReadFile(File("r.dat")), "b=2");
  record.SetString("b", "3");
  EXPECT_TRUE(record.Save());
  EXPECT_EQ(KTest::ReadFile(File("r.dat")), "b=3");
  // The revived field comes back ahead of "b", in its old place, rather than at the end of the
  // list.
  record.SetString("a", "back");
  EXPECT_TRUE(record.Save());
  EXPECT_EQ(KTest::ReadFile(File("r.dat")), "a=back&b=3");
}

TEST_F(LRecordTest, ValuesSurviveASaveExactly) {
  const std::string value = "a&b=c%d+e\nf\r\t \xC3\xA9";
  {
    // Nothing calls Save or Release in this block, so the values reach the file through the
    // record's destructor, and the second record can load them.
    LRecord record;
    record.BindKey(table, "v");
    record.SetString("text", value.c_str());
    record.SetString("empty", "");
  }
  LRecord record;
  ASSERT_TRUE(record.Open(table, "v"));
  LStringLong text;
  record.GetStringLong("text", "", &text);
  EXPECT_EQ(std::string(text.c_str()), value);
  EXPECT_EQ(record.GetInt("empty", 17), 17);
  record.Release();
}

TEST_F(LRecordTest, OpenOrCreateAndFailedOpen) {
  LRecord record;
  EXPECT_FALSE(record.Open(table, "none"));
  EXPECT_FALSE(record.IsBound());
  EXPECT_FALSE(record.Open(table, ""));
  // With no stored file the record is still bound to the key, but LoadedKey stays empty. It names
  // the key once the fields have come from a file, as in the second call below.
  record.OpenOrCreate(table, "Options");
  EXPECT_TRUE(record.IsBound());
  EXPECT_STREQ(record.Key(), "Options");
  EXPECT_STREQ(record.LoadedKey(), "");
  record.SetString("x", "1");
  record.Release();
  EXPECT_EQ(KTest::ReadFile(File("Options.dat")), "x=1");
  record.OpenOrCreate(table, "Options");
  EXPECT_STREQ(record.LoadedKey(), "Options");
  EXPECT_EQ(record.GetInt("x", 0), 1);
  // Binding to an empty key unbinds the record, even though it was bound to "Options" before.
  record.BindKey(table, "");
  EXPECT_FALSE(record.IsBound());
}

TEST_F(LRecordTest, CopyFieldsCopiesLiveFieldsAsChanged) {
  ASSERT_TRUE(KTest::WriteFile(File("src.dat"), "a=1&b=2"));
  LRecord source;
  ASSERT_TRUE(source.Open(table, "src"));
  source.RemoveField("b");
  LRecord copy;
  copy.BindKey(table, "dst");
  copy.SetString("old", "x");
  // The copy replaces the target's fields, so "old" goes and the removed "b" is not carried over,
  // while the target keeps its own key.
  LRecord::CopyFields(&copy, &source);
  EXPECT_TRUE(copy.IsDirty());
  EXPECT_STREQ(copy.Key(), "dst");
  ASSERT_NE(copy.Fields(), nullptr);
  EXPECT_STREQ(copy.Fields()->szName, "a");
  EXPECT_TRUE(copy.Fields()->bChanged);
  EXPECT_EQ(copy.Fields()->next, nullptr);
  // The source is released before the copy is saved, so the copy must hold its own field text.
  // This release also writes the removal of "b" to src.dat.
  source.Release();
  copy.Release();
  EXPECT_EQ(KTest::ReadFile(File("dst.dat")), "a=1");
  EXPECT_EQ(KTest::ReadFile(File("src.dat")), "a=1");
}

}  // namespace
