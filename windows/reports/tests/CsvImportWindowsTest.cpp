// The CSV field matching dialog and the import commands as a person uses
// them: the file panel, the pairing (remembered for the next file), the
// replace question, the task window, and the messages of files that cannot
// be imported.

#include "windows/reports/CsvMatchFieldsDialog.h"

#include <QComboBox>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

#include <functional>

#include <string>
#include <vector>

#include "documents/ItemsCsvImport.h"
#include "documents/SuppliersCsvImport.h"
#include "documents/tests/CsvImportTestSupport.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LWindowLists.h"
#include "windows/reports/ReportWindowsEntry.h"
#include "windows/reports/tests/ReportWindowsTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::WhenModal;
using KReportWindowsTest::AcceptFilePanel;
using KReportWindowsTest::kFirstButton;
using KReportWindowsTest::kSecondButton;
using KReportWindowsTest::ModalAs;
using KReportWindowsTest::ModalText;
using KReportWindowsTest::WhenShowing;

namespace {

class CsvImportWindowsTest : public KReportWindowsTest::ReportWindowsFixture {
 protected:
  // The second column of the fields list: the column each field is paired with.
  static std::vector<std::string> PairedTexts(CsvMatchFieldsDialog* dialog) {
    std::vector<std::string> texts;
    for (i32 row = 0; row < LWindowLists::GetListRowCount(dialog, CsvMatchFieldsDialog::kFieldsId); ++row) {
      char text[kLTextSize];
      LWindowLists::GetListItemText(dialog, CsvMatchFieldsDialog::kFieldsId, row, 1, text);
      texts.emplace_back(text);
    }
    return texts;
  }
  // Once the file panel is up: accepts path there, then in the matching
  // dialog pairs each field with its column, starts from row 2, saves its
  // picture, arms then() for what comes next and presses OK.
  static void ChooseFileAndPair(const std::string& path, std::vector<std::pair<i32, const char*>> fields,
                                const char* picture, std::function<void()> then) {
    WhenModal([=] {
      QWidget* panel = QApplication::activeModalWidget();
      WhenModal(
          [=] {
            auto* dialog = ModalAs<CsvMatchFieldsDialog>();
            ASSERT_NE(dialog, nullptr);
            for (const auto& [field, column] : fields) dialog->ChooseColumn(field, column);
            KDialogTest::TypeModal(CsvMatchFieldsDialog::kStartRowId, "2");
            KDialogTest::SaveModal(picture);
            then();
            ClickModal(i32(kLCmdOK));
          },
          panel);
      AcceptFilePanel(path);
    });
  }
};

// Both lists lie on the window's background, as the window's other
// controls do, with the matched names in green and the others in black.
TEST_F(CsvImportWindowsTest, TheListsLieOnTheWindowsBackground) {
  const std::string path = folder + "/columns.csv";
  ASSERT_TRUE(KTest::WriteFile(path, "Code,Name\r\nA1,Thing\r\n"));
  std::vector<std::string> backgrounds;
  std::string window;
  WhenModal([&] {
    auto* dialog = ModalAs<CsvMatchFieldsDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->ChooseColumn(kItemsCsvCode, "Code");
    window = dialog->View()->palette().color(QPalette::Window).name().toStdString();
    for (const i32 list : {CsvMatchFieldsDialog::kColumnsId, CsvMatchFieldsDialog::kFieldsId}) {
      backgrounds.push_back(
          LWindowLists::GetListView(dialog, list)->palette().color(QPalette::Base).name().toStdString());
    }
    KDialogTest::SaveModal("csv-match-background");
    ClickModal(i32(kLCmdCancel));
  });
  CsvFieldPairing pairs;
  i32 startRow = 1;
  bool bMatched = false;
  EXPECT_FALSE(CsvMatchFieldsDialog::Run(nullptr, kItemsCsvMatch, path.c_str(), &pairs, &startRow, &bMatched));
  ASSERT_NE(window, "#ffffff");
  EXPECT_EQ(backgrounds, (std::vector<std::string>{window, window}));
}

// The drop-downs of the fields list show their chosen names whole: each
// row is tall enough for the text, in the font that draws it, inside the
// drop-down's text field, both as drawn in the list and when it is open.
TEST_F(CsvImportWindowsTest, TheDropDownsShowTheirNamesWhole) {
  const std::string path = folder + "/columns.csv";
  ASSERT_TRUE(KTest::WriteFile(path, "Code,Qty,Group\r\nA1,4,Tools\r\n"));
  struct Shown {
    std::string text;
    int textHeight;
    int fieldHeight;
  };
  std::vector<Shown> drawn;
  int openHeight = 0, openWants = 0;
  WhenModal([&] {
    auto* dialog = ModalAs<CsvMatchFieldsDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->ChooseColumn(kItemsCsvQuantity, "Qty");
    dialog->ChooseColumn(kItemsCsvCategory, "Group");
    LCocoaListViewImpl* view = LWindowLists::GetListView(dialog, CsvMatchFieldsDialog::kFieldsId);
    QAbstractItemModel* model = view->model();
    const QFontMetrics metrics(view->viewport()->font());
    for (const i32 row : {kItemsCsvQuantity, kItemsCsvCategory}) {
      const QModelIndex cell = model->index(row, 1);
      QStyleOptionComboBox combo;
      combo.rect = view->visualRect(cell);
      combo.frame = false;
      const QRect field =
          view->style()->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField, view);
      const QString text = cell.data(Qt::DisplayRole).toString();
      drawn.push_back({text.toStdString(), metrics.height(), field.height()});
    }
    KDialogTest::SaveModal("csv-match-drop-downs");
    // The drop-down opened on the Qty row by a click on it.
    const QRect qty = view->visualRect(model->index(kItemsCsvQuantity, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, qty.center());
    auto* open = view->viewport()->findChild<QComboBox*>();
    ASSERT_NE(open, nullptr);
    openHeight = open->height();
    openWants = open->sizeHint().height();
    KDialogTest::SaveModal("csv-match-drop-down-open");
    open->hidePopup();
    ClickModal(i32(kLCmdCancel));
  });
  CsvFieldPairing pairs;
  i32 startRow = 1;
  bool bMatched = false;
  EXPECT_FALSE(CsvMatchFieldsDialog::Run(nullptr, kItemsCsvMatch, path.c_str(), &pairs, &startRow, &bMatched));
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].text, "Qty");
  EXPECT_EQ(drawn[1].text, "Group");
  for (const Shown& shown : drawn) {
    EXPECT_GE(shown.fieldHeight, shown.textHeight) << shown.text << " is clipped at its head or foot";
  }
  EXPECT_GE(openHeight, openWants) << "the open drop-down is squeezed into its row";
}

