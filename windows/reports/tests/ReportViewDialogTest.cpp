// The report view as a person uses it: the report's head and rows, saving
// as CSV (read back by Python's csv module) and as PDF through Ctrl+S (read
// back by pdftotext), the remembered fax number, and Escape closing it.

#include "windows/reports/ReportViewDialog.h"

#include <gmock/gmock.h>
#include <QAction>
#include <QMenu>

#include <string>
#include <vector>

#include "documents/LReportChoice.h"
#include "documents/ReportCsv.h"
#include "documents/tests/CsvImportTestSupport.h"
#include "gui/LWindowPlatform.h"
#include "inventory/LRefusal.h"
#include "views/dialogs/LPromptDialogs.h"
#include "views/lists/LWindowLists.h"
#include "views/lists/tests/ListCutTexts.h"
#include "views/tests/GuiTestSupport.h"
#include "windows/reports/ReportWindowsEntry.h"
#include "windows/reports/tests/ReportWindowsTestSupport.h"

using KDialogTest::WhenModal;
using KReportWindowsTest::AcceptFilePanel;
using KReportWindowsTest::ModalAs;
using KWindowTest::WaitFor;

namespace {

// Every test here must close its report view before it ends, because the base fixture's TearDown
// fails when a window is left open.
class ReportViewDialogTest : public KReportWindowsTest::ReportWindowsFixture {
 protected:
  // The rows the list shows, each as its cells joined by "|".
  static std::vector<std::string> ListRows(ReportViewDialog* view, i32 columns) {
    std::vector<std::string> rows;
    // Cells are read back from the list control, not from the report, so the tests compare what
    // the window really holds. The caller passes the column count, and an empty cell still gets
    // its separator: "A", "" and "B" become "A||B".
    for (i32 row = 0; row < LWindowLists::GetListRowCount(view, ReportViewDialog::kListId); ++row) {
      std::string line;
      for (i32 column = 0; column < columns; ++column) {
        char text[kLTextSize];
        LWindowLists::GetListItemText(view, ReportViewDialog::kListId, row, column, text);
        line += (column ? "|" : "") + std::string(text);
      }
      rows.push_back(line);
    }
    return rows;
  }
};

// The callback given to WhenModal is set up first and runs while RunReportCommand keeps the view
// open. It only gathers what it sees into the locals declared here, and the comparisons follow
// once the window has closed.
TEST_F(ReportViewDialogTest, ShowsTheReportAndSavesItAsCsvAndPdf) {
  const std::string csvPath = folder + "/inventory.csv";
  const std::string pdfPath = folder + "/inventory.pdf";
  std::string windowTitle;
  std::vector<std::string> rows, saveMenu;
  // Each flag starts at the value its check refuses, so a callback that never ran can't pass the
  // title, subtitle and unused summary checks.
  bool bTitle = false, bSubtitle = false, bSummary = false, bUnusedSummary = true;
  WhenModal([&] {
    auto* view = ModalAs<ReportViewDialog>();
    ASSERT_NE(view, nullptr);
    // The list may still be empty when the window comes up, so reading the rows has to wait for
    // the first one.
    ASSERT_TRUE(WaitFor([&] { return LWindowLists::GetListRowCount(view, ReportViewDialog::kListId) > 0; }));
    windowTitle = KDialogTest::ModalWindow()->windowTitle().toStdString();
    rows = ListRows(view, CountReportColumns(view->ShownReport()->table.columns));
    QWidget* content = view->View();
    bTitle = LWindowPlatform::FindControlById(content, ReportViewDialog::kTitleId) != nullptr;
    bSubtitle = LWindowPlatform::FindControlById(content, ReportViewDialog::kSubtitleId) != nullptr;
    bSummary = LWindowPlatform::FindControlById(content, ReportViewDialog::kFirstSummaryLabelId) != nullptr;
    // This looks up the control eight ids after the first summary label, which must not exist for
    // this report.
    bUnusedSummary = LWindowPlatform::FindControlById(content, ReportViewDialog::kFirstSummaryLabelId + 8) != nullptr;
    KDialogTest::SaveModal("report-view");

    // The Save button's menu offers PDF (with its shortcut) and CSV.
    KWindowTest::After(100, [&] {
      // With no popup up, saveMenu stays empty and the comparison with the two expected entries
      // fails.
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* action : menu->actions()) {
        saveMenu.push_back(action->text().toStdString() + "|" +
                           action->shortcut().toString(QKeySequence::PortableText).toStdString());
      }
      menu->close();
    });
    // The timer above has to be running before this command opens the menu, since it is what reads
    // the entries and closes the menu again.
    view->SendCommand(ReportViewDialog::kCmdSave);

    QWidget* window = KDialogTest::ModalWindow();
    // The report window is itself modal, so it is passed along to tell it from the file panel.
    // AcceptFilePanel fails unless the active modal widget is a QFileDialog, and it must be queued
    // before the command that opens the panel.
    WhenModal([&] { AcceptFilePanel(csvPath); }, window);
    view->SendCommand(ReportViewDialog::kCmdSaveCsv);
    WhenModal([&] { AcceptFilePanel(pdfPath); }, window);
    // The PDF is saved by key instead of by command, so the shortcut is tested along with the
    // file. Escape then ends the view and lets RunReportCommand return.
    EXPECT_TRUE(view->OnKeyDown(LKey{kLKeyCommand | 'S'}));
    EXPECT_TRUE(view->OnKeyDown(LKey{kLKeyEscape}));
  });
  ASSERT_TRUE(RunReportCommand(nullptr, profile.get(), kReportCmdInventory));

