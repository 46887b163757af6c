// The checks of an item editor's typed texts, as the browser's item page and
// the desktop's item sheet run them: each refusal names its field, comes in
// the editor's order and leaves every table as it was; texts that pass are
// read into the stored amounts.

#include <string>
#include <vector>

#include "inventory/LItemSave.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

// Runs SaveItem on edits built by Typed, which would pass as they stand, under either the page's
// rule set or the sheet's. The refusal table spoils a copy of that edit, then checks the message,
// the named field and, through Snapshot, that the tables still hold what they held before the
// first case. The passing table puts its own amounts and picture into the edit and compares the
// whole stored record. Cases with two spoiled texts fix the order of the checks, because the
// message shows which check spoke first.
class LItemFormRulesTest : public StockFixture {
 protected:
  // Categories is compared along with Items because a save may have to create the typed category:
  // a refusal that came after that step would leave no item behind but would still show here.
  std::string Snapshot() { return KTest::SnapshotTables(folder, {"Items", "Categories", "UnitMeasure"}); }

  // An edit that every rule passes; each case spoils one or two texts.
  static LItemEdit Typed(const LItemFormRules* rules) {
    // The price carries a currency sign and a thousands comma on purpose, so the edit relies on
    // amounts being read as money and not as bare numbers. Tests leave the other members alone
    // unless a case sets them.
    LItemEdit edit;
    edit.rules = rules;
    edit.code = "W1";
    edit.costText = "1.25";
    edit.priceText = "$2,500.00";
    edit.category = "Tools";
    edit.subcategory = "Hand";
    return edit;
  }
};

TEST_F(LItemFormRulesTest, RefusalsInTheEditorsOrder) {
  struct Case {
    const char* label;
    const LItemFormRules* rules;
    // A plain function pointer, so the lambdas in the table must capture nothing; a capturing one
    // would not convert.
    void (*spoil)(LItemEdit*);
    const char* message;
    const char* field;
  };
  const Case cases[] = {
      {"page: no code", &kItemPageRules, [](LItemEdit* e) { e->code = ""; },
       "Enter an item code. It is usually just a few letters.", kItemFieldCode},
      {"page: no code before a bad cost", &kItemPageRules,
       [](LItemEdit* e) {
         // Both texts are bad, and the expected message is the one for the code, so the code has
         // to be checked before the cost is read.
         e->code = "";
         e->costText = "abc";
       },
       "Enter an item code. It is usually just a few letters.", kItemFieldCode},
      {"page: cost no money", &kItemPageRules, [](LItemEdit* e) { e->costText = "abc"; },
       "Enter a proper currency cost.", kItemFieldCost},
      {"page: price no money", &kItemPageRules, [](LItemEdit* e) { e->priceText = "twelve"; },
       "Enter a proper currency price.", kItemFieldPrice},
      {"page: cost limit before a bad price", &kItemPageRules,
       [](LItemEdit* e) {
         // 100000000000 is the limit itself, and the amount must be less than it, so this cost is
         // refused. The page finishes with the cost, limit included, before it looks at the price;
         // otherwise "abc" would be reported first.
         e->costText = "100000000000";
         e->priceText = "abc";
       },
       "The item value must be positive and less than 100,000,000,000.", kItemFieldCost},
      {"page: negative price", &kItemPageRules, [](LItemEdit* e) { e->priceText = "-1"; },
       "The item value must be positive and less than 100,000,000,000.", kItemFieldPrice},
      {"page: quantities pending", &kItemPageRules, [](LItemEdit* e) { e->bQuantitiesPending = true; },
       "You should add quantities.", kItemFieldCode},
      {"page: quantities pending before no category", &kItemPageRules,
       [](LItemEdit* e) {
         // The pending quantities are reported ahead of the missing category, and against the code
         // field.
         e->bQuantitiesPending = true;
         e->category = "";
       },
       "You should add quantities.", kItemFieldCode},
      {"page: no category", &kItemPageRules, [](LItemEdit* e) { e->category = ""; }, "Please select a category.",
       kItemFieldCategory},
      {"page: picture of another type", &kItemPageRules, [](LItemEdit* e) { e->pictureName = "photo.png"; },
       "Image file must be a file of type BMP, JPG or GIF.", ""},
      {"page: picture without a type", &kItemPageRules, [](LItemEdit* e) { e->pictureName = "photo"; },
       "Image file must be a file of type BMP, JPG or GIF.", ""},
      {"sheet: cost no money", &kItemSheetRules, [](LItemEdit* e) { e->costText = "abc"; },
       "Enter a proper currency value. For description only (non charge items) "
       "enter 0.",
       kItemFieldCost},
      {"sheet: bad price before the cost limit", &kItemSheetRules,
       [](LItemEdit* e) {
         // The same pair of faults as in the page's case gives the other answer here: the sheet
         // reads both amounts before it applies any limit, so the unreadable price wins over the
         // cost that is too high.
         e->costText = "100000000000";
         e->priceText = "x";
       },
       "Enter a proper currency value. For description only (non charge items) "
       "enter 0.",
       kItemFieldPrice},
      {"sheet: no category before the cost limit", &kItemSheetRules,
       [](LItemEdit* e) {
         // On the sheet the category check also stands between reading the amounts and applying
         // the limits.
         e->costText = "100000000000";
         e->category = "";
       },
       "Select a category for the item.", kItemFieldCategory},
      {"sheet: category All", &kItemSheetRules, [](LItemEdit* e) { e->category = "All"; },
       "Select a valid category for the item.", kItemFieldCategory},
      {"sheet: subcategory with a comma", &kItemSheetRules, [](LItemEdit* e) { e->subcategory = "a,b"; },
       "The subcategory cannot contain commas.", kItemFieldSubcategory},
      {"sheet: subcategory with a quotation mark", &kItemSheetRules,
       [](LItemEdit* e) { e->subcategory = "12\" rulers"; },
       "A sub-category name cannot contain a comma or a quotation mark.", kItemFieldSubcategory},
      // Amounts that are no amount of a business with a decimal point.
      {"sheet: cost with a decimal comma", &kItemSheetRules, [](LItemEdit* e) { e->costText = "12,50"; },
       "Enter a proper currency value. For description only (non charge items) enter 0.", kItemFieldCost},
      {"sheet: cost with two decimal points", &kItemSheetRules, [](LItemEdit* e) { e->costText = "12.5.3"; },
       "Enter a proper currency value. For description only (non charge items) enter 0.", kItemFieldCost},
      {"page: price with a letter O", &kItemPageRules, [](LItemEdit* e) { e->priceText = "1O.00"; },
       "Enter a proper currency price.", kItemFieldPrice},
      {"page: cost of 10^18", &kItemPageRules, [](LItemEdit* e) { e->costText = "1000000000000000000"; },
       "The item value must be positive and less than 100,000,000,000.", kItemFieldCost},
      {"sheet: subcategory All", &kItemSheetRules, [](LItemEdit* e) { e->subcategory = "All"; },
       "Select a valid subcategory for the item.", kItemFieldSubcategory},
      {"sheet: price limit", &kItemSheetRules, [](LItemEdit* e) { e->priceText = "100000000000"; },
       "The item value must be positive and less than 100,000,000,000.", kItemFieldPrice},
  };
  // Taken once for the whole table, so a trace left by one case would fail the cases after it as
  // well.
  const std::string before = Snapshot();
  for (const Case& c : cases) {
    LItemEdit edit = Typed(c.rules);
    c.spoil(&edit);
    char key[kLTextSize];
    LRefusal refusal;
    EXPECT_FALSE(SaveItem(profile.get(), "", edit, key, &refusal)) << c.label;
    EXPECT_STREQ(refusal.szMessage, c.message) << c.label;
    EXPECT_TRUE(refusal.IsField(c.field)) << c.label << ": " << refusal.szField;
    EXPECT_EQ(Snapshot(), before) << c.label;
  }
}