// A choice of a column another field has is refused; the empty entry
// unpairs; Reset clears every pair; OK without pairs asks "No Match", where
// Continue keeps the dialog and Cancel closes it with nothing paired.
TEST_F(CsvImportWindowsTest, PairingIsOneToOneAndOkWithoutPairsAsks) {
  const std::string path = folder + "/columns.csv";
  ASSERT_TRUE(KTest::WriteFile(path, "Code,Name,Cost\r\nA1,Thing,1\r\n"));
  std::vector<std::string> afterTaken, afterEmpty, afterReset;
  i32 followedField = -1, followedColumn = -1;
  bool bStayedAfterContinue = false;
  std::string question;
  WhenModal([&] {
    auto* dialog = ModalAs<CsvMatchFieldsDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(LWindowLists::GetListRowCount(dialog, CsvMatchFieldsDialog::kColumnsId), 3);
    dialog->ChooseColumn(kItemsCsvCode, "Code");
    dialog->ChooseColumn(kItemsCsvCost, "Cost");
    dialog->ChooseColumn(kItemsCsvDescription, "Code");  // taken by the code
    afterTaken = PairedTexts(dialog);
    // Selecting a paired column selects its field, and the other way round.
    LWindowLists::SelectListRow(dialog, CsvMatchFieldsDialog::kColumnsId, 2);  // Cost
    dialog->SendCommand(1002);
    followedField = LWindowLists::GetListSelectedRow(dialog, CsvMatchFieldsDialog::kFieldsId);
    LWindowLists::SelectListRow(dialog, CsvMatchFieldsDialog::kFieldsId, kItemsCsvCode);
    dialog->SendCommand(1003);
    followedColumn = LWindowLists::GetListSelectedRow(dialog, CsvMatchFieldsDialog::kColumnsId);
    KDialogTest::SaveModal("csv-match-fields");
    dialog->ChooseColumn(kItemsCsvCode, "");
    afterEmpty = PairedTexts(dialog);
    dialog->SendCommand(CsvMatchFieldsDialog::kResetId);
    afterReset = PairedTexts(dialog);
    QWidget* window = KDialogTest::ModalWindow();
    WhenShowing(kCsvNoMatchText, [&, window] {
      question = ModalText();
      KDialogTest::SaveModal("csv-no-match");
      ClickModal(kFirstButton);  // Continue
      KWindowTest::After(100, [&, window] {
        bStayedAfterContinue = KDialogTest::ModalWindow() == window;
        WhenShowing(kCsvNoMatchText, [] { ClickModal(kSecondButton); });  // Cancel
        ClickModal(i32(kLCmdOK));
      });
    });
    ClickModal(i32(kLCmdOK));
  });
  CsvFieldPairing pairs;
  i32 startRow = 1;
  bool bMatched = true;
  ASSERT_TRUE(CsvMatchFieldsDialog::Run(nullptr, kItemsCsvMatch, path.c_str(), &pairs, &startRow, &bMatched));
  EXPECT_EQ(afterTaken, (std::vector<std::string>{"Code", "", "", "", "", "Cost", "", ""}));
  EXPECT_EQ(followedField, kItemsCsvCost);
  EXPECT_EQ(followedColumn, 0);
  EXPECT_EQ(afterEmpty, (std::vector<std::string>{"", "", "", "", "", "Cost", "", ""}));
  EXPECT_EQ(afterReset, std::vector<std::string>(8, ""));
  EXPECT_NE(question.find(kCsvNoMatchText), std::string::npos) << question;
  EXPECT_TRUE(bStayedAfterContinue);
  EXPECT_FALSE(bMatched);
  EXPECT_FALSE(pairs.Any());
}

