// The item sheet driven as a person uses it: a new item, an edited item, a
// duplicate, a built item with its parts, the refusals of the general page,
// and stock rows saved over stock that another process changed meanwhile.
#include "windows/inventory/ItemSheet.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <string>

#include "gui/tests/ControlLayoutChecks.h"
#include "inventory/LItemCommands.h"
#include "inventory/LItemSave.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LOptionsRecord.h"
#include "testsupport/TestLocales.h"
#include "views/dialogs/LPropertySheet.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "views/lists/LWindowLists.h"
#include "views/text/LWindowTextViews.h"
#include "windows/inventory/BillOfMaterialsDialog.h"
#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/inventory/ItemInventoryPage.h"
#include "windows/inventory/ItemLocationDialog.h"
#include "windows/inventory/tests/ItemWindowsTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::TypeModal;
using KDialogTest::WhenModal;
using KItemWindowsTest::ListRows;
using KItemWindowsTest::Modal;
using KItemWindowsTest::ModalTip;
using G = ItemGeneralPage;
using I = ItemInventoryPage;

namespace {

// The page window holding the control.
LWindow* PageOf(i32 id) {
  return LWindow::FromView(KDialogTest::ModalControl(id));
}

// Types into an editable combo box of the sheet.
void TypeCombo(i32 id, const char* text) {
  auto* combo = qobject_cast<QComboBox*>(KDialogTest::ModalControl(id));
  ASSERT_NE(combo, nullptr) << id;
  combo->setEditText(QString::fromUtf8(text));
}

void TypeEdit(i32 id, const char* text) {
  LWindowTextViews::SetItemText(PageOf(id), id, text);
}

void ShowPage(int index) {
  auto* sheet = dynamic_cast<LPropertySheet*>(Modal());
  ASSERT_NE(sheet, nullptr);
  sheet->SelectPage(index);
}

class ItemSheetTest : public KItemWindowsTest::ItemWindowsFixture {
 protected:
  void SetUp() override {
    ItemWindowsFixture::SetUp();
    van = AddLocation("Van");
    tools = AddRecord(kTableCategories, {{"Name", "Tools"}, {"Subcategory", "Hand,Power"}});
    hammer = AddItem({{"Name", "HAM"},
                      {"Description", "Claw hammer"},
                      {"Value", "1250"},
                      {"CostDigits", "2"},
                      {"Price", "1999"},
                      {"ValueDigits", "2"},
                      {"TaxRate", "0"},
                      {"Category", tools.c_str()},
                      {"SubCategory", "Hand"},
                      {"Quantity", "6.000000"},
                      {"WarnQuantity", "3.000000"},
                      {"IdealQuantity", "13.000000"},
                      {"LocationsAndQuantities", ("\"1/5.00/1.00/9.00\",\"" + van + "/1.00/2.00/4.00\",").c_str()}});
  }
  std::string van, tools, hammer;
};

TEST_F(ItemSheetTest, ANewItemIsSavedWithItsCategoryAndAFirstStockRow) {
  std::string okCaption, title;
  WhenModal([&] {
    title = KDialogTest::ModalWindow()->windowTitle().toStdString();
    char caption[kLTextSize];
    Modal()->GetButtonText(i32(kLCmdOK), caption);
    okCaption = caption;
    TypeModal(G::kCodeId, " NAIL ");
    TypeEdit(G::kDescriptionId, "Box of nails\nsmall");
    TypeCombo(G::kCategoryId, "Fixings");
    TypeCombo(G::kSubcategoryId, "Nails");
    TypeModal(G::kCostId, "2.5");
    TypeModal(G::kPriceId, "$4.00");
    TypeCombo(G::kMeasureId, "box");
    KDialogTest::SaveModal("item-sheet-general");
    ShowPage(1);
    KDialogTest::SaveModal("item-sheet-inventory");
    ClickModal(i32(kLCmdOK));
  });
  char key[kLTextSize] = {};
  ASSERT_TRUE(ShowItemDialog(nullptr, profile.get(), key, /*bDuplicate=*/false));
  EXPECT_EQ(title, "Add New Item");
  EXPECT_EQ(okCaption, "Add Item");
  EXPECT_EQ(
      Record(kTableItems, key),
      "Name=NAIL&Description=Box%20of%20nails%0D%0Asmall&Value=250&CostDigits=2&Price=400&ValueDigits=2&TaxRate=0&"
      "Category=2&SubCategory=Nails&Measure=box&CheckWaringEmail=0&LocationsAndQuantities=%221%2F0.00%2F0.00%2F0."
      "00%22%2C&Quantity=0.000000&WarnQuantity=0.000000&IdealQuantity=0.000000");
  EXPECT_EQ(Record(kTableCategories, "2"), "Subcategory=Nails&Name=Fixings");
  // The measure joins its name list as the list makes entries: no fields.
  const auto files = Files();
  ASSERT_EQ(files.count("UnitMeasure/box.dat"), 1u);
  EXPECT_EQ(files.at("UnitMeasure/box.dat"), "");
}

// The sheet keeps one size whichever tab is shown, so its buttons stay
// where they were; each page lies whole inside the tab view.
TEST_F(ItemSheetTest, TheSheetKeepsOneSizeOnEveryTab) {
  struct Seen {
    QSize client;
    QRect ok;
    bool bPageInsideTabs;
  };
  std::vector<Seen> seen;
  WhenModal([&] {
    auto* sheet = dynamic_cast<LPropertySheet*>(Modal());
    ASSERT_NE(sheet, nullptr);
    for (const int tab : {0, 1, 0}) {
      ShowPage(tab);
      QWidget* page = LWindow::FromView(KDialogTest::ModalControl(tab == 0 ? G::kCodeId : I::kListId))->View();
      const QRect tabs = KDialogTest::ModalControl(LPropertySheet::kTabViewId)->geometry();
      const QRect pageRect(page->mapTo(sheet->View(), QPoint(0, 0)), page->size());
      seen.push_back(
          {sheet->View()->size(), KDialogTest::ModalControl(i32(kLCmdOK))->geometry(), tabs.contains(pageRect)});
    }
    KDialogTest::SaveModal("item-sheet-one-size");
    ClickModal(i32(kLCmdCancel));
  });
  char key[kLTextSize] = {};
  EXPECT_FALSE(ShowItemDialog(nullptr, profile.get(), key, /*bDuplicate=*/false));
  ASSERT_EQ(seen.size(), 3u);
  for (const Seen& each : seen) {
    EXPECT_EQ(each.client, seen[0].client);
    EXPECT_EQ(each.ok, seen[0].ok);
    EXPECT_TRUE(each.bPageInsideTabs);
  }
}

// The hints of the empty combo boxes show whole in the font of their text
// fields, and the list buttons beside them stay clear of them.
TEST_F(ItemSheetTest, ComboBoxHintsShowWholeBesideTheirButtons) {
  struct Shown {
    std::string hint;
    int need;
    int room;
    bool bButtonClear;
  };
  std::vector<Shown> shown;
  WhenModal([&] {
    for (const auto& [box, button] :
         {std::pair{G::kCategoryId, G::kCategoriesButtonId}, std::pair{G::kMeasureId, G::kMeasuresButtonId}}) {
      auto* combo = qobject_cast<QComboBox*>(KDialogTest::ModalControl(box));
      ASSERT_NE(combo, nullptr) << box;
      const QLineEdit* field = combo->lineEdit();
      const QString hint = field->placeholderText();
      // The field draws its text two pixels in from each side.
      const int need = field->fontMetrics().horizontalAdvance(hint) + 4;
      const QRect buttonRect = KDialogTest::ModalControl(button)->geometry();
      shown.push_back(
          {hint.toStdString(), need, field->contentsRect().width(), buttonRect.left() >= combo->geometry().right()});
    }
    KDialogTest::SaveModal("item-sheet-hints");
    ClickModal(i32(kLCmdCancel));
  });
  char key[kLTextSize] = {};
  EXPECT_FALSE(ShowItemDialog(nullptr, profile.get(), key, /*bDuplicate=*/false));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].hint, "[Select Category]");
  EXPECT_EQ(shown[1].hint, "eg. feet,metre,pound,kg,sack,dozen");
  for (const Shown& each : shown) {
    EXPECT_LE(each.need, each.room) << each.hint << " is cut";
    EXPECT_TRUE(each.bButtonClear) << each.hint;
  }
}

