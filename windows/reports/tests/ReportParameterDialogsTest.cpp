// The report parameter dialogs as a person uses them: what the boxes offer,
// how the sub-category box follows the category, each refusal with its tip
// at the box, and what OK hands back.

#include "windows/reports/ReportParameterDialogs.h"

#include <QTest>

#include <string>
#include <vector>

#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "gui/LWindowPlatform.h"
#include "windows/reports/tests/ReportWindowsTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::WhenModal;
using KReportWindowsTest::BubbleText;
using KReportWindowsTest::ModalAs;
using KWindowTest::After;

namespace {

class ReportParameterDialogsTest : public KReportWindowsTest::ReportWindowsFixture {};

std::vector<std::string> ComboItems(LWindow* dialog, i32 id) {
  std::vector<std::string> items;
  for (i32 i = 0; i < dialog->GetComboBoxItemCount(id); ++i) {
    char text[kLTextSize];
    dialog->GetComboBoxItemText(id, i, text);
    items.emplace_back(text);
  }
  return items;
}

bool IsEnabled(LWindow* dialog, i32 id) {
  QWidget* control = LWindowPlatform::FindControlById(dialog->View(), id);
  return control && control->isEnabled();
}

// Types the texts into the three boxes (null: leave), presses OK and records
// whether the dialog stayed and its tip, then cancels a dialog still up.
struct Outcome {
  bool bStillOpen = false;
  std::string bubble;
};
void TypeAndPressOk(std::vector<std::pair<i32, const char*>> texts, Outcome* outcome) {
  auto* dialog = ModalAs<LWindow>();
  ASSERT_NE(dialog, nullptr);
  for (const auto& [id, text] : texts) {
    dialog->SetComboBoxText(id, text);
    if (id == ReportLocationCategoryDialog::kCategoryId || id == ReportCategoryDialog::kCategoryBoxId) {
      dialog->SendCommand(1001);
    }
  }
  QWidget* content = KDialogTest::ModalContent();
  ClickModal(i32(kLCmdOK));
  // Only this dialog counts: the next one may be up by then.
  After(50, [outcome, content] {
    outcome->bStillOpen = KDialogTest::ModalContent() == content;
    if (!outcome->bStillOpen) return;
    outcome->bubble = BubbleText();
    ClickModal(i32(kLCmdCancel));
  });
}

TEST_F(ReportParameterDialogsTest, LocationAndCategoryChoicesAreCheckedAgainstTheRecords) {
  using D = ReportLocationCategoryDialog;
  const struct {
    const char* label;
    const char* location;
    const char* category;
    const char* subCategory;
    bool bAccepted;
    const char* bubble;
  } cases[] = {
      {"everything", "All", "All", nullptr, true, ""},
      {"unknown location", "Depot", "All", nullptr, false, "Location not found. Please check the name and try again."},
      {"category in other letter case", "All", "tools", nullptr, false,
       "Category not found. Please check the name and try again."},
      {"category and sub-category", "Shop", "Tools", "Hand", true, ""},
      {"sub-category All", "Shop", "Tools", "All", true, ""},
      {"unknown sub-category", "Shop", "Tools", "Nails", false,
       "Subcategory not found. Please check the name and try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    char location[kLTextSize] = {}, category[kLTextSize] = {}, subCategory[kLTextSize] = {};
    Outcome outcome;
    WhenModal([&] {
      std::vector<std::pair<i32, const char*>> texts = {{D::kLocationId, c.location}, {D::kCategoryId, c.category}};
      if (c.subCategory) texts.push_back({D::kSubCategoryId, c.subCategory});
      TypeAndPressOk(texts, &outcome);
    });
    EXPECT_EQ(D::Run(profile.get(), nullptr, location, category, subCategory), c.bAccepted);
    EXPECT_EQ(outcome.bubble, c.bubble);
    if (!c.bAccepted) continue;
    EXPECT_STREQ(location, c.location);
    EXPECT_STREQ(category, c.category);
    EXPECT_STREQ(subCategory, c.subCategory ? c.subCategory : "");
  }
}

// The lists start at "All" with the names sorted ignoring case; the
// sub-category box is off until a category with sub-categories is chosen,
// and goes empty and off again for one without them and for "All".
TEST_F(ReportParameterDialogsTest, SubCategoryBoxFollowsTheCategory) {
  using D = ReportLocationCategoryDialog;
  AddLocation("annex");
  struct Seen {
    std::vector<std::string> locations, categories, subs;
    bool bEnabled = false;
  };
  Seen opened, tools, paint, all;
  WhenModal([&] {
    auto* dialog = ModalAs<LWindow>();
    ASSERT_NE(dialog, nullptr);
    auto look = [&](Seen* seen) {
      seen->locations = ComboItems(dialog, D::kLocationId);
      seen->categories = ComboItems(dialog, D::kCategoryId);
      seen->subs = ComboItems(dialog, D::kSubCategoryId);
      seen->bEnabled = IsEnabled(dialog, D::kSubCategoryId);
    };
    look(&opened);
    dialog->SelectComboBoxItem(D::kCategoryId, 2);  // Tools
    dialog->SendCommand(1001);
    look(&tools);
    KDialogTest::SaveModal("report-location-category");
    dialog->SelectComboBoxItem(D::kCategoryId, 1);  // Paint
    dialog->SendCommand(1001);
    look(&paint);
    dialog->SelectComboBoxItem(D::kCategoryId, 0);
    dialog->SendCommand(1001);
    look(&all);
    ClickModal(i32(kLCmdCancel));
  });
  char a[kLTextSize], b[kLTextSize], s[kLTextSize];
  EXPECT_FALSE(D::Run(profile.get(), nullptr, a, b, s));
  EXPECT_EQ(opened.locations, (std::vector<std::string>{"All", "annex", "Main Warehouse", "Shop"}));
  EXPECT_EQ(opened.categories, (std::vector<std::string>{"All", "Paint", "Tools"}));
  EXPECT_TRUE(opened.subs.empty());
  EXPECT_FALSE(opened.bEnabled);
  EXPECT_EQ(tools.subs, (std::vector<std::string>{"All", "Fixings", "Hand"}));
  EXPECT_TRUE(tools.bEnabled);
  EXPECT_TRUE(paint.subs.empty());
  EXPECT_FALSE(paint.bEnabled);
  EXPECT_TRUE(all.subs.empty());
  EXPECT_FALSE(all.bEnabled);

  // The picture report's dialog works the same with its own boxes.
  std::vector<std::string> pictureSubs;
  WhenModal([&] {
    auto* dialog = ModalAs<LWindow>();
    ASSERT_NE(dialog, nullptr);
    dialog->SelectComboBoxItem(ReportCategoryDialog::kCategoryBoxId, 2);
    dialog->SendCommand(1001);
    pictureSubs = ComboItems(dialog, ReportCategoryDialog::kSubCategoryBoxId);
    dialog->SelectComboBoxItem(ReportCategoryDialog::kSubCategoryBoxId, 1);
    KDialogTest::SaveModal("report-category");
    ClickModal(i32(kLCmdOK));
  });
  ASSERT_TRUE(ReportCategoryDialog::Run(profile.get(), nullptr, b, s));
  EXPECT_EQ(pictureSubs, (std::vector<std::string>{"All", "Fixings", "Hand"}));
  EXPECT_STREQ(b, "Tools");
  EXPECT_STREQ(s, "Fixings");
}

// Suppliers are offered in the store's order without "All"; with no
// suppliers OK is refused.
TEST_F(ReportParameterDialogsTest, SupplierMustExist) {
  char supplier[kLTextSize] = {};
  Outcome outcome;
  WhenModal([&] { TypeAndPressOk({}, &outcome); });
  EXPECT_FALSE(ReportSupplierDialog::Run(profile.get(), nullptr, supplier));
  EXPECT_EQ(outcome.bubble, "Supplier not found. Please check the name and try again.");

  for (const char* name : {"Zeta Tools", "Acme", "Bolts Ltd"}) {
    LRecord record;
    record.BindNew(profile->TablePath(kTableSuppliers));
    record.SetString("Name", name);
    ASSERT_TRUE(record.Save());
  }
  std::vector<std::string> stored;
  LRecord record;
  for (auto walk = LRecordTable::Enumerate(profile->TablePath(kTableSuppliers), &record); record.IsBound();
       walk->Next(&record)) {
    char name[kLTextSize];
    record.GetString("Name", "", name);
    stored.emplace_back(name);
  }
  record.Release();
  std::vector<std::string> offered;
  WhenModal([&] {
    offered = ComboItems(ModalAs<LWindow>(), ReportSupplierDialog::kSupplierId);
    KDialogTest::SaveModal("report-supplier");
    TypeAndPressOk({{ReportSupplierDialog::kSupplierId, "Bolts Ltd"}}, &outcome);
  });
  ASSERT_TRUE(ReportSupplierDialog::Run(profile.get(), nullptr, supplier));
  EXPECT_EQ(offered, stored);
  EXPECT_EQ(offered.size(), 3u);
  EXPECT_STREQ(supplier, "Bolts Ltd");
}

// A range of one day runs from its first to its last second; an end before
// the start is refused at the start date.
TEST_F(ReportParameterDialogsTest, DateRangeIsWholeDaysAndInOrder) {
  const time_t day = 1781000000;  // 2026-06-09 in Berlin
  const struct {
    const char* label;
    time_t start, end;
    bool bAccepted;
  } cases[] = {
      {"same day", day, day, true},
      {"end before start", day, day - 86400, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SalesReportPeriod period;
    Outcome outcome;
    WhenModal([&] {
      auto* dialog = ModalAs<LWindow>();
      ASSERT_NE(dialog, nullptr);
      dialog->SetDateTimeValue(ReportSalesDialog::kStartId, &c.start);
      dialog->SetDateTimeValue(ReportSalesDialog::kEndId, &c.end);
      KDialogTest::SaveModal("report-sales");
      TypeAndPressOk({}, &outcome);
    });
    EXPECT_EQ(ReportSalesDialog::Run(profile.get(), nullptr, &period), c.bAccepted);
    if (!c.bAccepted) {
      EXPECT_EQ(outcome.bubble, "Start date should not be later than end date.");
      continue;
    }
    char first[kLTextSize], last[kLTextSize];
    ReportDayText(period.start, first);
    ReportDayText(period.end, last);
    EXPECT_STREQ(first, "2026-06-09");
    EXPECT_STREQ(last, "2026-06-09");
    EXPECT_EQ(period.end - period.start, 86399);
  }
}

}  // namespace
