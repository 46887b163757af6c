// The supplier list and sheet: renaming a supplier carries the name into the
// items that name it, a name another supplier has is refused at its input
// without touching a file, deleting refuses a supplier that orders name, and
// the purchase order dialog chooses its supplier from the list, and a CSV
// file imported from the list updates and adds suppliers.
#include "windows/purchasing/SupplierListWindow.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

#include <gmock/gmock.h>

#include "documents/SuppliersCsvImport.h"
#include "foundation/LPreferencesStore.h"
#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "gui/cocoa/LControlTag.h"
#include "net/LEmailAddress.h"
#include "purchasing/LPartnerCommon.h"
#include "purchasing/LSuppliers.h"
#include "views/dialogs/LPropertySheet.h"
#include "views/lists/tests/ListCutTexts.h"
#include "windows/purchasing/OrderDialog.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/purchasing/SupplierDialog.h"
#include "windows/purchasing/tests/PurchasingWindowTestSupport.h"
#include "windows/reports/CsvMatchFieldsDialog.h"

using KDialogTest::ClickModal;
using KDialogTest::TypeModal;
using KDialogTest::WhenModal;
using KPurchasingWindowTest::ChangedRecords;

namespace {

class SupplierWindowsTest : public KPurchasingWindowTest::PurchasingWindowTest {
 protected:
  // The base fixture goes first, because AddSupplier needs the profile it prepares. With Acme
  // Tools already there, each test starts with two suppliers, the count that Filled(2) waits for.
  // The email check is installed here so that the sheet has a rule by which to refuse an address.
  void SetUp() override {
    PurchasingWindowTest::SetUp();
    SetPartnerEmailCheck(LValidateEmailList);
    boltKey = AddSupplier("Bolt & Co");
  }
  // The email check is taken out again so that it doesn't outlast the test.
  void TearDown() override {
    SetPartnerEmailCheck(nullptr);
    PurchasingWindowTest::TearDown();
  }
  static SupplierListWindow* List() { return Modal<SupplierListWindow>(); }
  // Waits for an exact row count, not a minimum. List() is tested inside the condition because the
  // list may not be the modal window yet when the waiting starts.
  static bool Filled(i32 rows) {
    return KWindowTest::WaitFor(
        [rows] { return List() && LWindowLists::GetListRowCount(List(), SupplierListWindow::kListId) == rows; });
  }
  // Finds the row by its name, so no test depends on the order in which the list shows its
  // suppliers. The list must be filled first.
  static void SelectName(const char* name) {
    const i32 row =
        LWindowLists::FindListRow(List(), SupplierListWindow::kListId, SupplierListWindow::kColName, name, -1);
    LWindowLists::SelectListRow(List(), SupplierListWindow::kListId, row);
  }
  // The supplier names of the list's rows, sorted.
  static std::vector<std::string> SortedNames(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::string> names;
    for (const auto& row : rows) names.push_back(row[SupplierListWindow::kColName]);
    std::sort(names.begin(), names.end());
    return names;
  }
  // The page of the supplier sheet now up.
  static SupplierDialog* Page() { return KPurchasingWindowTest::SheetPage<SupplierDialog>(); }
  static std::pair<std::string, i64> Bubble(LWindow* window) { return KPurchasingWindowTest::ShownBubble(window); }

