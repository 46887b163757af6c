// A report choice means the same from the desktop and the browser: which
// report it builds, in which orientation and under which file name; the
// desktop's checks refuse what the business does not hold.

#include "documents/LReportChoice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "documents/CategoryReport.h"
#include "documents/InventoryReport.h"
#include "documents/LocationCategoryReport.h"
#include "documents/LocationReport.h"
#include "documents/SupplierReport.h"
#include "documents/tests/ReportTestSupport.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LRefusal.h"

namespace {

// The texts fill from the left, location, category, sub-category, supplier, start, end, so a
// choice that needs a later one passes empty strings for those before it. The sales cases give
// four empty strings and then their two dates. Each text is copied under the bound kLTextSize, and
// one that is not given is written as an empty string.
LReportChoice Choice(LReportKind kind, const char* location = "", const char* category = "",
                     const char* subCategory = "", const char* supplier = "", const char* start = "",
                     const char* end = "") {
  LReportChoice choice;
  choice.kind = kind;
  LStrCopyN(choice.szLocation, location, kLTextSize);
  LStrCopyN(choice.szCategory, category, kLTextSize);
  LStrCopyN(choice.szSubCategory, subCategory, kLTextSize);
  LStrCopyN(choice.szSupplier, supplier, kLTextSize);
  LStrCopyN(choice.szStart, start, kLTextSize);
  LStrCopyN(choice.szEnd, end, kLTextSize);
  return choice;
}

// Which of the location and category reports was built.
const char* Shape(const Report* report) {
  // The first cast that fits decides, so the order matters if one report class derives from
  // another: the derived one must be tested first. A null report fails the casts and comes out as
  // "other". Low level stock, images, backorders and sales are "other" too, so those cases are
  // told apart by title and file name.
  if (dynamic_cast<const LocationReport*>(report) != nullptr) return "location";
  if (dynamic_cast<const CategoryReport*>(report) != nullptr) return "category";
  if (dynamic_cast<const LocationCategoryReport*>(report) != nullptr) return "location and category";
  if (dynamic_cast<const SupplierReport*>(report) != nullptr) return "supplier";
  if (dynamic_cast<const InventoryReport*>(report) != nullptr) return "inventory";
  return "other";
}

// The shop of the base fixture with the supplier Acme added. The base SetUp has to run first,
// since the supplier record is bound to a path taken from profile. The ASSERT on Save ends SetUp
// with a fatal failure, and gtest then skips the test body.
class LReportChoiceTest : public KReportTest::ShopFixture {
 protected:
  void SetUp() override {
    ShopFixture::SetUp();
    BuildShop();
    LRecord supplier;
    supplier.BindNew(profile->TablePath(kTableSuppliers));
    supplier.SetString("Name", "Acme");
    ASSERT_TRUE(supplier.Save());
  }
};

// Runs one table for both askers, so a choice that either of them builds differently fails here.
TEST_F(LReportChoiceTest, EachChoiceBuildsItsReportOrientationAndFileName) {
  struct Case {
    LReportChoice choice;
    const char* title;
    const char* shape;
    bool bLandscape;
    const char* baseName;
  };
  // A named location with category "All" gives the location report, a named category with location
  // "All" the category report, and both "All" or both named the combined one. The file name puts
  // the category first and leaves the sub-category out: "All", "Tools", "Hand" becomes
  // Cat_Tools_Loc_All.
  const Case cases[] = {
      {Choice(LReportKind::kInventory), "Inventory Report", "inventory", true, "inventory"},
      {Choice(LReportKind::kLocationCategory, "Shop", "All", ""), "Inventory Report by Location and Category",
       "location", true, "Cat_All_Loc_Shop"},
      {Choice(LReportKind::kLocationCategory, "All", "Tools", "Hand"), "Inventory Report by Location and Category",
       "category", true, "Cat_Tools_Loc_All"},
      {Choice(LReportKind::kLocationCategory, "All", "All", ""), "Inventory Report by Location and Category",
       "location and category", true, "Cat_All_Loc_All"},
      {Choice(LReportKind::kLocationCategory, "Shop", "Tools", ""), "Inventory Report by Location and Category",
       "location and category", true, "Cat_Tools_Loc_Shop"},
      {Choice(LReportKind::kLowLevelStock), "Low Level Stock", "other", false, "lowLevel"},
      {Choice(LReportKind::kImageCategory, "", "Tools", ""), "Inventory Report with Image by Category", "other", false,
       "ImagesByCategory_Tools"},
      {Choice(LReportKind::kSupplier, "", "", "", "Acme"), "Inventory Report by Default Supplier", "supplier", false,
       "Supplier_Acme"},
      {Choice(LReportKind::kBackorder), "Backorder Report", "other", true, "backOrder"},
      {Choice(LReportKind::kSales, "", "", "", "", "2026-01-01", "2026-01-31"), "Sales Report", "other", true,
       "Start_2026-01-01_End_2026-01-31"},
  };
  for (LReportAsker asker : {LReportAsker::kDesktop, LReportAsker::kBrowser}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.baseName);
      // Declared inside the loop so that a report or refusal of the case before cannot satisfy the
      // checks of this one.
      LBuiltReport built;
      LRefusal refusal;
      // These two are ASSERTs because the next checks dereference built.report; a failure ends the
      // whole test and not just the case.
      ASSERT_TRUE(BuildReport(profile.get(), c.choice, asker, &built, &refusal)) << refusal.szMessage;
      ASSERT_NE(built.report, nullptr);
      EXPECT_STREQ(built.report->title, c.title);
      EXPECT_STREQ(Shape(built.report.get()), c.shape);
      EXPECT_EQ(built.bLandscape, c.bLandscape);
      EXPECT_STREQ(built.szBaseName, c.baseName);
      // Success must leave the refusal unset, as a caller may look at it without looking at the
      // result.
      EXPECT_FALSE(refusal.IsRefused());
    }
  }
}

