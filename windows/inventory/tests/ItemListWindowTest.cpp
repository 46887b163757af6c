// The items list window driven as a person uses it: choosing an item for
// another window, and deleting rows (one location at a time) with the
// refusals that keep an item.
#include "windows/inventory/ItemListWindow.h"

#include <gmock/gmock.h>
#include <QComboBox>
#include <QTest>

#include <algorithm>
#include <string>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "gui/frame/tests/ListFrameTestSupport.h"
#include "inventory/LItemListRows.h"
#include "purchasing/LItemDelete.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LWindowLists.h"
#include "views/lists/tests/ListCutTexts.h"
#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/inventory/ItemSheet.h"
#include "windows/inventory/tests/ItemWindowsTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::TypeModal;
using KDialogTest::WhenModal;
using KItemWindowsTest::ListRows;
using KItemWindowsTest::Modal;
using KItemWindowsTest::SelectRows;

namespace {

constexpr i32 kList = ItemListWindow::kListId;

// HAM lies in two locations and SAW in one, so the list shows three rows for two items. The
// members keep the record keys, and the key of Van is also written into HAM's location text.
class ItemListWindowTest : public KItemWindowsTest::ItemWindowsFixture {
 protected:
  void SetUp() override {
    ItemWindowsFixture::SetUp();
    van = AddLocation("Van");
    // The total quantity 6 is the sum of 5.00 in location 1 and 1.00 in Van. Within each quoted
    // group the location key comes first, then the quantity, the warning level and the ideal
    // level. Value 1250 with two digits shows as $12.50.
    hammer = AddItem({{"Name", "HAM"},
                      {"Description", "Claw hammer"},
                      {"Value", "1250"},
                      {"CostDigits", "2"},
                      {"Quantity", "6.000000"},
                      {"LocationsAndQuantities", ("\"1/5.00/1.00/9.00\",\"" + van + "/1.00/2.00/4.00\",").c_str()}});
    saw = AddItem({{"Name", "SAW"}, {"Description", "Hand saw"}, {"LocationsAndQuantities", "\"1/3.00/0.00/0.00\","}});
  }
  std::string van, hammer, saw;
};

// The three ways of choosing must give the same result, so they run through the same checks, and a
// final run with Escape covers leaving without a choice.
TEST_F(ItemListWindowTest, ChoosingHandsBackTheSelectedCodeByButtonReturnAndDoubleClick) {
  struct Case {
    const char* label;
    std::function<void()> choose;
  };
  const Case cases[] = {
      {"Select button", [] { KItemWindowsTest::ClickTool(ItemListWindow::kCmdSelect); }},
      {"Return", [] { QTest::keyClick(LWindowLists::GetListView(Modal(), kList), Qt::Key_Return); }},
      {"double click", [] { Modal()->SendCommand(ItemListWindow::kCmdOpen); }},
  };
  for (const Case& c : cases) {
    // Both flags start with the opposite of what is expected, so the test fails if the block that
    // sets them never runs.
    bool bSelectShown = false, bAddShown = true;
    std::vector<std::string> rows;
    WhenModal([&] {
      auto* window = dynamic_cast<ItemListWindow*>(Modal());
      bSelectShown = KListFrameTest::ToolShown(window, ItemListWindow::kCmdSelect);
      bAddShown = KListFrameTest::ToolShown(window, ItemListWindow::kCmdAdd);
      // The columns are the code, the location, the quantity at that location and the cost.
      rows = ListRows(kList, {0, 6, 7, 4});
      SelectRows(kList, {"SAW"});
      KDialogTest::SaveModal("items-list-choosing");
      c.choose();
    });
    // The starting text tells a written result from an untouched buffer: a choice must replace it,
    // while Escape further down must leave it.
    char code[kLTextSize] = "unchanged";
    ASSERT_TRUE(ChooseItem(nullptr, profile.get(), code)) << c.label;
    EXPECT_STREQ(code, "SAW") << c.label;
    EXPECT_TRUE(bSelectShown);
    EXPECT_FALSE(bAddShown);
    EXPECT_EQ(rows, (std::vector<std::string>{"HAM|Main Warehouse|5|$12.50 ", "HAM|Van|1|$12.50 ",
                                              "SAW|Main Warehouse|3|$0.00 "}));
  }
  // Escape closes the window without a choice.
  WhenModal([] { QTest::keyClick(LWindowLists::GetListView(Modal(), kList), Qt::Key_Escape); });
  char code[kLTextSize] = "unchanged";
  EXPECT_FALSE(ChooseItem(nullptr, profile.get(), code));
  EXPECT_STREQ(code, "unchanged");
}

TEST_F(ItemListWindowTest, DeletingARowRemovesThatLocationThenTheItem) {
  // The record is read before the window opens, to show later that deleting a row of HAM leaves
  // the other item alone.
  const std::string sawFile = ItemFile(saw);
  std::vector<std::string> question;
  std::vector<std::string> rowsAfter;
  WhenModal([&] {
    KDialogTest::SaveModal("items-list");
    EXPECT_THAT(KListTest::CutListTexts(KItemWindowsTest::Modal(), ItemListWindow::kListId), ::testing::IsEmpty());
    // The row is picked by its location, because the code HAM stands on two rows.
    SelectRows(kList, {"Van"}, kItemColumnLocation);
    KItemWindowsTest::AnswerMessages({1}, &question);
    KItemWindowsTest::ClickTool(ItemListWindow::kCmdDelete);
    rowsAfter = ListRows(kList, {0, 6});
    QTest::keyClick(LWindowLists::GetListView(Modal(), kList), Qt::Key_Escape);
  });
  RunItemListWindow(nullptr, profile.get());
  EXPECT_EQ(question,
            (std::vector<std::string>{"Delete Items: Are you sure you want to delete the selected item(s)?"}));
  EXPECT_EQ(rowsAfter, (std::vector<std::string>{"HAM|Main Warehouse", "SAW|Main Warehouse"}));
  // Without Van the quantity drops from 6 to 5, and the warning and ideal levels are those of the
  // remaining location, 1 and 9.
  EXPECT_EQ(ItemFile(hammer),
            "Name=HAM&Description=Claw%20hammer&Value=1250&CostDigits=2&Quantity=5.000000&LocationsAndQuantities="
            "%221%2F5.00%2F1.00%2F9.00%22%2C&WarnQuantity=1.000000&IdealQuantity=9.000000");
  EXPECT_EQ(ItemFile(saw), sawFile);
}

TEST_F(ItemListWindowTest, AnItemOnAnOrderIsNotDeletedAndTheRowsBeforeItStayDeleted) {
  {
    // The order names the item by its record key, and this reference is what makes the delete
    // refuse.
    LRecord order;
    order.BindKey(profile->pOrders->Path(), "10000");
    order.SetString("ItemCount", "1");
    order.SetString("Item1ID", hammer.c_str());
    ASSERT_TRUE(order.Save());
  }
  // The snapshot is taken after the order is saved, so the order itself does not count as a
  // change.
  const auto before = Files();
  std::vector<std::string> shown;
  WhenModal([&] {
    SelectRows(kList, {"HAM"});
    // The first answer confirms the delete, the second closes the refusal.
    KItemWindowsTest::AnswerMessages({1, 1}, &shown);
    KItemWindowsTest::ClickTool(ItemListWindow::kCmdDelete);
    QTest::keyClick(LWindowLists::GetListView(Modal(), kList), Qt::Key_Escape);
  });
  RunItemListWindow(nullptr, profile.get());
  // This must stop the test on failure, since the next line reads the second message.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], std::string("Delete Items: ") + kItemDeleteInOrders);
  // Neither of HAM's locations may be lost, so the refusal has to come before anything is written.
  EXPECT_EQ(Files(), before);
}

TEST_F(ItemListWindowTest, AddAndEditOpenTheItemSheetAndTheListFollows) {
  std::vector<std::string> rows;
  std::string selected;
  WhenModal([&] {
    QWidget* list = KDialogTest::ModalWindow();
    // The sheet opens inside the click on Add and blocks it, so its input is arranged first. When
    // the click returns, the sheet is closed and the list can be read.
    WhenModal(
        [&] {
          TypeModal(ItemGeneralPage::kCodeId, "AXE");
          // The category is an editable combo box, so its text is set on the widget itself.
          qobject_cast<QComboBox*>(KDialogTest::ModalControl(ItemGeneralPage::kCategoryId))->setEditText("Tools");
          TypeModal(ItemGeneralPage::kCostId, "9");
          TypeModal(ItemGeneralPage::kPriceId, "15");
          ClickModal(i32(kLCmdOK));
        },
        list);
    KItemWindowsTest::ClickTool(ItemListWindow::kCmdAdd);
    // The new item is expected to be selected after Add. The Return key below relies on this, as
    // it edits the selected row without another selection step.
    char text[kLTextSize] = {};
    LWindowLists::GetListSelectedText(Modal(), kList, text);
    selected = text;
    // Return opens the selected item's sheet; its price changes.
    WhenModal(
        [&] {
          TypeModal(ItemGeneralPage::kPriceId, "16");
          ClickModal(i32(kLCmdOK));
        },
        list);
    // In this mode Return edits, whereas in the choosing mode above it picks the row.
    QTest::keyClick(LWindowLists::GetListView(Modal(), kList), Qt::Key_Return);
    rows = ListRows(kList, {0, 6, 5});
    QTest::keyClick(LWindowLists::GetListView(Modal(), kList), Qt::Key_Escape);
  });
  RunItemListWindow(nullptr, profile.get());
  EXPECT_EQ(selected, "AXE");
  std::sort(rows.begin(), rows.end());
  // Column 5 is the price, so AXE shows 16, the value of the second edit, and not 15 or its cost
  // of 9. HAM shows $0.00 because the fixture sets a cost but no price. AXE stands in Main
  // Warehouse although no location was entered.
  EXPECT_EQ(rows, (std::vector<std::string>{"AXE|Main Warehouse|$16.00 ", "HAM|Main Warehouse|$0.00 ", "HAM|Van|$0.00 ",
                                            "SAW|Main Warehouse|$0.00 "}));
}

TEST_F(ItemListWindowTest, WithoutLocationsAnItemAsksForALocationFirst) {
  // A business without locations (its items stay as they are).
  for (const char* key : {"1", van.c_str()})
    ASSERT_TRUE(LRecordTable::Delete(profile->TablePath(kTableLocations), key));
  const auto before = Files();
  std::vector<std::string> shown;
  std::string title;
  WhenModal([&] {
    // "No": nothing happens.
    KItemWindowsTest::AnswerMessages({2}, &shown);
    KItemWindowsTest::ClickTool(ItemListWindow::kCmdAdd);
    // "Yes": the location dialog comes first; cancelling it ends the command.
    KItemWindowsTest::AnswerMessages({1}, &shown);
    // The question box is modal too and comes up first, so the dialog is awaited by its title.
    // This has to be arranged before the click, which returns only after both have closed.
    KItemWindowsTest::WhenModalTitled("New Location", [&] {
      title = KDialogTest::ModalWindow()->windowTitle().toStdString();
      ClickModal(i32(kLCmdCancel));
    });
    KItemWindowsTest::ClickTool(ItemListWindow::kCmdAdd);
    QTest::keyClick(LWindowLists::GetListView(Modal(), kList), Qt::Key_Escape);
  });
  RunItemListWindow(nullptr, profile.get());
  const std::string question =
      "Empty Location: You must create location before creating item.\n Do you want to proceed?";
  // The question appears once for each click on Add, so answering "No" does not silence it the
  // next time.
  EXPECT_EQ(shown, (std::vector<std::string>{question, question}));
  EXPECT_EQ(title, "New Location");
  // Neither declining nor cancelling may leave a new location or item behind.
  EXPECT_EQ(Files(), before);
}

}  // namespace
