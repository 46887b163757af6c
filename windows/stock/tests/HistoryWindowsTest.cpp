// The sales and receive history windows over a year of day files, driven by
// control id: a period and an item chosen in the filter bar list exactly the
// lines of those days and that item, the report of the listed rows carries
// their totals, and a line deleted from the window leaves its day file
// without it and gives its stock back (a receipt against an order also
// lowers what the order has received).
#include <QApplication>
#include <QFileDialog>

#include <ctime>

#include "foundation/LDateTime.h"
#include "foundation/LEmailMessage.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "inventory/LHistoryFiles.h"
#include "net/LEmailSending.h"
#include "net/tests/MailTestSupport.h"
#include "purchasing/LPurchasingHooks.h"
#include "purchasing/POrderRecord.h"
#include "views/dialogs/LPromptDialogs.h"
#include "windows/inventory/ItemListWindow.h"
#include "windows/stock/LHistoryWindow.h"
#include "windows/stock/StockWindowsEntry.h"
#include "windows/stock/tests/StockWindowTestSupport.h"

using namespace KStockWindowTest;

namespace {

using H = LHistoryWindow;

// The days of 2025 as "%.4d-%.2d-%.2d", in order.
std::vector<std::string> DaysOf2025() {
  std::vector<std::string> days;
  std::tm day{};
  day.tm_year = 125;
  day.tm_mday = 1;
  day.tm_hour = 12;
  day.tm_isdst = -1;
  for (time_t at = std::mktime(&day); days.size() < 365; at += 86400) {
    char text[kLTextSize];
    LFormatDateIso(i64(at), text);
    days.emplace_back(text);
  }
  return days;
}

class HistoryWindowsTest : public StockWindowFixture {
 protected:
  void SetUp() override {
    StockWindowFixture::SetUp();
    RegisterPurchasingHooks();
    days = DaysOf2025();
    // Every day a sale of 2 widgets to Acme and 1 bolt to Bob; every tenth day
    // a widget written off; receipts of 4 bolts, against order 10007 in March.
    for (size_t i = 0; i < days.size(); i++) {
      const char* date = days[i].c_str();
      ASSERT_TRUE(AppendSalesHistoryLine(profile.get(), widget.c_str(), "Main Warehouse", "Acme", date, "", 250, 2, 2));
      ASSERT_TRUE(AppendSalesHistoryLine(profile.get(), bolt.c_str(), "Store", "Bob", date, "", 10, 2, 1));
      if (i % 10 == 0) {
        ASSERT_TRUE(
            AppendSalesHistoryLine(profile.get(), widget.c_str(), "Main Warehouse", "Damaged/lost", date, "", 0, 0, 1));
      }
      const bool bMarch = days[i].compare(0, 7, "2025-03") == 0;
      ASSERT_TRUE(AppendReceiveHistoryLine(profile.get(), bolt.c_str(), "Main Warehouse", "Acme", date, "", 4,
                                           bMarch ? "10007" : "", 2, 4));
    }
  }