// The custom fields' labels show whole whatever they say: the hint of a
// field not enabled, short names and a long one; the fields stay in line
// with each other and clear of their labels.
TEST_F(ItemSheetTest, CustomFieldLabelsShowWholeBesideTheirFields) {
  struct Case {
    const char* label;
    const char* first;
    const char* second;
    const char* screen;
  };
  const Case cases[] = {
      {"neither enabled", "", "", "item-sheet-custom-unset"},
      {"short names", "Warranty", "Colour", "item-sheet-custom-short"},
      {"one long name, one unset", "Guarantee period in months", "", "item-sheet-custom-long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LRecord options;
    OpenMiscRecord(profile.get(), kMiscOptions, &options);
    options.SetString(kOptionsCustomField1, c.first);
    options.SetString(kOptionsCustomField2, c.second);
    ASSERT_TRUE(options.Save());
    std::vector<std::string> cut, overlaps;
    i32 firstX = -1, secondX = -2;
    WhenModal([&] {
      QWidget* page = KDialogTest::ModalControl(G::kCustom1LabelId)->parentWidget();
      cut = KWindowTest::CutControlTexts(page);
      overlaps = KWindowTest::OverlappingControls(page);
      firstX = KDialogTest::ModalControl(G::kCustom1Id)->x();
      secondX = KDialogTest::ModalControl(G::kCustom2Id)->x();
      KDialogTest::SaveModal(c.screen);
      ClickModal(i32(kLCmdCancel));
    });
    char key[kLTextSize] = {};
    EXPECT_FALSE(ShowItemDialog(nullptr, profile.get(), key, /*bDuplicate=*/false));
    EXPECT_THAT(cut, ::testing::IsEmpty());
    EXPECT_THAT(overlaps, ::testing::IsEmpty());
    EXPECT_EQ(firstX, secondX);
  }
}

// Left and right edges, in the page's view, of each of the three number
// columns' headers and of the total boxes kept under them.
struct TotalEdges {
  int columnLeft[3], columnRight[3], boxLeft[3], boxRight[3];
};

TotalEdges MeasureTotals() {
  TotalEdges edges{};
  QWidget* page = PageOf(I::kListId)->View();
  auto* list = qobject_cast<QTableView*>(KDialogTest::ModalControl(I::kListId));
  if (!list) return edges;
  QHeaderView* header = list->horizontalHeader();
  const i32 boxes[] = {I::kTotalQuantityId, I::kTotalIdealId, I::kTotalWarningId};
  for (int i = 0; i < 3; ++i) {
    const int column = i + 1;
    edges.columnLeft[i] = header->viewport()->mapTo(page, QPoint(header->sectionViewportPosition(column), 0)).x();
    edges.columnRight[i] = edges.columnLeft[i] + header->sectionSize(column);
    QWidget* box = KDialogTest::ModalControl(boxes[i]);
    edges.boxLeft[i] = box->mapTo(page, QPoint(0, 0)).x();
    edges.boxRight[i] = edges.boxLeft[i] + box->width();
  }
  return edges;
}

void ExpectTotalsUnderColumns(const TotalEdges& edges, const char* when) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(edges.boxLeft[i], edges.columnLeft[i], 2) << when << ", column " << i + 1;
    EXPECT_NEAR(edges.boxRight[i], edges.columnRight[i], 2) << when << ", column " << i + 1;
  }
}

