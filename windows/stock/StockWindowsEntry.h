#pragma once

#include "foundation/LTypes.h"

class LProfile;
class QWidget;

// What the main window calls to open the stock windows. Each runs modally
// over parentView with the business's context and answers whether it
// changed something (the main window then refreshes its list).

// The sell, receive and return dialogs, empty or with the item code and
// location name given in their first row (either may be "" or null).
bool RunSellStockDialog(QWidget* parentView, LProfile* pProfile, const char* presetItem, const char* presetLocation);
bool RunReceiveStockDialog(QWidget* parentView, LProfile* pProfile, const char* presetItem, const char* presetLocation);
bool RunReturnStockDialog(QWidget* parentView, LProfile* pProfile, const char* presetItem, const char* presetLocation);

// The transfer request dialog (new requests until "Close"); true when some
// request was written.
bool RunTransferStockDialog(QWidget* parentView, LProfile* pProfile);
// The transfer list window.
void RunTransferListWindow(QWidget* parentView, LProfile* pProfile);

// The sales and receive history windows: for every item (itemKey "" or null,
// items can be opened), or for one stored item (items cannot be opened).
void RunSalesHistoryWindow(QWidget* parentView, LProfile* pProfile, const char* itemKey);
void RunReceiveHistoryWindow(QWidget* parentView, LProfile* pProfile, const char* itemKey);

// How the history windows open an item's sheet (set by whoever owns the
// item sheet; without one, "Open Item" does nothing).
using LStockItemOpener = void (*)(QWidget* ownerView, LProfile* pProfile, const char* itemKey);
void SetStockItemOpener(LStockItemOpener opener);
bool IsStockItemOpenerSet();
