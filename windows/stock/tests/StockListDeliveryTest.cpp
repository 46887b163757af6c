// The transfer list and the sales history window as a person drives them by
// keyboard and context menu, and their documents leaving the program: one
// transfer saved as a PDF where the person chooses, transfers and the sales
// history printed to a real print queue (a CUPS daemon of the test's own),
// and the sales history faxed through the fax gateway (a loopback SMTP
// server). Every document is read back.
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/LPreferencesStore.h"
#include "foundation/LRefusal.h"
#include "gui/frame/tests/ListFrameTestSupport.h"
#include "gui/print/tests/support/CupsTestSupport.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LTransferRequest.h"
#include "inventory/LTransfers.h"
#include "net/LEmailSending.h"
#include "net/tests/MailTestSupport.h"
#include "views/dialogs/LPromptDialogs.h"
#include "views/tests/GuiTestSupport.h"
#include "windows/stock/LHistoryWindow.h"
#include "windows/stock/LTransferListWindow.h"
#include "windows/stock/StockWindowsEntry.h"
#include "windows/stock/tests/StockWindowTestSupport.h"

using namespace KStockWindowTest;

namespace {

using L = LTransferListWindow;
using H = LHistoryWindow;

// Serves both ends of the history filter and is also searched for as text in the printed and faxed
// reports, so it has to keep the ISO form that SetPickerDate parses and that those reports show.
constexpr char kSaleDay[] = "2025-03-12";

// The business of the fixture with two transfer requests from the warehouse
// to the store, 10000 (2 widgets, still requested) and 10001 (3 bolts, sent),
// and the sales of one day: 2 widgets to Acme and 1 bolt to Bob.
void PutTransfersAndSales(const LProfile* pProfile, const std::string& widget, const std::string& bolt) {
  // The order fixes the transfer numbers the tests use: the widget request is made first and
  // becomes 10000, the bolt request second and becomes 10001.
  const struct {
    const char* code;
    const char* quantity;
  } requests[] = {{"W1", "2"}, {"B2", "3"}};
  for (const auto& request : requests) {
    // The request holds a pointer to this array, which lives for one pass of the loop, so
    // RequestTransfer has to be called in the same pass.
    const char* codes[] = {request.code};
    LTransferRequest ask;
    ask.pszOrigin = "Main Warehouse";
    ask.pszDestination = "Store";
    ask.ppszItemCodes = codes;
    ask.iItemCount = 1;
    ask.pszQuantity = request.quantity;
    ask.pszRequestedBy = "Ann";
    LTransferRequestResult result;
    ASSERT_TRUE(RequestTransfer(pProfile, ask, &result)) << result.szMessage;
  }
  LRefusal refusal;
  // Sending just the second request leaves the two transfers in different states, which is what
  // the tests of command states need: 10000 can be sent or cancelled, 10001 can be received.
  ASSERT_TRUE(SendTransfer(pProfile, "10001", "Bob", &refusal)) << refusal.szMessage;
  // These lines name the item by its record key, while the requests above name it by its code. 250
  // and 10 are the prices the fixture gives the widget and the bolt.
  ASSERT_TRUE(AppendSalesHistoryLine(pProfile, widget.c_str(), "Main Warehouse", "Acme", kSaleDay, "", 250, 2, 2));
  ASSERT_TRUE(AppendSalesHistoryLine(pProfile, bolt.c_str(), "Store", "Bob", kSaleDay, "", 10, 2, 1));
}

// Waits for the sales history window's rows of the day (its rebuild runs
// 200 ms after a filter change).
void ShowDay(H* window, const char* day) {
  SetPickerDate(window, H::kStartId, day);
  SetPickerDate(window, H::kEndId, day);
  window->SendCommand(H::kCmdFilterChanged);
  // Removes the rows of the previous filter, so that the wait below cannot be satisfied by rows
  // that were there before the rebuild.
  LWindowLists::DeleteAllListRows(window, H::kListId);
  // The pause outlasts the 200 ms delay of the rebuild. The wait after it has its result ignored
  // on purpose: a day without sales has no rows, and the caller checks the count itself.
  QTest::qWait(400);
  (void)KWindowTest::WaitFor([&] { return LWindowLists::GetListRowCount(window, H::kListId) > 0; });
}

// What comes up over the window next: a message box as "heading: text",
// another window by its title; it is cancelled. "" when nothing came.
std::string NextWindowCancelled(const std::function<void()>& act) {
  // The handler holds its own share of the string, so the text lives as long as the handler does,
  // whether or not it has run when this function returns.
  auto seen = std::make_shared<std::string>();
  WhenModal(
      [seen] {
        // Three kinds of window are told apart, in this order: a plain Qt dialog with no LWindow
        // behind it (the file dialog), a message box, known by having both a control 12 and a
        // control 1, and any other window of the program.
        QWidget* content = KDialogTest::ModalContent();
        if (auto* panel = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            panel && !LWindowFromView(content)) {
          *seen = panel->windowTitle().toStdString();
          panel->reject();
        } else if (LWindow::FindControlById(content, 12) && LWindow::FindControlById(content, 1)) {
          // Control 11 holds the heading and control 12 the body, so the Delete question reads
          // "Delete Record: Are you sure you want to delete the selected records?".
          char heading[kLTextSize] = {};
          LWindowFromView(content)->GetLabelText(11, heading);
          *seen = std::string(heading) + ": " + ModalMessageText();
          // Button 2 declines the question: the history test answers Delete this way and then
          // expects the business files to be unchanged.
          ClickModal(2);
        } else {
          *seen = KDialogTest::ModalWindow()->windowTitle().toStdString();
          ClickModal(i32(kLCmdCancel));
        }
      },
      KDialogTest::ModalWindow());
  act();
  // A window opened modally has been handled by the time act returns. An empty result may still
  // mean that the window comes up a little later, so it gets 300 ms.
  if (seen->empty()) QTest::qWait(300);
  // Drops the handler if nothing came up; left waiting, it would cancel the window of a later
  // step.
  KDialogTest::CancelWhenModal();
  return *seen;
}

// Adds the two transfers and the two sales to the fixture business and runs a test's steps inside
// a window that is up. The run calls return when their window closes, so the steps are handed over
// as a function beforehand.
class StockListDeliveryTest : public StockWindowFixture {
 protected:
  void SetUp() override {
    StockWindowFixture::SetUp();
    // Needs the profile and the item keys, which the base SetUp creates.
    PutTransfersAndSales(profile.get(), widget, bolt);
    // The vector is static and outlives a test, so the keys recorded by an earlier test have to
    // go.
    opened.clear();
    // Replaces the opening of an item window by a note of its key, so the history window's
    // commands can be checked without another window coming up. TearDown takes the replacement out
    // again.
    SetStockItemOpener([](QWidget*, LProfile*, const char* itemKey) { opened.emplace_back(itemKey); });
  }
  void TearDown() override {
    SetStockItemOpener(nullptr);
    StockWindowFixture::TearDown();
  }
  void InTransfers(const std::function<void(L*)>& fn) {
    // Armed before the list is run, because RunTransferListWindow returns when the list is closed.
    // A fatal assertion inside fn leaves just fn, so EndDialog still runs and the test goes on
    // instead of hanging.
    WhenModal([&] {
      L* list = ModalAs<L>();
      ASSERT_NE(list, nullptr);
      fn(list);
      list->EndDialog(kLCmdCancel);
    });
    RunTransferListWindow(nullptr, profile.get());
  }
  void InSalesHistory(const std::function<void(H*)>& fn) {
    WhenModal([&] {
      H* window = ModalAs<H>();
      ASSERT_NE(window, nullptr);
      fn(window);
      // fn may have closed the window already, as the keys test does with Escape; EndDialog is
      // then skipped.
      if (window->IsCreated()) window->EndDialog(kLCmdCancel);
    });
    RunSalesHistoryWindow(nullptr, profile.get(), "");
  }