// Each total stands under the column it adds up, edge to edge, when the
// page shows and again after the user narrows the location column.
TEST_F(ItemSheetTest, EachTotalStandsUnderItsColumn) {
  TotalEdges shown{}, afterDrag{};
  int locationWidth = 0;
  WhenModal([&] {
    ShowPage(1);
    QApplication::processEvents();
    shown = MeasureTotals();
    KDialogTest::SaveModal("item-sheet-totals");
    auto* list = qobject_cast<QTableView*>(KDialogTest::ModalControl(I::kListId));
    ASSERT_NE(list, nullptr);
    locationWidth = list->horizontalHeader()->sectionSize(0);
    list->horizontalHeader()->resizeSection(0, locationWidth - 60);
    QApplication::processEvents();
    afterDrag = MeasureTotals();
    KDialogTest::SaveModal("item-sheet-totals-narrowed");
    ClickModal(i32(kLCmdCancel));
  });
  char key[kLTextSize];
  snprintf(key, sizeof key, "%s", hammer.c_str());
  EXPECT_FALSE(ShowItemDialog(nullptr, profile.get(), key, /*bDuplicate=*/false));
  ASSERT_GT(locationWidth, 60);
  ExpectTotalsUnderColumns(shown, "shown");
  ExpectTotalsUnderColumns(afterDrag, "after the drag");
  // The drag moved the columns, so the boxes had to follow.
  EXPECT_EQ(afterDrag.columnLeft[0], shown.columnLeft[0] - 60);
}

