/*
 * Checks the order form from a reserved draft through line entry, totals and recording to loading
 * back, creating missing items and receiving the stock. The form holds texts as typed or shown,
 * and saving turns them into stored numbers, keys and rates. SetUp gives the tests one set of
 * taxes, locations and items, so the tax names and amounts they expect depend on it. Refused input
 * has to leave the form line or the stored tables as they were.
 */
#include "purchasing/LOrderFormLines.h"

#include <string>
#include <vector>

#include "foundation/LTextRoutines.h"
#include "inventory/LItemLookup.h"
#include "inventory/LRefusal.h"
#include "purchasing/LOrderMissingItems.h"
#include "purchasing/LOrderReceipts.h"
#include "purchasing/LOrderSave.h"
#include "purchasing/LPartnerLists.h"
#include "purchasing/tests/PurchasingTestSupport.h"

namespace {

class LOrderFormLinesTest : public KPurchasingTest::OrderFixture {
 protected:
  void SetUp() override {
    OrderFixture::SetUp();
    // State Tax is 10% and City Tax 5%; DefaultRate 1 picks the first, so a line marked Default is
    // taxed at 10%.
    SetMisc("Tax", {{"TaxSystem", "2"},
                    {"TaxName1", "State Tax"},
                    {"TaxRate1", "10"},
                    {"TaxName2", "City Tax"},
                    {"TaxRate2", "5"},
                    {"DefaultRate", "1"}});
    SetMisc("Company", {{"Address", "1 Quay Street"}, {"ShippingAddress", "Back door"}});
    warehouse = AddLocation("Warehouse", "Dock 4");
    AddLocation("Kiosk");
    acme = AddSupplier("Acme");
    // The cost 19995 with three digits is 19.995, one digit finer than the currency shows, which
    // lets the tests tell a rounded amount from the exact one. TaxRate is a position in the list
    // Default, None, State Tax, City Tax, counted from 0: 3 is City Tax, and Anvil's 1 is None.
    AddItem({{"Name", "saw"},
             {"Description", "Hand saw"},
             {"Value", "19995"},
             {"CostDigits", "3"},
             {"TaxRate", "3"},
             {"Measure", "each"},
             {"Supplier", "Acme"}});
    AddItem({{"Name", "Anvil"},
             {"Description", "Anvil\r\nheavy"},
             {"Value", "5000"},
             {"CostDigits", "2"},
             {"TaxRate", "1"}});
  }
  static LOrderFormLine Line(const char* quantity, const char* code, const char* tax, const char* value) {
    LOrderFormLine line;
    LStrCopyN(line.szQuantity, quantity, sizeof line.szQuantity);
    LStrCopyN(line.szItemCode, code, sizeof line.szItemCode);
    LStrCopyN(line.szTaxName, tax, sizeof line.szTaxName);
    LStrCopyN(line.szUnitValue, value, sizeof line.szUnitValue);
    return line;
  }
  // The key of the item whose code is exactly code.
  bool LoadItemKeyExactly(const char* code, char key[kLTextSize]) {
    LRecord item;
    if (!LoadItemByCode(profile.get(), &item, code)) return false;
    LStrCopyN(key, item.Key(), kLTextSize);
    return true;
  }
  std::string warehouse, acme;
};

TEST_F(LOrderFormLinesTest, NewOrderReservesADraftAndStartsFromTheBusiness) {
  LOrderForm form;
  // Reserving writes a nearly empty draft at once. That record holds the key, which is why the
  // second form gets DFT2 although the first was not saved in between.
  ASSERT_TRUE(ReserveOrderDraft(profile.get(), &form));
  EXPECT_STREQ(form.szKey, "DFT1");
  EXPECT_TRUE(form.bNewOrder);
  EXPECT_EQ(OrderFile("OrdersDrafts", "DFT1"), "Location=");
  LOrderForm second;
  ASSERT_TRUE(ReserveOrderDraft(profile.get(), &second));
  EXPECT_STREQ(second.szKey, "DFT2");

  // This form gets a line for saw with its supplier, measure and tax; the kiosk form, started with
  // an empty text in place of "1", gets none. The line's price is 19.995 rounded to $20.00.
  InitNewOrderForm(profile.get(), "1", nullptr, &form);
  EXPECT_STREQ(form.strBillTo.c_str(), "1 Quay Street");
  EXPECT_STREQ(form.szLocation, "Warehouse");
  EXPECT_STREQ(form.strShipTo.c_str(), "Dock 4");
  EXPECT_STREQ(form.szSupplier, "Acme");
  ASSERT_EQ(form.lines.size(), 1u);
  EXPECT_STREQ(form.lines[0].szQuantity, "1");
  EXPECT_STREQ(form.lines[0].szItemCode, "saw");
  EXPECT_STREQ(form.lines[0].szTaxName, "City Tax");
  EXPECT_STREQ(form.lines[0].szUnitValue, "$20.00") << "amounts show at the currency's digits";
  EXPECT_STREQ(form.lines[0].szMeasure, "each");

  LOrderForm kiosk;
  InitNewOrderForm(profile.get(), "", "Kiosk", &kiosk);
  EXPECT_STREQ(kiosk.strShipTo.c_str(), "Back door") << "a location without address ships to the company's";
  EXPECT_TRUE(kiosk.lines.empty());
}

TEST_F(LOrderFormLinesTest, RecordedOrderLoadsBackAsTheFormShowedIt) {
  LOrderForm form;
  LStrCopyN(form.szSupplier, "Acme", sizeof form.szSupplier);
  LStrCopyN(form.szIssueDate, "2026-03-02", sizeof form.szIssueDate);
  LStrCopyN(form.szReceiptDate, "2026-03-09", sizeof form.szReceiptDate);
  LStrCopyN(form.szLocation, "Warehouse", sizeof form.szLocation);
  LStrCopyN(form.szShipBy, "Courier", sizeof form.szShipBy);
  form.strNotes.Assign("Leave at the gate");
  form.lines = {Line("2.5", "saw", "City Tax", "$19.995"), Line("1", "Anvil", "Default", "$50.00")};
  LRefusal refusal;
  ASSERT_EQ(RecordOrderForm(profile.get(), &form, false, &refusal), LOrderSaveResult::kSaved) << refusal.szMessage;

  LOrderForm loaded;
  i32 status = -1;
  ASSERT_TRUE(LoadOrderForm(profile.get(), form.szKey, &loaded, &status));
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(loaded.szSupplier, "Acme");
  EXPECT_STREQ(loaded.szIssueDate, "2026-03-02");
  EXPECT_STREQ(loaded.szLocation, "Warehouse");
  EXPECT_STREQ(loaded.szShipBy, "Courier");
  EXPECT_STREQ(loaded.strNotes.c_str(), "Leave at the gate");
  ASSERT_EQ(loaded.lines.size(), 2u);
  EXPECT_STREQ(loaded.lines[0].szQuantity, "2.5");
  EXPECT_STREQ(loaded.lines[0].szItemCode, "saw");
  EXPECT_STREQ(loaded.lines[0].szTaxName, "City Tax");
  EXPECT_STREQ(loaded.lines[0].szUnitValue, "$20.00");
  // The rate stored with the order comes back on the line, next to the tax's name.
  // CheckOrderItemEntry drops it when the tax is changed.
  EXPECT_TRUE(loaded.lines[0].bHasKeptRate);
  EXPECT_DOUBLE_EQ(loaded.lines[0].dKeptRate, 5);
  EXPECT_STREQ(loaded.lines[1].szTaxName, "State Tax") << "Default is stored as the default tax's name";
  EXPECT_FALSE(LoadOrderForm(profile.get(), "99999", &loaded, &status));

  // 2.5 x 20.00 with 5% City Tax and 50.00 with 10% State Tax; the taxes
  // in the order of their names.
  LOrderTotalsTexts totals;
  // The totals are worked out from the texts the form shows: 2.5 x 20.00 = 50.00. From the exact
  // 19.995 the line would be 49.99 and the subtotal $99.99.
  FormatFormOrderTotals(profile.get(), loaded, &totals);
  EXPECT_STREQ(totals.szSubtotal, "Subtotal:$100.00 ");
  EXPECT_STREQ(totals.szTaxes[0], "City Tax:$2.50 ");
  EXPECT_STREQ(totals.szTaxes[1], "State Tax:$5.00 ");
  EXPECT_STREQ(totals.szTotalAmount, "$107.50 ");
  // Set without ApplyOrderTaxToLines, so the lines still name their taxes and the totals have to
  // pass over them.
  loaded.iOrderTax = 1;
  FormatFormOrderTotals(profile.get(), loaded, &totals);
  EXPECT_STREQ(totals.szSubtotal, "Subtotal:$100.00 ") << "an exempt order shows no tax rows, but its subtotal";
  EXPECT_STREQ(totals.szTaxes[0], "");
  EXPECT_STREQ(totals.szTotalAmount, "$100.00 ");
}

// The totals panel's three tax rows go to the groups that have a tax: zero
// rates whose names sort first take none of them. The subtotal shows also
// when no tax does.
TEST_F(LOrderFormLinesTest, TotalsPanelShowsEveryTaxThatIsNotZero) {
  SetMisc("Tax", {{"TaxSystem", "3"},
                  {"TaxName1", "Alpha Tax"},
                  {"TaxRate1", "0"},
                  {"TaxName2", "Beta Tax"},
                  {"TaxRate2", "0"},
                  {"TaxName3", "Zeta Tax"},
                  {"TaxRate3", "10"},
                  {"DefaultRate", "1"}});
  LOrderForm form;
  form.bNewOrder = true;
  // "Aardvark" is no tax of the business: a group at the default (zero) rate.
  form.lines = {Line("1", "x", "Aardvark", "$1.00"), Line("1", "y", "Alpha Tax", "$1.00"),
                Line("1", "z", "Beta Tax", "$1.00"), Line("1", "w", "Zeta Tax", "$10.00")};
  LOrderTotalsTexts totals;
  // Four groups compete for three rows. Aardvark, Alpha Tax and Beta Tax come first by name but
  // amount to 0, so Zeta Tax, 10% of 10.00, moves up to the first row. Their lines still count in
  // the subtotal: 1 + 1 + 1 + 10 = 13.
  FormatFormOrderTotals(profile.get(), form, &totals);
  EXPECT_STREQ(totals.szSubtotal, "Subtotal:$13.00 ");
  EXPECT_STREQ(totals.szTaxes[0], "Zeta Tax:$1.00 ");
  EXPECT_STREQ(totals.szTaxes[1], "");
  EXPECT_STREQ(totals.szTaxes[2], "");
  EXPECT_STREQ(totals.szTotal, "Total:$14.00 ");

  // None and a zero rate leave no tax row: 2 x 1.50 + 1.00 = 4.00.
  form.lines = {Line("2", "x", "None", "$1.50"), Line("1", "y", "Alpha Tax", "$1.00")};
  FormatFormOrderTotals(profile.get(), form, &totals);
  EXPECT_STREQ(totals.szSubtotal, "Subtotal:$4.00 ");
  EXPECT_STREQ(totals.szTaxes[0], "");
  EXPECT_STREQ(totals.szTotal, "Total:$4.00 ");
}

// A new product's code that happens to equal another item's record key is
// still a new product. The browser's form records it with the code kept apart
// from the item key, and its "create these items?" step finds it; the
// answer makes the item and links the line; receiving the order adds the
// stock to that item, never to the item whose key the code equals. The order
// window makes the item as it saves.
TEST_F(LOrderFormLinesTest, NewCodeEqualToAnotherItemsKeyMakesANewItem) {
  char sawKey[kLTextSize];
  ASSERT_TRUE(LoadItemKeyExactly("saw", sawKey));
  // Kept as text to prove later that neither recording nor receiving wrote to saw's record.
  const std::string sawBefore = ItemFile(sawKey);
  // Both ways of saving start from the same form; the source decides whether the missing item is
  // made during the save or by a separate step.
  const auto newForm = [&](LOrderFormSource source) {
    LOrderForm form;
    form.source = source;
    LStrCopyN(form.szSupplier, "Acme", sizeof form.szSupplier);
    LStrCopyN(form.szIssueDate, "2026-03-02", sizeof form.szIssueDate);
    LStrCopyN(form.szReceiptDate, "2026-03-09", sizeof form.szReceiptDate);
    LStrCopyN(form.szLocation, "Warehouse", sizeof form.szLocation);
    form.lines = {Line("5", sawKey, "None", "$2.00")};
    LStrCopyN(form.lines[0].szDescription, "Brand new", sizeof form.lines[0].szDescription);
    return form;
  };
  LOrderForm form = newForm(LOrderFormSource::kBrowser);
  LRefusal refusal;
  ASSERT_EQ(RecordOrderForm(profile.get(), &form, false, &refusal), LOrderSaveResult::kSaved) << refusal.szMessage;
  const std::string orders = profile->pOrders->Path();
  // An empty Item1ID with a filled Item1Code marks a line whose product has no record yet. Had the
  // code been put in Item1ID, it would read as saw's key and the line would look linked.
  EXPECT_EQ(OrderField(orders.c_str(), form.szKey, "Item1ID"), "");
  EXPECT_EQ(OrderField(orders.c_str(), form.szKey, "Item1Code"), sawKey);
  EXPECT_TRUE(OrderLacksItems(profile.get(), LOrderKind::kOrder, form.szKey));
  LOrderForm loaded;
  i32 status = -1;
  ASSERT_TRUE(LoadOrderForm(profile.get(), form.szKey, &loaded, &status));
  ASSERT_EQ(loaded.lines.size(), 1u);
  EXPECT_STREQ(loaded.lines[0].szItemCode, sawKey) << "the line shows the code typed, not saw's code";

  // Has to run before the receipt below, so that the line has an item to which the 5 can be added.
  ASSERT_EQ(CreateOrderMissingItems(profile.get(), LOrderKind::kOrder, form.szKey, LMissingItemsRule::kBrowser),
            LMissingItemsResult::kDone);
  char madeKey[kLTextSize];
  // Searches by code, and saw's key is now the code of the new item, so this finds that item and
  // not saw.
  ASSERT_TRUE(LoadItemKeyExactly(sawKey, madeKey));
  EXPECT_STRNE(madeKey, sawKey);
  EXPECT_EQ(OrderField(orders.c_str(), form.szKey, "Item1ID"), madeKey);
  // "<absent>" stands for a field that is not in the record, unlike the "" read for Item1ID above:
  // once the line is linked, the code field is removed.
  EXPECT_EQ(OrderField(orders.c_str(), form.szKey, "Item1Code"), "<absent>");

  ASSERT_TRUE(ReceiveOrder(profile.get(), form.szKey, "2026-03-09", "", &refusal)) << refusal.szMessage;
  EXPECT_EQ(ItemFile(sawKey), sawBefore) << "saw is not touched";
  // An entry begins with the location's key and then the stock. The quote in the searched text
  // keeps a longer key that ends the same from matching.
  EXPECT_NE(Field(madeKey, "LocationsAndQuantities").find("\"" + warehouse + "/5"), std::string::npos)
      << ItemFile(madeKey);

  // The window: a second new product whose code is the key of the item just made.
  const std::string made = madeKey;
  LOrderForm window = newForm(LOrderFormSource::kOrderWindow);
  ASSERT_TRUE(ReserveOrderDraft(profile.get(), &window));
  LStrCopyN(window.lines[0].szItemCode, made.c_str(), sizeof window.lines[0].szItemCode);
  const std::string madeBefore = ItemFile(made);
  ASSERT_EQ(SaveOrderFormAsDraft(profile.get(), &window, &refusal), LOrderSaveResult::kSaved) << refusal.szMessage;
  char windowKey[kLTextSize];
  ASSERT_TRUE(LoadItemKeyExactly(made.c_str(), windowKey));
  EXPECT_STRNE(windowKey, made.c_str());
  // No separate step was needed here: the saved draft already has the new item's key.
  EXPECT_EQ(OrderField(profile->pDraftOrders->Path(), window.szKey, "Item1ID"), windowKey);
  EXPECT_EQ(ItemFile(made), madeBefore);
}

// Lines that reach the save another way (the browser's form, a stored
// draft) are held to the line editor's rule: the order is refused and
// nothing is written, not even the new supplier or an order number.
TEST_F(LOrderFormLinesTest, RecordingRefusesLinesThatAreNoNumbersOrTooLarge) {
  const struct {
    const char* quantity;
    const char* value;
    const char* message;
  } cases[] = {
      {"abc", "$1.00", "The entered value \"abc\" is not valid number."},
      {"1,5", "$1.00", "The entered value \"1,5\" is not valid number."},
      {"100000000000000000000", "$1.00", "The entered value \"100000000000000000000\" is too large."},
      {"1", "abc", "The entered value \"abc\" is not valid."},
      {"1", "12.5.3", "The entered value \"12.5.3\" is not valid."},
      {"1", "-$5.00", "The value must be positive."},
      {"1", "$1,000,000,000,000,000.00", "The entered value \"$1,000,000,000,000,000.00\" is too large."},
  };
  // Covers Misc too, since the order number is counted there; a number taken by a refused order
  // would change the text.
  const std::string before = KTest::SnapshotTables(folder, {"Orders", "OrdersDrafts", "Suppliers", "Items", "Misc"});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.quantity) + " " + c.value);
    // The window and the browser go on differently with missing items, but must refuse the same
    // lines with the same words.
    for (const LOrderFormSource source : {LOrderFormSource::kOrderWindow, LOrderFormSource::kBrowser}) {
      LOrderForm form;
      form.source = source;
      LStrCopyN(form.szSupplier, "Brand New Supplier", sizeof form.szSupplier);
      LStrCopyN(form.szIssueDate, "2026-03-02", sizeof form.szIssueDate);
      LStrCopyN(form.szReceiptDate, "2026-03-09", sizeof form.szReceiptDate);
      LStrCopyN(form.szLocation, "Warehouse", sizeof form.szLocation);
      // The first line is good and the second bad, so iRow is 1 (rows count from 0), and a save
      // that wrote before checking all lines would be caught. The supplier is a new one for the
      // same reason.
      form.lines = {Line("1", "saw", "None", "$1.00"), Line(c.quantity, "Anvil", "None", c.value)};
      LRefusal refusal;
      EXPECT_EQ(RecordOrderForm(profile.get(), &form, false, &refusal), LOrderSaveResult::kRefused);
      EXPECT_STREQ(refusal.szMessage, c.message);
      EXPECT_EQ(refusal.iRow, 1);
      EXPECT_EQ(KTest::SnapshotTables(folder, {"Orders", "OrdersDrafts", "Suppliers", "Items", "Misc"}), before);
    }
  }
}

