// The items still on order: open rests of recorded orders and every line of
// the templates, and opening a row's order.
#include "windows/purchasing/ItemsOnOrderWindow.h"

#include <QHeaderView>
#include <QScrollBar>

#include <cmath>

#include <gmock/gmock.h>

#include "foundation/LPreferencesStore.h"
#include "purchasing/LOrderReceipts.h"
#include "views/lists/tests/ListCutTexts.h"
#include "windows/purchasing/OrderDialog.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/purchasing/tests/PurchasingWindowTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::WhenModal;

namespace {

class ItemsOnOrderWindowTest : public KPurchasingWindowTest::PurchasingWindowTest {};

TEST_F(ItemsOnOrderWindowTest, ListsOpenRestsAndOpensTheOrderOfARow) {
  const std::string partial = RecordOrder("Acme Tools", "Main Warehouse", {{"HAM-1", "10", "12.50"}});
  const std::string received = RecordOrder("Acme Tools", "Shop Floor", {{"NAIL-50", "5", "3.00"}});
  LRefusal refusal;
  ASSERT_TRUE(ApplyOrderReceiptByKey(profile.get(), partial.c_str(), "HAM-1", 4, &refusal));
  ASSERT_TRUE(ReceiveOrder(profile.get(), received.c_str(), "2026-12-09", "", &refusal));
  std::vector<std::vector<std::string>> rows;
  std::string opened;
  // It opens at its own size and column widths, not at what another test of
  // this program left remembered.
  (void)LPreferencesStore::DeleteKey(kLCurrentUser, "ItemsOnOrder");
  WhenModal([&] {
    auto* window = Modal<ItemsOnOrderWindow>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(KWindowTest::WaitFor(
        [window] { return LWindowLists::GetListRowCount(window, ItemsOnOrderWindow::kListId) == 1; }));
    rows = Rows(window, ItemsOnOrderWindow::kListId, 10);
    // At its own width of 120 characters every column shows whole, with no
    // sideways scrolling.
    i32 width = 0, height = 0;
    window->GetClientSize(&width, &height);
    EXPECT_EQ(width, i32(std::floor(120 * window->CharWidth() + 0.5f)));
    LCocoaListViewImpl* list = LWindowLists::GetListView(window, ItemsOnOrderWindow::kListId);
    EXPECT_LE(list->horizontalHeader()->length(), list->viewport()->width());
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    KDialogTest::SaveModal("items-on-order");
    EXPECT_THAT(KListTest::CutListTexts(window, ItemsOnOrderWindow::kListId), ::testing::IsEmpty());
    LWindowLists::SelectListRow(window, ItemsOnOrderWindow::kListId, 0);
    WhenModal(
        [&] {
          opened = KDialogTest::ModalWindow()->windowTitle().toStdString();
          ClickModal(i32(kLCmdCancel));
        },
        KDialogTest::ModalWindow());
    KPurchasingWindowTest::ClickTool(ItemsOnOrderWindow::kCmdOpen);
    window->SendCommand(kLCmdCancel);
  });
  RunItemsOnOrderWindow(nullptr, profile.get());
  const std::vector<std::vector<std::string>> expected = {
      {"", "6", "HAM-1", "", "Acme Tools", partial, "Main Warehouse", "$12.50 ", "2026-12-08", "No"}};
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(opened, "Edit Purchase Order [" + partial + "]");
}

// A real shop's long codes and supplier name at the window's own size, on
// lines recorded from their codes alone (no description) and then beside
// lines with long descriptions: the codes, amounts and titles show whole, a
// description or a name is shortened only where the rows have no room for
// every text, and the empty descriptions keep no more than their title's
// room while the supplier's name is shortened.
TEST_F(ItemsOnOrderWindowTest, CodesAndAmountsShowWholeWithTheLongTextsOfARealShop) {
  AddLongTexts();
  (void)LPreferencesStore::DeleteKey(kLCurrentUser, "ItemsOnOrder");
  struct Case {
    const char* picture;
    const char* coffeeText;
    const char* teaText;
  };
  const Case cases[] = {{"items-on-order-long-codes", "", ""}, {"items-on-order-long-texts", kCoffeeText, kTeaText}};
  const std::string bergstrom = kLongSupplier;
  std::vector<std::vector<std::string>> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    const std::string order = RecordOrder(kLongSupplier, "Default",
                                          {{"COFFEE-BEANS-ARABICA-250G", "24", "812.50", c.coffeeText},
                                           {"GREENLEAF-TEA-ASSAM-TGFOP-500G", "1249", "1249.00", c.teaText}});
    expected.push_back({"", "24", "COFFEE-BEANS-ARABICA-250G", c.coffeeText, bergstrom, order, "Default", "$812.50 ",
                        "2026-12-08", "No"});
    expected.push_back({"", "1,249", "GREENLEAF-TEA-ASSAM-TGFOP-500G", c.teaText, bergstrom, order, "Default",
                        "$1,249.00 ", "2026-12-08", "No"});
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> cut;
    WhenModal([&] {
      auto* window = Modal<ItemsOnOrderWindow>();
      ASSERT_NE(window, nullptr);
      ASSERT_TRUE(KWindowTest::WaitFor([window, &expected] {
        return LWindowLists::GetListRowCount(window, ItemsOnOrderWindow::kListId) == i32(expected.size());
      }));
      rows = Rows(window, ItemsOnOrderWindow::kListId, 10);
      cut = KListTest::CutTextsThatShouldShow(window, ItemsOnOrderWindow::kListId);
      KDialogTest::SaveModal(c.picture);
      window->SendCommand(kLCmdCancel);
    });
    RunItemsOnOrderWindow(nullptr, profile.get());
    EXPECT_EQ(rows, expected);
    EXPECT_THAT(cut, ::testing::IsEmpty());
  }
}

}  // namespace