TEST_F(ItemSheetTest, AnEditedItemKeepsItsKeyAndItsRowsMayChange) {
  std::vector<std::string> rows;
  WhenModal([&] {
    TypeModal(G::kPriceId, "21.50");
    ShowPage(1);
    rows = ListRows(I::kListId, {0, 1, 2, 3});
    // Edit the van's row through the row dialog.
    LWindow* page = PageOf(I::kListId);
    LWindowLists::SelectListRow(page, I::kListId, LWindowLists::FindListRow(page, I::kListId, 0, "Van", -1));
    QWidget* sheet = KDialogTest::ModalWindow();
    WhenModal(
        [&] {
          TypeModal(ItemLocationDialog::kQuantityId, "7");
          KDialogTest::SaveModal("item-location-row");
          ClickModal(i32(kLCmdOK));
        },
        sheet);
    ClickModal(I::kEditId);
    ClickModal(i32(kLCmdOK));
  });
  char key[kLTextSize];
  snprintf(key, sizeof key, "%s", hammer.c_str());
  ASSERT_TRUE(ShowItemDialog(nullptr, profile.get(), key, /*bDuplicate=*/false));
  EXPECT_EQ(std::string(key), hammer);
  EXPECT_EQ(rows, (std::vector<std::string>{"Main Warehouse|5|9|1", "Van|1|4|2"}));
  EXPECT_EQ(ItemFile(hammer),
            "Name=HAM&Description=Claw%20hammer&Value=1250&CostDigits=2&Price=2150&ValueDigits=2&TaxRate=0&Category=" +
                tools +
                "&SubCategory=Hand&Quantity=12.000000&WarnQuantity=3.000000&IdealQuantity=13.000000&"
                "LocationsAndQuantities=%22" +
                van + "%2F7.00%2F2.00%2F4.00%22%2C%221%2F5.00%2F1.00%2F9.00%22%2C&CheckWaringEmail=0");
}