TEST_F(LOrderFormLinesTest, LinesFollowTheirItemsAndTheOrderTax) {
  LOrderFormLine line;
  PrefillOrderLine(profile.get(), &line);
  EXPECT_STREQ(line.szItemCode, "Anvil") << "first code ignoring case";
  EXPECT_STREQ(line.szDescription, "Anvil\r\nheavy");
  EXPECT_STREQ(line.szTaxName, "Default");
  char total[kLTextSize];
  // Here the exact price counts, as the text still has three digits: 3 x 19.995 = 59.985, shown as
  // $59.99. From $20.00 it would be $60.00.
  FormatOrderLineTotal(profile.get(), Line("3", "saw", "None", "$19.995"), total);
  EXPECT_STREQ(total, "$59.99 ");

  LOrderForm form;
  form.lines = {Line("1", "saw", "Default", "$1.00"), Line("1", "Anvil", "City Tax", "$1.00"),
                Line("1", "gone", "City Tax", "$1.00")};
  form.iOrderTax = 1;
  ApplyOrderTaxToLines(profile.get(), &form);
  for (const LOrderFormLine& each : form.lines) EXPECT_STREQ(each.szTaxName, "None");
  // Going back doesn't restore the names the lines had. Each line takes its item's own tax, so the
  // first, which began as Default, ends as City Tax, and Anvil, which began as City Tax, ends as
  // None.
  form.iOrderTax = 0;
  ApplyOrderTaxToLines(profile.get(), &form);
  EXPECT_STREQ(form.lines[0].szTaxName, "City Tax");
  EXPECT_STREQ(form.lines[1].szTaxName, "None");
  EXPECT_STREQ(form.lines[2].szTaxName, "Default") << "a code that is no item's";

  std::vector<std::string> taxes;
  ListOrderLineTaxNames(profile.get(), &taxes);
  EXPECT_EQ(taxes, (std::vector<std::string>{"Default", "None", "State Tax", "City Tax"}));
  std::vector<std::string> codes;
  ListOrderItemCodes(profile.get(), &codes);
  // Sorted by code, not in the order in which SetUp adds the items.
  EXPECT_EQ(codes, (std::vector<std::string>{"Anvil", "saw"}));
  char value[kLTextSize];
  FormatItemUnitValueForLine(profile.get(), "saw", value);
  EXPECT_STREQ(value, "$20.00") << "the cost at the currency's digits, rounded half up";
}