TEST_F(LItemFormRulesTest, TextsThatPassAreStoredAsRead) {
  struct Case {
    const char* label;
    const LItemFormRules* rules;
    const char* cost;
    const char* price;
    const char* picture;
    const char* file;
  };
  // Amounts are stored as whole units of the last digit: 1.25 at two digits is 125, and $2,500.00
  // is 250000. The extension passes in capitals too, and the picture's name does not appear in the
  // record. On the sheet -3 is stored as -300.
  const Case cases[] = {
      {"page", &kItemPageRules, "1.25", "$2,500.00", "a.JPG",
       "Name=W1&Value=125&CostDigits=2&Price=250000&ValueDigits=2&Category=1&"
       "SubCategory=Hand"},
      {"page: one unit under the limit", &kItemPageRules, "99999999999.99", "0", "b.gif",
       "Name=W1&Value=9999999999999&CostDigits=2&Price=0&ValueDigits=2&"
       "Category=1&SubCategory=Hand"},
      {"sheet: a negative cost is no limit there", &kItemSheetRules, "-3", "7.5", nullptr,
       "Name=W1&Value=-300&CostDigits=2&Price=750&ValueDigits=2&Category=1&"
       "SubCategory=Hand"},
  };
  for (const Case& c : cases) {
    LItemEdit edit = Typed(c.rules);
    edit.costText = c.cost;
    edit.priceText = c.price;
    // Null in the sheet's case means that no picture was chosen.
    edit.pictureName = c.picture;
    char key[kLTextSize];
    LRefusal refusal;
    ASSERT_TRUE(SaveItem(profile.get(), "", edit, key, &refusal)) << c.label << ": " << refusal.szMessage;
    EXPECT_EQ(ItemFile(key), c.file) << c.label;
    // The cases all save the code W1, so the record goes before the next one. The category stays,
    // which is why Category is 1 in each expected record.
    ASSERT_TRUE(LRecordTable::Delete(profile->pItems->Path(), key));
  }
}

}  // namespace
