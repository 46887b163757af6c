// Every desktop dialog that reads a typed quantity or amount, driven by
// control id, in a business that writes "1,234.5" (the program under
// C.UTF-8) and one that writes "1.234,5" (under de_DE.UTF-8): each reads the
// same text as the same number or refuses it, none turns 2.5 into 25, and
// OK on the text a dialog filled in itself reads the number it showed.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LTransferRequest.h"
#include "purchasing/LOrderForm.h"
#include "purchasing/LOrderFormLines.h"
#include "testsupport/TestLocales.h"
#include "windows/inventory/BillOfMaterialsDialog.h"
#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/inventory/ItemLocationDialog.h"
#include "windows/inventory/ItemSheet.h"
#include "windows/purchasing/OrderItemDialog.h"
#include "windows/stock/LReceiveStockDialog.h"
#include "windows/stock/LReturnStockDialog.h"
#include "windows/stock/LSellStockDialog.h"
#include "windows/stock/LSellStockItemDialog.h"
#include "windows/stock/LStockItemDialog.h"
#include "windows/stock/LTransferStockDialog.h"
#include "windows/stock/StockWindowsEntry.h"
#include "windows/stock/tests/StockWindowTestSupport.h"

using namespace KStockWindowTest;

namespace {

constexpr char kRefused[] = "refused";
constexpr char kEuro[] = "\xE2\x82\xAC";

struct Business {
  const char* name;
  const char* locale;  // the locale the program runs under
  const char* decimal;
  const char* thousands;
  const char* symbol;
  i32 order;
};
const Business kPointBusiness{"point", "C.UTF-8", ".", ",", "$", 0};
const Business kCommaBusiness{"comma", "de_DE.UTF-8", ",", ".", kEuro, 1};

// Each text typed in turn, and the number each business reads it as: a
// quantity box also takes a plain number with '.' (2.5 is never 25), an
// amount box only the business's own format.
struct Input {
  const char* typed;
  const char* point;
  const char* comma;
  const char* commaAmount;
};
const Input kInputs[] = {
    {"2.5", "2.5", "2.5", kRefused},           {"2,5", kRefused, "2.5", "2.5"},
    {"1.234,5", kRefused, "1234.5", "1234.5"}, {"1,234.5", "1234.5", kRefused, kRefused},
    {"abc", kRefused, kRefused, kRefused},
};
// After them OK on the text the dialog filled in itself: the last number
// taken (1234.5 in both businesses), or for an amount the item's own price
// or cost, which the fixture makes 1234.50 too.
constexpr char kOwnTextReading[] = "1234.5";

// The shortest text of the number with '.' ("1234.5").
std::string Written(double value) {
  char out[64];
  const auto written = std::to_chars(out, out + sizeof out, value);
  return std::string(out, written.ptr);
}

// A number as a business shows it ("1.234,50 €") written plainly ("1234.5"),
// or why it is not one.
std::string Plain(const std::string& shown, const Business& b) {
  std::string text;
  for (size_t i = 0; i < shown.size();) {
    if (shown.compare(i, std::strlen(b.symbol), b.symbol) == 0) {
      i += std::strlen(b.symbol);
    } else if (shown.compare(i, std::strlen(b.thousands), b.thousands) == 0) {
      i += std::strlen(b.thousands);
    } else if (shown.compare(i, std::strlen(b.decimal), b.decimal) == 0) {
      text += '.';
      i += std::strlen(b.decimal);
    } else if (shown[i] != ' ') {
      text += shown[i++];
    } else {
      ++i;
    }
  }
  // Read and written whatever the process's locale.
  double value = 0;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || read.ec != std::errc() || read.ptr != text.data() + text.size()) {
    return "not a number: '" + shown + "'";
  }
  return Written(value);
}

// The store's "%.6f" numbers.
std::string PlainStored(const std::string& stored) {
  return Plain(stored, kPointBusiness);
}

// Once the next dialog is up: the text (when given) typed into its box, then
// OK; the tip it shows in *tip ("" when it closed), and a dialog that
// refused is cancelled.
void WhenUpTypeAndConfirm(i32 box, const char* typed, std::string* tip) {
  WhenModal([=] {
    if (typed) TypeModal(box, typed);
    LWindow* dialog = LWindowFromView(KDialogTest::ModalContent());
    ASSERT_NE(dialog, nullptr);
    ClickModal(i32(kLCmdOK));
    *tip = TipText(dialog);
    if (!tip->empty()) ClickModal(i32(kLCmdCancel));
  });
}

