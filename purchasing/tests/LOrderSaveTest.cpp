/*
 * Drives the saves of an order form from end to end: recording, drafts, printing, recurring
 * templates and the choices on Cancel. A test usually starts from NewForm, which reserves a draft
 * on disk and fills a valid form, changes what it is about, calls a save and compares the result,
 * the LRefusal and the stored files. A successful save writes the resulting key back into the
 * form, so a later save of the same form continues with that record. Refusals are checked against
 * a snapshot of the tables taken just before the call.
 */
#include "purchasing/LOrderSave.h"

#include <time.h>

#include <string>
#include <vector>

#include "foundation/LDateTime.h"
#include "foundation/LRecord.h"
#include "inventory/LRefusal.h"
#include "purchasing/LOrderMissingItems.h"
#include "purchasing/POrderRecord.h"
#include "purchasing/tests/PurchasingTestSupport.h"
#include "testsupport/ChildProcesses.h"

namespace {

class LOrderSaveTest : public KPurchasingTest::OrderFixture {
 protected:
  // The base set-up runs first because SetMisc and AddItem write through the business it prepares.
  // DefaultRate 1 selects TaxName1, so a line whose tax is "Default" is stored as Sales Tax at 10
  // percent. The item added here gets number 1, so the next item made is Items/2.dat.
  void SetUp() override {
    OrderFixture::SetUp();
    SetMisc("Tax", {{"TaxName1", "Sales Tax"}, {"TaxRate1", "10"}, {"DefaultRate", "1"}, {"TaxInclusive", "0"}});
    itemA = AddItem({{"Name", "A"}, {"LocationsAndQuantities", "\"1/0.00/0.00/0.00\","}});
  }
  // A new order as the dialog opens it: a reserved draft and a filled form.
  LOrderForm NewForm(const LProfile* business = nullptr) {
    // Saving the draft is what takes its number; the form then refers to it by key only. Child
    // processes pass their own profile so that the reservation goes through it as well.
    LRecord draft;
    EXPECT_TRUE(NextDraftNumber(business != nullptr ? business : profile.get(), &draft));
    EXPECT_TRUE(draft.Save());
    LOrderForm form;
    snprintf(form.szKey, sizeof form.szKey, "%s", draft.Key());
    form.bNewOrder = true;
    // The spaces around the name are deliberate: the supplier is expected to be stored as "Acme".
    snprintf(form.szSupplier, sizeof form.szSupplier, " Acme ");
    snprintf(form.szIssueDate, sizeof form.szIssueDate, "2024-05-01");
    snprintf(form.szReceiptDate, sizeof form.szReceiptDate, "2024-05-01");
    snprintf(form.szLocation, sizeof form.szLocation, "main warehouse");
    form.lines.push_back(Line("2", "A", "Widget", "Default", "$5.00"));
    return form;
  }
  static LOrderFormLine Line(const char* qty, const char* code, const char* description, const char* tax,
                             const char* value) {
    LOrderFormLine line;
    snprintf(line.szQuantity, sizeof line.szQuantity, "%s", qty);
    snprintf(line.szItemCode, sizeof line.szItemCode, "%s", code);
    snprintf(line.szDescription, sizeof line.szDescription, "%s", description);
    snprintf(line.szTaxName, sizeof line.szTaxName, "%s", tax);
    snprintf(line.szUnitValue, sizeof line.szUnitValue, "%s", value);
    return line;
  }
  // Every file below the business folder with its contents.
  std::string Snapshot() {
    // Only the tables listed here are compared. If a save starts writing to another table, add it
    // to the list, or the tests that expect nothing to be written will not notice.
    return KTest::SnapshotTables(folder,
                                 {"Orders", "OrdersDrafts", "OrdersRecurring", "Items", "Suppliers", "Misc", "ShipBy"});
  }
  std::string itemA;
};

// Each case spoils one thing in an otherwise valid form, so the message can only come from that
// check. Recording and saving as a template must refuse with the same message.
TEST_F(LOrderSaveTest, EveryCheckRefusesWithItsMessageAndWritesNothing) {
  struct Case {
    const char* label;
    void (*change)(LOrderForm*);
    const char* message;
    const char* field;
    // Zero-based index of the offending line, or -1 when the refusal concerns a header field or
    // the order as a whole.
    i32 row;
  };
  const Case cases[] = {
      {"issue date", [](LOrderForm* f) { snprintf(f->szIssueDate, 11, "2024-02-30"); }, kOrderInvalidDate, "issueDate",
       -1},
      {"receipt date", [](LOrderForm* f) { f->szReceiptDate[0] = 0; }, kOrderInvalidDate, "receiptDate", -1},
      {"receipt before issue", [](LOrderForm* f) { snprintf(f->szReceiptDate, 11, "2024-04-30"); },
       "The receipt date must be after the issue date.", "receiptDate", -1},
      {"supplier", [](LOrderForm* f) { snprintf(f->szSupplier, 4, "   "); }, "Please enter the supplier name.",
       "supplier", -1},
      {"no lines", [](LOrderForm* f) { f->lines.clear(); }, "Please add items to the order.", "lines", -1},
      {"negative quantity", [](LOrderForm* f) { snprintf(f->lines[0].szQuantity, 3, "-1"); },
       "Quantity cannot be negative.", "lines", 0},
      {"blank code", [](LOrderForm* f) { f->lines[0].szItemCode[0] = 0; }, "Item code cannot be blank.", "lines", 0},
      {"only a blank line",
       [](LOrderForm* f) {
         // Clearing the code alone is an error on row 0, because the description still marks the
         // line as used. With both cleared the line counts as blank and is dropped, which leaves
         // an order without lines and a message for the whole order, row -1.
         f->lines[0].szItemCode[0] = 0;
         f->lines[0].szDescription[0] = 0;
       },
       "Purchase order cannot be blank. Please add at least one item to this order.", "lines", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LOrderForm form = NewForm();
    c.change(&form);
    // The saves take the form by pointer and may change it, so the second one gets an untouched
    // copy.
    LOrderForm again = form;
    // Taken after NewForm, which itself writes a draft.
    const std::string before = Snapshot();
    LRefusal refusal;
    EXPECT_EQ(RecordOrderForm(profile.get(), &form, false, &refusal), LOrderSaveResult::kRefused);
    EXPECT_STREQ(refusal.szMessage, c.message);
    EXPECT_STREQ(refusal.szField, c.field);
    EXPECT_EQ(refusal.iRow, c.row);
    char generated[kLTextSize];
    LRecurringSchedule schedule;
    EXPECT_EQ(SaveOrderFormAsRecurring(profile.get(), &again, false, schedule, 0, generated, &refusal),
              LOrderSaveResult::kRefused);
    EXPECT_STREQ(refusal.szMessage, c.message);
    EXPECT_EQ(Snapshot(), before);
  }
}

// An order no amount can total (1,000,000 x 99,999,999,999.99, or lines
// that fit alone but not summed) is refused by every save of the order
// window and the browser's page: recording, a draft, printing, a template,
// the draft kept on Cancel. Nothing is written: no supplier, no number, no
// item touched.
TEST_F(LOrderSaveTest, AnOrderNoAmountCanTotalIsRefusedByEverySaveAndWritesNothing) {
  struct Case {
    const char* label;
    std::vector<LOrderFormLine> lines;
    const char* message;
    i32 row;
  };
  // In cents the unit value is 9,999,999,999,999. Times 900 it is 8,999,999,999,999,100, which
  // still fits as a line; times 1,000 it is 9,999,999,999,999,000, which does not. Two lines of
  // 500 reach that same sum, so only the order total fails. In the last case 10 percent tax lifts
  // the 900 line to 9,899,999,999,999,010, again past what a total can hold. A line failure names
  // its row, a total failure gives -1.
  const Case cases[] = {
      {"one line of 1,000,000 x 99,999,999,999.99",
       {Line("1000000", "A", "Widget", "Default", "$99,999,999,999.99")},
       "The line total is too large to be stored.",
       0},
      {"a second line of 1,000 x 99,999,999,999.99",
       {Line("2", "A", "Widget", "Default", "$5.00"), Line("1000", "A", "Widget", "None", "$99,999,999,999.99")},
       "The line total is too large to be stored.",
       1},
      {"two lines that fit alone but not summed",
       {Line("500", "A", "Widget", "None", "$99,999,999,999.99"),
        Line("500", "A", "Widget", "None", "$99,999,999,999.99")},
       "The order total is too large to be stored.",
       -1},
      {"the tax takes the total past the limit",
       {Line("900", "A", "Widget", "Sales Tax", "$99,999,999,999.99")},
       "The order total is too large to be stored.",
       -1},
  };
  using Save = LOrderSaveResult (*)(const LProfile*, LOrderForm*, LRefusal*);
  // Wraps the five saves in one signature so that every case runs through each of them, once as
  // the order window and once as the browser.
  const struct {
    const char* name;
    Save save;
  } saves[] = {
      {"record", [](const LProfile* p, LOrderForm* f, LRefusal* r) { return RecordOrderForm(p, f, false, r); }},
      {"draft", [](const LProfile* p, LOrderForm* f, LRefusal* r) { return SaveOrderFormAsDraft(p, f, r); }},
      {"print", [](const LProfile* p, LOrderForm* f, LRefusal* r) { return SaveOrderFormForPrinting(p, f, r); }},
      {"recurring",
       [](const LProfile* p, LOrderForm* f, LRefusal* r) {
         LRecurringSchedule schedule;
         char generated[kLTextSize];
         return SaveOrderFormAsRecurring(p, f, false, schedule, 0, generated, r);
       }},
      {"cancel, save the draft",
       [](const LProfile* p, LOrderForm* f, LRefusal* r) {
         // AnswerOrderCancel returns a bool, and false here means that the draft was not saved, so
         // it is mapped to kRefused to share the check below.
         return AnswerOrderCancel(p, *f, LOrderCancelAnswer::kSave, r) ? LOrderSaveResult::kSaved
                                                                       : LOrderSaveResult::kRefused;
       }},
  };
  for (const Case& c : cases) {
    for (const auto& save : saves) {
      for (const bool bBrowser : {false, true}) {
        SCOPED_TRACE(std::string(c.label) + ", " + save.name + (bBrowser ? ", browser" : ", order window"));
        LOrderForm form = NewForm();
        form.lines = c.lines;
        // No supplier of this name is stored, so a save that created the supplier before checking
        // the amounts would show up in the snapshot.
        snprintf(form.szSupplier, sizeof form.szSupplier, "Big Supplier");
        if (bBrowser) {
          // The browser's form arrives without a reserved draft: no key, and not marked as new.
          // The draft made by NewForm stays on disk and is part of both snapshots.
          form.source = LOrderFormSource::kBrowser;
          form.szKey[0] = 0;
          form.bNewOrder = false;
        }
        const std::string before = Snapshot();
        LRefusal refusal;
        EXPECT_EQ(save.save(profile.get(), &form, &refusal), LOrderSaveResult::kRefused);
        EXPECT_STREQ(refusal.szMessage, c.message);
        EXPECT_STREQ(refusal.szField, "lines");
        EXPECT_EQ(refusal.iRow, c.row);
        EXPECT_EQ(Snapshot(), before);
      }
    }
  }
}

// Follows one recording through all it touches: the draft goes away, the order gets number 10000,
// the supplier and the ship-by entry are created, the unknown code becomes an item and the known
// item gets its dates.
TEST_F(LOrderSaveTest, RecordingANewOrderForANewSupplier) {
  LOrderForm form = NewForm();
  form.lines.push_back(Line("1", "NEW-1", "Gadget", "None", "$1.255"));
  form.lines.push_back(Line("", "", "", "", ""));  // a trailing blank line is dropped
  snprintf(form.szShipBy, sizeof form.szShipBy, "Courier");
  const std::string draftKey = form.szKey;
  LRefusal refusal;
  ASSERT_EQ(RecordOrderForm(profile.get(), &form, false, &refusal), LOrderSaveResult::kSaved) << refusal.szMessage;
  EXPECT_STREQ(form.szKey, "10000");
  EXPECT_FALSE(KTest::FileExists(folder + "/OrdersDrafts/" + draftKey + ".dat"));
  EXPECT_EQ(KTest::ReadFile(folder + "/Suppliers/1.dat"), "Name=Acme&LastMethod=0");
  EXPECT_TRUE(KTest::FileExists(folder + "/ShipBy/Courier.dat"));
  EXPECT_EQ(OrderField(profile->TablePath("Misc"), "Order", "PreferredMethod"), "0");
  // Ends right after "Item2ID=" so that the number of the newly made item, 2, can be joined on in
  // the comparison.
  const std::string recorded =
      "Location=1&Supplier=1&ShipBy=Courier&Date=2024-05-01&Receipt%20Date=2024-05-01&TaxRate=0"
      "&Item1Qty=2.000000&Item1Description=Widget&Item1TaxRate=10.000000%2F&Item1TaxName=Sales%20Tax"
      "&Item1UnitValue=500&Item1UnitValueDigits=2&Item1ID=1"
      "&Item2Qty=1.000000&Item2Description=Gadget&Item2TaxRate=0.000000%2F&Item2TaxName=None"
      "&Item2UnitValue=1255&Item2UnitValueDigits=3&Item2ID=";
  const std::string totals =
      "&ItemCount=2&OrderType=1&TaxAmountCount=1&TaxAmount1=100&TaxAmountName1=Sales%20Tax&Total=1226";
  // 1.255 joins the total at 2 digits as 1.26. The order window makes the
  // unknown code's item as it records, without asking: the line names the
  // item made at the order's location.
  EXPECT_EQ(OrderFile("Orders", "10000"), recorded + "2" + totals);
  EXPECT_FALSE(OrderLacksItems(profile.get(), LOrderKind::kOrder, "10000"));
  char today[kLTextSize];
  LFormatDateIso(time(nullptr), today);
  // The cost keeps its three digits (1255 with CostDigits 3), while Price is rounded to two, 126.
  // Quantity starts at 0 because ordering receives no stock. LastUsed is the day of the save, but
  // OrderDate is the order's issue date.
  EXPECT_EQ(ItemFile("2"),
            "Name=NEW-1&Description=Gadget&Supplier=Acme&LocationsAndQuantities=%221%2F0%2F1%2F1%22%2C&Value=1255"
            "&CostDigits=3&Price=126&TaxRate=1&Quantity=0&WarnQuantity=1&IdealQuantity=1&LastUsed=" +
                std::string(today) + "&OrderDate=2024-05-01");
  EXPECT_EQ(Field(itemA, "LastUsed"), today);
  EXPECT_EQ(Field(itemA, "OrderDate"), "2024-05-01");

  // Recording it again records it in place and makes no second item.
  ASSERT_EQ(RecordOrderForm(profile.get(), &form, false, &refusal), LOrderSaveResult::kSaved);
  EXPECT_STREQ(form.szKey, "10000");
  EXPECT_FALSE(KTest::FileExists(folder + "/Items/3.dat"));
}

// The browser's saves keep an unknown code as typed and make nothing: its
// page asks first. The order window's draft of a new order makes the item.
TEST_F(LOrderSaveTest, OnlyTheOrderWindowMakesMissingItemsAsItSaves) {
  struct Case {
    LOrderFormSource source;
    bool bDraft;
    bool bMade;
  };
  // The order of the cases matters, since they share one business folder: the window case creates
  // Items/2.dat, and a browser case running after it would find the file and fail.
  const Case cases[] = {{LOrderFormSource::kBrowser, false, false},
                        {LOrderFormSource::kBrowser, true, false},
                        {LOrderFormSource::kOrderWindow, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source == LOrderFormSource::kBrowser ? "browser" : "window") +
                 (c.bDraft ? " draft" : " record"));
    LOrderForm form = NewForm();
    form.source = c.source;
    form.lines.push_back(Line("1", "NEW-1", "Gadget", "None", "$1.25"));
    LRefusal refusal;
    const LOrderSaveResult result = c.bDraft ? SaveOrderFormAsDraft(profile.get(), &form, &refusal)
                                             : RecordOrderForm(profile.get(), &form, false, &refusal);
    ASSERT_EQ(result, LOrderSaveResult::kSaved) << refusal.szMessage;
    EXPECT_EQ(KTest::FileExists(folder + "/Items/2.dat"), c.bMade);
    // The same question put to the stored order: it lacks items exactly when the save left the
    // unknown code without one.
    EXPECT_EQ(OrderLacksItems(profile.get(), LOrderKind::kOrder, form.szKey), !c.bMade);
  }
}

// Typing the name in another letter case picks the same supplier and keeps its
// stored name: changing it here would rename it without updating the items
// and history lines that name it.
TEST_F(LOrderSaveTest, TheSupplierNameInAnotherCaseFindsTheSameRecord) {
  const std::string acme = AddSupplier("Acme");
  LOrderForm form = NewForm();
  // The lookup ignores both the surrounding spaces and the letter case.
  snprintf(form.szSupplier, sizeof form.szSupplier, "  acme ");
  form.action = LOrderAction::kRecordAndFax;
  LRefusal refusal;
  ASSERT_EQ(RecordOrderForm(profile.get(), &form, false, &refusal), LOrderSaveResult::kSaved);
  // LastMethod follows the form's action: kRecordAndFax stores 2, while a form left at its default
  // action stores 0.
  EXPECT_EQ(KTest::ReadFile(folder + "/Suppliers/" + acme + ".dat"), "Name=Acme&LastMethod=2");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), form.szKey, "Supplier"), acme);
}

