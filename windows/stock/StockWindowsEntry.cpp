/*
 * Builds each stock window as a local object, runs it over parentView and destroys it when the
 * call returns, so a caller gets only the result. The sell, receive and return calls pass on what
 * Run answers. The sales and receive histories are one window class told apart by a flag, and
 * their calls return nothing.
 */
#include "windows/stock/StockWindowsEntry.h"

#include "windows/stock/LHistoryWindow.h"
#include "windows/stock/LReceiveStockDialog.h"
#include "windows/stock/LReturnStockDialog.h"
#include "windows/stock/LSellStockDialog.h"
#include "windows/stock/LTransferListWindow.h"
#include "windows/stock/LTransferStockDialog.h"

bool RunSellStockDialog(QWidget* parentView, LProfile* pProfile, const char* presetItem, const char* presetLocation) {
  LSellStockDialog dialog(pProfile, presetItem, presetLocation);
  return dialog.Run(parentView);
}

bool RunReceiveStockDialog(QWidget* parentView, LProfile* pProfile, const char* presetItem,
                           const char* presetLocation) {
  LReceiveStockDialog dialog(pProfile, presetItem, presetLocation);
  return dialog.Run(parentView);
}

bool RunReturnStockDialog(QWidget* parentView, LProfile* pProfile, const char* presetItem, const char* presetLocation) {
  LReturnStockDialog dialog(pProfile, presetItem, presetLocation);
  return dialog.Run(parentView);
}

bool RunTransferStockDialog(QWidget* parentView, LProfile* pProfile) {
  LTransferStockDialog dialog(pProfile);
  (void)dialog.Run(parentView);
  // Run's own answer is dropped because one run can write several requests before it is closed.
  // The count is read while the dialog object still exists, after its run has ended.
  return dialog.RequestsWritten() > 0;
}

void RunTransferListWindow(QWidget* parentView, LProfile* pProfile) {
  LTransferListWindow window(pProfile);
  window.Run(parentView);
}

void RunSalesHistoryWindow(QWidget* parentView, LProfile* pProfile, const char* itemKey) {
  LHistoryWindow window(pProfile, /*bReceive=*/false, itemKey);
  window.Run(parentView);
}

void RunReceiveHistoryWindow(QWidget* parentView, LProfile* pProfile, const char* itemKey) {
  LHistoryWindow window(pProfile, /*bReceive=*/true, itemKey);
  window.Run(parentView);
}