class TypedNumbersTest : public StockWindowFixture {
 protected:
  void SetUp() override {
    StockWindowFixture::SetUp();
    tools = AddNamedRecord(kTableCategories, "Tools");
    // Enough stock for every sale, return and pending transfer of the table,
    // and a price and cost of 1,234.50.
    pump = AddItem({{"Name", "P1"},
                    {"Description", "Pump"},
                    {"Price", "123450"},
                    {"ValueDigits", "2"},
                    {"Value", "123450"},
                    {"CostDigits", "2"},
                    {"TaxRate", "0"},
                    {"Category", tools.c_str()},
                    {"Quantity", "100000.000000"},
                    {"LocationsAndQuantities", "\"1/100000.00/0.00/0.00\","}});
    ASSERT_TRUE(SetTransferConfirmationShown(profile.get(), false));
  }

  std::string AddNamedRecord(const char* table, const char* name) {
    LRecord record;
    record.BindNew(profile->TablePath(table));
    record.SetString("Name", name);
    EXPECT_TRUE(record.Save());
    return record.Key();
  }

  void UseBusiness(const Business& b) {
    ASSERT_TRUE(LRecordTable::Update(profile->TablePath(kTableMisc), kMiscOptions, true, [&](LRecord* options) {
      options->SetString(kOptionsDecimalSymbol, b.decimal);
      options->SetString(kOptionsThousandsSymbol, b.thousands);
      options->SetString(kOptionsCurrencySymbol, b.symbol);
      options->SetInt(kOptionsCurrencyOrder, b.order);
      options->SetInt(kOptionsQuantityDigits, 2);
      return true;
    }));
    profile->LoadOptions();
  }

  // One row dialog of a stock dialog (sell, receive, return) over the row of
  // the preset item: each text typed into box, then OK; the row's cell
  // column as the business shows it, or "refused" with the tip kept.
  void InStockRowDialog(const std::function<bool()>& run, i32 listId, i32 editId, i32 box, i32 column,
                        const Business& b, std::vector<std::string>* readings, std::vector<std::string>* tips) {
    WhenModal([&] {
      LWindow* d = LWindowFromView(KDialogTest::ModalContent());
      ASSERT_NE(d, nullptr);
      QWidget* stockWindow = KDialogTest::ModalWindow();
      for (size_t i = 0; i <= std::size(kInputs); ++i) {
        const char* typed = i < std::size(kInputs) ? kInputs[i].typed : nullptr;
        std::string tip;
        WhenModal(
            [&] {
              LWindow* row = LWindowFromView(KDialogTest::ModalContent());
              ASSERT_NE(row, nullptr);
              if (typed) TypeModal(box, typed);
              if (i == 1) SaveModal((std::string("typed-numbers-row-") + b.name).c_str());
              ClickModal(i32(kLCmdOK));
              tip = TipText(row);
              if (!tip.empty()) ClickModal(i32(kLCmdCancel));
            },
            stockWindow);
        LWindowLists::SelectListRow(d, listId, 0);
        ClickModal(editId);
        readings->push_back(tip.empty() ? Plain(CellText(d, listId, 0, column), b) : kRefused);
        tips->push_back(tip);
      }
      ClickModal(i32(kLCmdCancel));
    });
    EXPECT_FALSE(run());
  }

  // The order line dialog run over a line of the pump.
  void InOrderLineDialog(i32 box, bool bAmount, const Business& b, std::vector<std::string>* readings,
                         std::vector<std::string>* tips) {
    LOrderFormLine line;
    ASSERT_TRUE(FillOrderLineFromItem(profile.get(), "P1", &line));
    LStrCopyN(line.szQuantity, "1", sizeof line.szQuantity);
    FormatItemUnitValueForLine(profile.get(), "P1", line.szUnitValue);
    for (size_t i = 0; i <= std::size(kInputs); ++i) {
      const char* typed = i < std::size(kInputs) ? kInputs[i].typed : nullptr;
      std::string tip;
      WhenUpTypeAndConfirm(box, typed, &tip);
      OrderItemDialog dialog(profile.get(), &line, /*isNew=*/false);
      const bool bChanged = dialog.Run(nullptr);
      EXPECT_EQ(bChanged, tip.empty());
      readings->push_back(bChanged ? Plain(bAmount ? line.szUnitValue : line.szQuantity, b) : kRefused);
      tips->push_back(tip);
    }
  }