  // Runs fn in the history window that is up (once its first build is done), then closes it.
  void InHistory(bool bReceive, const std::function<void(H*)>& fn, const char* itemKey = "") {
    WhenModal([&] {
      H* window = ModalAs<H>();
      ASSERT_NE(window, nullptr);
      fn(window);
      window->EndDialog(kLCmdCancel);
    });
    if (bReceive) {
      RunReceiveHistoryWindow(nullptr, profile.get(), itemKey);
    } else {
      RunSalesHistoryWindow(nullptr, profile.get(), itemKey);
    }
  }
  // Sets the filters the way a person does and waits for the one rebuild they cause.
  static void Filter(H* window, const char* start, const char* end, const char* item, i32 partyId = 0,
                     const char* party = nullptr, bool bPicked = false) {
    SetPickerDate(window, H::kStartId, start);
    SetPickerDate(window, H::kEndId, end);
    if (bPicked) {
      // The item is picked in the items list.
      WhenModal(
          [item] {
            auto* list = ModalAs<ItemListWindow>();
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(KWindowTest::WaitFor(
                [&] { return LWindowLists::FindListRow(list, ItemListWindow::kListId, 0, item, -1) >= 0; }));
            LWindowLists::SelectListRow(list, ItemListWindow::kListId,
                                        LWindowLists::FindListRow(list, ItemListWindow::kListId, 0, item, -1));
            SaveModal("history-item-pick");
            ClickTool(ItemListWindow::kCmdSelect);
          },
          KDialogTest::ModalWindow());
      ClickModal(H::kChooseItemId);
    } else {
      window->SelectPullDownListItemByText(H::kItemId, item);
    }
    if (party) window->SelectPullDownListItemByText(partyId, party);
    window->SendCommand(H::kCmdFilterChanged);
    LWindowLists::DeleteAllListRows(window, H::kListId);
    // The rows of the last change: no rebuild is still armed to replace them.
    ASSERT_TRUE(KWindowTest::WaitFor(
        [&] { return !window->IsRebuildArmed() && LWindowLists::GetListRowCount(window, H::kListId) > 0; }));
  }
  static std::vector<std::string> Row(H* window, i32 row, i32 columns) {
    std::vector<std::string> cells;
    for (i32 column = 1; column < columns; column++) cells.push_back(CellText(window, H::kListId, row, column));
    return cells;
  }