// A business that writes "1.234,5", under de_DE: the row dialog refused on
// its warning level and cancelled leaves the texts typed in the row; the
// page's totals, the dialog opened on that row again and the save read them
// as typed ("2.5" is two and a half, never 25), rounded as the stock keeps
// them ("1,005" is 1,01 on its digits, never the 1,00 of its binary
// neighbour), or refuse them ("abc" is no quantity and "0,001" rounds to
// nothing, never 0), and nothing is written when they are refused.
TEST_F(ItemSheetTest, TextsARefusedRowDialogLeftInTheRowAreReadAsTypedOrRefused) {
  UseNumberMarks(",", ".");
  std::string why;
  ASSERT_TRUE(KTest::ProvideLocale("de_DE.UTF-8", &why)) << why;
  KTest::ScopedProcessLocale locale("de_DE.UTF-8");
  ASSERT_TRUE(locale.ok()) << locale.why();
  constexpr char kWarnAboveIdeal[] = "Warn Qty must be less than or equal to Ideal Qty.";
  struct Case {
    const char* typed;        // the van's quantity, typed with a warning level above the ideal one
    const char* firstTip;     // the row dialog's refusal of them
    const char* shownAgain;   // the quantity box when the row is opened again
    const char* tipAgain;     // its tip once the warning level is 0 ("": taken)
    const char* total;        // the page's total quantity then
    const char* vanRow;       // the van's stock row saved (nullptr: the save is refused)
    const char* saveRefusal;  // the save's message when it is refused
  };
  const Case cases[] = {
      {"2.5", kWarnAboveIdeal, "2,50", "", "7,5", "2.50/0.00/4.00", ""},
      {"3,5", kWarnAboveIdeal, "3,50", "", "8,5", "3.50/0.00/4.00", ""},
      {"1,005", kWarnAboveIdeal, "1,01", "", "6,01", "1.01/0.00/4.00", ""},
      {"abc", kWrongNumberFormat, "abc", kWrongNumberFormat, "5", nullptr, kWrongNumberFormat},
      {"0,001", "The entered value \"0,001\" is too small.", "0,001", "The entered value \"0,001\" is too small.", "5",
       nullptr, "The entered value \"0,001\" is too small."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string firstTip, shownAgain, tipAgain, total;
    std::vector<std::string> warnings;
    const auto before = Files();
    WhenModal([&] {
      ShowPage(1);
      LWindow* page = PageOf(I::kListId);
      const i32 van = LWindowLists::FindListRow(page, I::kListId, 0, "Van", -1);
      QWidget* sheet = KDialogTest::ModalWindow();
      LWindowLists::SelectListRow(page, I::kListId, van);
      WhenModal(
          [&] {
            TypeModal(ItemLocationDialog::kQuantityId, c.typed);
            TypeModal(ItemLocationDialog::kWarningId, "9");
            ClickModal(i32(kLCmdOK));
            firstTip = KItemWindowsTest::TipOf(Modal());
            ClickModal(i32(kLCmdCancel));
          },
          sheet);
      ClickModal(I::kEditId);
      LWindowLists::SelectListRow(page, I::kListId, van);
      WhenModal(
          [&] {
            char text[kLTextSize] = {};
            Modal()->GetItemText(ItemLocationDialog::kQuantityId, text);
            shownAgain = text;
            TypeModal(ItemLocationDialog::kWarningId, "0");
            KDialogTest::SaveModal(
                (std::string("item-location-row-as-typed-") + (c.vanRow ? "taken" : "refused")).c_str());
            ClickModal(i32(kLCmdOK));
            tipAgain = KItemWindowsTest::TipOf(Modal());
            if (!tipAgain.empty()) ClickModal(i32(kLCmdCancel));
          },
          sheet);
      ClickModal(I::kEditId);
      char text[kLTextSize] = {};
      page->GetItemText(I::kTotalQuantityId, text);
      total = text;
      KItemWindowsTest::AnswerMessages({1}, &warnings);
      ClickModal(i32(kLCmdOK));
      if (!c.vanRow) ClickModal(i32(kLCmdCancel));
    });
    char key[kLTextSize];
    snprintf(key, sizeof key, "%s", hammer.c_str());
    EXPECT_EQ(ShowItemDialog(nullptr, profile.get(), key, /*bDuplicate=*/false), c.vanRow != nullptr);
    EXPECT_EQ(firstTip, c.firstTip);
    EXPECT_EQ(shownAgain, c.shownAgain);
    EXPECT_EQ(tipAgain, c.tipAgain);
    EXPECT_EQ(total, c.total);
    if (c.vanRow) {
      EXPECT_THAT(Field(hammer, "LocationsAndQuantities"), testing::HasSubstr("\"" + van + "/" + c.vanRow + "\","));
      EXPECT_EQ(warnings, std::vector<std::string>{});
    } else {
      EXPECT_EQ(warnings, (std::vector<std::string>{std::string(": ") + c.saveRefusal}));
      EXPECT_EQ(Files(), before);
    }
  }
}

TEST_F(ItemSheetTest, ADuplicateIsANewItemAndTheTemplateStaysAsItWas) {
  const std::string before = ItemFile(hammer);
  std::string title, shownCode;
  WhenModal([&] {
    title = KDialogTest::ModalWindow()->windowTitle().toStdString();
    char code[kLTextSize];
    PageOf(G::kCodeId)->GetItemText(G::kCodeId, code);
    shownCode = code;
    TypeModal(G::kCodeId, "HAM2");
    ClickModal(i32(kLCmdOK));
  });
  char key[kLTextSize];
  snprintf(key, sizeof key, "%s", hammer.c_str());
  ASSERT_TRUE(ShowItemDialog(nullptr, profile.get(), key, /*bDuplicate=*/true));
  EXPECT_EQ(title, "Duplicate Item");
  EXPECT_EQ(shownCode, "");
  EXPECT_NE(std::string(key), hammer);
  EXPECT_EQ(ItemFile(hammer), before);
  EXPECT_EQ(ItemFile(key),
            "Name=HAM2&Description=Claw%20hammer&Value=1250&CostDigits=2&Price=1999&ValueDigits=2&TaxRate=0&Category=" +
                tools + "&SubCategory=Hand&CheckWaringEmail=0&LocationsAndQuantities=%22" + van +
                "%2F1.00%2F2.00%2F4.00%22%2C%221%2F5.00%2F1.00%2F9.00%22%2C&Quantity=6.000000&WarnQuantity=3.000000&"
                "IdealQuantity=13.000000");
}

TEST_F(ItemSheetTest, RefusalsShowTheirHintAtTheControlAndWriteNothing) {
  struct Case {
    const char* code;
    const char* cost;
    const char* category;
    const char* subcategory;
    const char* tip;
  };
  const Case cases[] = {
      {"", "1", "Tools", "", "Enter an item code. It is usually just a few letters."},
      {"ham", "1", "Tools", "", "An item with the same code already exists."},
      {"SAW", "1x2", "Tools", "", "Enter a proper currency value. For description only (non charge items) enter 0."},
      {"SAW", "1", "", "", "Select a category for the item."},
      {"SAW", "1", "All", "", "Select a valid category for the item."},
      {"SAW", "1", "Tools", "a,b", "The subcategory cannot contain commas."},
      {"SAW", "100000000000", "Tools", "", "The item value must be positive and less than 100,000,000,000."},
  };
  const auto before = Files();
  for (const Case& c : cases) {
    std::string tip;
    WhenModal([&] {
      TypeModal(G::kCodeId, c.code);
      TypeModal(G::kCostId, c.cost);
      TypeModal(G::kPriceId, "1");
      TypeCombo(G::kCategoryId, c.category);
      TypeCombo(G::kSubcategoryId, c.subcategory);
      ClickModal(i32(kLCmdOK));
      tip = KItemWindowsTest::TipOf(PageOf(G::kCodeId));
      ClickModal(i32(kLCmdCancel));
    });
    char key[kLTextSize] = {};
    EXPECT_FALSE(ShowItemDialog(nullptr, profile.get(), key, /*bDuplicate=*/false)) << c.tip;
    EXPECT_EQ(tip, c.tip);
    EXPECT_EQ(Files(), before) << c.tip;
  }
}

TEST_F(ItemSheetTest, AKitTakesItsPartsFromTheBillOfMaterialsDialog) {
  AddItem({{"Name", "NAIL"}, {"Description", "Nail"}, {"Value", "5"}, {"CostDigits", "2"}});
  std::string costShown, question;
  std::vector<std::string> overlaps, cut;
  WhenModal([&] {
    QWidget* sheet = KDialogTest::ModalWindow();
    TypeModal(G::kCodeId, "KIT");
    TypeCombo(G::kCategoryId, "Tools");
    TypeModal(G::kPriceId, "30");
    ClickModal(G::kUseBillId);
    WhenModal(
        [&] {
          QWidget* bill = KDialogTest::ModalWindow();
          // Two parts: two hammers, then ten nails.
          for (const auto& [code, quantity] : {std::pair<const char*, const char*>{"HAM", "2"}, {"NAIL", "10"}}) {
            WhenModal(
                [&, code = code, quantity = quantity] {
                  LWindow* part = Modal();
                  part->SelectPullDownListItemByText(BomItemDialog::kItemId, code);
                  part->SendCommand(BomItemDialog::kCmdItemChosen);
                  TypeModal(BomItemDialog::kQuantityId, quantity);
                  KDialogTest::SaveModal("bill-of-materials-part");
                  ClickModal(i32(kLCmdOK));
                },
                bill);
            ClickModal(BillOfMaterialsDialog::kAddId);
          }
          char cost[kLTextSize];
          Modal()->GetItemText(BillOfMaterialsDialog::kCostId, cost);
          costShown = cost;
          // The cost row keeps clear of the help button below it.
          overlaps = KWindowTest::OverlappingControls(KDialogTest::ModalContent());
          cut = KWindowTest::CutControlTexts(KDialogTest::ModalContent());
          KDialogTest::SaveModal("bill-of-materials");
          ClickModal(i32(kLCmdOK));
        },
        sheet);
    ClickModal(G::kSelectItemsId);
    ClickModal(i32(kLCmdOK));
  });
  char key[kLTextSize] = {};
  ASSERT_TRUE(ShowItemDialog(nullptr, profile.get(), key, /*bDuplicate=*/false));
  EXPECT_EQ(costShown, "$25.50 ");
  EXPECT_THAT(overlaps, ::testing::IsEmpty());
  EXPECT_THAT(cut, ::testing::IsEmpty());
  EXPECT_EQ(ItemFile(key),
            "Name=KIT&Description=&Value=2550&CostDigits=2&Price=3000&ValueDigits=2&TaxRate=0&Category=" + tools +
                "&BillOfMaterials=%22HAM%2F2%22%2C%22NAIL%2F10%22%2C&CheckWaringEmail=0&LocationsAndQuantities=&"
                "Quantity=0.000000&WarnQuantity=0.000000&IdealQuantity=0.000000");
}

TEST_F(ItemSheetTest, AKitShowsWhatItsPartsAllowAndNoLongerBuiltItKeepsNoneOfIt) {
  const std::string kit = AddItem({{"Name", "KIT"}, {"Category", tools.c_str()}, {"BillOfMaterials", "\"HAM/2\","}});
  std::vector<std::string> rows;
  bool bAddEnabled = true;
  WhenModal([&] {
    ShowPage(1);
    rows = ListRows(I::kListId, {0, 1, 2, 3});
    bAddEnabled = KDialogTest::ModalControl(I::kAddId)->isEnabled();
    KDialogTest::SaveModal("item-sheet-built-item");
    ShowPage(0);
    ClickModal(G::kUseBillId);
    ClickModal(i32(kLCmdOK));
  });
  char key[kLTextSize];
  snprintf(key, sizeof key, "%s", kit.c_str());
  ASSERT_TRUE(ShowItemDialog(nullptr, profile.get(), key, /*bDuplicate=*/false));
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"Main Warehouse|2|-|-", "Van|0|-|-"}));
  EXPECT_FALSE(bAddEnabled);
  EXPECT_EQ(Field(kit, "BillOfMaterials"), "");
  EXPECT_EQ(Field(kit, "LocationsAndQuantities"), "\"1/0.00/0.00/0.00\",");
  EXPECT_EQ(Field(kit, "Quantity"), "0.000000");
}