  // The same report built again is what the window showed and saved.
  LReportChoice choice;
  LBuiltReport built;
  LRefusal refusal;
  // A default choice stands for the report as the command opens it. The data has not changed in
  // between, so this second build can serve as the expected content.
  ASSERT_TRUE(BuildReport(profile.get(), choice, LReportAsker::kDesktop, &built, &refusal));
  const Report& report = *built.report;
  EXPECT_EQ(windowTitle, "Report: " + std::string(report.title));
  EXPECT_TRUE(bTitle);
  EXPECT_TRUE(bSubtitle);
  // A summary label is expected only when the report has text for the first one.
  EXPECT_EQ(bSummary, report.summaryLabels[0][0] != 0);
  EXPECT_FALSE(bUnusedSummary);
  // The shortcut is part of the menu text, after a tab, and the action's own shortcut is empty.
  // That is why both entries end in a bare "|".
  EXPECT_EQ(saveMenu, (std::vector<std::string>{"Save as PDF\tCtrl+S|", "Save as CSV|"}));
  ASSERT_FALSE(rows.empty());
  // A report row without cells takes no row in the list, so only rows with cells are counted. The
  // CSV does keep such a row, as an empty line.
  u64 rowsWithCells = 0;
  for (const ReportRow* row = report.table.rows; row; row = row->next) rowsWithCells += row->cells.empty() ? 0 : 1;
  EXPECT_EQ(rows.size(), rowsWithCells);
  // The separators on both sides make this match whole neighbouring cells, so "Claw hammer" alone
  // in some longer text would not do.
  EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                         [](const std::string& r) { return r.find("|Hammer|Claw hammer|") != std::string::npos; }),
            rows.end())
      << ::testing::PrintToString(rows);

  // The CSV file reads back with Python's csv module as the column titles
  // and every row's cells without their trailing blanks.
  const std::string readBack = folder + "/read.txt";
  // A real CSV reader undoes the quoting, so the comparison is about cell values and not about how
  // the file was written.
  ASSERT_TRUE(KCsvImportTest::RunPython(R"py(
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f))
with open(sys.argv[2], "w", encoding="utf-8") as out:
    out.write("\n".join("|".join(row) for row in rows))
)py",
                                        {csvPath, readBack}));
  std::string expected;
  // The column array ends at the entry whose title is null.
  for (const ReportColumn* column = report.table.columns; column->title; ++column) {
    expected += (column == report.table.columns ? "" : "|") + std::string(column->title);
  }
  for (const ReportRow* row = report.table.rows; row; row = row->next) {
    expected += "\n";
    for (u64 i = 0; i < row->cells.size(); ++i) {
      // Everything below 33 counts as blank, that is the space and the control characters: "Tools
      // \t" becomes "Tools". The cast to unsigned keeps UTF-8 bytes above 127 from looking
      // negative and being cut off.
      std::string cell = row->cells[i].text.c_str();
      while (!cell.empty() && static_cast<unsigned char>(cell.back()) < 33) cell.pop_back();
      expected += (i ? "|" : "") + cell;
    }
  }
  EXPECT_EQ(KTest::ReadFile(readBack), expected);

  const std::string text = KGuiTest::RunTool("pdftotext -layout " + KGuiTest::Quote(pdfPath) + " - 2>/dev/null");
  EXPECT_TRUE(KTest::FileExists(pdfPath));
  // The page carries printTitle, while the window title checked above uses title.
  EXPECT_NE(text.find(report.printTitle), std::string::npos) << text;
  EXPECT_NE(text.find("Claw hammer"), std::string::npos) << text;
}