  static std::vector<std::string> opened;  // item keys the history window opened
};

std::vector<std::string> StockListDeliveryTest::opened;

TEST_F(StockListDeliveryTest, TransferListKeysAndMenuFollowTheSelectedStates) {
  struct Case {
    const char* label;
    std::vector<const char*> selected;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* window;  // what the key brings up ("" nothing)
    // An entry reads label, shortcut and "on" or "off", parted by bars, and "-" is a separator:
    // "View|Return|on".
    std::vector<std::string> menu;
  };
  // The tail of the menu when no row or several rows are selected. With a single row Print Preview
  // stands between the separator and the print command, so those cases spell out the whole menu.
  const std::vector<std::string> printing{"-", "Print Transfer(s)||on", "Save as PDF||on"};
  const auto with = [&](std::vector<std::string> head) {
    head.insert(head.end(), printing.begin(), printing.end());
    return head;
  };
  // 10000 is requested and 10001 is in transit. Alone, the first allows cancel and send, the
  // second receive; together they share no allowed step, so the three commands are off, and View,
  // Edit Notes and Print Preview leave the menu.
  const Case cases[] = {
      {"nothing selected: Ctrl+N asks for a new transfer",
       {},
       Qt::Key_N,
       Qt::ControlModifier,
       "Transfer Stock",
       with({"New Transfer|Ctrl+N|on"})},
      {"a request: Ctrl+E edits its notes",
       {"10000"},
       Qt::Key_E,
       Qt::ControlModifier,
       "Edit Notes for Transfer 10000",
       {"New Transfer|Ctrl+N|on", "View|Return|on", "Edit Notes|Ctrl+E|on", "Cancel Transfer||on", "Send Stock||on",
        "Receive Stock||off", "-", "Print Preview||on", "Print Transfer(s)||on", "Save as PDF||on"}},
      {"stock in transit: Return views it",
       {"10001"},
       Qt::Key_Return,
       Qt::NoModifier,
       "Transfer Stock",
       {"New Transfer|Ctrl+N|on", "View|Return|on", "Edit Notes|Ctrl+E|on", "Cancel Transfer||off", "Send Stock||off",
        "Receive Stock||on", "-", "Print Preview||on", "Print Transfer(s)||on", "Save as PDF||on"}},
      {"both: Ctrl+E does nothing, the states' commands are off",
       {"10000", "10001"},
       Qt::Key_E,
       Qt::ControlModifier,
       "",
       with({"New Transfer|Ctrl+N|on", "Cancel Transfer||off", "Send Stock||off", "Receive Stock||off"})},
  };
  const std::string before = Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The last case expects an empty text, so the start value must differ from it; otherwise a
    // case whose steps did not run would pass.
    std::string seen = "(not run)";
    std::vector<std::string> menu;
    InTransfers([&](L* list) {
      // Row -1 clears whatever selection the list opened with. The rows of the case are then added
      // one at a time without dropping those before.
      LWindowLists::SelectListRow(list, L::kListId, -1);
      for (const char* number : c.selected) {
        auto* view = LWindowLists::GetListView(list, L::kListId);
        const i32 row = LWindowLists::FindListRow(list, L::kListId, 0, number, -1);
        ASSERT_GE(row, 0) << number;
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
      }
      QApplication::processEvents();
      menu = KListFrameTest::ContextMenu(list);
      seen = NextWindowCancelled([&] { KListFrameTest::PressKey(list, c.key, c.modifiers); });
    });
    EXPECT_EQ(seen, c.window);
    EXPECT_EQ(menu, c.menu);
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(StockListDeliveryTest, HistoryKeysWorkWhileTheListHasRows) {
  struct Case {
    const char* label;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* window;
  };
  const Case cases[] = {
      {"Delete asks", Qt::Key_Delete, Qt::NoModifier,
       "Delete Record: Are you sure you want to delete the selected records?"},
      {"Ctrl+S saves as PDF", Qt::Key_S, Qt::ControlModifier, "Save As PDF"},
      {"Ctrl+M e-mails", Qt::Key_M, Qt::ControlModifier, "Email Address"},
      {"Ctrl+F faxes", Qt::Key_F, Qt::ControlModifier, "Fax Number"},
  };
  const std::string before = Snapshot();
  std::vector<std::string> seen, menus, emptySeen;
  std::vector<std::string> noRowsMenu{"(not run)"};
  InSalesHistory([&](H* window) {
    ShowDay(window, kSaleDay);
    ASSERT_EQ(LWindowLists::GetListRowCount(window, H::kListId), 2);
    menus = KListFrameTest::ContextMenu(window);  // nothing selected: no menu
    // Column 7 shows the customer. Acme bought the widget, so the open commands pressed below have
    // to report the widget's key.
    const i32 row = LWindowLists::FindListRow(window, H::kListId, 7, "Acme", 0);
    LWindowLists::SelectListRow(window, H::kListId, row);
    QApplication::processEvents();
    // Appended to the menu read without a selection, which must be empty: an entry shown there
    // would lengthen the list compared at the end.
    for (const std::string& entry : KListFrameTest::ContextMenu(window)) menus.push_back(entry);
    for (const Case& c : cases) {
      seen.push_back(NextWindowCancelled([&] { KListFrameTest::PressKey(window, c.key, c.modifiers); }));
    }
    // Ctrl+I and Return open the item of the row.
    KListFrameTest::PressKey(window, Qt::Key_I, Qt::ControlModifier);
    KListFrameTest::PressKey(window, Qt::Key_Return);
    // A day without sales: the keys do nothing, Escape still closes.
    ShowDay(window, "2025-01-01");
    EXPECT_EQ(LWindowLists::GetListRowCount(window, H::kListId), 0);
    for (const Case& c : cases) {
      // With no rows nothing may come up, so each key here takes the full 300 ms wait and has to
      // yield an empty text.
      emptySeen.push_back(NextWindowCancelled([&] { KListFrameTest::PressKey(window, c.key, c.modifiers); }));
    }
    KListFrameTest::PressKey(window, Qt::Key_Escape);
  });
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].label);
    // Guards the indexing below: seen stays short when an assertion ends the steps in the window
    // early.
    ASSERT_EQ(seen.size(), std::size(cases));
    EXPECT_EQ(seen[i], cases[i].window);
    EXPECT_EQ(emptySeen[i], "");
  }
  EXPECT_EQ(menus, (std::vector<std::string>{"Open Item|Ctrl+I|on", "Delete|Del|on"}));
  EXPECT_EQ(opened, (std::vector<std::string>{widget, widget}));
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(StockListDeliveryTest, OneTransferIsSavedAsOnePdfWhereThePersonChooses) {
  // Two folders are used so that the one suggested and the one chosen can be told apart: the PDF
  // must be in the second, and the first must stay empty.
  const std::string start = KTest::MakeTempDir("start");
  const std::string chosen = KTest::MakeTempDir("chosen");
  ASSERT_TRUE(LSetPreferenceString("Settings", "SavePDFFolder", start.c_str()));
  std::string suggested, folderShown, title;
  InTransfers([&](L* list) {
    SelectRowsByText(list, L::kListId, {"10001"});
    WhenModal(
        [&] {
          auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          ASSERT_NE(panel, nullptr);
          title = panel->windowTitle().toStdString();
          folderShown = panel->directory().absolutePath().toStdString();
          // The object name of the name field in Qt's own file dialog.
          auto* name = panel->findChild<QLineEdit*>("fileNameEdit");
          ASSERT_NE(name, nullptr);
          suggested = name->text().toStdString();
          // A full path typed as the name overrides the folder the dialog shows.
          name->setText(QString::fromStdString(chosen + "/Bolts to the store.pdf"));
          // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the
          // file dialog's own version still runs.
          static_cast<QDialog*>(panel)->accept();
        },
        KDialogTest::ModalWindow());
    ClickTool(L::kCmdSave);
  });
  EXPECT_EQ(title, "Save As PDF");
  // Compares the first 16 characters, exactly the length of "Transfer # 10001", and leaves the
  // rest of the suggested name open.
  EXPECT_EQ(suggested.substr(0, 16), "Transfer # 10001");
  EXPECT_EQ(folderShown, start);
  EXPECT_EQ(KTest::ListFolder(chosen), (std::vector<std::string>{"Bolts to the store.pdf"}));
  EXPECT_TRUE(KTest::ListFolder(start).empty());
  const std::string text = PdfText(chosen + "/Bolts to the store.pdf");
  for (const char* part : {"Stock Transfer", "10001", "B2", "Bolt", "Main Warehouse", "Store"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
  EXPECT_EQ(text.find("W1"), std::string::npos) << text;  // only the one transfer
  EXPECT_EQ(KGuiTest::PdfInfo(chosen + "/Bolts to the store.pdf")["Pages"], "1");
  char kept[kLTextSize];
  // The preference held the start folder before the save; it must now hold the folder of the saved
  // file, without the file name.
  LPreferencesStore::ReadUserString("Settings", "SavePDFFolder", "", kept);
  EXPECT_EQ(std::string(kept), chosen);
}

TEST_F(StockListDeliveryTest, TheSalesHistoryIsFaxedThroughTheGateway) {
  MailTest::SmtpServer server;
  ASSERT_TRUE(server.Start(/*bTls=*/false));
  const LSendEmailFunction previous = SendMailThrough(server.HostText());
  ASSERT_TRUE(LSetPreferenceString("Fax", "Gateway", "fax.example.com"));
  (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Settings");
  // The Settings preferences were deleted just above, so the ReportFax value read at the end can
  // come only from this fax.
  InSalesHistory([&](H* window) {
    ShowDay(window, kSaleDay);
    ASSERT_EQ(LWindowLists::GetListRowCount(window, H::kListId), 2);
    WhenModal(
        [] {
          // The blanks around the number must be gone both in the recipient and in the number
          // remembered.
          KDialogTest::TypeModal(LFaxNumberDialog::kNumberId, " 5550100 ");
          KDialogTest::SaveModal("sales-history-fax");
          ClickModal(i32(kLCmdOK));
        },
        KDialogTest::ModalWindow());
    ClickTool(1012);
  });
  const auto messages = server.WaitForMessages(1);
  (void)LSetEmailSender(previous);
  ASSERT_EQ(messages.size(), 1u);
  // A received message is a folder: rcpts holds the recipient, here the fax number placed before
  // the gateway's host, and att-0 the attached report.
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/rcpts"), "5550100@fax.example.com");
  const std::string report = PdfText(messages[0] + "/att-0");
  for (const char* part : {"Sales History", kSaleDay, "Acme", "Bob", "W1", "B2"}) {
    EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
  }
  char kept[kLTextSize];
  LPreferencesStore::ReadUserString("Settings", "ReportFax", "", kept);
  EXPECT_STREQ(kept, "5550100");
}

// Runs one test of StockListPrintChild in a child process that knows only
// the print server given; its exit status, output in *output.
int RunPrintChild(const char* test, const std::string& server, const std::string& business, std::string* output) {
  // readlink writes no terminating zero; the cleared buffer and the one byte held back supply it.
  char self[kLTextSize] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return -1;
  // env sets the variables for the child alone, so this process keeps its own print settings. The
  // DISABLED_ prefix keeps the child's test out of ordinary runs, and the flag together with the
  // filter runs just that one.
  return MailTest::Run(
      {"env", "CUPS_SERVER=" + server, "KESTROVA_PRINT_BUSINESS=" + business, self, "--gtest_also_run_disabled_tests",
       std::string("--gtest_filter=StockListPrintChild.DISABLED_") + test},
      output);
}

TEST_F(StockListDeliveryTest, TransfersAndTheSalesHistoryPrintToARealQueue) {
  if (!KCupsTest::CupsInstalled()) GTEST_SKIP() << "cupsd and lpadmin are not installed (cups-daemon, cups-client)";
  KCupsTest::PrintSystem cups;
  ASSERT_TRUE(cups.Start());
  std::string output;
  // The child opens the same business folder, so it prints the transfers and sales that SetUp
  // wrote. Its output is added to the failure texts, since its own assertions are reported nowhere
  // else.
  ASSERT_EQ(RunPrintChild("PrintFromTheLists", cups.Socket(), folder, &output), 0) << output;
  // One job per selected transfer in the list's order (newest first), then
  // the history report.
  struct Job {
    std::vector<const char*> has;
    std::vector<const char*> lacks;
  };
  const Job jobs[] = {
      {{"Stock Transfer", "10001", "B2"}, {"W1"}},
      {{"Stock Transfer", "10000", "W1"}, {"B2"}},
      {{"Sales History", kSaleDay, "Acme", "Bob"}, {}},
  };
  // Jobs are numbered from 1 and the table from 0. The lacks texts show that a transfer's job
  // holds no line of the other transfer.
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const std::string job = cups.WaitForJob(n);
    ASSERT_FALSE(job.empty()) << "job " << n << " did not reach the backend\n" << output;
    const std::string text = PdfText(job);
    for (const char* part : jobs[n - 1].has) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    for (const char* part : jobs[n - 1].lacks) EXPECT_EQ(text.find(part), std::string::npos) << part << "\n" << text;
    double width = 0, height = 0;
    ASSERT_TRUE(KGuiTest::PdfPageSize(job, 1, &width, &height));
    EXPECT_LT(width, height);  // portrait
  }
  EXPECT_EQ(cups.JobCount(), 3);
}

// Answers the next print dialogs (count of them) by choosing the test's queue.
void PrintToTheQueue(int count, QWidget* over) {
  // Ends the chain. With a count of 2 the first dialog's handler arms one for a count of 1, and
  // that one calls this with 0, which arms nothing.
  if (count <= 0) return;
  WhenModal(
      [count, over] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no print dialog";
        auto* printers = dialog->findChild<QComboBox*>("printers");
        ASSERT_NE(printers, nullptr);
        const int queue = printers->findText(KCupsTest::kQueue);
        ASSERT_GE(queue, 0);
        printers->setCurrentIndex(queue);
        // Armed before accept, because accepting lets the printing go on to the next dialog, which
        // needs its handler waiting.
        PrintToTheQueue(count - 1, over);
        dialog->accept();
      },
      over);
}

// --- run by the test above in a process of its own ---

TEST(StockListPrintChild, DISABLED_PrintFromTheLists) {
  const char* business = getenv("KESTROVA_PRINT_BUSINESS");
  ASSERT_NE(business, nullptr);
  // This test has no fixture, so it starts the application and opens the business itself.
  KWindowTest::EnsureApp();
  LProfile profile(business);
  // Both transfers, each in a print run of its own; by the toolbar.
  WhenModal([] {
    L* list = ModalAs<L>();
    ASSERT_NE(list, nullptr);
    SelectRowsByText(list, L::kListId, {"10000", "10001"});
    // Two print dialogs are expected, one per transfer, and both are answered while the click
    // below is still running.
    PrintToTheQueue(2, KDialogTest::ModalWindow());
    ClickTool(L::kCmdPrint);
    list->EndDialog(kLCmdCancel);
  });
  RunTransferListWindow(nullptr, &profile);
  // The day's sales; by Ctrl+P.
  WhenModal([] {
    H* window = ModalAs<H>();
    ASSERT_NE(window, nullptr);
    ShowDay(window, kSaleDay);
    ASSERT_EQ(LWindowLists::GetListRowCount(window, H::kListId), 2);
    PrintToTheQueue(1, KDialogTest::ModalWindow());
    KListFrameTest::PressKey(window, Qt::Key_P, Qt::ControlModifier);
    window->EndDialog(kLCmdCancel);
  });
  RunSalesHistoryWindow(nullptr, &profile, "");
}

}  // namespace