TEST_F(LOrderFormLinesTest, LineEditorChecksItsEntry) {
  struct Case {
    const char* quantity;
    const char* value;
    const char* message;
    const char* field;
  };
  // "-1" and "-0.01" are numbers and are refused for their sign, with other messages than "abc".
  // Each refusal names the one field at fault, as the other entry in the case is good.
  const Case cases[] = {
      {"abc", "1.00", kOrderItemWrongNumber, kOrderItemFieldQuantity},
      {"-1", "1.00", kOrderItemQuantityNegative, kOrderItemFieldQuantity},
      {"2", "-0.01", kOrderValueNegative, kOrderItemFieldUnitValue},
      // A unit value that is no amount of the business is refused, never read
      // as 0.00, 1.00, 12.53 or 1,250.00.
      {"2", "abc", "The entered value \"abc\" is not valid.", kOrderItemFieldUnitValue},
      {"2", "1O.00", "The entered value \"1O.00\" is not valid.", kOrderItemFieldUnitValue},
      {"2", "12.5.3", "The entered value \"12.5.3\" is not valid.", kOrderItemFieldUnitValue},
      {"2", "12,50", "The entered value \"12,50\" is not valid.", kOrderItemFieldUnitValue},
      {"2", "0x10", "The entered value \"0x10\" is not valid.", kOrderItemFieldUnitValue},
      {"2", "1000000000000000000", "The entered value \"1000000000000000000\" is too large.", kOrderItemFieldUnitValue},
      {"100000000000000000000", "1.00", "The entered value \"100000000000000000000\" is too large.",
       kOrderItemFieldQuantity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.quantity) + " " + c.value);
    // A new line for each case, with a code other than the entered Anvil, so a partly applied
    // entry would show.
    LOrderFormLine line = Line("1", "saw", "None", "$1.00");
    LRefusal refusal;
    EXPECT_FALSE(CheckOrderItemEntry(profile.get(), c.quantity, "Anvil", "x", "None", c.value, &line, &refusal));
    EXPECT_STREQ(refusal.szMessage, c.message);
    EXPECT_TRUE(refusal.IsField(c.field));
    EXPECT_STREQ(line.szItemCode, "saw") << "a refused entry leaves the line";
  }
  LOrderFormLine line = Line("1", "saw", "None", "$1.00");
  line.bHasKeptRate = true;
  LRefusal refusal;
  // "21.5" is rewritten as $21.50, and the measure is taken from saw's record because the entry
  // has none. The tax goes from None to City Tax, so a rate kept for the old one no longer
  // applies.
  ASSERT_TRUE(CheckOrderItemEntry(profile.get(), "3", "saw", "Hand saw, sharp", "City Tax", "21.5", &line, &refusal));
  EXPECT_STREQ(line.szQuantity, "3");
  EXPECT_STREQ(line.szUnitValue, "$21.50");
  EXPECT_STREQ(line.szMeasure, "each");
  EXPECT_FALSE(line.bHasKeptRate) << "another tax drops the kept rate";
}

