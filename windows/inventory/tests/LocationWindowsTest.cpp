// The locations window and the location dialog driven as a person uses them:
// a new location, a rename carried into the history files, the refusals of a
// taken name and of a location that items still use, and choosing one.
#include "windows/inventory/LocationWindows.h"

#include <QApplication>
#include <QTest>

#include <string>

#include "foundation/LRecord.h"
#include "foundation/LStringLongTemplate.h"

#include "gui/frame/tests/ListFrameTestSupport.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LLocations.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LWindowLists.h"
#include "views/text/LCocoaEditViewImpl.h"
#include "views/text/LWindowTextViews.h"
#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/inventory/tests/ItemWindowsTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::TypeModal;
using KDialogTest::WhenModal;
using KItemWindowsTest::ListRows;
using KItemWindowsTest::Modal;
using KItemWindowsTest::ModalTip;
using KItemWindowsTest::SelectRows;

namespace {

constexpr i32 kList = LocationListWindow::kListId;

// Starts with Main Warehouse under key 1, then Van, an item with a row at Van, and one sale at
// each location on the same day. The next location a test adds gets key 3.
class LocationWindowsTest : public KItemWindowsTest::ItemWindowsFixture {
 protected:
  void SetUp() override {
    ItemWindowsFixture::SetUp();
    // The CR LF in this address shows as a single blank in the list, "Bay 4 Yard".
    van = AddLocation("Van", "Bay 4\r\nYard");
    // The temporary string behind c_str() lives to the end of the whole statement, so the pointer
    // is valid during AddItem. All amounts in the row are 0, which is the case the refusal test
    // relies on.
    hammer = AddItem({{"Name", "HAM"}, {"LocationsAndQuantities", ("\"" + van + "/0.00/0.00/0.00\",").c_str()}});
    // 1999 is written as $19.99. The last argument leads the line and multiplies the total, so the
    // Van sale of 2 ends up as $39.98. Both lines go into Sellhistory/2026-11-02.csv.
    ASSERT_TRUE(
        AppendSalesHistoryLine(profile.get(), hammer.c_str(), "Main Warehouse", "Ann", "2026-11-02", "", 1999, 2, 1));
    ASSERT_TRUE(AppendSalesHistoryLine(profile.get(), hammer.c_str(), "Van", "Bob", "2026-11-02", "", 1999, 2, 2));
  }
  // Works on the modal window, so call it only after any dialog over the list has closed.
  void CloseList() { QTest::keyClick(LWindowLists::GetListView(Modal(), kList), Qt::Key_Escape); }
  // Deletes the location called name from the managing list, answering Yes,
  // and gives back the messages shown.
  std::vector<std::string> DeleteThroughTheList(const char* name) {
    std::vector<std::string> shown;
    WhenModal([&] {
      SelectRows(kList, {name});
      // Queued before the click, which does not return while a box is up. The first 1 says Yes to
      // the question, the second closes the refusal that follows.
      KItemWindowsTest::AnswerMessages({1, 1}, &shown);
      KItemWindowsTest::ClickTool(LocationListWindow::kCmdDelete);
      CloseList();
    });
    char chosen[kLTextSize] = {};
    (void)RunLocationListWindow(nullptr, profile.get(), /*bChoose=*/false, chosen);
    return shown;
  }
  std::string van, hammer;
};

TEST_F(LocationWindowsTest, AddingALocationWritesItsRecordAndListsIt) {
  std::vector<std::string> rows;
  std::string title;
  WhenModal([&] {
    QWidget* list = KDialogTest::ModalWindow();
    // The dialog's callback is queued before the click that opens the dialog. Passing list makes
    // it wait for a window other than the list itself.
    WhenModal(
        [&] {
          title = KDialogTest::ModalWindow()->windowTitle().toStdString();
          // The blanks around the name are dropped on saving: the record holds "Shop".
          TypeModal(LocationDialog::kNameId, "  Shop  ");
          LWindowTextViews::SetItemText(Modal(), LocationDialog::kAddressId, "1 High St\nTown");
          KDialogTest::SaveModal("location-dialog");
          ClickModal(i32(kLCmdOK));
        },
        list);
    KItemWindowsTest::ClickTool(LocationListWindow::kCmdAdd);
    // ClickTool has returned by now, so the dialog is closed and the new row can be read.
    rows = ListRows(kList, {0, 1});
    KDialogTest::SaveModal("locations-list");
    CloseList();
  });
  char chosen[kLTextSize] = {};
  // Managing chooses nothing, so the result is false even though a location was added.
  EXPECT_FALSE(RunLocationListWindow(nullptr, profile.get(), /*bChoose=*/false, chosen));
  EXPECT_EQ(title, "New Location");
  // The rows are in name order: Shop has the newest key, 3, yet stands between the other two.
  EXPECT_EQ(rows, (std::vector<std::string>{"Main Warehouse|", "Shop|1 High St Town", "Van|Bay 4 Yard"}));
  // The record is percent-encoded: a blank becomes %20, and the single LF typed in the dialog is
  // stored as CR LF, %0D%0A.
  EXPECT_EQ(Record(kTableLocations, "3"), "Name=Shop&Address=1%20High%20St%0D%0ATown");
}

// A person clicks into the address, types it, goes back to the name with
// Shift+Tab and presses Return at once, all before the click's double-click
// time is over: the focus stays where the keys put it, and Return saves.
TEST_F(LocationWindowsTest, ShiftTabLeavesTheAddressForGoodAndReturnSaves) {
  std::string focusedAfterShiftTab;
  std::string addressWhenLeft;
  bool bStillOpen = false;
  WhenModal([&] {
    TypeModal(LocationDialog::kNameId, "Back Shop");
    auto* address = LWindowTextViews::GetEditView(Modal(), LocationDialog::kAddressId);
    // Keyboard focus only follows the clicks and keys below in an active window.
    address->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(address->window());
    // The viewport is the part of a scrolling text view that receives mouse events.
    QTest::mouseClick(address->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QTest::keyClicks(address, "12 Quay Street");
    // Qt delivers Shift+Tab as Key_Backtab. This key and Return go to whatever has the focus, as
    // real typing would, so a misplaced focus shows in the result.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    // Past the double-click time, when a single click is told.
    QTest::qWait(QApplication::doubleClickInterval() + 300);
    QWidget* name = KDialogTest::ModalControl(LocationDialog::kNameId);
    focusedAfterShiftTab = QApplication::focusWidget() == name      ? "name"
                           : QApplication::focusWidget() == address ? "address"
                                                                    : "other";
    KDialogTest::SaveModal("location-dialog-shift-tab");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The dialog runs without a parent window, so a modal window here means Return did not save.
    // The address is kept for the failure message, and the dialog is cancelled so that
    // RunLocationDialog can return.
    if (KDialogTest::ModalWindow()) {
      bStillOpen = true;
      LStringLongTemplate<char> text;
      LWindowTextViews::GetItemTextLong(Modal(), LocationDialog::kAddressId, &text);
      addressWhenLeft = text.c_str();
      ClickModal(i32(kLCmdCancel));
    }
  });
  // An empty name opens the dialog for a new location, which is why the result lands in record 3.
  char name[kLTextSize] = {};
  EXPECT_TRUE(RunLocationDialog(nullptr, profile.get(), name));
  EXPECT_EQ(focusedAfterShiftTab, "name");
  EXPECT_FALSE(bStillOpen) << "address: " << addressWhenLeft;
  EXPECT_STREQ(name, "Back Shop");
  EXPECT_EQ(Record(kTableLocations, "3"), "Name=Back%20Shop&Address=12%20Quay%20Street");
}

TEST_F(LocationWindowsTest, RenamingCarriesTheNewNameIntoTheHistory) {
  const std::string day = "Sellhistory/2026-11-02.csv";
  // Read before the window runs; the assertion further down proves what the file held at the
  // start.
  const std::string before = Files()[day];
  WhenModal([&] {
    QWidget* list = KDialogTest::ModalWindow();
    SelectRows(kList, {"Main Warehouse"});
    WhenModal(
        [&] {
          // The typed text replaces the old name as a whole.
          TypeModal(LocationDialog::kNameId, "Depot");
          ClickModal(i32(kLCmdOK));
        },
        list);
    KItemWindowsTest::ClickTool(LocationListWindow::kCmdEdit);
    CloseList();
  });
  char chosen[kLTextSize] = {};
  (void)RunLocationListWindow(nullptr, profile.get(), /*bChoose=*/false, chosen);
  // A rename keeps the key: record 1 is still the same location, so rows that refer to it by key
  // need no change.
  EXPECT_EQ(Record(kTableLocations, "1"), "Name=Depot&Address=");
  ASSERT_EQ(before,
            "\"1\",\"1\",\"$19.99\",\"Main Warehouse\",\"Ann\",\"$19.99\",\"\"\r\n"
            "\"2\",\"1\",\"$19.99\",\"Van\",\"Bob\",\"$39.98\",\"\"\r\n");
  // The renamed line is written anew; the others as they were read, ended by LF.
  EXPECT_EQ(Files()[day],
            "\"1\",\"1\",\"$19.99\",\"Depot\",\"Ann\",\"$19.99\",\"\"\r\n"
            "\"2\",\"1\",\"$19.99\",\"Van\",\"Bob\",\"$39.98\",\"\"\n");
}

TEST_F(LocationWindowsTest, RefusalsShowTheirMessageAndChangeNoFile) {
  const auto before = Files();
  // A name another location has, in other letters, is refused at the name.
  std::string tip;
  // Starting from "Van" edits that location, so the name refused below belongs to a different
  // record.
  char name[kLTextSize] = "Van";
  WhenModal([&] {
    TypeModal(LocationDialog::kNameId, "main warehouse");
    // A refusal leaves the dialog open with a bubble tip, so the next name can be tried in the
    // same run.
    ClickModal(i32(kLCmdOK));
    tip = ModalTip();
    // A name of blanks alone counts as missing.
    TypeModal(LocationDialog::kNameId, "   ");
    ClickModal(i32(kLCmdOK));
    tip += "|" + ModalTip();
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(RunLocationDialog(nullptr, profile.get(), name));
  EXPECT_EQ(tip, std::string(kLocationNameTaken) + "|" + kLocationNameMissing);
  // Cancelling leaves the caller's buffer as it was passed in.
  EXPECT_STREQ(name, "Van");
  // A location that an item holds a row at (even of 0) is not deleted.
  EXPECT_EQ(DeleteThroughTheList("Van"),
            (std::vector<std::string>{
                "Delete Locations: Are you sure you want to delete the selected location(s)?",
                "Delete Locations: You can not delete location Van because it may be referenced by items or "
                "orders"}));
  EXPECT_EQ(Files(), before);
}

// No item has a row at Shop, as the only one made here names Van, so the refusal can come only
// from the transfer.
TEST_F(LocationWindowsTest, ALocationARequestedTransferGoesToIsNotDeleted) {
  const std::string shop = AddLocation("Shop");
  {
    LRecord transfer;
    transfer.BindKey(profile->pTransfers->Path(), "10000");
    transfer.SetString("Status", "Requested");
    transfer.SetString("Origin", "1");
    // The transfer refers to its locations by key, not by name. It is still Requested and has no
    // items, and that is enough to keep Shop.
    transfer.SetString("Destination", shop.c_str());
    transfer.SetString("ItemCount", "0");
    ASSERT_TRUE(transfer.Save());
  }
  // Taken after the transfer is saved, so that its file is on both sides of the comparison.
  const auto before = Files();
  EXPECT_EQ(DeleteThroughTheList("Shop"),
            (std::vector<std::string>{
                "Delete Locations: Are you sure you want to delete the selected location(s)?",
                "Delete Locations: You can not delete location Shop because it may be referenced by items or "
                "orders"}));
  EXPECT_EQ(Files(), before);
}

TEST_F(LocationWindowsTest, ChoosingByDoubleClickHandsBackTheName) {
  bool bSelectShown = false;
  WhenModal([&] {
    // Looked up while the window exists and checked after the run, when the toolbar is gone.
    bSelectShown =
        KListFrameTest::ToolShown(dynamic_cast<LocationListWindow*>(Modal()), LocationListWindow::kCmdSelect);
    SelectRows(kList, {"Van"});
    KDialogTest::SaveModal("locations-choosing");
    // Sends the open command directly instead of clicking with the mouse. In choosing mode it
    // closes the window with the selected row as the result, so CloseList is not called.
    Modal()->SendCommand(LocationListWindow::kCmdOpen);
  });
  char chosen[kLTextSize] = {};
  ASSERT_TRUE(RunLocationListWindow(nullptr, profile.get(), /*bChoose=*/true, chosen));
  EXPECT_STREQ(chosen, "Van");
  EXPECT_TRUE(bSelectShown);
}

}  // namespace