TEST_F(ItemSheetTest, StockRowsOverStockChangedMeanwhileWriteNothingAndSaySo) {
  std::vector<std::string> shown, rowsAfter;
  std::string afterOtherProcess;
  auto beforeSave = Files();
  WhenModal([&] {
    ShowPage(1);
    // Another process sells from the warehouse while the sheet is open.
    const pid_t child = fork();
    if (child == 0) {
      LProfile other(folder.c_str());
      _exit(SetItemStock(&other, "HAM", 2) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    beforeSave = Files();
    KItemWindowsTest::AnswerMessages({1}, &shown);
    ClickModal(i32(kLCmdOK));
    rowsAfter = ListRows(I::kListId, {0, 1});
    ClickModal(i32(kLCmdCancel));
  });
  char key[kLTextSize];
  snprintf(key, sizeof key, "%s", hammer.c_str());
  EXPECT_FALSE(ShowItemDialog(nullptr, profile.get(), key, /*bDuplicate=*/false));
  EXPECT_EQ(shown, (std::vector<std::string>{std::string(": ") + kItemStockChangedMessage}));
  EXPECT_EQ(Files(), beforeSave);
  // The rows now show the stock as the other process left it.
  EXPECT_EQ(rowsAfter, (std::vector<std::string>{"Main Warehouse|5", "Van|2"}));
}

}  // namespace

namespace {

// Picks the file in the open panel that comes up over `over`.
void PickFile(QWidget* over, const std::string& path) {
  WhenModal(
      [path] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(panel, nullptr);
        // Typed into the name field, as a person would: selecting the file
        // takes only once the panel has listed its folder, which it does in
        // the background.
        auto* name = panel->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path));
        static_cast<QDialog*>(panel)->accept();
      },
      over);
}