TEST_F(LOrderFormLinesTest, PartnerRowsShowOneLineTexts) {
  // The address has both kinds of line break, and each gives a single space, the two characters
  // \r\n as well.
  PutRecord(profile->TablePath("Suppliers"), acme.c_str(),
            {{"Name", "Acme"}, {"Address", "1 Road\r\nTown\nState"}, {"Phone", "555"}});
  // The record has no name field: its key is the customer's name.
  PutRecord(profile->TablePath("Customers"), "Smith", {{"Notes", "Pays late\r\nCall first"}});
  std::vector<LSupplierListRow> suppliers;
  ListSupplierRows(profile.get(), &suppliers);
  ASSERT_EQ(suppliers.size(), 1u);
  EXPECT_EQ(suppliers[0].address, "1 Road Town State");
  EXPECT_EQ(suppliers[0].phone, "555");
  std::vector<LCustomerListRow> customers;
  ListCustomerRows(profile.get(), &customers);
  ASSERT_EQ(customers.size(), 1u);
  EXPECT_EQ(customers[0].name, "Smith");
  EXPECT_EQ(customers[0].notes, "Pays late Call first");
  char key[kLTextSize];
  // This lookup ignores case, unlike GenerateLowStockOrders, which finds no supplier for "ACME".
  FindSupplierKeyByName(profile.get(), "ACME", key);
  EXPECT_EQ(std::string(key), acme);
}

}  // namespace
