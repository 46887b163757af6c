/*
 * Gives the rest of the program plain functions for opening the purchasing windows, so that
 * callers need none of the window classes. Each function builds its window or dialog on the stack,
 * runs it over parentView and reads any result from the object before it goes out of scope.
 * Choosers copy the selected text into the caller's buffer, while the commands for new records
 * pass an empty local key.
 */
#include "windows/purchasing/PurchasingWindowsEntry.h"

#include "foundation/LTextRoutines.h"
#include "purchasing/LRecurringOrders.h"
#include "views/dialogs/LShowMessage.h"
#include "windows/purchasing/CustomerDialog.h"
#include "windows/purchasing/CustomerListWindow.h"
#include "windows/purchasing/ItemsOnOrderWindow.h"
#include "windows/purchasing/LowStockOrderDialog.h"
#include "windows/purchasing/OrderDialog.h"
#include "windows/purchasing/OrderListWindow.h"
#include "windows/purchasing/RecurringOrderWindows.h"
#include "windows/purchasing/SupplierDialog.h"
#include "windows/purchasing/SupplierListWindow.h"

void RunOrderListWindow(QWidget* parentView, LProfile* profile) {
  OrderListWindow window(profile);
  window.Run(parentView);
}

namespace {

// The Use value given to the constructor is the only difference between choosing for a return and
// for a receipt.
bool ChooseOrder(QWidget* parentView, LProfile* profile, bool bForReturn, char orderKey[kLTextSize]) {
  OrderListWindow window(profile,
                         bForReturn ? OrderListWindow::Use::kChooseToReturn : OrderListWindow::Use::kChooseToReceive);
  window.Run(parentView);
  // Copied whether or not a choice was made, so an earlier value in orderKey does not survive; the
  // return value is then read from the copy.
  LStrCopyN(orderKey, window.selectedKey, kLTextSize);
  return orderKey[0] != 0;
}

}  // namespace

bool ChooseOrderToReceive(QWidget* parentView, LProfile* profile, char orderKey[kLTextSize]) {
  return ChooseOrder(parentView, profile, /*bForReturn=*/false, orderKey);
}

bool ChooseOrderToReturn(QWidget* parentView, LProfile* profile, char orderKey[kLTextSize]) {
  return ChooseOrder(parentView, profile, /*bForReturn=*/true, orderKey);
}

bool OpenOrderDialog(QWidget* parentView, LProfile* profile, const char* orderKey, const char* itemKeyPreset,
                     bool purchase, const char* locationPreset) {
  OrderDialog dialog(profile, orderKey, itemKeyPreset, purchase, locationPreset, LOrderAction::kRecordAndPreview);
  (void)dialog.Run(parentView);
  // True says only that the dialog has closed. Its own result is dropped, so a caller cannot tell
  // from this whether an order was stored.
  return true;
}

bool OpenNewRecurringOrderDialog(QWidget* parentView, LProfile* profile, bool purchase) {
  OrderDialog dialog(profile, "", "", purchase, nullptr, LOrderAction::kSaveAsRecurring);
  (void)dialog.Run(parentView);
  return true;
}

bool OpenRecurringOrderDialog(QWidget* parentView, LProfile* profile, const char* templateKey, bool purchase) {
  OrderDialog dialog(profile, templateKey, "", purchase, nullptr, LOrderAction::kSaveAsRecurring);
  (void)dialog.Run(parentView);
  return true;
}

void RunSupplierListWindow(QWidget* parentView, LProfile* profile) {
  SupplierListWindow window(profile);
  window.Run(parentView);
}

bool ChooseSupplierFromList(QWidget* parentView, LProfile* profile, char name[kLTextSize]) {
  SupplierListWindow window(profile, /*bChoose=*/true);
  window.Run(parentView);
  // Leaves before the copy, so the caller's name is kept when nothing was chosen, unlike orderKey
  // in ChooseOrder.
  if (!window.selectedName[0]) return false;
  LStrCopyN(name, window.selectedName, kLTextSize);
  return true;
}

bool EditSupplierNamed(QWidget* parentView, LProfile* profile, char name[kLTextSize]) {
  return SupplierDialog::Run(parentView, profile, name);
}

bool AddNewSupplier(QWidget* parentView, LProfile* profile) {
  // The empty name asks for a new supplier. Whatever the dialog writes back is discarded with this
  // buffer.
  char name[kLTextSize] = {};
  return SupplierDialog::Run(parentView, profile, name);
}

bool RunLowStockOrderDialog(QWidget* parentView, LProfile* profile) {
  LowStockOrderDialog dialog(profile);
  return dialog.Run(parentView);
}

void RunRecurringOrderListWindow(QWidget* parentView, LProfile* profile) {
  RecurringOrderListWindow window(profile);
  window.Run(parentView);
}

i32 RunDueRecurringOrdersCommand(QWidget* parentView, LProfile* profile) {
  // Null keys select the run over every due template; the count of 0 is not used in that case.
  RecurringRunTask task(profile, nullptr, 0);
  const i32 result = task.Run(parentView);
  // Only result 2 gets the fixed text. A cancelled run (1) shows the collected messages just as a
  // completed one (0) does.
  if (result == 2) {
    LShowMessage(parentView, kRecurringNothingDue, "Recurring Orders");
  } else {
    LShowMessage(parentView, task.messages.c_str(), "Results");
  }
  return result;
}

void RunCustomerListWindow(QWidget* parentView, LProfile* profile) {
  CustomerListWindow window(profile);
  window.Run(parentView);
}

bool AddNewCustomer(QWidget* parentView, LProfile* profile) {
  char key[kLTextSize] = {};
  return RunCustomerDialog(parentView, profile, key);
}

void RunItemsOnOrderWindow(QWidget* parentView, LProfile* profile) {
  ItemsOnOrderWindow window(profile);
  window.Run(parentView);
}
