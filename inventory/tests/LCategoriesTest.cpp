// Category and simple-list rules: names, duplicates, sub-category renames
// carried into items, deletes refused while in use.

#include "inventory/LCategories.h"

#include <cstring>
#include <string>

#include "foundation/LRecord.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LSimpleLists.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

// Builds on the stock fixture with two text buffers that the calls under test fill. The buffers
// are shared by the calls of one test, so a check on them must come before the next call that
// writes them.
class LCategoriesTest : public StockFixture {
 protected:
  // A saved category with the sub-categories; returns its key.
  std::string AddCategory(const char* name, std::initializer_list<const char*> subs) {
    LCategoryEdit edit;
    // An empty name opens an edit for a new category; a name opens the stored one.
    edit.Open(profile.get(), "");
    // EXPECT is used here because gtest's ASSERT macros need a function that returns void.
    for (const char* sub : subs) EXPECT_EQ(AddSubcategory(&edit, sub, heading, message), LSubcategoryChange::kChanged);
    EXPECT_TRUE(SaveCategory(profile.get(), &edit, name, message)) << message;
    return edit.key;
  }
  // Returns the raw file, so expected texts show the percent-encoding, unlike the values read
  // through Field.
  std::string CategoryFile(const std::string& key) { return KTest::ReadFile(folder + "/Categories/" + key + ".dat"); }

  char heading[kLTextSize] = {};
  char message[kLTextSize] = {};
};

TEST_F(LCategoriesTest, CategoryNamesAreCheckedExactly) {
  const std::string key = AddCategory(" Tools ", {"Hand", " Power "});
  // Category and sub-category names are both trimmed. The sub-categories share one field,
  // separated by commas, stored as %2C.
  EXPECT_EQ(CategoryFile(key), "Name=Tools&Subcategory=Hand%2CPower");
  struct Case {
    const char* name;
    bool saved;
    const char* message;
  };
  const Case cases[] = {
      {"  ", false, "Please enter the Category name."},
      {"All", false, "Please enter a valid category name"},
      {"Tools", false, "There is another category with the same name already exists. Please use a different name."},
      {"tools", true, ""},  // names compare with letter case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh edit, so that it is checked as a new category and not as a change to
    // an earlier one.
    LCategoryEdit edit;
    edit.Open(profile.get(), "");
    EXPECT_EQ(SaveCategory(profile.get(), &edit, c.name, message), c.saved);
    // The buffer still holds the previous refusal when "tools" is saved, so the empty text shows
    // that a successful save clears it.
    EXPECT_STREQ(message, c.message);
  }
}

TEST_F(LCategoriesTest, SubcategoryEntryRules) {
  LCategoryEdit edit;
  edit.Open(profile.get(), "");
  EXPECT_EQ(AddSubcategory(&edit, " ", heading, message), LSubcategoryChange::kRefused);
  EXPECT_STREQ(heading, "Invalid Subcategory");
  EXPECT_STREQ(message, "No subcategory was entered.");
  // "All" is ignored without a message here, whereas as a category name it is refused with one.
  EXPECT_EQ(AddSubcategory(&edit, "All", heading, message), LSubcategoryChange::kUnchanged);
  EXPECT_STREQ(message, "");
  EXPECT_EQ(AddSubcategory(&edit, "A", heading, message), LSubcategoryChange::kChanged);
  // The name is trimmed before the comparison, so "A " equals the existing "A".
  EXPECT_EQ(AddSubcategory(&edit, "A ", heading, message), LSubcategoryChange::kRefused);
  EXPECT_STREQ(message, "The subcategory already exists.");
  // A comma would split the name in two when the stored list is read back.
  EXPECT_EQ(AddSubcategory(&edit, "a,b", heading, message), LSubcategoryChange::kRefused);
  EXPECT_EQ(AddSubcategory(&edit, "B", heading, message), LSubcategoryChange::kChanged);
  // An empty new name asks again, while an empty added name is refused. Renaming to a name already
  // in the list, on the next line, is dropped and leaves entry 0 as "A".
  EXPECT_EQ(EditSubcategory(&edit, 0, "  ", heading, message), LSubcategoryChange::kAskAgain);
  EXPECT_EQ(EditSubcategory(&edit, 0, "B", heading, message), LSubcategoryChange::kUnchanged);
  EXPECT_EQ(edit.subcategories.size, 2u);
  EXPECT_STREQ(edit.subcategories[0].text, "A");
}