  std::vector<std::string> days;
};

TEST_F(HistoryWindowsTest, PeriodAndItemFiltersListExactlyThoseLinesAndTheReportTotalsThem) {
  const std::string pdfFolder = KTest::MakeTempDir("pdf");
  ASSERT_TRUE(LSetPreferenceString("Settings", "SavePDFFolder", pdfFolder.c_str()));
  i32 marchWidgets = -1, allButDamaged = -1, damagedOnly = -1, bobsBolts = -1;
  std::vector<std::string> first, last;
  InHistory(false, [&](H* window) {
    Filter(window, "2025-03-01", "2025-03-31", "W1", 0, nullptr, /*bPicked=*/true);
    marchWidgets = LWindowLists::GetListRowCount(window, H::kListId);
    first = Row(window, 0, 10);
    last = Row(window, marchWidgets - 1, 10);
    SaveModal("sales-history");
    EXPECT_THAT(KListTest::CutListTexts(window, H::kListId), ::testing::IsEmpty());
    QWidget* historyWindow = KDialogTest::ModalWindow();
    WhenModal([&] { static_cast<QDialog*>(QApplication::activeModalWidget())->accept(); }, historyWindow);
    ClickTool(1011);
    Filter(window, "2025-03-01", "2025-03-31", "All but damaged/lost");
    allButDamaged = LWindowLists::GetListRowCount(window, H::kListId);
    Filter(window, "2025-01-01", "2025-12-31", "Damaged/lost item");
    damagedOnly = LWindowLists::GetListRowCount(window, H::kListId);
    Filter(window, "2025-06-01", "2025-06-30", "B2", H::kCustomerId, "Bob");
    bobsBolts = LWindowLists::GetListRowCount(window, H::kListId);
  });
  // March: 31 sales of the widget and the write-offs of days 60, 70 and 80 of the year.
  EXPECT_EQ(marchWidgets, 34);
  EXPECT_EQ(first, (std::vector<std::string>{"2", "W1", "Widget", "$2.50", "2025-03-01", "Main Warehouse", "Acme",
                                             "$5.00", ""}));
  EXPECT_EQ(last[4], "2025-03-31");
  EXPECT_EQ(allButDamaged, 62);
  EXPECT_EQ(damagedOnly, 37);
  EXPECT_EQ(bobsBolts, 30);
  const std::string report = PdfText(pdfFolder + "/Sales History.pdf");
  EXPECT_NE(report.find("Sales History"), std::string::npos) << report;
  EXPECT_NE(report.find("Total: 65"), std::string::npos) << report;  // 31 x 2 + 3 written off
  EXPECT_NE(report.find("$155.00"), std::string::npos) << report;
}

TEST_F(HistoryWindowsTest, EndBeforeStartIsRefusedAtTheEndDate) {
  std::string tip;
  i32 control = 0;
  InHistory(false, [&](H* window) {
    SetPickerDate(window, H::kStartId, "2025-05-02");
    SetPickerDate(window, H::kEndId, "2025-05-01");
    window->Rebuild();
    tip = TipText(window);
    control = TipControl(window);
    EXPECT_EQ(LWindowLists::GetListRowCount(window, H::kListId), 0);
  });
  EXPECT_EQ(tip, "End date must follow start date.");
  EXPECT_EQ(control, H::kEndId);
}

TEST_F(HistoryWindowsTest, ADeletedSaleLeavesItsDayFileAndGivesItsStockBack) {
  const std::string dayBefore = DayFile("Sellhistory", "2025-03-12");
  InHistory(false, [&](H* window) {
    Filter(window, "2025-03-12", "2025-03-12", "W1");
    ASSERT_EQ(LWindowLists::GetListRowCount(window, H::kListId), 2);  // the sale and a write-off
    const i32 sale = LWindowLists::FindListRow(window, H::kListId, 7, "Acme", 0);
    LWindowLists::SelectListRow(window, H::kListId, sale);
    QWidget* historyWindow = KDialogTest::ModalWindow();
    std::string question;
    WhenModal(
        [&] {
          question = ModalMessageText();
          SaveModal("sales-history-delete");
          ClickModal(1);
        },
        historyWindow);
    ClickTool(1006);
    EXPECT_EQ(question, "Are you sure you want to delete the selected records?");
    ASSERT_TRUE(KWindowTest::WaitFor([&] { return LWindowLists::GetListRowCount(window, H::kListId) == 1; }));
    EXPECT_EQ(CellText(window, H::kListId, 0, 7), "Damaged/lost");
  });
  const std::string saleLine = "\"2\",\"" + widget + "\",\"$2.50\",\"Main Warehouse\",\"Acme\",\"$5.00\",\"\"\r\n";
  ASSERT_EQ(dayBefore.find(saleLine), 0u);
  std::string expected = dayBefore.substr(saleLine.size());
  // The rewritten file ends each kept line with a single line feed.
  for (size_t at = expected.find("\r\n"); at != std::string::npos; at = expected.find("\r\n", at))
    expected.erase(at, 1);
  EXPECT_EQ(DayFile("Sellhistory", "2025-03-12"), expected);
  EXPECT_EQ(ItemFile(widget),
            "Name=W1&Description=Widget&Price=250&Value=100&Quantity=7.000000&LocationsAndQuantities=%221%2F7.00%2F1."
            "00%2F10.00%22%2C");
}

TEST_F(HistoryWindowsTest, ADeletedReceiptAgainstAnOrderTakesItsStockOutAndLowersTheOrder) {
  PutOneLineOrder(profile.get(), "10007", nullptr, bolt.c_str(), "124", "124", nullptr, "1");

  i32 march = -1;
  bool bOpenOrder = false;
  InHistory(true, [&](H* window) {
    Filter(window, "2025-03-01", "2025-04-30", "B2", H::kSupplierId, "Acme");
    ASSERT_EQ(LWindowLists::GetListRowCount(window, H::kListId), 61);
    march = 0;
    for (i32 row = 0; row < 61; row++) march += CellText(window, H::kListId, row, 8) == "10007" ? 1 : 0;
    const i32 row = LWindowLists::FindListRow(window, H::kListId, 5, "2025-03-20", 0);
    LWindowLists::SelectListRow(window, H::kListId, row);
    window->UpdateControls();
    bOpenOrder = window->IsCommandEnabled(window->OpenOrderCommand());
    SaveModal("receive-history");
    EXPECT_THAT(KListTest::CutListTexts(window, H::kListId), ::testing::IsEmpty());
    WhenModal([] { ClickModal(1); }, KDialogTest::ModalWindow());
    ClickTool(window->DeleteCommand());
    ASSERT_TRUE(KWindowTest::WaitFor([&] { return LWindowLists::GetListRowCount(window, H::kListId) == 60; }));
  });
  EXPECT_EQ(march, 31);
  EXPECT_TRUE(bOpenOrder);
  EXPECT_EQ(Field(bolt, "LocationsAndQuantities"), "\"1/8.00/0.00/0.00\",\"2/8.00/0.00/0.00\",");
  EXPECT_EQ(DayFile("ReceiveHistory", "2025-03-20"), "");
  LRecord after;
  ASSERT_TRUE(after.Open(profile->pOrders->Path(), "10007"));
  EXPECT_EQ(after.GetDoubleOr("Item1QtyRecd", -1), 120);
  char received[kLTextSize];
  after.GetString("StockReceived", "", received);
  EXPECT_STREQ(received, "0");
}

TEST_F(HistoryWindowsTest, OpeningAnOrderThatIsGoneSaysSo) {
  std::string text, heading;
  InHistory(true, [&](H* window) {
    Filter(window, "2025-03-05", "2025-03-05", "All");
    LWindowLists::SelectListRow(window, H::kListId, 0);
    WhenModal(
        [&] {
          text = ModalMessageText();
          heading = KDialogTest::ModalWindow()->windowTitle().toStdString();
          ClickModal(1);
        },
        KDialogTest::ModalWindow());
    ClickTool(window->OpenOrderCommand());
  });
  EXPECT_EQ(text, "Unable to find the selected order. It may have been deleted.");
  EXPECT_EQ(heading, "Unable to find the selected order.");
}

// The listed rows leave as the "Receive history report" through the user's
// SMTP server (here one on loopback), and the address is kept.
TEST_F(HistoryWindowsTest, TheListedRowsAreEmailedAsAReport) {
  MailTest::SmtpServer server;
  ASSERT_TRUE(server.Start(/*bTls=*/false));
  const LSendEmailFunction previous = SendMailThrough(server.HostText());
  (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Settings");
  InHistory(true, [&](H* window) {
    Filter(window, "2025-02-01", "2025-02-03", "B2");
    ASSERT_EQ(LWindowLists::GetListRowCount(window, H::kListId), 3);
    QWidget* historyWindow = KDialogTest::ModalWindow();
    WhenModal(
        [] {
          KDialogTest::TypeModal(LEmailAddressDialog::kAddressId, "boss@kestrel.test");
          KDialogTest::SaveModal("receive-history-email");
          ClickModal(i32(kLCmdOK));
        },
        historyWindow);
    ClickTool(1010);
  });
  const auto messages = server.WaitForMessages(1);
  (void)LSetEmailSender(previous);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(KTest::ReadFile(messages[0] + "/rcpts"), "boss@kestrel.test");
  EXPECT_NE(KTest::ReadFile(messages[0] + "/subject").find("Receive history report"), std::string::npos);
  const std::string report = PdfText(messages[0] + "/att-0");
  EXPECT_NE(report.find("Receive Report"), std::string::npos) << report;
  EXPECT_NE(report.find("2025-02-03"), std::string::npos) << report;
  EXPECT_NE(report.find("Total: 12"), std::string::npos) << report;
  char kept[kLTextSize];
  LPreferencesStore::ReadUserString("Settings", "ReportEmail", "", kept);
  EXPECT_STREQ(kept, "boss@kestrel.test");
}

// A shop's long item codes, party names and amounts in both history
// windows: codes and amounts show whole (the descriptions and names, texts of
// words, give way first), and the empty Note column gives its room up.
TEST_F(HistoryWindowsTest, CodesAndAmountsShowWholeWithTheLongTextsOfARealShop) {
  const char* bergstrom = "Bergstr\xC3\xB6m Gro\xC3\x9Fhandel GmbH & Co. KG";
  (void)AddSupplier(bergstrom);
  const std::string coffee = AddItem({{"Name", "COFFEE-BEANS-ARABICA-250G"},
                                      {"Description", "Arabica coffee beans, whole, roasted in small batches"}});
  const std::string tea = AddItem({{"Name", "GREENLEAF-TEA-ASSAM-TGFOP-500G"},
                                   {"Description", "Assam tea, tippy golden flowery orange pekoe, loose leaf"}});
  ASSERT_TRUE(
      AppendSalesHistoryLine(profile.get(), coffee.c_str(), "Default", bergstrom, "2025-06-14", "", 81250, 2, 24));
  ASSERT_TRUE(
      AppendSalesHistoryLine(profile.get(), tea.c_str(), "Default", bergstrom, "2025-06-14", "", 124900, 2, 1249));
  ASSERT_TRUE(AppendReceiveHistoryLine(profile.get(), coffee.c_str(), "Default", bergstrom, "2025-06-14", "", 81250,
                                       "10012", 2, 24));
  ASSERT_TRUE(AppendReceiveHistoryLine(profile.get(), tea.c_str(), "Default", bergstrom, "2025-06-14", "", 124900,
                                       "10012", 2, 1249));
  for (const bool bReceive : {false, true}) {
    SCOPED_TRACE(bReceive ? "receive history" : "sales history");
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> cut;
    InHistory(bReceive, [&](H* window) {
      // The day's lines: the shop's two beside the short ones of every day.
      Filter(window, "2025-06-14", "2025-06-14", "All");
      for (i32 row = 0; row < LWindowLists::GetListRowCount(window, H::kListId); row++) {
        std::vector<std::string> cells = Row(window, row, bReceive ? 10 : 9);
        if (cells[1].size() > 2) rows.push_back(std::move(cells));
      }
      cut = KListTest::CutTextsThatShouldShow(window, H::kListId);
      SaveModal(bReceive ? "receive-history-long-texts" : "sales-history-long-texts");
    });
    EXPECT_THAT(cut, ::testing::IsEmpty());
    ASSERT_EQ(rows.size(), 2u);
    // Quantity, code, price or cost and amount as the rows hold them.
    for (const auto& row : rows) {
      SCOPED_TRACE(row[1]);
      const bool bCoffee = row[1] == "COFFEE-BEANS-ARABICA-250G";
      EXPECT_EQ(row[0], bCoffee ? "24" : "1,249");
      EXPECT_EQ(row[3], bCoffee ? "$812.50" : "$1,249.00");
      EXPECT_EQ(row[bReceive ? 8 : 7], bCoffee ? "$19,500.00" : "$1,560,001.00");
    }
  }
}

// Long supplier names and item codes in the filter bar: every control lies
// inside the window, none on another (the item pull-down's arrow stays clear
// of the button beside it), in both history windows.
TEST_F(HistoryWindowsTest, TheFilterBarKeepsItsControlsInsideTheWindowWithLongNames) {
  (void)AddSupplier("Bergstr\xC3\xB6m Gro\xC3\x9Fhandel GmbH & Co. KG");
  (void)AddSupplier("Greenleaf Wholesale Ltd");
  (void)AddItem({{"Name", "COFFEE-BEANS-ARABICA-250G-WHOLE"}, {"Description", "Arabica coffee beans"}});
  for (const bool bReceive : {false, true}) {
    SCOPED_TRACE(bReceive ? "receive history" : "sales history");
    std::vector<std::string> overlaps, outside;
    int pullDownRight = 0, buttonLeft = 0;
    InHistory(bReceive, [&](H* window) {
      QWidget* content = window->View();
      overlaps = KWindowTest::OverlappingControls(content);
      for (QWidget* control : KWindowTest::ShownControls(content)) {
        if (!content->rect().contains(control->geometry())) outside.push_back(KWindowTest::ControlName(control));
      }
      const QWidget* items = LWindow::FindControlById(content, H::kItemId);
      const QWidget* choose = LWindow::FindControlById(content, H::kChooseItemId);
      ASSERT_NE(items, nullptr);
      ASSERT_NE(choose, nullptr);
      pullDownRight = items->geometry().right();
      buttonLeft = choose->geometry().left();
      SaveModal(bReceive ? "receive-history-long-names" : "sales-history-long-names");
    });
    EXPECT_THAT(overlaps, ::testing::IsEmpty());
    EXPECT_THAT(outside, ::testing::IsEmpty());
    EXPECT_LT(pullDownRight, buttonLeft) << "the button lies on the pull-down's arrow";
  }
}

}  // namespace
