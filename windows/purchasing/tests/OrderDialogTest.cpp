// The purchase order dialog driven by control id: writing an order line by
// line, the totals as the business formats them, recording, saving as draft
// and as a recurring template, cancelling, and the refusals, each checked
// against the business's files.
#include "windows/purchasing/OrderDialog.h"

#include "foundation/LRecordTable.h"
#include "purchasing/LOrderReceipts.h"

#include <gmock/gmock.h>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QTest>

#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/frame/LPrintPreviewWindow.h"
#include "gui/tests/ControlLayoutChecks.h"
#include "inventory/LSimpleLists.h"
#include "views/dialogs/LPromptDialogs.h"
#include "views/lists/LWindowLists.h"
#include "windows/inventory/SimpleListWindow.h"
#include "windows/purchasing/OrderItemDialog.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/purchasing/RecurringScheduleDialog.h"
#include "windows/purchasing/tests/PurchasingWindowTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::TypeModal;
using KDialogTest::WhenModal;
using KPurchasingWindowTest::ChangedRecords;

namespace {

class OrderDialogTest : public KPurchasingWindowTest::PurchasingWindowTest {
 protected:
  static OrderDialog* Dialog() { return Modal<OrderDialog>(); }
  // The dialog has filled its supplier box (its first turn of the loop is over).
  static bool Settled() {
    return KWindowTest::WaitFor([] {
      return Dialog() && Dialog()->GetComboBoxItemCount(OrderDialog::kSupplierId) > 0 &&
             QApplication::activeWindow() == KDialogTest::ModalWindow();
    });
  }