  // The item sheet's stock row dialog over a row of the warehouse.
  void InStockRowOfTheSheet(const Business& b, std::vector<std::string>* readings, std::vector<std::string>* tips) {
    char quantity[kLTextSize] = "1";
    for (size_t i = 0; i <= std::size(kInputs); ++i) {
      const char* typed = i < std::size(kInputs) ? kInputs[i].typed : nullptr;
      std::string tip;
      WhenUpTypeAndConfirm(ItemLocationDialog::kQuantityId, typed, &tip);
      ItemLocationDialog dialog(profile.get());
      LStrCopyN(dialog.location, "Main Warehouse", sizeof dialog.location);
      LStrCopyN(dialog.quantity, quantity, sizeof dialog.quantity);
      LStrCopyN(dialog.ideal, "0", sizeof dialog.ideal);
      LStrCopyN(dialog.warning, "0", sizeof dialog.warning);
      const bool bConfirmed = dialog.Run(nullptr);
      EXPECT_EQ(bConfirmed, tip.empty());
      if (bConfirmed) LStrCopyN(quantity, dialog.quantity, sizeof quantity);
      readings->push_back(bConfirmed ? Plain(dialog.quantity, b) : kRefused);
      tips->push_back(tip);
    }
  }

  // A part of the kit's bill of materials: the pump, its quantity or unit cost.
  void InBillPartDialog(bool bCost, const Business& b, std::vector<std::string>* readings,
                        std::vector<std::string>* tips) {
    char quantity[kLTextSize] = "1";
    i64 unitCost = 123450;
    for (size_t i = 0; i <= std::size(kInputs); ++i) {
      const char* typed = i < std::size(kInputs) ? kInputs[i].typed : nullptr;
      std::string tip;
      WhenUpTypeAndConfirm(bCost ? BomItemDialog::kCostId : BomItemDialog::kQuantityId, typed, &tip);
      BomItemDialog dialog(profile.get(), kit.c_str());
      LStrCopyN(dialog.code, "P1", sizeof dialog.code);
      LStrCopyN(dialog.quantity, quantity, sizeof dialog.quantity);
      dialog.unitCost = unitCost;
      const bool bConfirmed = dialog.Run(nullptr);
      EXPECT_EQ(bConfirmed, tip.empty());
      if (bConfirmed) {
        LStrCopyN(quantity, dialog.quantity, sizeof quantity);
        unitCost = dialog.unitCost;
      }
      const std::string cost = Written(double(dialog.unitCost) / 100);
      readings->push_back(!bConfirmed ? kRefused : bCost ? cost : Plain(dialog.quantity, b));
      tips->push_back(tip);
    }
  }

  // The transfer request dialog: one request of the pump to the store per
  // text; the quantity the request holds. The dialog fills in no quantity of
  // its own.
  void InTransferDialog(std::vector<std::string>* readings, std::vector<std::string>* tips) {
    WhenModal([&] {
      auto* d = ModalAs<LTransferStockDialog>();
      ASSERT_NE(d, nullptr);
      for (const Input& input : kInputs) {
        const i32 before = d->RequestsWritten();
        d->SelectPullDownListItemByText(LTransferStockDialog::kOriginId, "Main Warehouse");
        d->SendCommand(1002);  // the origin's change command
        SelectRowsByText(d, LTransferStockDialog::kItemsId, {"P1"});
        TypeModal(LTransferStockDialog::kQuantityId, input.typed);
        d->SetComboBoxText(LTransferStockDialog::kRequestedById, "Ann");
        ClickModal(i32(kLCmdOK));
        const std::string tip = TipText(d);
        tips->push_back(tip);
        if (d->RequestsWritten() == before) {
          readings->push_back(kRefused);
          continue;
        }
        LRecord transfer;
        const std::string number = std::to_string(nextTransfer++);
        char stored[kLTextSize] = "<missing>";
        if (transfer.Open(profile->TablePath(kTableTransfers), number.c_str())) {
          transfer.GetString("Item1Qty", "<none>", stored);
        }
        readings->push_back(PlainStored(stored));
      }
      ClickModal(i32(kLCmdCancel));
    });
    (void)RunTransferStockDialog(nullptr, profile.get());
  }

  // The item sheet's cost box, saved with OK; the cost the item holds.
  void InItemSheet(const Business& b, std::vector<std::string>* readings, std::vector<std::string>* tips) {
    for (size_t i = 0; i <= std::size(kInputs); ++i) {
      const char* typed = i < std::size(kInputs) ? kInputs[i].typed : nullptr;
      std::string tip;
      WhenModal([&] {
        if (typed) TypeModal(ItemGeneralPage::kCostId, typed);
        if (i == 0) SaveModal((std::string("typed-numbers-item-") + b.name).c_str());
        LWindow* page = LWindow::FromView(KDialogTest::ModalControl(ItemGeneralPage::kCodeId));
        ASSERT_NE(page, nullptr);
        ClickModal(i32(kLCmdOK));
        tip = TipText(page);
        if (!tip.empty()) ClickModal(i32(kLCmdCancel));
      });
      char key[kLTextSize];
      LStrCopyN(key, pump.c_str(), sizeof key);
      const bool bSaved = ShowItemDialog(nullptr, profile.get(), key, /*bDuplicate=*/false);
      EXPECT_EQ(bSaved, tip.empty()) << tip;
      const double cost = double(std::atoll(Field(pump, "Value").c_str()));
      const int digits = std::atoi(Field(pump, "CostDigits").c_str());
      readings->push_back(bSaved ? Written(cost / std::pow(10.0, digits)) : kRefused);
      tips->push_back(tip);
    }
  }

