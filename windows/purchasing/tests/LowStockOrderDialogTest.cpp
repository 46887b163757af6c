// Ordering low stock: the proposed rows, edits checked cell by cell, and
// "Generate" writing one recorded order per supplier and location.
#include "windows/purchasing/LowStockOrderDialog.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

#include <gmock/gmock.h>

#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "gui/tests/ControlLayoutChecks.h"
#include "views/lists/LCocoaOutlineViewCells.h"
#include "views/lists/tests/ListCutTexts.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/purchasing/tests/PurchasingWindowTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::WhenModal;
using KPurchasingWindowTest::ChangedRecords;

namespace {

class LowStockOrderDialogTest : public KPurchasingWindowTest::PurchasingWindowTest {
 protected:
  void SetUp() override {
    PurchasingWindowTest::SetUp();
    boltKey = AddSupplier("Bolt & Co");
    sawKey = AddItem({{"Name", "SAW-9"},
                      {"Description", "Tenon saw"},
                      {"Value", "2000"},
                      {"CostDigits", "2"},
                      {"Supplier", "Bolt & Co"},
                      {"LocationsAndQuantities", ("\"" + mainKey + "/0/1/5\",\"" + shopKey + "/1/1/4\",").c_str()}});
  }
  static LowStockOrderDialog* Dialog() { return Modal<LowStockOrderDialog>(); }
  static i32 RowOf(const char* code, const char* location) {
    const auto& rows = Dialog()->Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (std::string(rows[i].columns[kLowStockItem]) == code &&
          std::string(rows[i].columns[kLowStockLocation]) == location) {
        return static_cast<i32>(i);
      }
    }
    return -1;
  }
  static std::string Bubble() {
    BubbleTip* tip = Dialog()->WindowBubbleTip();
    return tip->tip && tip->tip->isShown() ? tip->tip->text().toStdString() : "";
  }
  std::string boltKey, sawKey;
};