TEST_F(LOrderSaveTest, RecordingAnOrderWithStockReceivedAsksFirst) {
  LOrderForm form = NewForm();
  LRefusal refusal;
  ASSERT_EQ(RecordOrderForm(profile.get(), &form, false, &refusal), LOrderSaveResult::kSaved);
  // Marks the stored order as partly received; the form itself knows nothing about it, so the save
  // has to look at the record on disk.
  PutRecord(profile->pOrders->Path(), form.szKey, {{"StockPartial", "1"}});
  const std::string before = Snapshot();
  // This result is a question, not a refusal: the text to show is in szMessage, nothing is written
  // yet, and the caller repeats the call with true once the user agrees.
  EXPECT_EQ(RecordOrderForm(profile.get(), &form, false, &refusal), LOrderSaveResult::kAskRecordReceived);
  EXPECT_STREQ(refusal.szMessage, "Stock has been received for this order, would you like to record it anyway?");
  // A copy, because saving as a template replaces the key in the form with RCR1, and the original
  // must keep naming the recorded order.
  LOrderForm asTemplate = form;
  LRecurringSchedule schedule;
  // A start far in the future keeps the template from being due, so no order is generated
  // alongside it.
  snprintf(schedule.szStart, sizeof schedule.szStart, "2999-01-01");
  char generated[kLTextSize];
  EXPECT_EQ(SaveOrderFormAsRecurring(profile.get(), &asTemplate, false, schedule, 0, generated, &refusal),
            LOrderSaveResult::kAskRecordReceived);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(RecordOrderForm(profile.get(), &form, true, &refusal), LOrderSaveResult::kSaved);
  ASSERT_EQ(SaveOrderFormAsRecurring(profile.get(), &asTemplate, true, schedule, 0, generated, &refusal),
            LOrderSaveResult::kSaved);
  EXPECT_STREQ(asTemplate.szKey, "RCR1");
  EXPECT_TRUE(KTest::FileExists(folder + "/Orders/" + std::string(form.szKey) + ".dat"));  // the order stays
}

