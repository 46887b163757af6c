// The customer list and sheet: a customer added through both pages, a
// rename onto another customer's name refused without touching a file, and
// the mail-merge export of the chosen customers, and the salesperson chosen
// from its list window.
#include "windows/purchasing/CustomerListWindow.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "foundation/LRecordTable.h"
#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "gui/cocoa/LControlTag.h"
#include "inventory/LSimpleLists.h"
#include "net/LEmailAddress.h"
#include "purchasing/LCustomers.h"
#include "purchasing/LMailMergeCsv.h"
#include "purchasing/LPartnerCommon.h"
#include "views/dialogs/LPropertySheet.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "windows/purchasing/CustomerDialog.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/purchasing/tests/PurchasingWindowTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::WhenModal;
using KPurchasingWindowTest::ChangedRecords;

namespace {

// Starts each test with two customers that differ on purpose: Harbour Cafe has an address, fax and
// salesperson but no ContactFirst, while Quay Bakery has only its two contact names. The tests run
// the real modal windows and act on them from handlers queued beforehand.
class CustomerWindowsTest : public KPurchasingWindowTest::PurchasingWindowTest {
 protected:
  void SetUp() override {
    PurchasingWindowTest::SetUp();
    // The check is set for the whole program, so TearDown clears it again to keep it from reaching
    // other tests.
    SetPartnerEmailCheck(LValidateEmailList);
    PutRecord(profile->TablePath("Customers"), "Harbour Cafe",
              {{"Contact", "Ann Lee"},
               {"Address", "2 Pier Road"},
               {"City", "Harbour Town"},
               {"State", "ME"},
               {"ZIPCode", "04101"},
               {"Country", "USA"},
               {"Fax", "555 0199"},
               {"SalesPerson", "Tom"},
               {"Notes", "Pays on delivery"}});
    PutRecord(profile->TablePath("Customers"), "Quay Bakery", {{"Contact", "Bo Chen"}, {"ContactFirst", "Bo"}});
  }
  void TearDown() override {
    SetPartnerEmailCheck(nullptr);
    PurchasingWindowTest::TearDown();
  }
  static CustomerListWindow* List() { return Modal<CustomerListWindow>(); }
  // Waits for the row count because the list is not filled at the moment its window opens. List()
  // is looked up on each poll, as the window itself may not be there yet.
  static bool Filled(i32 rows) {
    return KWindowTest::WaitFor(
        [rows] { return List() && LWindowLists::GetListRowCount(List(), CustomerListWindow::kListId) == rows; });
  }
  // Call only after Filled has succeeded; before that there may be no row to find.
  static void SelectName(const char* name) {
    const i32 row =
        LWindowLists::FindListRow(List(), CustomerListWindow::kListId, CustomerListWindow::kColName, name, -1);
    LWindowLists::SelectListRow(List(), CustomerListWindow::kListId, row);
  }
  template <class Page>
  static Page* FindPage() {
    return KPurchasingWindowTest::SheetPage<Page>();
  }
};

// Fills inputs on both pages of a new customer, saves, and checks the list, the stored record and
// the salesperson table.
TEST_F(CustomerWindowsTest, CustomerAddedThroughBothPagesIsListed) {
  std::vector<std::vector<std::string>> rows;
  // Queued before RunCustomerListWindow, because that call does not return until the window is
  // closed. What the handler learns is therefore kept in variables declared outside it.
  WhenModal([&] {
    ASSERT_TRUE(Filled(2));
    // Passed to the inner WhenModal so that its handler waits for the sheet opened above the list
    // and does not run on the list itself.
    QWidget* list = KDialogTest::ModalWindow();
    WhenModal(
        [] {
          auto* general = FindPage<CustomerGeneralPage>();
          auto* other = FindPage<CustomerOtherPage>();
          ASSERT_NE(general, nullptr);
          ASSERT_NE(other, nullptr);
          // The spaces around the name are deliberate: the list and the record key are expected to
          // hold "Dock Stores" without them.
          general->SetItemText(CustomerGeneralPage::kNameId, " Dock Stores ");
          general->SetItemText(30602, "Sam Ortiz");
          other->SetComboBoxText(CustomerOtherPage::kSalesPersonId, "Rita");
          qobject_cast<QPlainTextEdit*>(other->GetCommandTarget(CustomerOtherPage::kNotesId))
              ->setPlainText("Weekly order\nFridays");
          KDialogTest::SaveModal("customer-sheet");
          ClickModal(i32(kLCmdOK));
        },
        list);
    KPurchasingWindowTest::ClickTool(CustomerListWindow::kCmdAdd);
    // Read while the window is still open. The second column shows the notes on one line, so the
    // typed line break is expected as a space.
    rows = Rows(List(), CustomerListWindow::kListId, 2);
    KDialogTest::SaveModal("customer-list");
    List()->SendCommand(kLCmdCancel);
  });
  RunCustomerListWindow(nullptr, profile.get());
  // Sorted so that the comparison does not depend on the order in which the list shows its rows.
  std::sort(rows.begin(), rows.end());
  const std::vector<std::vector<std::string>> expected = {
      {"Dock Stores", "Weekly order Fridays"}, {"Harbour Cafe", "Pays on delivery"}, {"Quay Bakery", ""}};
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(OrderField(profile->TablePath("Customers"), "Dock Stores", "Contact"), "Sam Ortiz");
  EXPECT_EQ(OrderField(profile->TablePath("Customers"), "Dock Stores", "SalesPerson"), "Rita");
  EXPECT_TRUE(LRecordTable::Exists(profile->TablePath("SalesPerson"), "Rita")) << "a new salesperson is listed";
}

// The new name differs from the stored "Harbour Cafe" only in case, so the test also shows that
// names are compared without regard to case.
TEST_F(CustomerWindowsTest, RenameOntoAnotherCustomersNameIsRefusedAndChangesNoFile) {
  // Taken before any window opens, so a write made at any point of the attempt would show up as a
  // difference.
  const auto before = Snapshot();
  std::pair<std::string, i64> bubble;
  WhenModal([&] {
    ASSERT_TRUE(Filled(2));
    SelectName("Quay Bakery");
    QWidget* list = KDialogTest::ModalWindow();
    WhenModal(
        [&] {
          auto* general = FindPage<CustomerGeneralPage>();
          ASSERT_NE(general, nullptr);
          general->SetItemText(CustomerGeneralPage::kNameId, "HARBOUR CAFE");
          ClickModal(i32(kLCmdOK));
          // The tip is copied while the sheet is up. If none is shown, bubble keeps its empty text
          // and zero tag, and the expectations below fail.
          BubbleTip* tip = general->WindowBubbleTip();
          if (tip->tip && tip->tip->isShown()) bubble = {tip->tip->text().toStdString(), LGetViewTag(tip->anchor)};
          // A refused OK leaves the sheet open, so it has to be cancelled or the modal call would
          // never return.
          ClickModal(i32(kLCmdCancel));
        },
        list);
    KPurchasingWindowTest::ClickTool(CustomerListWindow::kCmdEdit);
    List()->SendCommand(kLCmdCancel);
  });
  RunCustomerListWindow(nullptr, profile.get());
  EXPECT_EQ(bubble.first, kCustomerNameTakenOnEdit);
  EXPECT_EQ(bubble.second, CustomerGeneralPage::kNameId);
  EXPECT_TRUE(ChangedRecords(before, Snapshot()).empty());
}

// Exports both customers through the real file panel and checks the file that was written.
TEST_F(CustomerWindowsTest, MailMergeExportWritesTheChosenCustomers) {
  const std::string csv = KTest::MakeTempDir("export") + "/customers.csv";
  std::vector<std::string> done;
  WhenModal([&] {
    ASSERT_TRUE(Filled(2));
    // Export works on the selected rows, so both have to be selected first.
    LWindowLists::GetListView(List(), CustomerListWindow::kListId)->selectAll();
    QWidget* list = KDialogTest::ModalWindow();
    WhenModal(
        [&, list] {
          auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          ASSERT_NE(panel, nullptr);
          // The whole path in the name field: the panel takes it as it
          // stands, whatever folder it is still loading.
          auto* name = panel->findChild<QLineEdit*>("fileNameEdit");
          ASSERT_NE(name, nullptr);
          name->setText(QString::fromStdString(csv));
          // Queued before the panel is accepted, because the message box it answers appears only
          // after that. done collects the text of the box.
          AnswerBoxes(list, {1}, &done);
          // The cast is needed because accept is protected in QFileDialog but public in QDialog;
          // the call is virtual, so the file panel's own version still runs.
          static_cast<QDialog*>(panel)->accept();
        },
        list);
    // The context menu's "Export Data for Mail Merge".
    List()->SendCommand(CustomerListWindow::kCmdExport);
    List()->SendCommand(kLCmdCancel);
  });
  RunCustomerListWindow(nullptr, profile.get());
  EXPECT_EQ(done, std::vector<std::string>{kMailMergeDone});
  const std::string text = KTest::ReadFile(csv);
  const std::string header =
      "\"Customer\",\"Contact\",\"FirstName\",\"Address1\",\"Address2\",\"Address3\",\"Address4\",\"Fax\","
      "\"SalesPerson\"\r\n";
  // The header must come first, while the rows are searched for anywhere in the text, so their
  // order is left open.
  EXPECT_EQ(text.substr(0, header.size()), header);
  // With no ContactFirst stored, the FirstName column repeats the contact, "Ann Lee". City, state
  // and ZIP code fill Address2 to Address4, and the stored country does not appear in the row.
  EXPECT_NE(text.find("\"Harbour Cafe\",\"Ann Lee\",\"Ann Lee\",\"2 Pier Road\",\"Harbour Town\",\"ME\",\"04101\","
                      "\"555 0199\",\"Tom\"\r\n"),
            std::string::npos)
      << text;
  // Here ContactFirst is stored, so FirstName is "Bo" rather than the full contact; missing fields
  // are still written as empty quoted columns.
  EXPECT_NE(text.find("\"Quay Bakery\",\"Bo Chen\",\"Bo\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"), std::string::npos)
      << text;
}

// The salesperson button opens the salesperson list, where a new name is
// added and chosen: the box then offers it and shows it, and OK stores it on
// the customer. Closing the list without a choice keeps what was typed.
TEST_F(CustomerWindowsTest, SalespersonListAddsAndChoosesAName) {
  std::string chosen, kept;
  // Starts at -1 so the check for an index of zero or more fails if the handler never gets as far
  // as the lookup.
  i32 offered = -1;
  WhenModal([&] {
    auto* sheet = Modal<LPropertySheet>();
    ASSERT_NE(sheet, nullptr);
    // The salesperson controls are on the second page, which has to be in front before its button
    // is clicked.
    sheet->SelectPage(1);
    auto* other = FindPage<CustomerOtherPage>();
    ASSERT_NE(other, nullptr);
    QWidget* window = KDialogTest::ModalWindow();
    // Queued before the click, since the click does not return until the salesperson list has
    // closed.
    WhenModal([] { KPurchasingWindowTest::AddAndChooseSimpleListEntry("Marta", "customer-salesperson-list"); }, window);
    ClickModal(CustomerOtherPage::kSalesPersonListId);
    char text[kLTextSize];
    other->GetComboBoxText(CustomerOtherPage::kSalesPersonId, text);
    chosen = text;
    offered = other->FindComboBoxItem(CustomerOtherPage::kSalesPersonId, "Marta");
    KDialogTest::SaveModal("customer-salesperson");

    // Second round: a name that is in no list is typed, and Escape closes the list without a
    // choice.
    other->SetComboBoxText(CustomerOtherPage::kSalesPersonId, "Nobody Yet");
    WhenModal([] { QTest::keyClick(KDialogTest::ModalWindow(), Qt::Key_Escape); }, window);
    ClickModal(CustomerOtherPage::kSalesPersonListId);
    other->GetComboBoxText(CustomerOtherPage::kSalesPersonId, text);
    kept = text;
    // Put back before OK. Otherwise "Nobody Yet" would be stored on the customer and, as a new
    // salesperson, added to the list that is expected to hold only Marta.
    other->SetComboBoxText(CustomerOtherPage::kSalesPersonId, "Marta");
    ClickModal(i32(kLCmdOK));
  });
  char key[kLTextSize] = "Harbour Cafe";
  EXPECT_TRUE(RunCustomerDialog(nullptr, profile.get(), key));
  EXPECT_EQ(chosen, "Marta");
  EXPECT_GE(offered, 0);
  EXPECT_EQ(kept, "Nobody Yet");
  // Tom is absent although Harbour Cafe names him, because the fixture writes only customer
  // records and adds nothing to the salesperson table.
  EXPECT_EQ(KPurchasingWindowTest::SimpleListTexts(profile.get(), kSalesPersonList), std::vector<std::string>{"Marta"});
  EXPECT_EQ(OrderField(profile->TablePath("Customers"), "Harbour Cafe", "SalesPerson"), "Marta");
}

}  // namespace