  // Adds a line through the line editor: Add, then quantity and code typed.
  static void AddLine(const char* quantity, const char* code) {
    QWidget* dialog = KDialogTest::ModalWindow();
    WhenModal(
        [quantity, code] {
          auto* editor = Modal<OrderItemDialog>();
          ASSERT_NE(editor, nullptr);
          TypeModal(OrderItemDialog::kQuantityId, quantity);
          editor->SetComboBoxText(OrderItemDialog::kItemId, code);
          editor->SendCommand(OrderItemDialog::kCmdItemChanged);
          ClickModal(i32(kLCmdOK));
        },
        dialog);
    ClickModal(OrderDialog::kAddId);
  }
  static std::vector<std::vector<std::string>> Lines() { return Rows(Dialog(), OrderDialog::kLinesId, 7); }
  static void SetDate(i32 id, int year, int month, int day) {
    struct tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    const time_t value = mktime(&local);
    Dialog()->SetDateTimeValue(id, &value);
  }
  // The bubble now shown: its text and the id of the control it points at.
  static std::pair<std::string, i64> Bubble() {
    BubbleTip* tip = Dialog()->WindowBubbleTip();
    if (!tip->tip || !tip->tip->isShown()) return {"", -1};
    return {tip->tip->text().toStdString(), tip->anchor ? LGetViewTag(tip->anchor) : -1};
  }
  // Closes the preview that recording and previewing shows.
  static void ClosePreviewOver(QWidget* dialog, bool* pbShown) {
    WhenModal(
        [pbShown] {
          auto* preview = Modal<LPrintPreviewWindow>();
          *pbShown = preview != nullptr;
          if (preview) preview->SendCommand(LPrintPreviewWindow::kCmdClose);
        },
        dialog);
  }
  std::vector<std::string> Files(const char* table) {
    std::vector<std::string> keys;
    for (const auto& [path, text] : Snapshot()) {
      if (path.rfind(std::string(table) + "/", 0) == 0) keys.push_back(path.substr(std::strlen(table) + 1));
    }
    return keys;
  }
};

TEST_F(OrderDialogTest, OrderWrittenLineByLineIsRecordedWithItsTotals) {
  std::vector<std::vector<std::string>> lines;
  std::string subtotal, tax, total;
  bool bPreviewShown = false;
  std::string draftKey;
  WhenModal([&] {
    ASSERT_TRUE(Settled());
    draftKey = Dialog()->Key();
    Dialog()->SetComboBoxText(OrderDialog::kSupplierId, "Acme Tools");
    SetDate(OrderDialog::kIssueDateId, 2026, 12, 1);
    SetDate(OrderDialog::kReceiptDateId, 2026, 12, 8);
    Dialog()->SelectPullDownListItemByText(OrderDialog::kLocationId, "Main Warehouse");
    Dialog()->SendCommand(OrderDialog::kCmdLocation);
    AddLine("4", "HAM-1");
    AddLine("10", "NAIL-50");
    lines = Lines();
    const OrderTotalsPanel& panel = Dialog()->Totals();
    subtotal = panel.subtotalLabel + panel.subtotalValue;
    tax = panel.taxLabels[0] + panel.taxValues[0];
    total = panel.totalLabel + panel.totalValue;
    KDialogTest::SaveModal("order-dialog");
    ClosePreviewOver(KDialogTest::ModalWindow(), &bPreviewShown);
    Dialog()->SendCommand(OrderDialog::kCmdFirstAction + 5);  // "Record and Preview"
  });
  EXPECT_TRUE(OpenOrderDialog(nullptr, profile.get(), "", "", /*purchase=*/true, nullptr));

  const std::vector<std::vector<std::string>> expectedLines = {
      {"4", "HAM-1", "Claw hammer", "Sales Tax", "$12.50", "$50.00 ", ""},
      {"10", "NAIL-50", "Nails, box of 50", "None", "$3.00", "$30.00 ", ""},
  };
  EXPECT_EQ(lines, expectedLines);
  EXPECT_EQ(subtotal, "Subtotal:$80.00 ");
  EXPECT_EQ(tax, "Sales Tax:$5.00 ");
  EXPECT_EQ(total, "Total: $85.00 ");
  EXPECT_TRUE(bPreviewShown);
  EXPECT_EQ(draftKey, "DFT1");
  EXPECT_TRUE(Files("OrdersDrafts").empty()) << "the reserved draft is gone";
  ASSERT_EQ(Files("Orders"), std::vector<std::string>{"10000.dat"});
  EXPECT_EQ(OrderFile("Orders", "10000"),
            "Location=" + mainKey + "&Supplier=" + acmeKey +
                "&Date=2026-12-01&Receipt%20Date=2026-12-08&TaxRate=0&Address=1%20Quay%20Street"
                "&ShippingAddress=Dock%204%0AHarbour%20Town"
                "&Item1Qty=4.000000&Item1Description=Claw%20hammer&Item1TaxRate=10.000000%2F"
                "&Item1TaxName=Sales%20Tax&Item1UnitValue=1250&Item1UnitValueDigits=2&Item1ID=" +
                hammerKey +
                "&Item2Qty=10.000000&Item2Description=Nails%2C%20box%20of%2050&Item2TaxRate=0.000000%2F"
                "&Item2TaxName=None&Item2UnitValue=300&Item2UnitValueDigits=2&Item2ID=" +
                nailsKey +
                "&ItemCount=2&OrderType=1&TaxAmountCount=1&TaxAmount1=500&TaxAmountName1=Sales%20Tax&Total=8500");
  EXPECT_EQ(OrderField(profile->TablePath("Suppliers"), acmeKey, "LastMethod"), "3");
  EXPECT_EQ(OrderField(profile->TablePath("Misc"), "Order", "PreferredMethod"), "3");
}

// Every check before recording shows its message at its control, keeps the
// dialog open and writes nothing.
TEST_F(OrderDialogTest, RefusalsShowTheirMessageAtTheControlAndChangeNoFile) {
  struct Case {
    const char* label;
    const char* supplier;
    std::vector<std::pair<const char*, const char*>> lines;  // quantity, code
    int receiptDay;
    const char* message;
    i32 control;
  };
  const Case cases[] = {
      {"no supplier", "  ", {{"1", "HAM-1"}}, 8, "Please enter the supplier name.", OrderDialog::kSupplierId},
      {"no lines", "Acme Tools", {}, 8, "Please add items to the order.", OrderDialog::kLinesId},
      {"receipt before issue",
       "Acme Tools",
       {{"1", "HAM-1"}},
       0,
       "The receipt date must be after the issue date.",
       OrderDialog::kReceiptDateId},
      {"line without code",
       "Acme Tools",
       {{"1", ""}, {"2", "HAM-1"}},
       8,
       "Item code cannot be blank.",
       OrderDialog::kLinesId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::map<std::string, std::string> before, after;
    std::pair<std::string, i64> bubble;
    bool bStillOpen = false;
    WhenModal([&] {
      ASSERT_TRUE(Settled());
      Dialog()->SetComboBoxText(OrderDialog::kSupplierId, c.supplier);
      SetDate(OrderDialog::kIssueDateId, 2026, 12, 1);
      if (c.receiptDay > 0) {
        SetDate(OrderDialog::kReceiptDateId, 2026, 12, c.receiptDay);
      } else {
        SetDate(OrderDialog::kReceiptDateId, 2026, 11, 30);
      }
      for (const auto& [quantity, code] : c.lines) AddLine(quantity, code);
      before = Snapshot();
      Dialog()->SendCommand(OrderDialog::kCmdFirstAction + 5);
      KWindowTest::WaitFor([] { return !Bubble().first.empty(); });
      bubble = Bubble();
      after = Snapshot();
      bStillOpen = Dialog() != nullptr;
      KDialogTest::SaveModal((std::string("order-refused-") + c.label).c_str());
      // Closing asks about the reserved draft when lines were added: discard it.
      if (!c.lines.empty()) AnswerBox(KDialogTest::ModalWindow(), 3);
      ClickModal(i32(kLCmdCancel));
    });
    EXPECT_TRUE(OpenOrderDialog(nullptr, profile.get(), "", "", true, nullptr));
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(bubble.first, c.message);
    EXPECT_EQ(bubble.second, c.control);
    EXPECT_TRUE(ChangedRecords(before, after).empty());
    EXPECT_TRUE(Files("OrdersDrafts").empty()) << "the reserved draft was given up";
    EXPECT_TRUE(Files("Orders").empty());
  }
}

// An order of 10,000,000 x $9,999,999.99, a line no amount can total:
// recording, saving as a draft and saving as recurring each refuse it with
// the message at the lines, and nothing is written.
TEST_F(OrderDialogTest, AnOrderNoAmountCanTotalIsRefusedAtItsLinesAndWritesNothing) {
  const struct {
    const char* label;
    i32 action;
  } actions[] = {{"record and preview", 5}, {"save as draft", 3}, {"save as recurring", 4}};
  for (const auto& action : actions) {
    SCOPED_TRACE(action.label);
    std::map<std::string, std::string> before, after;
    std::pair<std::string, i64> bubble;
    std::string total;
    WhenModal([&] {
      ASSERT_TRUE(Settled());
      Dialog()->SetComboBoxText(OrderDialog::kSupplierId, "Big Supplier");
      SetDate(OrderDialog::kIssueDateId, 2026, 12, 1);
      SetDate(OrderDialog::kReceiptDateId, 2026, 12, 8);
      QWidget* dialog = KDialogTest::ModalWindow();
      WhenModal(
          [] {
            auto* editor = Modal<OrderItemDialog>();
            ASSERT_NE(editor, nullptr);
            TypeModal(OrderItemDialog::kQuantityId, "10000000");
            editor->SetComboBoxText(OrderItemDialog::kItemId, "HAM-1");
            editor->SendCommand(OrderItemDialog::kCmdItemChanged);
            TypeModal(OrderItemDialog::kUnitValueId, "$9,999,999.99");
            ClickModal(i32(kLCmdOK));
          },
          dialog);
      ClickModal(OrderDialog::kAddId);
      total = Dialog()->Totals().totalLabel + Dialog()->Totals().totalValue;
      before = Snapshot();
      Dialog()->SendCommand(OrderDialog::kCmdFirstAction + action.action);
      KWindowTest::WaitFor([] { return !Bubble().first.empty(); });
      bubble = Bubble();
      after = Snapshot();
      KDialogTest::SaveModal((std::string("order-too-large-") + action.label).c_str());
      AnswerBox(KDialogTest::ModalWindow(), 3);
      ClickModal(i32(kLCmdCancel));
    });
    EXPECT_TRUE(OpenOrderDialog(nullptr, profile.get(), "", "", true, nullptr));
    EXPECT_EQ(bubble.first, "The line total is too large to be stored.");
    EXPECT_EQ(bubble.second, OrderDialog::kLinesId);
    EXPECT_EQ(total, "Total: Too large") << "the totals panel says so rather than show a cut total";
    EXPECT_TRUE(ChangedRecords(before, after).empty());
    EXPECT_TRUE(Files("Orders").empty());
    EXPECT_TRUE(Files("OrdersRecurring").empty());
    EXPECT_TRUE(Files("OrdersDrafts").empty()) << "the reserved draft was given up";
  }
}

}  // namespace

namespace {

// The line editor refuses a unit value or quantity that is no number of the
// business, or too large for the order, at its box: the line is not added.
TEST_F(OrderDialogTest, LineEditorRefusesTextsThatAreNoAmounts) {
  const struct {
    const char* quantity;
    const char* value;
    const char* message;
    i32 control;
  } cases[] = {
      {"2", "abc", "The entered value \"abc\" is not valid.", OrderItemDialog::kUnitValueId},
      {"2", "1O.00", "The entered value \"1O.00\" is not valid.", OrderItemDialog::kUnitValueId},
      {"2", "12.5.3", "The entered value \"12.5.3\" is not valid.", OrderItemDialog::kUnitValueId},
      {"2", "12,50", "The entered value \"12,50\" is not valid.", OrderItemDialog::kUnitValueId},
      {"2", "$1,000,000,000,000,000", "The entered value \"$1,000,000,000,000,000\" is too large.",
       OrderItemDialog::kUnitValueId},
      {"100000000000000000000", "1.00", "The entered value \"100000000000000000000\" is too large.",
       OrderItemDialog::kQuantityId},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::pair<std::string, i64> bubble;
    size_t lines = 99;
    std::map<std::string, std::string> before, after;
    WhenModal([&] {
      ASSERT_TRUE(Settled());
      before = Snapshot();
      QWidget* dialog = KDialogTest::ModalWindow();
      WhenModal(
          [&] {
            auto* editor = Modal<OrderItemDialog>();
            ASSERT_NE(editor, nullptr);
            TypeModal(OrderItemDialog::kQuantityId, c.quantity);
            editor->SetComboBoxText(OrderItemDialog::kItemId, "HAM-1");
            editor->SendCommand(OrderItemDialog::kCmdItemChanged);
            TypeModal(OrderItemDialog::kUnitValueId, c.value);
            ClickModal(i32(kLCmdOK));
            BubbleTip* tip = editor->WindowBubbleTip();
            KWindowTest::WaitFor([tip] { return tip->tip && tip->tip->isShown(); });
            if (tip->tip && tip->tip->isShown()) {
              bubble = {tip->tip->text().toStdString(), tip->anchor ? LGetViewTag(tip->anchor) : -1};
            }
            KDialogTest::SaveModal("order-line-refused");
            ClickModal(i32(kLCmdCancel));
          },
          dialog);
      ClickModal(OrderDialog::kAddId);
      lines = Lines().size();
      after = Snapshot();
      ClickModal(i32(kLCmdCancel));
    });
    EXPECT_TRUE(OpenOrderDialog(nullptr, profile.get(), "", "", true, nullptr));
    EXPECT_EQ(bubble.first, c.message);
    EXPECT_EQ(bubble.second, c.control);
    EXPECT_EQ(lines, 0u);
    EXPECT_TRUE(ChangedRecords(before, after).empty());
  }
}

TEST_F(OrderDialogTest, DraftsStayOrGoAsTheUserChooses) {
  struct Case {
    const char* label;
    bool bLine;
    i32 command;      // the action chosen, or Cancel
    i32 answer;       // to "Do you want to save this order as a draft?", 0 when not asked
    bool bDraftKept;  // the reserved draft stays
    const char* isDraft;
  };
  const Case cases[] = {
      {"save as draft", true, OrderDialog::kCmdFirstAction + 3, 0, true, "1"},
      {"cancel, save", true, i32(kLCmdCancel), 1, true, "<absent>"},
      {"cancel, discard", true, i32(kLCmdCancel), 3, false, ""},
      {"cancel without lines", false, i32(kLCmdCancel), 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string key;
    std::vector<std::string> asked;
    WhenModal([&] {
      ASSERT_TRUE(Settled());
      key = Dialog()->Key();
      Dialog()->SetComboBoxText(OrderDialog::kSupplierId, "Acme Tools");
      if (c.bLine) AddLine("2", "NAIL-50");
      if (c.answer) AnswerBoxes(KDialogTest::ModalWindow(), {c.answer}, &asked);
      if (c.command == i32(kLCmdCancel)) {
        ClickModal(i32(kLCmdCancel));
      } else {
        Dialog()->SendCommand(c.command);
      }
    });
    EXPECT_TRUE(OpenOrderDialog(nullptr, profile.get(), "", "", true, nullptr));
    EXPECT_EQ(asked.size(), c.answer ? 1u : 0u);
    const bool bKept = LRecordTable::Exists(profile->pDraftOrders->Path(), key.c_str());
    EXPECT_EQ(bKept, c.bDraftKept) << key;
    if (bKept) {
      EXPECT_EQ(OrderField(profile->pDraftOrders->Path(), key, "IsDraft"), c.isDraft);
      EXPECT_EQ(OrderField(profile->pDraftOrders->Path(), key, "Item1Qty"), "2.000000");
      EXPECT_EQ(OrderField(profile->pDraftOrders->Path(), key, "Supplier"), acmeKey);
    }
    EXPECT_TRUE(Files("Orders").empty());
  }
}

// A line of an item taxed by the default tax shows "Default"; a draft keeps
// that text, whether saved by its action or by Cancel's "Save", so it follows
// a later change of the default tax.
TEST_F(OrderDialogTest, DraftsKeepTheDefaultTaxAsDefault) {
  (void)AddItem({{"Name", "GLUE"}, {"Description", "Wood glue"}, {"Value", "450"}, {"TaxRate", "0"}});
  struct Case {
    const char* label;
    i32 command;  // the action chosen, or Cancel
    i32 answer;   // to "Do you want to save this order as a draft?", 0 when not asked
  };
  const Case cases[] = {
      {"save as draft", OrderDialog::kCmdFirstAction + 3, 0},
      {"cancel, save", i32(kLCmdCancel), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string key;
    std::string shownTax;
    std::vector<std::string> asked;
    WhenModal([&] {
      ASSERT_TRUE(Settled());
      key = Dialog()->Key();
      Dialog()->SetComboBoxText(OrderDialog::kSupplierId, "Acme Tools");
      AddLine("3", "GLUE");
      char text[kLTextSize];
      LWindowLists::GetListItemText(Dialog(), OrderDialog::kLinesId, 0, 3, text);
      shownTax = text;
      KDialogTest::SaveModal("order-dialog-default-tax");
      if (c.answer) AnswerBoxes(KDialogTest::ModalWindow(), {c.answer}, &asked);
      if (c.command == i32(kLCmdCancel)) {
        ClickModal(i32(kLCmdCancel));
      } else {
        Dialog()->SendCommand(c.command);
      }
    });
    EXPECT_TRUE(OpenOrderDialog(nullptr, profile.get(), "", "", true, nullptr));
    EXPECT_EQ(shownTax, "Default");
    EXPECT_EQ(OrderField(profile->pDraftOrders->Path(), key, "Item1TaxName"), "Default");
    EXPECT_EQ(OrderField(profile->pDraftOrders->Path(), key, "Item1TaxRate"), "10.000000/");
    EXPECT_EQ(OrderField(profile->pDraftOrders->Path(), key, "Item1Qty"), "3.000000");
  }
}

TEST_F(OrderDialogTest, RecurringTemplateDueTodayRecordsItsFirstOrderAtOnce) {
  std::string title;
  WhenModal([&] {
    ASSERT_TRUE(Settled());
    Dialog()->SetComboBoxText(OrderDialog::kSupplierId, "Acme Tools");
    AddLine("5", "HAM-1");
    char text[kLTextSize];
    Dialog()->GetButtonText(i32(kLCmdOK), text);
    title = text;
    WhenModal(
        [] {
          ASSERT_NE(Modal<RecurringScheduleDialog>(), nullptr);
          Modal<LDialog>()->SetPullDownListSelection(RecurringScheduleDialog::kIntervalId, 0);
          KDialogTest::SaveModal("recurring-schedule");
          ClickModal(i32(kLCmdOK));
        },
        KDialogTest::ModalWindow());
    ClickModal(i32(kLCmdOK));
  });
  EXPECT_TRUE(OpenNewRecurringOrderDialog(nullptr, profile.get(), true));
  EXPECT_EQ(title, "Save as Recurring");
  char today[kLTextSize];
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  strftime(today, sizeof today, "%Y-%m-%d", &local);
  EXPECT_TRUE(Files("OrdersDrafts").empty()) << "the draft it came from is gone";
  ASSERT_EQ(Files("OrdersRecurring"), std::vector<std::string>{"RCR1.dat"});
  EXPECT_EQ(OrderField(profile->pRecurringOrders->Path(), "RCR1", "RecurStart"), today);
  EXPECT_EQ(OrderField(profile->pRecurringOrders->Path(), "RCR1", "RecurInterval"), "0");
  EXPECT_EQ(OrderField(profile->pRecurringOrders->Path(), "RCR1", "RecurLast"), today);
  ASSERT_EQ(Files("Orders"), std::vector<std::string>{"10000.dat"});
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "Date"), today);
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "Item1Qty"), "5.000000");
}