  // Names the record's file under Suppliers and lets the import test tell an overwritten supplier
  // from a new one.
  std::string boltKey;
};

TEST_F(SupplierWindowsTest, RenamedSupplierKeepsItsKeyAndItsItemsFollowTheName) {
  const auto before = Snapshot();
  std::vector<std::vector<std::string>> rows;
  WhenModal([&] {
    ASSERT_TRUE(Filled(2));
    rows = Rows(List(), SupplierListWindow::kListId, 4);
    KDialogTest::SaveModal("supplier-list");
    SelectName("Acme Tools");
    QWidget* list = KDialogTest::ModalWindow();
    // Set up before the Edit click, which opens the sheet over the list. The list is closed only
    // after the sheet has ended.
    WhenModal(
        [] {
          ASSERT_NE(Page(), nullptr);
          // The spaces around the name are deliberate: the stored record and the items must hold
          // it trimmed.
          Page()->SetItemText(SupplierDialog::kNameId, "  Acme Tools Ltd ");
          Page()->SetItemText(SupplierDialog::kPhoneId, "555 0100");
          KDialogTest::SaveModal("supplier-sheet");
          ClickModal(i32(kLCmdOK));
        },
        list);
    KPurchasingWindowTest::ClickTool(SupplierListWindow::kCmdEdit);
    List()->SendCommand(kLCmdCancel);
  });
  RunSupplierListWindow(nullptr, profile.get());
  // Rows compare by their first column, the key, so the expected rows stand in key order, with
  // acmeKey before boltKey.
  std::sort(rows.begin(), rows.end());
  const std::vector<std::vector<std::string>> expected = {{acmeKey, "Acme Tools", "", ""},
                                                          {boltKey, "Bolt & Co", "", ""}};
  EXPECT_EQ(rows, expected);
  std::vector<std::string> changed = ChangedRecords(before, Snapshot());
  std::sort(changed.begin(), changed.end());
  // The supplier stays in the file of its old key. Both items are rewritten because they refer to
  // their supplier by name, and a rename would otherwise leave them naming one that is gone. The
  // keys' order isn't assumed, so both lists are sorted.
  std::vector<std::string> expectedChanges = {"Items/" + hammerKey + ".dat", "Items/" + nailsKey + ".dat",
                                              "Suppliers/" + acmeKey + ".dat"};
  std::sort(expectedChanges.begin(), expectedChanges.end());
  EXPECT_EQ(changed, expectedChanges);
  // The whole record is compared: values are percent-encoded, a space becoming %20, and empty
  // fields are still written with their names.
  EXPECT_EQ(KTest::ReadFile(folder + "/Suppliers/" + acmeKey + ".dat"),
            "Name=Acme%20Tools%20Ltd&Contact=&ContactFirst=&Address=&Phone=555%200100&Phone2=&Fax=&Email=");
  EXPECT_EQ(Field(hammerKey, "Supplier"), "Acme Tools Ltd");
}

// A real shop's long supplier name beside the empty Address column, at the
// window's own size: the name, the keys and the titles show whole, the
// empty column keeping no more room than its title's while a text is cut.
TEST_F(SupplierWindowsTest, ALongNameShowsWholeBesideAnEmptyAddressColumn) {
  // Adds the supplier with the long name, which makes three rows.
  AddLongTexts();
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> cut;
  WhenModal([&] {
    ASSERT_TRUE(Filled(3));
    rows = Rows(List(), SupplierListWindow::kListId, 4);
    // Measured while the window is still up, since the cut depends on the column widths on screen.
    // The result is checked after it closes.
    cut = KListTest::CutTextsThatShouldShow(List(), SupplierListWindow::kListId);
    KDialogTest::SaveModal("supplier-list-long-name");
    List()->SendCommand(kLCmdCancel);
  });
  RunSupplierListWindow(nullptr, profile.get());
  EXPECT_EQ(SortedNames(rows), (std::vector<std::string>{"Acme Tools", kLongSupplier, "Bolt & Co"}));
  EXPECT_THAT(cut, ::testing::IsEmpty());
}

TEST_F(SupplierWindowsTest, SheetRefusalsShowAtTheirInputAndChangeNoFile) {
  struct Case {
    const char* name;
    const char* email;
    const char* message;
    i32 control;
  };
  // Each case reaches a different check. "ACME TOOLS" differs from the existing supplier in letter
  // case only, so names are compared without regard to case. Three spaces count as no name.
  // "Chisel Works" is a free name, so the refusal can only come from the address. The first two
  // leave the email empty, which keeps that check out of their way.
  const Case cases[] = {
      {"ACME TOOLS", "", "A supplier with the same name already exists.", SupplierDialog::kNameId},
      {"   ", "", "Please enter the supplier name.", SupplierDialog::kNameId},
      {"Chisel Works", "not an address", kPartnerEmailInvalid, SupplierDialog::kEmailId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = Snapshot();
    std::pair<std::string, i64> bubble;
    WhenModal([&] {
      ASSERT_NE(Page(), nullptr);
      Page()->SetItemText(SupplierDialog::kNameId, c.name);
      Page()->SetItemText(SupplierDialog::kEmailId, c.email);
      ClickModal(i32(kLCmdOK));
      // A refused OK leaves the sheet open, so the bubble is read from its page before Cancel
      // closes it. The second value is the control the bubble points at.
      bubble = Bubble(Page());
      ClickModal(i32(kLCmdCancel));
    });
    // False because the sheet ended by Cancel with no supplier added.
    EXPECT_FALSE(AddNewSupplier(nullptr, profile.get()));
    EXPECT_EQ(bubble.first, c.message);
    EXPECT_EQ(bubble.second, c.control);
    EXPECT_TRUE(ChangedRecords(before, Snapshot()).empty());
  }
}

TEST_F(SupplierWindowsTest, DeleteStopsAtASupplierThatOrdersName) {
  (void)RecordOrder("Acme Tools", "Main Warehouse", {{"HAM-1", "1", "12.50"}});
  // Taken after the order is recorded, so the order's own files don't count as changes.
  const auto before = Snapshot();
  std::vector<std::string> texts;
  WhenModal([&] {
    ASSERT_TRUE(Filled(2));
    SelectName("Acme Tools");
    // Two boxes follow one click: the confirmation, then the refusal. The orders are thus looked
    // at only after the user has agreed to delete, and the order of the texts is checked below.
    AnswerBoxes(KDialogTest::ModalWindow(), {1, 1}, &texts);
    KPurchasingWindowTest::ClickTool(SupplierListWindow::kCmdDelete);
    // Both rows must still be listed after the refusal.
    ASSERT_TRUE(Filled(2));
    List()->SendCommand(kLCmdCancel);
  });
  RunSupplierListWindow(nullptr, profile.get());
  const std::vector<std::string> expected = {
      "Are you sure you want to delete the selected supplier(s)?",
      "You can not delete Supplier Acme Tools because it may be referenced by orders"};
  EXPECT_EQ(texts, expected);
  EXPECT_TRUE(ChangedRecords(before, Snapshot()).empty());
}

TEST_F(SupplierWindowsTest, OrderDialogTakesTheSupplierChosenFromTheList) {
  std::string shown;
  WhenModal([&] {
    auto* dialog = Modal<OrderDialog>();
    ASSERT_NE(dialog, nullptr);
    QWidget* window = KDialogTest::ModalWindow();
    // Prepared before the choose button is clicked, because that click opens the supplier list
    // over the order dialog and the steps have to run there.
    WhenModal(
        [] {
          ASSERT_TRUE(Filled(2));
          // The Select tool belongs to the list opened for choosing, and clicking it hands the
          // selected supplier back to the dialog.
          ASSERT_TRUE(KListFrameTest::ToolShown(List(), SupplierListWindow::kCmdSelect));
          KDialogTest::SaveModal("supplier-chooser");
          SelectName("Bolt & Co");
          KPurchasingWindowTest::ClickTool(SupplierListWindow::kCmdSelect);
        },
        window);
    ClickModal(OrderDialog::kChooseSupplierId);
    // Read only once the chooser has ended, and copied into shown because this buffer is gone when
    // the steps finish.
    char text[kLTextSize];
    dialog->GetComboBoxText(OrderDialog::kSupplierId, text);
    shown = text;
    ClickModal(i32(kLCmdCancel));
  });
  // The dialog is left by Cancel, so true here doesn't mean that an order was recorded.
  EXPECT_TRUE(OpenOrderDialog(nullptr, profile.get(), "", "", true, nullptr));
  EXPECT_EQ(shown, "Bolt & Co");
}

// "Importing Suppliers from CSV": the file chosen in the panel, its columns
// paired in the matching dialog; a line naming a supplier in other letter
// case overwrites that supplier, a new name adds one, and the list shows
// both as soon as the import is done.
TEST_F(SupplierWindowsTest, CsvImportUpdatesAndAddsSuppliersAndRefillsTheList) {
  (void)LPreferencesStore::DeleteKey(kLCurrentUser, kSuppliersCsvSettingsName);
  const std::string csv = KTest::MakeTempDir("import") + "/suppliers.csv";
  // The headings differ from the program's field names on purpose, so the columns must be paired
  // by hand. The first line of data names Bolt & Co in capitals, the second a supplier that
  // doesn't exist yet and has no email.
  ASSERT_TRUE(KTest::WriteFile(csv,
                               "Company,Tel,Mail,Street\r\n"
                               "BOLT & CO,555 0101,sales@bolt.example,\"1 Quay Lane\"\r\n"
                               "Crane Parts,555 0202,,\"9 Mill Road\"\r\n"));
  const auto before = Snapshot();
  std::vector<std::vector<std::string>> rows;
  WhenModal([&] {
    ASSERT_TRUE(Filled(2));
    QWidget* list = KDialogTest::ModalWindow();
    // Three modal windows stack up here: the list, the file panel and the matching dialog. Each
    // one's steps are set up before the action that opens it, so the code reads from the outside
    // in.
    WhenModal(
        [list, csv] {
          auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          ASSERT_NE(panel, nullptr);
          WhenModal(
              [] {
                ASSERT_TRUE(KWindowTest::WaitFor([] { return Modal<CsvMatchFieldsDialog>() != nullptr; }));
                auto* dialog = Modal<CsvMatchFieldsDialog>();
                dialog->ChooseColumn(kSuppliersCsvName, "Company");
                dialog->ChooseColumn(kSuppliersCsvPhone, "Tel");
                dialog->ChooseColumn(kSuppliersCsvEmail, "Mail");
                dialog->ChooseColumn(kSuppliersCsvAddress, "Street");
                // Row 1 holds the headings. Starting at 2 keeps "Company" from being imported as a
                // supplier.
                KDialogTest::TypeModal(CsvMatchFieldsDialog::kStartRowId, "2");
                KDialogTest::SaveModal("supplier-csv-match");
                ClickModal(i32(kLCmdOK));
              },
              panel);
          // The whole path in the name field: the panel takes it as it stands.
          auto* name = panel->findChild<QLineEdit*>("fileNameEdit");
          // fileNameEdit is the object name in Qt's own file dialog; a native panel would have no
          // such child.
          ASSERT_NE(name, nullptr);
          name->setText(QString::fromStdString(csv));
          // QFileDialog declares accept() protected while QDialog has it public. The call is
          // virtual, so the file dialog's own version still runs.
          static_cast<QDialog*>(panel)->accept();
        },
        list);
    // The context menu's "Importing Suppliers from CSV".
    List()->SendCommand(SupplierListWindow::kCmdImport);
    // Read with no wait, because the list must already be refilled when the import command
    // returns.
    rows = Rows(List(), SupplierListWindow::kListId, 4);
    KDialogTest::SaveModal("supplier-list-imported");
    List()->SendCommand(kLCmdCancel);
  });
  RunSupplierListWindow(nullptr, profile.get());

  // Three names and not four: the line in capitals replaced Bolt & Co, taking over its spelling as
  // well.
  EXPECT_EQ(SortedNames(rows), (std::vector<std::string>{"Acme Tools", "BOLT & CO", "Crane Parts"}));

  LRecord bolt;
  // Looked up in small letters although the record now holds capitals, since the search ignores
  // case.
  ASSERT_TRUE(FindSupplierByName(profile->TablePath("Suppliers"), &bolt, "bolt & co"));
  LSupplierFields fields;
  ReadSupplierFields(bolt, &fields);
  EXPECT_EQ(bolt.Key(), boltKey) << "the supplier of that name is overwritten, not added again";
  EXPECT_STREQ(fields.szName, "BOLT & CO");
  EXPECT_STREQ(fields.szPhone, "555 0101");
  EXPECT_STREQ(fields.szEmail, "sales@bolt.example");
  EXPECT_STREQ(fields.address.c_str(), "1 Quay Lane");

  LRecord crane;
  ASSERT_TRUE(FindSupplierByName(profile->TablePath("Suppliers"), &crane, "Crane Parts"));
  // The same fields object is filled again, so from here on it holds Crane Parts and no longer
  // Bolt & Co.
  ReadSupplierFields(crane, &fields);
  EXPECT_STREQ(fields.szPhone, "555 0202");
  EXPECT_STREQ(fields.address.c_str(), "9 Mill Road");
  // rfind with position 0 matches only at the start of the path, so this asks whether it begins
  // with "Suppliers/". An import may write supplier records and no other kind.
  for (const std::string& path : ChangedRecords(before, Snapshot())) {
    EXPECT_EQ(path.rfind("Suppliers/", 0), 0u) << path << " changed by a suppliers import";
  }
}

}  // namespace