// A new order's draft is written under the key already reserved for it. A draft of a recorded
// order gets a fresh key instead, and the recorded order stays exactly as it was.
TEST_F(LOrderSaveTest, DraftsOfNewAndOfRecordedOrders) {
  LOrderForm form = NewForm();
  const std::string draftKey = form.szKey;
  LRefusal refusal;
  ASSERT_EQ(SaveOrderFormAsDraft(profile.get(), &form, &refusal), LOrderSaveResult::kSaved);
  EXPECT_EQ(form.szKey, draftKey);
  EXPECT_EQ(OrderField(profile->pDraftOrders->Path(), draftKey, "IsDraft"), "1");

  ASSERT_EQ(RecordOrderForm(profile.get(), &form, false, &refusal), LOrderSaveResult::kSaved);
  const std::string recorded = form.szKey;
  EXPECT_EQ(OrderField(profile->pOrders->Path(), recorded, "IsDraft"), "<absent>");
  const std::string recordedText = OrderFile("Orders", recorded);
  // A different quantity tells the new draft apart from the recorded order, which must keep its 2.
  snprintf(form.lines[0].szQuantity, sizeof form.lines[0].szQuantity, "7");
  ASSERT_EQ(SaveOrderFormAsDraft(profile.get(), &form, &refusal), LOrderSaveResult::kSaved);
  EXPECT_STREQ(form.szKey, "DFT2");
  EXPECT_EQ(OrderField(profile->pDraftOrders->Path(), "DFT2", "Item1Qty"), "7.000000");
  EXPECT_EQ(OrderFile("Orders", recorded), recordedText);
}

