/*
 * Checks the tax and total calculation of purchase orders, both on stored records and on the texts
 * of a form being typed in. The record tests set the business's taxes with SetTaxes, fill an order
 * with PutLines, recalculate it and compare the fields written. Stored amounts are whole numbers
 * in the smallest unit of the order's scale, so 11000 at two digits is 110.00. Other tests cover
 * how tax names map to indexes and rates, when stored rates count, and what happens to amounts too
 * large to hold.
 */
#include "purchasing/LOrderTax.h"

#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "purchasing/LOrderTotalsText.h"
#include "purchasing/POrderRecord.h"
#include "purchasing/tests/PurchasingTestSupport.h"

namespace {

struct Line {
  const char* qty;
  const char* unitValue;
  const char* taxName;            // nullptr: field absent
  const char* taxRate = nullptr;  // stored Item%dTaxRate
  // nullptr is stored as "2". With "3", a unit value of 12345 means 12.345.
  const char* digits = nullptr;
};

// One expected tax group. Its position in the list counts: the first entry is compared with tax
// amount 1, the next with 2.
struct Group {
  i64 amount;
  const char* name;  // nullptr: TaxAmountName%d absent
};

struct TotalsCase {
  const char* label;
  const char* rate1;
  const char* rate2;
  // The number of the default tax, not a percentage: "2" picks Sales Tax 2 and "0" means there is
  // no default.
  const char* defaultRate;
  bool bInclusive;  // IsTaxInclusive of the order
  bool bExempt;
  std::vector<Line> lines;
  i64 total;
  std::vector<Group> groups;
  i64 subtotal;
};

class LOrderTaxTest : public KPurchasingTest::OrderFixture {
 protected:
  // Rewrites the tax settings in full, so a test can call it again to change a rate while its
  // order keeps what was stored before. The third tax stays at rate 0.
  void SetTaxes(const char* rate1, const char* rate2, const char* defaultRate, const char* inclusive = "0") {
    SetMisc("Tax", {{"TaxSystem", "3"},
                    {"TaxName1", "Sales Tax"},
                    {"TaxName2", "Sales Tax 2"},
                    {"TaxName3", "Sales Tax 3"},
                    {"TaxRate1", rate1},
                    {"TaxRate2", rate2},
                    {"TaxRate3", "0"},
                    {"DefaultRate", defaultRate},
                    {"TaxInclusive", inclusive}});
  }
  // A missing tax name or rate is left out of the record instead of being stored as an empty text,
  // because an absent name has to be treated as the default tax.
  static void PutLines(LRecord* order, const std::vector<Line>& lines) {
    order->SetInt("ItemCount", static_cast<i32>(lines.size()));
    char field[kOrderFieldNameSize];
    for (size_t i = 0; i < lines.size(); ++i) {
      const i32 line = static_cast<i32>(i) + 1;
      OrderLineField(field, line, "Qty");
      order->SetString(field, lines[i].qty);
      OrderLineField(field, line, "UnitValue");
      order->SetString(field, lines[i].unitValue);
      OrderLineField(field, line, "UnitValueDigits");
      order->SetString(field, lines[i].digits ? lines[i].digits : "2");
      if (lines[i].taxName) {
        OrderLineField(field, line, "TaxName");
        order->SetString(field, lines[i].taxName);
      }
      if (lines[i].taxRate) {
        OrderLineField(field, line, "TaxRate");
        order->SetString(field, lines[i].taxRate);
      }
    }
  }
};

// Some cases by their numbers. With tax included, 10000 at 10% holds 10000 x 10 / 110 = 909 tax
// and 9091 net. A quantity of 1.5 at 333 gives 499.5, rounded up to 500. Two lines of 100 under
// Sales Tax add 10 + 10 to one group, which comes after Sales Tax 2 because the tax met last is
// listed first. A value of 12.345 beside a two-digit first line becomes 1235, so 1000 + 1235 =
// 2235.
TEST_F(LOrderTaxTest, StoredTotalsOfEveryExample) {
  // label, TaxRate1, TaxRate2, DefaultRate, prices with tax, exempt, lines, Total, groups, subtotal
  // clang-format off
  const std::vector<TotalsCase> cases = {
      {"prices without tax", "10", "0", "0", false, false,
       {{"2.000000", "5000", "Sales Tax"}}, 11000, {{1000, "Sales Tax"}}, 10000},
      {"prices with tax", "10", "0", "0", true, false,
       {{"2.000000", "5000", "Sales Tax"}}, 10000, {{909, "Sales Tax"}}, 9091},
      {"net rounds half up", "0", "0", "0", false, false,
       {{"1.500000", "333", "None"}}, 500, {}, 500},
      {"tax below a half unit is 0 but the group stays", "7.5", "0", "0", false, false,
       {{"1.000000", "1", "Sales Tax"}}, 1, {{0, "Sales Tax"}}, 1},
      {"groups in reverse order of first appearance", "10", "20", "0", false, false,
       {{"1", "100", "Sales Tax"}, {"1", "100", "Sales Tax 2"}, {"1", "100", "Sales Tax"}}, 300 + 20 + 20,
       {{20, "Sales Tax 2"}, {20, "Sales Tax"}}, 300},
      {"None adds its net and forms no group", "10", "0", "0", false, false,
       {{"1", "1000", "None"}, {"1", "1000", "Sales Tax"}}, 2100, {{100, "Sales Tax"}}, 2000},
      {"Default without a default tax: empty name, rate 0", "10", "0", "0", false, false,
       {{"1", "1000", "Default"}}, 1000, {{0, nullptr}}, 1000},
      {"Default line at the default tax's rate", "10", "5", "2", false, false,
       {{"1", "1000", nullptr}}, 1050, {{50, "Sales Tax 2"}}, 1000},
      {"exempt keeps one zero amount per group", "10", "20", "0", false, true,
       {{"1", "1000", "Sales Tax"}, {"2", "1000", "Sales Tax 2"}}, 3000,
       {{0, "Sales Tax 2"}, {0, "Sales Tax"}}, 3000},
      {"an old tax name: own group at the default tax's current rate", "10", "5", "1", false, false,
       {{"1", "1000", "Old VAT", "19.000000/"}}, 1100, {{100, "Old VAT"}}, 1000},
      {"a line with more digits is brought to line 1's scale", "0", "0", "0", false, false,
       {{"1", "1000", "None"}, {"1", "12345", "None", nullptr, "3"}}, 2235, {}, 2235},
      {"no lines", "10", "0", "0", false, false, {}, 0, {}, 0},
  };
  // clang-format on

  for (const TotalsCase& c : cases) {
    SCOPED_TRACE(c.label);
    SetTaxes(c.rate1, c.rate2, c.defaultRate);
    LRecord order;
    order.SetString("Total", "777");  // a stale total is replaced
    // The stale count is higher than any case needs, so a count left over from before shows up in
    // the comparison.
    order.SetString("TaxAmountCount", "5");
    if (c.bInclusive) order.SetString("IsTaxInclusive", "1");
    // At order level, TaxRate "1" marks the order as exempt; it is not a rate of 1%.
    if (c.bExempt) order.SetString("TaxRate", "1");
    PutLines(&order, c.lines);
    ASSERT_EQ(RecalcOrderTotals(profile.get(), &order, /*bUseStoredRates=*/false), LOrderTotalsFit::kFits);
    EXPECT_EQ(order.GetInt64("Total", -1), c.total);
    char field[kOrderFieldNameSize];
    char name[kLTextSize];
    // Without tax groups the count field is removed, not set to 0.
    if (c.groups.empty()) {
      order.GetString("TaxAmountCount", "<absent>", name);
      EXPECT_STREQ(name, "<absent>");
    } else {
      EXPECT_EQ(order.GetInt("TaxAmountCount", -1), static_cast<i32>(c.groups.size()));
    }
    for (size_t i = 0; i < c.groups.size(); ++i) {
      OrderTaxAmountField(field, static_cast<i32>(i) + 1);
      EXPECT_EQ(order.GetInt64(field, -1), c.groups[i].amount) << field;
      OrderTaxAmountNameField(field, static_cast<i32>(i) + 1);
      order.GetString(field, "<absent>", name);
      // A default line with no default tax set still forms a group, but no name is stored for it.
      EXPECT_STREQ(name, c.groups[i].name ? c.groups[i].name : "<absent>") << field;
    }
    // In each case the subtotal equals the total less the tax groups, for instance 340 - 40 = 300
    // in the case with reversed groups.
    EXPECT_EQ(GetOrderSubTotal(order, profile.get()), c.subtotal);
  }
}

// An order without a Total field whose total comes to 0 stays without one. A stale total is still
// replaced by 0, as the case without lines above shows.
TEST_F(LOrderTaxTest, TotalIsWrittenOnlyWhenItChanges) {
  SetTaxes("0", "0", "0");
  LRecord order;
  PutLines(&order, {{"1", "0", "None"}});
  ASSERT_EQ(RecalcOrderTotals(profile.get(), &order, false), LOrderTotalsFit::kFits);
  char text[kLTextSize];
  order.GetString("Total", "<absent>", text);
  EXPECT_STREQ(text, "<absent>");
}

// The line was stored at 10% and the tax has since gone to 12%. With stored rates 10000 becomes
// 11000, with current rates 11200, on the same order.
TEST_F(LOrderTaxTest, StoredRatesAreKeptOnlyWhenAskedFor) {
  SetTaxes("12", "0", "0");
  LRecord order;
  PutLines(&order, {{"1", "10000", "Sales Tax", "10.000000/"}});
  ASSERT_EQ(RecalcOrderTotals(profile.get(), &order, /*bUseStoredRates=*/true), LOrderTotalsFit::kFits);
  EXPECT_EQ(order.GetInt64("Total", 0), 11000);
  ASSERT_EQ(RecalcOrderTotals(profile.get(), &order, /*bUseStoredRates=*/false), LOrderTotalsFit::kFits);
  EXPECT_EQ(order.GetInt64("Total", 0), 11200);
}

TEST_F(LOrderTaxTest, ChangedRatesAreNoticedExceptInDrafts) {
  SetTaxes("10", "0", "0");
  LRecord order;
  PutLines(&order, {{"1", "10000", "Sales Tax"}});
  // The line argument counts from 0, so 0 writes Item1TaxRate.
  SetOrderLineTaxRate(&order, 0, 10);
  char text[kLTextSize];
  order.GetString("Item1TaxRate", "", text);
  EXPECT_STREQ(text, "10.000000/");
  EXPECT_FALSE(OrderTaxRatesChanged(profile.get(), order, 0));
  SetTaxes("12", "0", "0");
  EXPECT_TRUE(OrderTaxRatesChanged(profile.get(), order, 0));
  order.SetString("IsDraft", "1");
  EXPECT_FALSE(OrderTaxRatesChanged(profile.get(), order, 0));
  // The draft mark has to go first, or it would hide the change checked next.
  order.RemoveField("IsDraft");
  // Tax inclusion differing from the business's is a change too.
  SetTaxes("10", "0", "0", "1");
  EXPECT_TRUE(OrderTaxRatesChanged(profile.get(), order, 0));
}

// Index 0 stands for the default tax, 1 for None, and tax number n has index n + 1. An unknown
// name falls back to the default, and so does "sales tax", because case matters. With tax 2 as the
// default, these all give rate 5.
TEST_F(LOrderTaxTest, NamesIndexesAndRates) {
  SetTaxes("10", "5", "2");
  struct Case {
    const char* name;
    i32 index;
    double rate;
  };
  const Case cases[] = {{"", 0, 5},           {"Default", 0, 5},     {"None", 1, 0},
                        {"Sales Tax", 2, 10}, {"Sales Tax 2", 3, 5}, {"Sales Tax 3", 4, 0},
                        {"Unknown", 0, 5},    {"sales tax", 0, 5}};
  LRecord tax;
  ASSERT_TRUE(tax.Open(profile->TablePath("Misc"), "Tax"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetTaxIndexByName(profile.get(), c.name), c.index);
    EXPECT_DOUBLE_EQ(GetTaxRateForName(profile.get(), tax, c.name), c.rate);
  }
  char out[kLTextSize];
  // Expected names for the indexes -1 to 5, hence the shift by one when reading. -1 gives the
  // default like 0, and 5, past the last tax, gives an empty name.
  const char* names[] = {"Default", "Default", "None", "Sales Tax", "Sales Tax 2", "Sales Tax 3", ""};
  for (i32 index = -1; index <= 5; ++index) {
    GetTaxRateName(profile.get(), index, out);
    EXPECT_STREQ(out, names[index + 1]) << index;
  }
  // This lookup returns the tax's own number, 3, where GetTaxIndexByName gives 4 for the same
  // name. None is not a tax and gives -1.
  EXPECT_EQ(FindTaxNumberByName(tax, "Sales Tax 3"), 3);
  EXPECT_EQ(FindTaxNumberByName(tax, "None"), -1);
}

// The slash decides how the stored text is read. "7.500000/" is a rate, returned through the
// pointer with -1 as the result; "3" without a slash is returned as a number with rate 0. An
// absent field gives -1 and 0.
TEST_F(LOrderTaxTest, StoredLineRateForms) {
  LRecord order;
  double rate = -1;
  EXPECT_EQ(GetOrderLineTaxRate(order, 0, &rate), -1);
  EXPECT_EQ(rate, 0);
  order.SetString("Item1TaxRate", "7.500000/");
  EXPECT_EQ(GetOrderLineTaxRate(order, 0, &rate), -1);
  EXPECT_DOUBLE_EQ(rate, 7.5);
  order.SetString("Item1TaxRate", "3");
  EXPECT_EQ(GetOrderLineTaxRate(order, 0, &rate), 3);
  EXPECT_EQ(rate, 0);
}

// While an order form is typed in, a line Record refuses adds nothing to the
// totals shown and is named as not read: a text the business does not write
// as a number ("12,50", "1O.00", "1e20", "nan"), a negative quantity, a
// quantity or unit value past what a record stores, a line total no order
// holds. The lines beside it still count, taxed as chosen.
TEST_F(LOrderTaxTest, AFormLineRecordRefusesAddsNothingToTheTotals) {
  SetTaxes("10", "0", "1");
  struct Case {
    const char* quantity;
    const char* unitValue;
  };
  const Case cases[] = {{"1e20", "2.00"},
                        {"-1e20", "2.00"},
                        {"100000000000000000000", "1.00"},
                        {"10000000000000", "1000.00"},
                        {"1e308", "1e308"},
                        {"nan", "1.00"},
                        {"1", "12,50"},
                        {"1", "1O.00"},
                        {"1", "100000000000000000"},
                        {"100000000000000000", "1.00"},
                        {"-1", "2.00"},
                        {"abc", "2.00"},
                        {"1000000", "99,999,999,999.99"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.quantity) + " x " + c.unitValue);
    // The refused line sits between two good ones, so the sum must go on after it. 2 x 5.00 at the
    // default 10% gives 10.00 plus 1.00 tax; 1.50 with index 1, None, adds no tax. That makes
    // 11.50 and 12.50.
    const std::vector<LOrderTotalsLine> lines = {{"2", "5.00", 0}, {c.quantity, c.unitValue, 0}, {"1", "1.50", 1}};
    LOrderTotalsTexts totals;
    ComputeFormOrderTotals(profile.get(), lines, /*bExempt=*/false, &totals);
    EXPECT_STREQ(totals.szTaxes[0], "Sales Tax:$1.00");
    EXPECT_STREQ(totals.szSubtotal, "Subtotal:$11.50");
    EXPECT_STREQ(totals.szTotal, "Total:$12.50");
    // Unread lines are named by their position from 0, so 1 is the middle line.
    EXPECT_EQ(totals.unreadLines, std::vector<i32>{1});
  }
  // Lines that fit alone but not together: the one that takes the sum past
  // the limit is left out.
  const std::vector<LOrderTotalsLine> large = {
      {"500", "99,999,999,999.99", 1}, {"500", "99,999,999,999.99", 1}, {"1", "1.00", 1}};
  LOrderTotalsTexts totals;
  ComputeFormOrderTotals(profile.get(), large, /*bExempt=*/false, &totals);
  // One large line is 49,999,999,999,995.00 and the last line adds 1.00, so a small line after the
  // one left out still counts. The expected text has separators only before the last two groups of
  // three digits.
  EXPECT_STREQ(totals.szTotal, "Total:$49999999,999,996.00");
  EXPECT_EQ(totals.unreadLines, std::vector<i32>{1});
}