TEST_F(LCategoriesTest, RenamesReachOnlyTheItemsOfTheCategoryAndChain) {
  const std::string tools = AddCategory("Tools", {"Hand", "Power"});
  // Both categories have a sub-category "Hand", so a rename that looked at the name alone would
  // also reach the Garden item.
  const std::string garden = AddCategory("Garden", {"Hand"});
  const std::string inTools = AddItem({{"Name", "T1"}, {"Category", tools.c_str()}, {"SubCategory", "Hand"}});
  const std::string inGarden = AddItem({{"Name", "G1"}, {"Category", garden.c_str()}, {"SubCategory", "Hand"}});

  LCategoryEdit edit;
  edit.Open(profile.get(), "Tools");
  EXPECT_EQ(edit.key, tools);
  ASSERT_EQ(edit.subcategories.size, 2u);
  ASSERT_EQ(EditSubcategory(&edit, 0, "Manual", heading, message), LSubcategoryChange::kChanged);
  // Two renames before a single save. The items still hold "Hand", so the save has to carry the
  // first name straight to the last one, Hand to Hand tools, and not look for "Manual".
  ASSERT_EQ(EditSubcategory(&edit, 0, "Hand tools", heading, message), LSubcategoryChange::kChanged);
  ASSERT_TRUE(SaveCategory(profile.get(), &edit, "Tools & more", message));
  // The ampersand separates fields in the file, so the one in the name is stored as %26.
  EXPECT_EQ(CategoryFile(tools), "Name=Tools%20%26%20more&Subcategory=Hand%20tools%2CPower");
  EXPECT_EQ(Field(inTools, "SubCategory"), "Hand tools");
  // Items refer to their category by key, so renaming the category leaves this field as it was.
  EXPECT_EQ(Field(inTools, "Category"), tools);
  EXPECT_EQ(Field(inGarden, "SubCategory"), "Hand");
}

TEST_F(LCategoriesTest, AbandonedEditChangesNothing) {
  const std::string tools = AddCategory("Tools", {"Hand"});
  const std::string item = AddItem({{"Name", "T1"}, {"Category", tools.c_str()}, {"SubCategory", "Hand"}});
  const std::string before = CategoryFile(tools);
  {
    // The inner block ends the edit's life without a save, so its destructor must not write
    // anything either.
    LCategoryEdit edit;
    edit.Open(profile.get(), "Tools");
    ASSERT_EQ(EditSubcategory(&edit, 0, "Manual", heading, message), LSubcategoryChange::kChanged);
  }
  EXPECT_EQ(CategoryFile(tools), before);
  EXPECT_EQ(Field(item, "SubCategory"), "Hand");
}

TEST_F(LCategoriesTest, SubcategoriesInUseOrJustRenamedStay) {
  const std::string tools = AddCategory("Tools", {"Hand", "Power", "Spare"});
  AddItem({{"Name", "T1"}, {"Category", tools.c_str()}, {"SubCategory", "Power"}});
  LCategoryEdit edit;
  edit.Open(profile.get(), "Tools");
  // Positions in the list: 0 is "Hand", which no item uses, and 1 is "Power", which T1 uses.
  const u64 both[] = {0, 1};
  EXPECT_EQ(DeleteSubcategories(profile.get(), &edit, both, 2, heading, message), LSubcategoryChange::kRefused);
  EXPECT_STREQ(heading, "Delete Subcategories");
  EXPECT_STREQ(message,
               "You can not delete subcategory \"Power\" of category \"Tools\" because it may be referenced by items");
  // Entries are deleted one after another, and a refusal stops the run without bringing back those
  // already gone. "Power" and "Spare" remain.
  ASSERT_EQ(edit.subcategories.size, 2u);  // "Hand" went before the refusal
  EXPECT_STREQ(edit.subcategories[0].text, "Power");

  // With "Hand" gone, index 1 is now "Spare".
  ASSERT_EQ(EditSubcategory(&edit, 1, "Extra", heading, message), LSubcategoryChange::kChanged);
  const u64 renamed[] = {1};
  // No item uses this sub-category; the rename not yet saved in this edit is reason enough to
  // refuse.
  EXPECT_EQ(DeleteSubcategories(profile.get(), &edit, renamed, 1, heading, message), LSubcategoryChange::kRefused);
  EXPECT_STREQ(message, "You can not delete subcategory whose name has been changed");
}

TEST_F(LCategoriesTest, CategoryInUseIsNotDeleted) {
  const std::string used = AddCategory("Used", {});
  const std::string spare = AddCategory("Spare", {});
  // The item belongs to the category through its key, although the deletion below is asked for by
  // name.
  AddItem({{"Name", "U"}, {"Category", used.c_str()}});
  EXPECT_FALSE(DeleteCategory(profile.get(), "Used", message));
  EXPECT_STREQ(message, "You can not delete category Used because it may be referenced by items");
  EXPECT_TRUE(DeleteCategory(profile.get(), "Spare", message));
  EXPECT_FALSE(KTest::FileExists(folder + "/Categories/" + spare + ".dat"));
  EXPECT_TRUE(KTest::FileExists(folder + "/Categories/" + used + ".dat"));
}