TEST_F(LowStockOrderDialogTest, GenerateWritesOneOrderPerSupplierAndLocation) {
  std::vector<std::vector<std::string>> shown;
  std::string refusedQuantity;
  WhenModal([&] {
    ASSERT_NE(Dialog(), nullptr);
    shown = Rows(Dialog(), LowStockOrderDialog::kListId, kLowStockColumnCount);
    // At the dialog's own width every column shows, each title whole, with
    // no sideways scrolling.
    LCocoaListViewImpl* list = LWindowLists::GetListView(Dialog(), LowStockOrderDialog::kListId);
    ASSERT_NE(list, nullptr);
    EXPECT_LE(list->horizontalHeader()->length(), list->viewport()->width());
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    const QFontMetrics metrics(list->font());
    for (int column = 1; column < list->horizontalHeader()->count(); ++column) {
      const QString title = list->model()->headerData(column, Qt::Horizontal).toString();
      SCOPED_TRACE(title.toStdString());
      const auto alignment =
          Qt::Alignment(list->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
      const int width = list->horizontalHeader()->sectionSize(column);
      EXPECT_GE(width, LCocoaOutlineViewHeader::titleWidth(title, alignment & Qt::AlignHorizontal_Mask))
          << "the title shows whole";
      for (const auto& row : shown) EXPECT_GT(width, metrics.horizontalAdvance(row[size_t(column - 1)].c_str()));
    }
    // A negative quantity is refused and the cell keeps its value; 12 is taken.
    const i32 hammer = RowOf("HAM-1", "Main Warehouse");
    Dialog()->EditEnded(LowStockOrderDialog::kListId, hammer, kLowStockOrderQty, "-1", nullptr);
    refusedQuantity = Bubble();
    Dialog()->EditEnded(LowStockOrderDialog::kListId, hammer, kLowStockOrderQty, "12", nullptr);
    KDialogTest::SaveModal("low-stock");
    ClickModal(i32(kLCmdOK));
  });
  EXPECT_TRUE(RunLowStockOrderDialog(nullptr, profile.get()));

  std::sort(shown.begin(), shown.end());
  const std::vector<std::vector<std::string>> expected = {
      {"HAM-1", "Claw hammer", "Main Warehouse", "Acme Tools", "18", "$12.50", "Sales Tax", "2", "0", "20", "$225.00"},
      {"SAW-9", "Tenon saw", "Main Warehouse", "Bolt & Co", "5", "$20.00", "Default", "0", "0", "5", "$100.00"},
      {"SAW-9", "Tenon saw", "Shop Floor", "Bolt & Co", "3", "$20.00", "Default", "1", "0", "4", "$60.00"},
  };
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(refusedQuantity, kLowStockQtyNegative);

  const auto orders = Snapshot();
  std::vector<std::string> written;
  for (const auto& [path, text] : orders) {
    if (path.rfind("Orders/", 0) == 0) written.push_back(path);
  }
  EXPECT_EQ(written.size(), 3u);
  // Each order names one supplier and one location; the hammers ordered are the edited 12.
  std::vector<std::string> pairs;
  for (const std::string& path : written) {
    const std::string key = path.substr(7, path.size() - 11);
    pairs.push_back(OrderField(profile->pOrders->Path(), key, "Supplier") + "@" +
                    OrderField(profile->pOrders->Path(), key, "Location") + ":" +
                    OrderField(profile->pOrders->Path(), key, "Item1Qty"));
  }
  std::sort(pairs.begin(), pairs.end());
  std::vector<std::string> expectedPairs = {acmeKey + "@" + mainKey + ":12.000000",
                                            boltKey + "@" + mainKey + ":5.000000",
                                            boltKey + "@" + shopKey + ":3.000000"};
  std::sort(expectedPairs.begin(), expectedPairs.end());
  EXPECT_EQ(pairs, expectedPairs);
}

TEST_F(LowStockOrderDialogTest, TickedRowWithoutSupplierIsRefusedAndNothingIsWritten) {
  AddItem({{"Name", "FILE-2"}, {"Value", "450"}, {"LocationsAndQuantities", ("\"" + mainKey + "/0/1/2\",").c_str()}});
  const auto before = Snapshot();
  std::string refusal;
  WhenModal([&] {
    ASSERT_NE(Dialog(), nullptr);
    ClickModal(i32(kLCmdOK));
    refusal = Bubble();
    KDialogTest::SaveModal("low-stock-refused");
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(RunLowStockOrderDialog(nullptr, profile.get()));
  EXPECT_EQ(refusal, kLowStockSupplierMissing);
  EXPECT_TRUE(ChangedRecords(before, Snapshot()).empty());
}

// A real shop's long codes, descriptions and supplier name at the dialog's
// own size: the codes, amounts, the tax name "Default" and the titles show
// whole, and a description or a name is shortened only where the rows have
// no room for every text.
TEST_F(LowStockOrderDialogTest, CodesAndAmountsShowWholeWithTheLongTextsOfARealShop) {
  AddLongTexts();
  std::vector<std::vector<std::string>> shown;
  std::vector<std::string> cut;
  WhenModal([&] {
    ASSERT_NE(Dialog(), nullptr);
    shown = Rows(Dialog(), LowStockOrderDialog::kListId, kLowStockColumnCount);
    cut = KListTest::CutTextsThatShouldShow(Dialog(), LowStockOrderDialog::kListId);
    KDialogTest::SaveModal("low-stock-long-texts");
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(RunLowStockOrderDialog(nullptr, profile.get()));
  const std::string bergstrom = kLongSupplier;
  std::vector<std::vector<std::string>> longRows;
  for (const auto& row : shown) {
    if (row[2] == "Default") longRows.push_back(row);
  }
  std::sort(longRows.begin(), longRows.end());
  const std::vector<std::vector<std::string>> expected = {
      {"COFFEE-BEANS-ARABICA-250G", kCoffeeText, "Default", bergstrom, "37", "$812.50", "Default", "3", "0", "40",
       "$30,062.50"},
      {"GREENLEAF-TEA-ASSAM-TGFOP-500G", kTeaText, "Default", bergstrom, "1,249", "$1,249.00", "Default", "7", "0",
       "1,256", "$1,560,001.00"},
  };
  EXPECT_EQ(longRows, expected);
  EXPECT_THAT(cut, ::testing::IsEmpty());
}

// A shop's long codes and supplier names at the dialog's own size: the
// codes, places and amounts show whole; the names in the Supplier
// pull-downs show whole where they are short, and a long one at least its
// first words, the number columns keeping no more than their titles and
// amounts need and the description giving way first.
TEST_F(LowStockOrderDialogTest, LongCodesAndSupplierPullDownsShowWhole) {
  (void)AddSupplier("Greenfield Wholesale Provisions");
  (void)AddSupplier("Harbour Lane Traders");
  (void)AddItem({{"Name", "COFFEE-BEANS-DARK-ROAST-250G"},
                 {"Description", "Dark roast coffee beans, whole, roasted in small batches"},
                 {"Value", "124900"},
                 {"CostDigits", "2"},
                 {"Supplier", "Greenfield Wholesale Provisions"},
                 {"LocationsAndQuantities", ("\"" + mainKey + "/3/10/40\",").c_str()},
                 {"Quantity", "3"}});
  (void)AddItem({{"Name", "OLIVE-OIL-EXTRA-VIRGIN-750ML"},
                 {"Description", "Extra virgin olive oil, cold pressed, 750 ml bottle"},
                 {"Value", "34850"},
                 {"CostDigits", "2"},
                 {"Supplier", "Harbour Lane Traders"},
                 {"LocationsAndQuantities", ("\"" + mainKey + "/7/10/1256\",").c_str()},
                 {"Quantity", "7"}});
  std::vector<std::string> notWhole, cut;
  WhenModal([&] {
    ASSERT_NE(Dialog(), nullptr);
    notWhole = KListTest::PartsNotWhole(Dialog(), LowStockOrderDialog::kListId,
                                        {{"COFFEE-BEANS-DARK-ROAST-250G", "COFFEE-BEANS-DARK-ROAST-250G"},
                                         {"OLIVE-OIL-EXTRA-VIRGIN-750ML", "OLIVE-OIL-EXTRA-VIRGIN-750ML"},
                                         {"Main Warehouse", "Main Warehouse"},
                                         {"Shop Floor", "Shop Floor"},
                                         {"Acme Tools", "Acme Tools"},
                                         {"Bolt & Co", "Bolt & Co"},
                                         {"Greenfield Wholesale Provisions", "Greenfield"},
                                         {"Harbour Lane Traders", "Harbour"},
                                         {"$1,249.00", "$1,249.00"},
                                         {"$348.50", "$348.50"},
                                         {"$46,213.00", "$46,213.00"},
                                         {"$435,276.50", "$435,276.50"},
                                         {"1,249", "1,249"},
                                         {"1,256", "1,256"},
                                         {"Sales Tax", "Sales Tax"}});
    cut = KListTest::CutTextsThatShouldShow(Dialog(), LowStockOrderDialog::kListId);
    KDialogTest::SaveModal("low-stock-long-codes-and-suppliers");
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(RunLowStockOrderDialog(nullptr, profile.get()));
  EXPECT_THAT(notWhole, ::testing::IsEmpty());
  EXPECT_THAT(cut, ::testing::IsEmpty());
}

}  // namespace

namespace {

// Places and suppliers with names of 30 to 40 characters on a desktop's
// screen (the test program runs so on the offscreen platform, and on X
// displays framed by openbox of 1366 x 768 at 96 dots per inch and 1920 x
// 1080 at 144): the dialog grows as far as its screen has room for its rows, so every supplier pull-down and every
// place shows its name whole (the descriptions give way), and every label and button shows its text; the dialog stays
// on the screen.
TEST_F(LowStockOrderDialogTest, LongPlaceAndSupplierNamesShowWholeWhereTheScreenHasRoom) {
  const char kLongPlace[] = "Main Warehouse Hamburg-Altona North";        // 35 characters
  const char kOtherPlace[] = "Riverside Garden Centre Loading Bay 4";     // 37 characters
  const char kLongSupplier[] = "Bramble & Sons Garden Supply Wholesale";  // 38 characters
  const char kOtherSupplier[] = "Northern Horticultural Trading Co.";     // 34 characters
  const std::string place = AddLocation(kLongPlace);
  const std::string other = AddLocation(kOtherPlace);
  (void)AddSupplier(kLongSupplier);
  (void)AddSupplier(kOtherSupplier);
  (void)AddItem({{"Name", "HOSE-25M"},
                 {"Description", "Garden hose, reinforced, kink-free, 25 m roll with fittings"},
                 {"Value", "4995"},
                 {"CostDigits", "2"},
                 {"Supplier", kLongSupplier},
                 {"LocationsAndQuantities", ("\"" + place + "/2/5/20\",").c_str()},
                 {"Quantity", "2"}});
  (void)AddItem({{"Name", "MOWER-X1"},
                 {"Description", "Petrol lawn mower 46 cm, self-propelled, with grass box"},
                 {"Value", "89900"},
                 {"CostDigits", "2"},
                 {"Supplier", kOtherSupplier},
                 {"LocationsAndQuantities", ("\"" + other + "/1/2/6\",").c_str()},
                 {"Quantity", "1"}});
  std::vector<std::string> notWhole, cutControls, overlaps;
  QRect frame, screen;
  WhenModal([&] {
    ASSERT_NE(Dialog(), nullptr);
    ASSERT_TRUE(KWindowTest::WaitFor([&] { return KDialogTest::ModalWindow()->isVisible(); }));
    notWhole = KListTest::TextsNotWhole(
        Dialog(), LowStockOrderDialog::kListId,
        {kLongPlace, kOtherPlace, kLongSupplier, kOtherSupplier, "HOSE-25M", "MOWER-X1", "$49.95", "$899.00"});
    cutControls = KWindowTest::CutControlTexts(KDialogTest::ModalContent());
    overlaps = KWindowTest::OverlappingControls(KDialogTest::ModalContent());
    frame = KDialogTest::ModalWindow()->frameGeometry();
    screen = KDialogTest::ModalWindow()->screen()->availableGeometry();
    KDialogTest::SaveModal(Dialog()->GetScale() > 1 ? "low-stock-long-places-and-suppliers-scaled"
                                                    : "low-stock-long-places-and-suppliers");
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(RunLowStockOrderDialog(nullptr, profile.get()));
  EXPECT_THAT(notWhole, ::testing::IsEmpty());
  EXPECT_THAT(cutControls, ::testing::IsEmpty());
  EXPECT_THAT(overlaps, ::testing::IsEmpty());
  EXPECT_TRUE(screen.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height();
}

}  // namespace