// "All" gives the same report class as kInventory, but keeps what belongs to the supplier choice:
// portrait instead of landscape, and a file name made from the supplier text, Supplier_All.
TEST_F(LReportChoiceTest, TheBrowsersAllSupplierIsTheWholeInventory) {
  LBuiltReport built;
  LRefusal refusal;
  ASSERT_TRUE(BuildReport(profile.get(), Choice(LReportKind::kSupplier, "", "", "", "All"), LReportAsker::kBrowser,
                          &built, &refusal));
  EXPECT_STREQ(Shape(built.report.get()), "inventory");
  EXPECT_STREQ(built.szBaseName, "Supplier_All");
  EXPECT_FALSE(built.bLandscape);
  // The desktop's supplier list has no "All": no supplier is called so.
  LBuiltReport desktop;
  EXPECT_FALSE(BuildReport(profile.get(), Choice(LReportKind::kSupplier, "", "", "", "All"), LReportAsker::kDesktop,
                           &desktop, &refusal));
  // The wording itself is pinned here, while the table of the next test compares with constants.
  // The refusal object is the one the browser call left unrefused.
  EXPECT_STREQ(refusal.szMessage, "Supplier not found. Please check the name and try again.");
}

TEST_F(LReportChoiceTest, TheDesktopRefusesWhatTheBusinessDoesNotHoldAndTheBrowserBuildsIt) {
  struct Case {
    LReportChoice choice;
    const char* message;
    const char* field;
  };
  // The location is matched without regard to letter case and the category is not: "tools" is
  // refused, whereas "shop" passes and the refusal falls on the sub-category "Power". An empty
  // supplier counts as not found. The reversed period, 2026-02-01 to 2026-01-31, is reported at
  // the start field.
  const Case cases[] = {
      {Choice(LReportKind::kLocationCategory, "Garage", "All"), kReportLocationNotFound, "location"},
      {Choice(LReportKind::kLocationCategory, "All", "tools"), kReportCategoryNotFound, "category"},
      {Choice(LReportKind::kLocationCategory, "shop", "Tools", "Power"), kReportSubcategoryNotFound, "subcategory"},
      {Choice(LReportKind::kImageCategory, "", "Paint", "Gloss"), kReportSubcategoryNotFound, "subcategory"},
      {Choice(LReportKind::kSupplier, "", "", "", ""), kReportSupplierNotFound, "supplier"},
      {Choice(LReportKind::kSupplier, "", "", "", "Bolts Ltd"), kReportSupplierNotFound, "supplier"},
      {Choice(LReportKind::kSales, "", "", "", "", "2026-02-01", "2026-01-31"), kReportPeriodReversed, "start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    LBuiltReport built;
    LRefusal refusal;
    EXPECT_FALSE(BuildReport(profile.get(), c.choice, LReportAsker::kDesktop, &built, &refusal));
    EXPECT_STREQ(refusal.szMessage, c.message);
    EXPECT_STREQ(refusal.szField, c.field);
    // A refused build must hand back no report, so a caller cannot print one by mistake.
    EXPECT_EQ(built.report, nullptr);
    // A stale browser choice is built as it stands.
    LBuiltReport browser;
    LRefusal none;
    // The same choices go through for the browser, the empty supplier and the reversed period
    // included.
    EXPECT_TRUE(BuildReport(profile.get(), c.choice, LReportAsker::kBrowser, &browser, &none));
    EXPECT_NE(browser.report, nullptr);
  }
  // Accepted by the desktop: a location in other letter case, a sub-category
  // of "All", a supplier in other letter case, a one-day period.
  const LReportChoice accepted[] = {
      Choice(LReportKind::kLocationCategory, "shop", "Tools", "All"),
      Choice(LReportKind::kSupplier, "", "", "", "ACME"),
      Choice(LReportKind::kSales, "", "", "", "", "2026-01-31", "2026-01-31"),
  };
  // Start equal to end passes, so the period check refuses a start later than the end and nothing
  // else in these cases.
  for (const LReportChoice& choice : accepted) {
    LBuiltReport built;
    LRefusal refusal;
    EXPECT_TRUE(BuildReport(profile.get(), choice, LReportAsker::kDesktop, &built, &refusal)) << refusal.szMessage;
  }
}

}  // namespace