// Deleting by key checks the items of that very record, whatever its name
// (none, or one that another category shares).
TEST_F(LCategoriesTest, CategoryDeletedByKeyOnlyWhenNoItemBelongsToIt) {
  const std::string used = AddCategory("Used", {});
  const std::string spare = AddCategory("Spare", {});
  // Written directly as a record, because SaveCategory refuses an empty name.
  LRecord nameless;
  nameless.BindNew(profile->TablePath(kTableCategories));
  nameless.SetString("Subcategory", "Hand");
  ASSERT_TRUE(nameless.Save());
  // Copied into a string so that the key stays usable after Release.
  const std::string namelessKey = nameless.Key();
  nameless.Release();
  AddItem({{"Name", "U"}, {"Category", used.c_str()}});
  AddItem({{"Name", "N"}, {"Category", namelessKey.c_str()}});
  struct Case {
    std::string key;
    bool deleted;
    const char* message;
  };
  const Case cases[] = {
      {used, false, "You can not delete category Used because it may be referenced by items"},
      {namelessKey, false, "You can not delete category  because it may be referenced by items"},
      {"99", false, ""},
      {spare, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Filling the buffer first proves that the call clears it where no message is expected.
    std::strcpy(message, "left over");
    EXPECT_EQ(DeleteCategoryByKey(profile.get(), c.key.c_str(), message), c.deleted);
    EXPECT_STREQ(message, c.message);
  }
  EXPECT_FALSE(KTest::FileExists(folder + "/Categories/" + spare + ".dat"));
  EXPECT_TRUE(KTest::FileExists(folder + "/Categories/" + used + ".dat"));
  EXPECT_TRUE(KTest::FileExists(folder + "/Categories/" + namelessKey + ".dat"));
}

TEST_F(LCategoriesTest, SimpleListEntries) {
  // The entry is trimmed, and the result itself serves as the record's key: the file is
  // Ann%20Lee.dat and it holds no fields.
  EXPECT_EQ(AddSimpleListEntry(profile.get(), kSalesPersonList, "  Ann Lee ", heading, message),
            LSimpleListChange::kChanged);
  EXPECT_TRUE(KTest::FileExists(folder + "/SalesPerson/Ann%20Lee.dat"));
  EXPECT_EQ(KTest::ReadFile(folder + "/SalesPerson/Ann%20Lee.dat"), "");
  EXPECT_EQ(AddSimpleListEntry(profile.get(), kSalesPersonList, "Ann Lee", heading, message),
            LSimpleListChange::kRefused);
  EXPECT_STREQ(heading, "Salesperson Not Added");
  EXPECT_STREQ(message, "Ann Lee exists in the salesperson list. Please enter another name.");
  EXPECT_EQ(AddSimpleListEntry(profile.get(), kSalesPersonList, "Bob", heading, message), LSimpleListChange::kChanged);
  // A salesperson renamed to another's name: nothing happens, nothing is said.
  EXPECT_EQ(EditSimpleListEntry(profile.get(), kSalesPersonList, "Bob", "Ann Lee", heading, message),
            LSimpleListChange::kUnchanged);
  EXPECT_STREQ(message, "");

  EXPECT_EQ(AddSimpleListEntry(profile.get(), kShipByList, "UPS", heading, message), LSimpleListChange::kChanged);
  EXPECT_EQ(AddSimpleListEntry(profile.get(), kShipByList, "Post", heading, message), LSimpleListChange::kChanged);
  // The same clash that passes silently for salespersons is refused with a message in this list.
  // The heading says "Not Added" for an edit as well.
  EXPECT_EQ(EditSimpleListEntry(profile.get(), kShipByList, "UPS", "Post", heading, message),
            LSimpleListChange::kRefused);
  EXPECT_STREQ(heading, "Ship By Not Added");
  EXPECT_STREQ(message, "Post exists in the list. Please enter another name.");
  // A change of letter case alone is no clash with the entry itself. As the name is the key, the
  // record moves from "UPS" to "ups".
  EXPECT_EQ(EditSimpleListEntry(profile.get(), kShipByList, "UPS", "ups", heading, message),
            LSimpleListChange::kChanged);
  LStringListTemplate<char> entries;
  ListSimpleListEntries(profile.get(), kShipByList, &entries);
  // Still two entries, so the rename replaced the old record and did not add a third.
  ASSERT_EQ(entries.count, 2u);
  EXPECT_TRUE(LRecordTable::Exists(profile->TablePath(kTableShipBy), "ups"));
  EXPECT_FALSE(LRecordTable::Exists(profile->TablePath(kTableShipBy), "UPS"));

  EXPECT_EQ(AddSimpleListEntry(profile.get(), kMeasureList, "box", heading, message), LSimpleListChange::kChanged);
  EXPECT_EQ(AddSimpleListEntry(profile.get(), kMeasureList, "box", heading, message), LSimpleListChange::kRefused);
  EXPECT_STREQ(heading, "Unit of Measure Not Added");
  // An unknown list name changes nothing and is not reported as a refusal.
  EXPECT_EQ(AddSimpleListEntry(profile.get(), "TeamList", "x", heading, message), LSimpleListChange::kUnchanged);
  EXPECT_TRUE(DeleteSimpleListEntry(profile.get(), kMeasureList, "box"));
  // The entry is already gone, so deleting it a second time reports false.
  EXPECT_FALSE(DeleteSimpleListEntry(profile.get(), kMeasureList, "box"));
}

}  // namespace