// For a new order, Cancel removes the reserved draft at once if the form is empty, and otherwise
// needs an answer first. CancelOrderForm and AnswerOrderCancel return true when the cancel has
// gone through and false when the form is still in use.
TEST_F(LOrderSaveTest, CancelOfANewOrder) {
  LOrderForm empty = NewForm();
  empty.lines.clear();
  EXPECT_FALSE(OrderCancelNeedsQuestion(empty));
  EXPECT_TRUE(CancelOrderForm(profile.get(), empty));
  EXPECT_FALSE(KTest::FileExists(folder + "/OrdersDrafts/" + std::string(empty.szKey) + ".dat"));

  LOrderForm discarded = NewForm();
  EXPECT_TRUE(OrderCancelNeedsQuestion(discarded));
  // With lines present this call only reports that it cannot finish alone; the draft is still
  // there for the answer that follows.
  EXPECT_FALSE(CancelOrderForm(profile.get(), discarded));
  LRefusal refusal;
  EXPECT_FALSE(AnswerOrderCancel(profile.get(), discarded, LOrderCancelAnswer::kCancel, &refusal));
  EXPECT_TRUE(KTest::FileExists(folder + "/OrdersDrafts/" + std::string(discarded.szKey) + ".dat"));
  EXPECT_TRUE(AnswerOrderCancel(profile.get(), discarded, LOrderCancelAnswer::kDiscard, &refusal));
  EXPECT_FALSE(KTest::FileExists(folder + "/OrdersDrafts/" + std::string(discarded.szKey) + ".dat"));

  LOrderForm kept = NewForm();
  EXPECT_TRUE(AnswerOrderCancel(profile.get(), kept, LOrderCancelAnswer::kSave, &refusal));
  EXPECT_EQ(OrderField(profile->pDraftOrders->Path(), kept.szKey, "ItemCount"), "1");
  // Keeping the draft on Cancel stores the lines but does not set IsDraft, unlike
  // SaveOrderFormAsDraft, which writes "1".
  EXPECT_EQ(OrderField(profile->pDraftOrders->Path(), kept.szKey, "IsDraft"), "<absent>");

  LOrderForm existing = NewForm();
  // An order that was not new keeps its file: it existed before the window opened, so Cancel must
  // not delete it, and no question is needed.
  existing.bNewOrder = false;
  EXPECT_TRUE(CancelOrderForm(profile.get(), existing));
  EXPECT_TRUE(KTest::FileExists(folder + "/OrdersDrafts/" + std::string(existing.szKey) + ".dat"));
}

