/*
 * Drives the stock windows and prepares or reads back what surrounds them. The window helpers act
 * on the modal window that is up at the moment of the call, so a test uses them from a handler
 * that runs inside that window, usually selecting rows first and then clicking the toolbar. Sales
 * and orders are written through the engine and the record classes, with no window involved. The
 * mail helper swaps a sender shared by the whole program and hands back the old one, which the
 * caller has to restore.
 */
#include "windows/stock/tests/StockWindowTestSupport.h"

#include <ctime>

#include "net/tests/MailTestSupport.h"

#include "gui/frame/LListFrameWindow.h"
#include "gui/frame/tests/ListFrameTestSupport.h"
#include "resources/desktop/tests/ShippedPictures.h"

namespace KStockWindowTest {

// The command runs within the click, so this may return only after the dialogs it opens have
// closed. A handler for them has to be armed before the call.
void ClickTool(u32 command) {
  auto* frame = ModalAs<LListFrameWindow>();
  ASSERT_NE(frame, nullptr) << "no list window is up";
  EXPECT_TRUE(KListFrameTest::ClickTool(frame, command)) << "no toolbar item " << command;
}

LSendEmailFunction SendMailThrough(const std::string& hostText) {
  // Read out first, since the installation on the next line replaces the sender.
  const LSendEmailFunction previous = LSetEmailSender(nullptr);
  LInstallEmailSending();
  EXPECT_TRUE(MailTest::UsePlainSmtpServer(hostText));
  return previous;
}

void SetPickerDate(LWindow* window, i32 id, const char* isoDate) {
  std::tm day{};
  std::sscanf(isoDate, "%d-%d-%d", &day.tm_year, &day.tm_mon, &day.tm_mday);
  // tm counts years from 1900 and months from 0: 2025-03-12 becomes 125, 2 and 12.
  day.tm_year -= 1900;
  day.tm_mon -= 1;
  // Noon keeps the day right even if the time is an hour off through summer time, which the -1
  // below leaves to mktime to work out.
  day.tm_hour = 12;
  day.tm_isdst = -1;
  const time_t value = std::mktime(&day);
  window->SetDateTimeValue(id, &value);
}

}  // namespace KStockWindowTest

#include <QAbstractItemModel>
#include <QApplication>
#include <QItemSelectionModel>

#include "foundation/LRecord.h"
#include "inventory/LSellStock.h"
#include "purchasing/POrderRecord.h"
#include "views/tests/GuiTestSupport.h"

namespace KStockWindowTest {

void SelectRowsByText(LWindow* window, i32 listId, std::initializer_list<const char*> texts) {
  LCocoaListViewImpl* view = LWindowLists::GetListView(window, listId);
  // Lets pending updates of the list finish, so that the rows read are the current ones.
  QCoreApplication::processEvents();
  QAbstractItemModel* model = view->model();
  view->selectionModel()->clearSelection();
  for (int row = 0; row < model->rowCount(); row++) {
    const QModelIndex index = model->index(row, 0);
    const std::string text = index.data().toString().toStdString();
    for (const char* wanted : texts) {
      if (text == wanted)
        view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  QCoreApplication::processEvents();
}

std::string ModalMessageText() {
  LWindow* box = LWindowFromView(KDialogTest::ModalContent());
  char text[4096] = {};
  if (box) box->GetLabelText(12, text);
  return text;
}

bool SellOne(const LProfile* pProfile, const char* code, const char* location, const char* quantity,
             const char* customer, const char* date, std::string* message) {
  LStockMovementRow row;
  std::snprintf(row.szItemCode, sizeof row.szItemCode, "%s", code);
  std::snprintf(row.szLocation, sizeof row.szLocation, "%s", location);
  std::snprintf(row.szQuantity, sizeof row.szQuantity, "%s", quantity);
  std::snprintf(row.szAmount, sizeof row.szAmount, "$0.10");
  LSale sale;
  sale.rows = &row;
  sale.count = 1;
  sale.customer = customer;
  sale.date = date;
  LRefusal refusal;
  const bool bSold = SellStock(pProfile, sale, kSellPageRules, &refusal);
  if (message) *message = refusal.szMessage;
  return bSold;
}

void PutOneLineOrder(const LProfile* pProfile, const char* number, const char* supplierKey, const char* itemKey,
                     const char* ordered, const char* received, const char* unitValue, const char* stockReceived) {
  LRecord order;
  order.BindKey(pProfile->pOrders->Path(), number);
  order.SetString("Location", "1");
  if (supplierKey) order.SetString("Supplier", supplierKey);
  order.SetInt("ItemCount", 1);
  const struct {
    const char* suffix;
    const char* value;
  } fields[] = {{"ID", itemKey},       {"Description", "Bolt"},  {"Qty", ordered},
                {"QtyRecd", received}, {"UnitValue", unitValue}, {"UnitValueDigits", "2"}};
  for (const auto& line : fields) {
    // A null value leaves the field out of the record altogether, which differs from storing an
    // empty one.
    if (!line.value) continue;
    char field[kOrderFieldNameSize];
    OrderLineField(field, 1, line.suffix);
    order.SetString(field, line.value);
  }
  order.SetString("StockReceived", stockReceived);
  EXPECT_TRUE(order.Save());
}

std::string PdfText(const std::string& path) {
  return KGuiTest::RunTool("pdftotext -layout " + KGuiTest::Quote(path) + " - 2>/dev/null");
}

}  // namespace KStockWindowTest
