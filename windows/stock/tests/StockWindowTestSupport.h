#pragma once

#include <gmock/gmock.h>
#include <QTest>

#include <string>

#include "foundation/LRecord.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/tests/ControlLayoutChecks.h"
#include "gui/tests/WindowTestSupport.h"
#include "inventory/LBusinessTables.h"
#include "inventory/tests/StockTestSupport.h"
#include "net/LEmailSending.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LWindowLists.h"
#include "views/lists/tests/ListCutTexts.h"

// What the stock window tests share: a fixture business (locations "Main
// Warehouse" and "Store", items W1 widget, B2 bolt, K3 kit of three bolts) on
// the offscreen platform, and ways to reach the window that is up.
namespace KStockWindowTest {

// The dialog helpers every stock window test drives its windows with, under
// the short names the tests use (`using namespace KStockWindowTest;`).
using KDialogTest::ClickModal;
using KDialogTest::SaveModal;
using KDialogTest::TypeModal;
using KDialogTest::WhenModal;

class StockWindowFixture : public KStockTest::StockFixture {
 protected:
  void SetUp() override {
    KWindowTest::EnsureApp();
    StockFixture::SetUp();
    store = AddLocation("Store");  // key 2
    widget = AddItem({{"Name", "W1"},
                      {"Description", "Widget"},
                      {"Price", "250"},
                      {"Value", "100"},
                      {"Quantity", "5.000000"},
                      {"LocationsAndQuantities", "\"1/5.00/1.00/10.00\","}});
    bolt = AddItem({{"Name", "B2"},
                    {"Description", "Bolt"},
                    {"Price", "10"},
                    {"Value", "4"},
                    {"Quantity", "20.000000"},
                    {"LocationsAndQuantities", "\"1/12.00/0.00/0.00\",\"2/8.00/0.00/0.00\","}});
    kit = AddItem({{"Name", "K3"}, {"Description", "Kit"}, {"BillOfMaterials", "\"B2/3.000000\","}});
  }
  void TearDown() override {
    KDialogTest::CancelWhenModal();
    StockFixture::TearDown();
    EXPECT_EQ(KWindowTest::CountRemainingWindows(), 0) << "a window was left open";
  }

  // A new supplier; returns its key.
  std::string AddSupplier(const char* name) {
    LRecord supplier;
    supplier.BindNew(profile->TablePath(kTableSuppliers));
    supplier.SetString("Name", name);
    EXPECT_TRUE(supplier.Save());
    return supplier.Key();
  }

  // Every file of the business, for "nothing changed" checks.
  std::string Snapshot() {
    return KTest::SnapshotTables(folder, {"Items", "Customers", "Suppliers", "Sellhistory", "ReceiveHistory",
                                          "Locations", "Orders", "Transfers", "SalesPerson", "Misc"});
  }

  std::string store, widget, bolt, kit;
};

// The window object of the modal window that is up, as T (null when it is another).
template <class T>
T* ModalAs() {
  return dynamic_cast<T*>(LWindowFromView(KDialogTest::ModalContent()));
}

// The text of the window's bubble tip ("" when it shows none).
inline std::string TipText(LWindow* window) {
  BubbleTip* tip = window->WindowBubbleTip();
  if (!tip->tip || !tip->tip->isShown()) return "";
  return tip->tip->text().toStdString();
}

// The id of the control the window's bubble tip points at (0 for none).
inline i32 TipControl(LWindow* window) {
  BubbleTip* tip = window->WindowBubbleTip();
  if (!tip->anchor) return 0;
  for (QWidget* view = tip->anchor; view; view = view->parentWidget()) {
    if (const i64 tag = LGetViewTag(view)) return i32(tag);
  }
  return 0;
}

// Types into a list the way a scanner does: the characters, then Return.
inline void ScanCode(LWindow* window, i32 listId, const char* code) {
  QWidget* list = LWindowLists::GetListView(window, listId);
  list->setFocus();
  QTest::keyClicks(list, code);
  QTest::keyClick(list, Qt::Key_Return);
}

// A list's cell text.
inline std::string CellText(LWindow* window, i32 listId, i32 row, i32 column) {
  char text[kLTextSize] = {};
  LWindowLists::GetListItemText(window, listId, row, column, text);
  return text;
}

// Sets a date picker to noon of an ISO date.
void SetPickerDate(LWindow* window, i32 id, const char* isoDate);

}  // namespace KStockWindowTest

namespace KStockWindowTest {
// Selects the rows whose column 0 reads one of the texts (as Ctrl+clicks
// would), and only them.
void SelectRowsByText(LWindow* window, i32 listId, std::initializer_list<const char*> texts);
// Clicks the toolbar item of the command in the list window that is up (a
// failure when its toolbar does not show it).
void ClickTool(u32 command);
// The body text of the message box that is up.
std::string ModalMessageText();
// A sale of one row through the engine, as the browser's sell page makes it;
// false (with the refusal's message) when refused.
bool SellOne(const LProfile* pProfile, const char* code, const char* location, const char* quantity,
             const char* customer, const char* date, std::string* message = nullptr);
// A recorded order of one line (item key, ordered and received quantities, unit value in cents).
void PutOneLineOrder(const LProfile* pProfile, const char* number, const char* supplierKey, const char* itemKey,
                     const char* ordered, const char* received, const char* unitValue, const char* stockReceived);
// Sends the program's e-mail through the SMTP server at hostText (its
// "host:port", plain SMTP, reply address shop@kestrel.test); the sender that
// was installed before, to put back.
LSendEmailFunction SendMailThrough(const std::string& hostText);
// The PDF's text (pdftotext).
std::string PdfText(const std::string& path);
}  // namespace KStockWindowTest