TEST_F(LOrderSaveTest, SavingAsRecurringFromTodayGeneratesTheFirstOrder) {
  LOrderForm form = NewForm();
  const std::string draftKey = form.szKey;
  LRecurringSchedule schedule;
  // The same moment gives the start date and the time limit, so the template is due immediately
  // and the save also records its first order.
  const i64 now = static_cast<i64>(time(nullptr));
  LFormatDateIso(now, schedule.szStart);
  schedule.iAction = 2;
  char generated[kLTextSize];
  LRefusal refusal;
  ASSERT_EQ(SaveOrderFormAsRecurring(profile.get(), &form, false, schedule, now, generated, &refusal),
            LOrderSaveResult::kSaved)
      << refusal.szMessage;
  EXPECT_STREQ(form.szKey, "RCR1");
  EXPECT_STREQ(generated, "10000");
  EXPECT_FALSE(KTest::FileExists(folder + "/OrdersDrafts/" + draftKey + ".dat"));
  EXPECT_EQ(OrderField(profile->pRecurringOrders->Path(), "RCR1", "RecurLast"), schedule.szStart);
  EXPECT_EQ(OrderField(profile->pRecurringOrders->Path(), "RCR1", "RecurAction"), "2");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "Date"), schedule.szStart);

  // Saved again with a later start: written into the same template, nothing generated.
  snprintf(schedule.szStart, sizeof schedule.szStart, "2999-01-01");
  ASSERT_EQ(SaveOrderFormAsRecurring(profile.get(), &form, false, schedule, now, generated, &refusal),
            LOrderSaveResult::kSaved);
  EXPECT_STREQ(form.szKey, "RCR1");
  // The buffer still held 10000 from the first save, so the save has to empty it when it generates
  // nothing.
  EXPECT_STREQ(generated, "");
  EXPECT_FALSE(KTest::FileExists(folder + "/Orders/10001.dat"));
}