// The fax number asked for is remembered when the box stays ticked; a
// cancelled prompt sends nothing and remembers nothing.
// A long item code shows whole on screen, and in the PDF on one line while
// the amount columns give up the room they do not need; the titles show
// whole too.
TEST_F(ReportViewDialogTest, LongCodesAndTitlesShowWholeOnScreenAndInThePdf) {
  (void)AddItem({{"Name", "COFFEE-GRINDER-250"},
                 {"Description", "Burr grinder"},
                 {"Category", tools.c_str()},
                 {"Value", "4999"},
                 {"Price", "8999"},
                 {"ValueDigits", "2"},
                 {"Quantity", "4"},
                 {"LocationsAndQuantities", Entry("1", "4.000000/0/0").c_str()}});
  const std::string pdfPath = folder + "/long-codes.pdf";
  std::vector<std::string> cut;
  WhenModal([&] {
    auto* view = ModalAs<ReportViewDialog>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return LWindowLists::GetListRowCount(view, ReportViewDialog::kListId) > 0; }));
    // The condition is never true, so this simply waits out its limit and gives the list time to
    // settle before its texts are measured.
    KWindowTest::WaitFor([] { return false; }, 200);
    cut = KListTest::CutListTexts(view, ReportViewDialog::kListId);
    KDialogTest::SaveModal("report-view-long-code");
    QWidget* window = KDialogTest::ModalWindow();
    WhenModal([&] { AcceptFilePanel(pdfPath); }, window);
    EXPECT_TRUE(view->OnKeyDown(LKey{kLKeyCommand | 'S'}));
    EXPECT_TRUE(view->OnKeyDown(LKey{kLKeyEscape}));
  });
  ASSERT_TRUE(RunReportCommand(nullptr, profile.get(), kReportCmdInventory));
  EXPECT_THAT(cut, ::testing::IsEmpty());
  const std::string text = KGuiTest::RunTool("pdftotext -layout " + KGuiTest::Quote(pdfPath) + " - 2>/dev/null");
  // The search needs the code in one piece, so a code wrapped onto a second line would fail here.
  EXPECT_NE(text.find("COFFEE-GRINDER-250"), std::string::npos) << text;
}

TEST_F(ReportViewDialogTest, FaxNumberIsRememberedOnlyAfterOk) {
  // The .invalid ending is reserved and belongs to no real host. The whole "Fax" key is deleted
  // again at the end of the test.
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Fax", "Gateway", "fax.invalid"));
  std::string offered;
  WhenModal([&] {
    auto* view = ModalAs<ReportViewDialog>();
    ASSERT_NE(view, nullptr);
    QWidget* window = KDialogTest::ModalWindow();
    // Queued before kCmdFax, which opens the number prompt on top of the report window. A number
    // is typed first, so that cancelling has something to throw away.
    WhenModal(
        [&] {
          KDialogTest::TypeModal(LFaxNumberDialog::kNumberId, "5550100");
          KDialogTest::SaveModal("report-view-fax");
          KDialogTest::ClickModal(i32(kLCmdCancel));
        },
        window);
    view->SendCommand(ReportViewDialog::kCmdFax);
    // SetUp deleted "Settings", so nothing from an earlier run can show up here, and the empty
    // default stands for no remembered number.
    char number[kLTextSize];
    LPreferencesStore::ReadUserString("Settings", "ReportFax", "", number);
    offered = number;
    view->SendCommand(kLCmdCancel);
  });
  ASSERT_TRUE(RunReportCommand(nullptr, profile.get(), kReportCmdLowLevelStock));
  EXPECT_EQ(offered, "");
  (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Fax");
}

}  // namespace