  std::string tools, pump;
  i32 nextTransfer = 10000;
};

TEST_F(TypedNumbersTest, EveryDialogReadsATypedNumberAsTheBusinessWritesIt) {
  using Road = std::function<void(const Business&, std::vector<std::string>*, std::vector<std::string>*)>;
  using R = LReceiveStockDialog;
  using T = LReturnStockDialog;
  using S = LSellStockDialog;
  LProfile* p = profile.get();
  const auto sell = [p] { return RunSellStockDialog(nullptr, p, "P1", "Main Warehouse"); };
  const auto receive = [p] { return RunReceiveStockDialog(nullptr, p, "P1", "Main Warehouse"); };
  const auto giveBack = [p] { return RunReturnStockDialog(nullptr, p, "P1", "Main Warehouse"); };
  const struct {
    const char* name;
    Road road;
    bool bAmount;
    bool bOwnText = true;  // the dialog fills in the box itself
  } roads[] = {
      {"sell quantity",
       [&](const Business& b, auto* r, auto* t) {
         InStockRowDialog(sell, S::kListId, S::kEditId, LSellStockItemDialog::kQuantityId, 3, b, r, t);
       },
       false},
      {"sell price",
       [&](const Business& b, auto* r, auto* t) {
         InStockRowDialog(sell, S::kListId, S::kEditId, LSellStockItemDialog::kPriceId, 4, b, r, t);
       },
       true},
      {"receive quantity",
       [&](const Business& b, auto* r, auto* t) {
         InStockRowDialog(receive, R::kListId, R::kEditId, LStockItemDialog::kQuantityId, 4, b, r, t);
       },
       false},
      {"receive cost",
       [&](const Business& b, auto* r, auto* t) {
         InStockRowDialog(receive, R::kListId, R::kEditId, LStockItemDialog::kCostId, 5, b, r, t);
       },
       true},
      {"return quantity",
       [&](const Business& b, auto* r, auto* t) {
         InStockRowDialog(giveBack, T::kListId, T::kEditId, LStockItemDialog::kQuantityId, 3, b, r, t);
       },
       false},
      {"return cost",
       [&](const Business& b, auto* r, auto* t) {
         InStockRowDialog(giveBack, T::kListId, T::kEditId, LStockItemDialog::kCostId, 4, b, r, t);
       },
       true},
      {"order line quantity",
       [&](const Business& b, auto* r, auto* t) { InOrderLineDialog(OrderItemDialog::kQuantityId, false, b, r, t); },
       false},
      {"order line unit value",
       [&](const Business& b, auto* r, auto* t) { InOrderLineDialog(OrderItemDialog::kUnitValueId, true, b, r, t); },
       true},
      {"stock row quantity", [&](const Business& b, auto* r, auto* t) { InStockRowOfTheSheet(b, r, t); }, false},
      {"bill part quantity", [&](const Business& b, auto* r, auto* t) { InBillPartDialog(false, b, r, t); }, false},
      {"bill part cost", [&](const Business& b, auto* r, auto* t) { InBillPartDialog(true, b, r, t); }, true},
      {"transfer quantity", [&](const Business&, auto* r, auto* t) { InTransferDialog(r, t); }, false, false},
      {"item sheet cost", [&](const Business& b, auto* r, auto* t) { InItemSheet(b, r, t); }, true},
  };
  for (const Business* b : {&kPointBusiness, &kCommaBusiness}) {
    UseBusiness(*b);
    KTest::ScopedProcessLocale locale(b->locale);
    ASSERT_TRUE(locale.ok()) << locale.why();
    for (const auto& road : roads) {
      SCOPED_TRACE(std::string(b->name) + " business, " + road.name);
      std::vector<std::string> expected;
      for (const Input& input : kInputs) {
        expected.push_back(b == &kPointBusiness ? input.point : road.bAmount ? input.commaAmount : input.comma);
      }
      if (road.bOwnText) expected.push_back(kOwnTextReading);
      std::vector<std::string> readings, tips;
      road.road(*b, &readings, &tips);
      EXPECT_EQ(readings, expected);
      // A refusal says why, at the box.
      for (size_t i = 0; i < readings.size() && i < tips.size(); ++i) {
        if (readings[i] == kRefused) {
          EXPECT_NE(tips[i], "") << i;
        }
      }
    }
  }
}

}  // namespace