TEST_F(LOrderSaveTest, AnEmptyShipByKeepsTheStoredOne) {
  LOrderForm form = NewForm();
  snprintf(form.szShipBy, sizeof form.szShipBy, "Post");
  LRefusal refusal;
  ASSERT_EQ(RecordOrderForm(profile.get(), &form, false, &refusal), LOrderSaveResult::kSaved);
  // An empty ship-by field means "leave it alone", so recording over the stored order keeps "Post"
  // instead of clearing it.
  form.szShipBy[0] = 0;
  ASSERT_EQ(RecordOrderForm(profile.get(), &form, false, &refusal), LOrderSaveResult::kSaved);
  EXPECT_EQ(OrderField(profile->pOrders->Path(), form.szKey, "ShipBy"), "Post");
}

// Two processes each reserve a draft and record it 25 times in the same folder, competing for
// draft numbers and order numbers alike. The children send every resulting key back to the parent,
// which checks the whole list.
TEST_F(LOrderSaveTest, TwoProcessesRecordingOrdersNeverShareANumber) {
  constexpr int kEach = 25;
  int failed = 0;
  const auto keys = KTest::RunChildrenCollectingLines(
      2,
      [&](const KTest::LineEmitter& emit) {
        // Opened inside the child, so that the two processes share nothing but the files.
        LProfile own(folder.c_str());
        for (int i = 0; i < kEach; ++i) {
          LOrderForm form = NewForm(&own);
          LRefusal refusal;
          // A save that fails and a key that cannot be sent both end the child with false, which
          // the parent expects to count as zero failures.
          if (RecordOrderForm(&own, &form, false, &refusal) != LOrderSaveResult::kSaved || !emit(form.szKey)) {
            return false;
          }
        }
        return true;
      },
      &failed);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(keys.size(), 2u * kEach);
  // A set drops repeats, so 50 different keys are left only if no number was given out twice.
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 2u * kEach);
  // Every recorded order holds its own line; no draft is left behind.
  for (const std::string& key : keys) EXPECT_EQ(OrderField(profile->pOrders->Path(), key, "Item1Qty"), "2.000000");
  // The snapshot text contains the file paths, so a leftover draft would show up by its DFT name.
  EXPECT_EQ(Snapshot().find("/OrdersDrafts/DFT"), std::string::npos);
}

}  // namespace