// An order whose line or total no amount holds (at its two digits, and at
// the five digits the order list adds totals at) is refused and its record
// left as it was, rather than stored cut to the largest amount; one just
// under the limit is stored exactly.
TEST_F(LOrderTaxTest, TotalsNoAmountHoldsAreRefusedAndNothingChanges) {
  // The limit at two digits is 9223372036854775, the largest 64-bit value divided by 1000 for the
  // three extra digits. 922 x 9999999999999 + 3372036855697 gives exactly that, and one cent more
  // is refused. 900 x 9999999999999 fits by itself but not with 10% tax added.
  SetTaxes("10", "0", "1");
  struct Case {
    const char* label;
    std::vector<Line> lines;
    LOrderTotalsFit fit;
    // Counts from 0. It is -1 for a total that is too large as well, since no single line is then
    // at fault.
    i32 line;   // the line named, -1 for none
    i64 total;  // written when it fits
  };
  // clang-format off
  const Case cases[] = {
      {"1,000,000 x 99,999,999,999.99", {{"1000000", "9999999999999", "Sales Tax"}},
       LOrderTotalsFit::kLineTooLarge, 0, 0},
      {"a line within 64 bits at two digits, not at five", {{"1", "100", "None"}, {"1000", "9999999999999", "None"}},
       LOrderTotalsFit::kLineTooLarge, 1, 0},
      {"two lines that fit alone but not summed",
       {{"500", "9999999999999", "None"}, {"500", "9999999999999", "None"}},
       LOrderTotalsFit::kTotalTooLarge, -1, 0},
      {"the tax takes the total past the limit", {{"900", "9999999999999", "Sales Tax"}},
       LOrderTotalsFit::kTotalTooLarge, -1, 0},
      {"just under the limit", {{"922", "9999999999999", "None"}, {"1", "3372036855697", "None"}},
       LOrderTotalsFit::kFits, -1, 9223372036854775},
      {"one cent over the limit", {{"922", "9999999999999", "None"}, {"1", "3372036855698", "None"}},
       LOrderTotalsFit::kTotalTooLarge, -1, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LRecord order;
    order.SetString("Total", "777");
    order.SetString("TaxAmountCount", "5");
    PutLines(&order, c.lines);
    // -2 is a value no case expects, so the check must set the line even when it has none to name.
    i32 line = -2;
    EXPECT_EQ(CheckOrderTotals(profile.get(), order, /*bUseStoredRates=*/false, &line), c.fit);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(RecalcOrderTotals(profile.get(), &order, /*bUseStoredRates=*/false, &line), c.fit);
    // After a refusal the old total of 777 must still be there, so nothing may be written until
    // all amounts are known to fit.
    EXPECT_EQ(order.GetInt64("Total", -1), c.fit == LOrderTotalsFit::kFits ? c.total : 777);
    // The case that fits has only None lines, so its tax count is removed and reads as -1. A
    // refused order keeps its stale 5.
    EXPECT_EQ(order.GetInt("TaxAmountCount", -1), c.fit == LOrderTotalsFit::kFits ? -1 : 5);
  }
}

}  // namespace