// Add Image... opens the picture panel on the kinds of picture the sheet
// takes, not on every file.
TEST_F(ItemSheetTest, TheSelectPicturePanelOffersThePictureKinds) {
  std::string title, offered, chosen, typeLabel;
  char key[kLTextSize];
  snprintf(key, sizeof key, "%s", hammer.c_str());
  WhenModal([&] {
    ShowPage(1);
    WhenModal(
        [&] {
          auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          ASSERT_NE(panel, nullptr);
          title = panel->windowTitle().toStdString();
          offered = panel->nameFilters().join(QLatin1Char('|')).toStdString();
          chosen = panel->selectedNameFilter().toStdString();
          typeLabel = panel->labelText(QFileDialog::FileType).toStdString();
          KWindowTest::SaveScreen(panel, "item-sheet-select-picture");
          panel->reject();
        },
        KDialogTest::ModalWindow());
    ClickModal(I::kAddPictureId);
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(ShowItemDialog(nullptr, profile.get(), key, /*bDuplicate=*/false));
  EXPECT_EQ(title, "Select Picture");
  EXPECT_EQ(offered, "Image File (*.jpg *.jpeg *.bmp *.gif)");
  EXPECT_EQ(chosen, "Image File (*.jpg *.jpeg *.bmp *.gif)");
  EXPECT_EQ(typeLabel, "Enable:");
  EXPECT_EQ(Field(hammer, "ImageFile"), "");
}

TEST_F(ItemSheetTest, APictureIsMadeTheItemsOwnOnSaveAndGoesWhenRemoved) {
  const std::string source = folder + "/photo.png";
  QImage photo(240, 144, QImage::Format_RGB32);
  photo.fill(qRgb(200, 40, 40));
  ASSERT_TRUE(photo.save(QString::fromStdString(source)));
  char key[kLTextSize];
  snprintf(key, sizeof key, "%s", hammer.c_str());
  WhenModal([&] {
    ShowPage(1);
    PickFile(KDialogTest::ModalWindow(), source);
    ClickModal(I::kAddPictureId);
    KDialogTest::SaveModal("item-sheet-picture");
    ClickModal(i32(kLCmdOK));
  });
  ASSERT_TRUE(ShowItemDialog(nullptr, profile.get(), key, /*bDuplicate=*/false));
  const std::string picture = Field(hammer, "ImageFile");
  ASSERT_EQ(picture.rfind(folder + "/Items/0", 0), 0u) << picture;
  EXPECT_EQ(KTest::ReadFile(picture).substr(0, 2), "BM");

  // Removing it and cancelling keeps it; removing it and saving deletes it.
  for (const bool bSave : {false, true}) {
    const auto before = Files();
    WhenModal([&] {
      ShowPage(1);
      std::vector<std::string> shown;
      KItemWindowsTest::AnswerMessages({1}, &shown);
      ClickModal(I::kRemovePictureId);
      ClickModal(i32(bSave ? kLCmdOK : kLCmdCancel));
    });
    EXPECT_EQ(ShowItemDialog(nullptr, profile.get(), key, /*bDuplicate=*/false), bSave);
    if (!bSave) {
      EXPECT_EQ(Files(), before);
    }
  }
  EXPECT_EQ(Field(hammer, "ImageFile"), "");
  EXPECT_EQ(Files().count(picture.substr(folder.size() + 1)), 0u);
}

}  // namespace