// A file whose first line gives no first column cannot be matched.
TEST_F(CsvImportWindowsTest, UnreadableFilesAreReported) {
  for (const char* bytes : {"", "\r\n", ",Name\r\n"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(bytes)));
    const std::string path = folder + "/unreadable.csv";
    ASSERT_TRUE(KTest::WriteFile(path, bytes));
    std::string shown;
    WhenModal([&] {
      shown = ModalText();
      ClickModal(kFirstButton);
    });
    CsvFieldPairing pairs;
    i32 startRow = 1;
    bool bMatched = false;
    EXPECT_FALSE(CsvMatchFieldsDialog::Run(nullptr, kItemsCsvMatch, path.c_str(), &pairs, &startRow, &bMatched));
    EXPECT_NE(shown.find(kCsvUnreadableText), std::string::npos) << shown;
  }
}

// The whole items import from the main window: the file panel, the pairing
// (remembered and offered again for the next file), the replace question
// answered Yes, and the task window; the existing item is replaced and the
// new ones made.
TEST_F(CsvImportWindowsTest, ItemsImportFromFilePanelToTaskWindow) {
  const std::string path = folder + "/items.csv";
  ASSERT_TRUE(KCsvImportTest::RunPython(R"py(
import csv, sys
rows = [["Item", "Text", "Qty", "Cost"], ["HAMMER", "Claw hammer, 16 oz", "8", "13.75"], ["N1", "Nail\nbox", "100", "0.05"]]
with open(sys.argv[1], "w", newline="", encoding="utf-8-sig") as f:
    csv.writer(f).writerows(rows)
)py",
                                        {path}));
  std::string question;
  ChooseFileAndPair(
      path,
      {{kItemsCsvCode, "Item"}, {kItemsCsvDescription, "Text"}, {kItemsCsvQuantity, "Qty"}, {kItemsCsvCost, "Cost"}},
      "csv-match-items", [&] {
        WhenShowing(kItemsCsvExistingTitle, [&] {
          question = ModalText();
          KDialogTest::SaveModal("csv-existing-items");
          ClickModal(kFirstButton);  // Yes
        });
      });
  ASSERT_TRUE(ImportItemsFromCsv(nullptr, profile.get()));
  EXPECT_NE(question.find(kItemsCsvExistingQuestion), std::string::npos) << question;
  EXPECT_EQ(Field(hammer, "Name"), "HAMMER");
  EXPECT_EQ(Field(hammer, "Description"), "Claw hammer, 16 oz");
  EXPECT_EQ(Field(hammer, "Value"), "1375");
  EXPECT_EQ(Field(hammer, "CostDigits"), "2");
  EXPECT_EQ(Field(hammer, "Supplier"), "Acme");
  EXPECT_EQ(Field("5", "Name"), "N1");
  EXPECT_EQ(Field("5", "Description"), "Nail\nbox");
  char folderSeen[kLTextSize];
  LPreferencesStore::ReadUserString("Settings", "ImportFolder", "", folderSeen);
  EXPECT_EQ(std::string(folderSeen), folder);

  // The next file with the same columns is offered the same pairing.
  std::vector<std::string> offered;
  WhenModal([&] {
    auto* dialog = ModalAs<CsvMatchFieldsDialog>();
    ASSERT_NE(dialog, nullptr);
    offered = PairedTexts(dialog);
    ClickModal(i32(kLCmdCancel));
  });
  CsvFieldPairing pairs;
  i32 startRow = 1;
  bool bMatched = false;
  EXPECT_FALSE(CsvMatchFieldsDialog::Run(nullptr, kItemsCsvMatch, path.c_str(), &pairs, &startRow, &bMatched));
  EXPECT_EQ(offered, (std::vector<std::string>{"Item", "Text", "", "", "Qty", "Cost", "", ""}));
}

// A suppliers file with a nameless line is refused as a whole: the message
// names the missing supplier name and no supplier is stored.
TEST_F(CsvImportWindowsTest, SuppliersFileWithoutNamesIsRefusedWhole) {
  const std::string path = folder + "/suppliers.csv";
  ASSERT_TRUE(KTest::WriteFile(path, "Name,Phone\r\nAcme,1\r\n,2\r\n"));
  std::string message;
  ChooseFileAndPair(path, {{kSuppliersCsvName, "Name"}, {kSuppliersCsvPhone, "Phone"}}, "csv-match-suppliers", [&] {
    WhenShowing(kSuppliersCsvMissingTitle, [&] {
      message = ModalText();
      KDialogTest::SaveModal("csv-suppliers-missing");
      ClickModal(kFirstButton);
    });
  });
  ASSERT_TRUE(ImportSuppliersFromCsv(nullptr, profile.get()));
  EXPECT_NE(message.find(kSuppliersCsvMissingText), std::string::npos) << message;
  EXPECT_TRUE(KTest::ListFolder(folder + "/Suppliers").empty());
}

}  // namespace