TEST_F(OrderDialogTest, PartlyReceivedOrderOpensReadOnly) {
  const std::string key = RecordOrder("Acme Tools", "Main Warehouse", {{"HAM-1", "10", "12.50"}});
  LRefusal refusal;
  ASSERT_TRUE(ApplyOrderReceiptByKey(profile.get(), key.c_str(), "HAM-1", 4, &refusal));
  const auto before = Snapshot();
  std::string title;
  std::vector<i32> enabled;
  WhenModal([&] {
    ASSERT_TRUE(Settled());
    title = KDialogTest::ModalWindow()->windowTitle().toStdString();
    for (i32 id : {i32(OrderDialog::kSupplierId), i32(OrderDialog::kAddId), i32(OrderDialog::kLinesId), i32(kLCmdOK)}) {
      if (KDialogTest::ModalControl(id)->isEnabled()) enabled.push_back(id);
    }
    KDialogTest::SaveModal("order-dialog-read-only");
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_TRUE(OpenOrderDialog(nullptr, profile.get(), key.c_str(), "", true, nullptr));
  EXPECT_EQ(title, "Edit Purchase Order [" + key + "]");
  EXPECT_TRUE(enabled.empty());
  EXPECT_TRUE(ChangedRecords(before, Snapshot()).empty());
}

}  // namespace

namespace {

TEST_F(OrderDialogTest, TaxCellAndOrderTaxChangeTheTotals) {
  std::vector<std::string> totals;
  std::vector<std::string> taxes;
  auto keep = [&] {
    const OrderTotalsPanel& panel = Dialog()->Totals();
    totals.push_back(panel.taxLabels[0] + panel.taxValues[0] + "|" + panel.totalValue);
  };
  WhenModal([&] {
    ASSERT_TRUE(Settled());
    AddLine("2", "NAIL-50");  // $6.00, its own tax None
    keep();
    Dialog()->Chosen(OrderDialog::kLinesId, 0, 3, 0, "Sales Tax");  // the in-place Tax cell
    keep();
    Dialog()->SetPullDownListSelection(OrderDialog::kOrderTaxId, 1);  // Exempt
    Dialog()->SendCommand(OrderDialog::kCmdOrderTax);
    keep();
    taxes.push_back(Lines()[0][3]);
    Dialog()->SetPullDownListSelection(OrderDialog::kOrderTaxId, 0);  // Default: the item's own tax again
    Dialog()->SendCommand(OrderDialog::kCmdOrderTax);
    keep();
    taxes.push_back(Lines()[0][3]);
    AnswerBoxes(KDialogTest::ModalWindow(), {3}, &taxes);
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_TRUE(OpenOrderDialog(nullptr, profile.get(), "", "", true, nullptr));
  const std::vector<std::string> expected = {"|$6.00 ", "Sales Tax:$0.60 |$6.60 ", "|$6.00 ", "|$6.00 "};
  EXPECT_EQ(totals, expected);
  EXPECT_EQ(taxes, (std::vector<std::string>{"None", "None", kOrderCancelQuestion}));
}

TEST_F(OrderDialogTest, LineEditorRefusesBadQuantitiesAndCancelLeavesTheList) {
  struct Case {
    const char* quantity;
    const char* message;
  };
  const Case cases[] = {{"abc", "Wrong number format!"}, {"-1", "Quantity must be positive."}};
  std::vector<std::string> bubbles;
  size_t linesAfter = 99;
  WhenModal([&] {
    ASSERT_TRUE(Settled());
    QWidget* dialog = KDialogTest::ModalWindow();
    WhenModal(
        [&] {
          auto* editor = Modal<OrderItemDialog>();
          ASSERT_NE(editor, nullptr);
          KDialogTest::SaveModal("order-item-dialog");
          for (const Case& c : cases) {
            TypeModal(OrderItemDialog::kQuantityId, c.quantity);
            ClickModal(i32(kLCmdOK));
            BubbleTip* tip = editor->WindowBubbleTip();
            const bool bShown =
                tip->tip && tip->tip->isShown() && LGetViewTag(tip->anchor) == OrderItemDialog::kQuantityId;
            bubbles.push_back(bShown ? tip->tip->text().toStdString() : "");
          }
          ClickModal(i32(kLCmdCancel));
        },
        dialog);
    ClickModal(OrderDialog::kAddId);
    linesAfter = Lines().size();
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_TRUE(OpenOrderDialog(nullptr, profile.get(), "", "", true, nullptr));
  EXPECT_EQ(bubbles, (std::vector<std::string>{cases[0].message, cases[1].message}));
  EXPECT_EQ(linesAfter, 0u);
  EXPECT_TRUE(Files("OrdersDrafts").empty());
}

TEST_F(OrderDialogTest, OrderWrittenUnderOtherRatesAsksOnceAndOldRatesAreReadOnly) {
  const std::string key = RecordOrder("Acme Tools", "Main Warehouse", {{"HAM-1", "4", "12.50"}});
  SetMisc("Tax", {{"TaxRate1", "20"}});
  struct Case {
    i32 answer;
    const char* total;
    bool bEditable;
  };
  const Case cases[] = {{1, "$55.00 ", false}, {2, "$60.00 ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    std::vector<std::string> asked;
    std::string total;
    bool bEditable = !c.bEditable;
    // The question comes as soon as the dialog is up.
    AnswerBoxes(nullptr, {c.answer}, &asked);
    // The answer is taken once the question's loop has ended: one more
    // turn of the dialog's own loop after the click.
    bool bAnswered = false;
    std::function<void()> look = [&] {
      if (asked.empty() || !Dialog() || !bAnswered) {
        bAnswered = !asked.empty() && Dialog();
        WhenModal(look);
        return;
      }
      total = Dialog()->Totals().totalValue;
      bEditable = KDialogTest::ModalControl(i32(kLCmdOK))->isEnabled();
      KDialogTest::SaveModal(c.bEditable ? "order-dialog-new-rates" : "order-dialog-old-rates");
      ClickModal(i32(kLCmdCancel));
    };
    WhenModal(look);
    EXPECT_TRUE(OpenOrderDialog(nullptr, profile.get(), key.c_str(), "", true, nullptr));
    EXPECT_EQ(asked, std::vector<std::string>{
                         "Tax rates or tax inclusivity has been changed. Do you want to use old tax rates?"});
    EXPECT_EQ(total, c.total);
    EXPECT_EQ(bEditable, c.bEditable);
  }
}

}  // namespace

// The button beside Ship By opens the ship-by list: an entry added there and
// chosen fills the box, which then offers it; leaving the list without a
// choice keeps what was typed.
TEST_F(OrderDialogTest, ShipByListAddsAndChoosesAMethod) {
  std::string chosen, kept;
  i32 offered = -1;
  WhenModal([&] {
    ASSERT_TRUE(Settled());
    QWidget* order = KDialogTest::ModalWindow();
    WhenModal([] { KPurchasingWindowTest::AddAndChooseSimpleListEntry("Courier", "order-ship-by-list"); }, order);
    ClickModal(OrderDialog::kShipByListId);
    char text[kLTextSize];
    Dialog()->GetComboBoxText(OrderDialog::kShipById, text);
    chosen = text;
    offered = Dialog()->FindComboBoxItem(OrderDialog::kShipById, "Courier");
    KDialogTest::SaveModal("order-dialog-ship-by");

    Dialog()->SetComboBoxText(OrderDialog::kShipById, "By hand");
    WhenModal([] { QTest::keyClick(KDialogTest::ModalWindow(), Qt::Key_Escape); }, order);
    ClickModal(OrderDialog::kShipByListId);
    Dialog()->GetComboBoxText(OrderDialog::kShipById, text);
    kept = text;
    ClickModal(i32(kLCmdCancel));
  });
  (void)OpenOrderDialog(nullptr, profile.get(), "", "", /*purchase=*/true, nullptr);
  EXPECT_EQ(chosen, "Courier");
  EXPECT_GE(offered, 0);
  EXPECT_EQ(kept, "By hand");
  EXPECT_EQ(KPurchasingWindowTest::SimpleListTexts(profile.get(), kShipByList), std::vector<std::string>{"Courier"});
}

namespace {

// The width a pull-down needs to show an entry whole, in the font that draws
// it: the text plus the style's frame and arrow button.
int PullDownNeed(QComboBox* box, const char* entry) {
  QStyleOptionComboBox option;
  option.initFrom(box);
  const QFontMetrics metrics = box->fontMetrics();
  const QSize text(metrics.horizontalAdvance(QString::fromUtf8(entry)), metrics.height());
  return box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, box).width();
}

TEST_F(OrderDialogTest, ShipToLocationPullDownShowsItsLongestEntryWhole) {
  std::vector<std::string> entries;
  int width = 0, need = 0;
  std::vector<std::string> overlaps;
  WhenModal([&] {
    ASSERT_TRUE(Settled());
    auto* box = qobject_cast<QComboBox*>(Dialog()->GetCommandTarget(OrderDialog::kLocationId));
    ASSERT_NE(box, nullptr);
    for (int row = 0; row < box->count(); row++) entries.push_back(box->itemText(row).toStdString());
    width = box->width();
    need = PullDownNeed(box, "Main Warehouse");
    overlaps = KWindowTest::OverlappingControls(KDialogTest::ModalContent());
    KDialogTest::SaveModal("order-dialog-ship-to-location");
    ClickModal(i32(kLCmdCancel));
  });
  (void)OpenOrderDialog(nullptr, profile.get(), "", "", /*purchase=*/true, nullptr);
  EXPECT_EQ(entries, (std::vector<std::string>{"Shop Floor", "Main Warehouse"}));
  EXPECT_GE(width, need);
  EXPECT_THAT(overlaps, ::testing::IsEmpty());
}

// Every label and button of the order shows its text whole, also where the
// screen draws text larger (the test program runs again with a backing
// scale of 1.5, as a screen of 144 dots per inch has), and no control lies
// on another or past the window's edge.
TEST_F(OrderDialogTest, LabelsAndButtonsShowWholeAtAnyScale) {
  std::vector<std::string> cut, overlaps, outside;
  WhenModal([&] {
    ASSERT_TRUE(Settled());
    QWidget* content = KDialogTest::ModalContent();
    cut = KWindowTest::CutControlTexts(content);
    overlaps = KWindowTest::OverlappingControls(content);
    for (QWidget* control : KWindowTest::ShownControls(content)) {
      if (!content->rect().contains(control->geometry())) outside.push_back(KWindowTest::ControlName(control));
    }
    KDialogTest::SaveModal(KWindowTest::ExpectedScale() > 1 ? "order-dialog-scaled" : "order-dialog-labels");
    ClickModal(i32(kLCmdCancel));
  });
  (void)OpenOrderDialog(nullptr, profile.get(), "", "", /*purchase=*/true, nullptr);
  EXPECT_THAT(cut, ::testing::IsEmpty());
  EXPECT_THAT(overlaps, ::testing::IsEmpty());
  EXPECT_THAT(outside, ::testing::IsEmpty());
}

}  // namespace

namespace {

// A shop's long names and amounts: the supplier's name shows whole in its
// box wherever the dialog has room beside it, and the totals are drawn in
// the font of the dialog's labels, at the screen's scale too (the test
// program runs again on a 1366 x 768 screen and with a backing scale of 1.5).
TEST_F(OrderDialogTest, LongSupplierAndTotalsShowWholeInTheBodyFont) {
  const char kSupplier[] = "Bramble & Sons Wholesale Provisions";
  (void)AddSupplier(kSupplier);
  (void)AddItem({{"Name", "COFFEE-BEANS-ARABICA-250G"},
                 {"Description", "Arabica coffee beans, 250 g"},
                 {"Value", "124900000"},
                 {"CostDigits", "2"},
                 {"TaxRate", "2"},
                 {"Supplier", kSupplier}});
  int boxWidth = 0, boxNeed = 0, bodyPixels = 0, totalsPixels = 0;
  std::string bodyFamily, totalsFamily, total;
  std::vector<std::string> cut;
  WhenModal([&] {
    ASSERT_TRUE(Settled());
    Dialog()->SetComboBoxText(OrderDialog::kSupplierId, kSupplier);
    AddLine("8", "COFFEE-BEANS-ARABICA-250G");
    auto* box = qobject_cast<QComboBox*>(Dialog()->GetCommandTarget(OrderDialog::kSupplierId));
    ASSERT_NE(box, nullptr);
    boxWidth = box->width();
    boxNeed = PullDownNeed(box, kSupplier);
    QWidget* label = Dialog()->GetCommandTarget(100);  // "Order Supplier:"
    ASSERT_NE(label, nullptr);
    bodyPixels = QFontInfo(label->font()).pixelSize();
    bodyFamily = QFontInfo(label->font()).family().toStdString();
    // The panel paints in device pixels: its font's size over the scale is
    // the size a person sees.
    const QFont totals = Dialog()->Totals().TextFont();
    totalsPixels = int(std::lround(totals.pixelSize() / KWindowTest::ExpectedScale()));
    totalsFamily = QFontInfo(totals).family().toStdString();
    total = Dialog()->Totals().totalValue;
    cut = KWindowTest::CutControlTexts(KDialogTest::ModalContent());
    KDialogTest::SaveModal(KWindowTest::ExpectedScale() > 1 ? "order-dialog-long-supplier-scaled"
                                                            : "order-dialog-long-supplier");
    std::vector<std::string> asked;
    AnswerBoxes(KDialogTest::ModalWindow(), {3}, &asked);  // not saved as a draft
    ClickModal(i32(kLCmdCancel));
  });
  (void)OpenOrderDialog(nullptr, profile.get(), "", "", /*purchase=*/true, nullptr);
  EXPECT_GE(boxWidth, boxNeed) << "\"" << kSupplier << "\" needs " << boxNeed << " px";
  // The labels' font is the application's: 9 points, 12 pixels at 96 dpi.
  // The totals stand out at 16 pixels at every scale, never below the labels.
  EXPECT_EQ(bodyPixels, 12);
  EXPECT_EQ(totalsPixels, 16);
  EXPECT_EQ(totalsFamily, bodyFamily);
  EXPECT_EQ(total, "$10,991,200.00 ");
  EXPECT_THAT(cut, ::testing::IsEmpty());
}

}  // namespace

namespace {

// Places of 30 to 40 characters and a long supplier's name (the test
// program runs so on the offscreen platform, on a laptop's screen and on an
// X display framed by openbox): where the order has room (the dialog as
// wide as a 1366-pixel screen allows) the location pull-down shows its
// longest place whole beside "Ship By:"; in the dialog at its least width it
// narrows and shows the place shortened, and no label is covered and none
// cut at either width.
TEST_F(OrderDialogTest, ALongPlaceNeverCoversShipByAndShowsWholeWhereTheOrderHasRoom) {
  const char kLongPlace[] = "Main Warehouse Hamburg-Altona North Dock";  // 40 characters
  (void)AddLocation(kLongPlace);
  (void)AddLocation("Riverside Garden Centre Loading Bay");     // 35 characters
  const char kSupplier[] = "Bramble & Sons Garden Supply Ltd";  // 32 characters
  (void)AddSupplier(kSupplier);
  struct Width {
    const char* name;
    bool bWide;  // as wide as the screen allows, else at the dialog's least width
  };
  const Width widths[] = {{"wide", true}, {"least", false}};
  for (const Width& width : widths) {
    SCOPED_TRACE(width.name);
    std::vector<std::string> cut, overlaps;
    int boxWidth = 0, boxNeed = 0, labelLeft = 0, boxRight = 0;
    WhenModal([&] {
      ASSERT_TRUE(Settled());
      Dialog()->SetComboBoxText(OrderDialog::kSupplierId, kSupplier);
      Dialog()->SelectPullDownListItemByText(OrderDialog::kLocationId, kLongPlace);
      LCocoaWindowImpl* window = KDialogTest::ModalWindow();
      const int wanted = width.bWide ? window->screen()->availableGeometry().width() - 20 : window->minimumWidth();
      window->resize(wanted, window->height());
      auto* box = qobject_cast<QComboBox*>(Dialog()->GetCommandTarget(OrderDialog::kLocationId));
      QWidget* shipBy = Dialog()->GetCommandTarget(303);  // "Ship By:"
      ASSERT_NE(box, nullptr);
      ASSERT_NE(shipBy, nullptr);
      ASSERT_TRUE(KWindowTest::WaitFor([&] { return KDialogTest::ModalContent()->width() == wanted; }));
      QCoreApplication::processEvents();
      boxWidth = box->width();
      boxNeed = PullDownNeed(box, kLongPlace);
      boxRight = box->geometry().right();
      labelLeft = shipBy->geometry().left();
      cut = KWindowTest::CutControlTexts(KDialogTest::ModalContent());
      overlaps = KWindowTest::OverlappingControls(KDialogTest::ModalContent());
      KDialogTest::SaveModal(
          (std::string("order-dialog-long-place-") + width.name + (Dialog()->GetScale() > 1 ? "-scaled" : "")).c_str());
      std::vector<std::string> asked;
      AnswerBoxes(KDialogTest::ModalWindow(), {3}, &asked);  // not saved as a draft
      ClickModal(i32(kLCmdCancel));
    });
    (void)OpenOrderDialog(nullptr, profile.get(), "", "", /*purchase=*/true, nullptr);
    EXPECT_LT(boxRight, labelLeft) << "the location pull-down reaches over \"Ship By:\"";
    if (width.bWide) {
      EXPECT_GE(boxWidth, boxNeed) << "\"" << kLongPlace << "\" needs " << boxNeed << " px";
    } else {
      EXPECT_LT(boxWidth, boxNeed);
    }
    EXPECT_THAT(cut, ::testing::IsEmpty());
    EXPECT_THAT(overlaps, ::testing::IsEmpty());
  }
}

}  // namespace
