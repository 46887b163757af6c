#pragma once

#include "foundation/LTypes.h"

class LProfile;
class QWidget;

// What the main window and the stock dialogs open of purchasing. Every
// window runs modally over parentView's window with the business's profile
// and returns once it closed; callers refresh their own lists.

// The purchase order dialog. An empty orderKey starts a new order (reserving
// a draft at once), which itemKeyPreset (an Items key, may be "") starts
// with one line of that item and locationPreset (a location name, may be
// null) ships to. purchase is false only for an order whose `OrderType` is
// not 1.
bool OpenOrderDialog(QWidget* parentView, LProfile* profile, const char* orderKey, const char* itemKeyPreset,
                     bool purchase, const char* locationPreset);
// A new order whose OK saves it as a recurring template.
bool OpenNewRecurringOrderDialog(QWidget* parentView, LProfile* profile, bool purchase);
// Edits a recurring template (OK saves it as recurring).
bool OpenRecurringOrderDialog(QWidget* parentView, LProfile* profile, const char* templateKey, bool purchase);

// The order list of the main window's orders command.
void RunOrderListWindow(QWidget* parentView, LProfile* profile);
// The order list as a chooser. For receiving: recorded orders not yet
// received; for returning: orders with stock received, without "New". True
// with the chosen order number in orderKey (260 bytes); false when the list
// was closed without a choice (orderKey then "").
[[nodiscard]] bool ChooseOrderToReceive(QWidget* parentView, LProfile* profile, char orderKey[kLTextSize]);
[[nodiscard]] bool ChooseOrderToReturn(QWidget* parentView, LProfile* profile, char orderKey[kLTextSize]);

// The supplier list as a chooser: true with the chosen supplier's name in
// name (260 bytes); false when closed without a choice (name unchanged).
[[nodiscard]] bool ChooseSupplierFromList(QWidget* parentView, LProfile* profile, char name[kLTextSize]);
// The supplier sheet for the supplier of that name (added with the name
// preset when there is none). True when OK stored it; name then holds the
// supplier's stored name.
[[nodiscard]] bool EditSupplierNamed(QWidget* parentView, LProfile* profile, char name[kLTextSize]);

// The suppliers list of the main window's suppliers command.
void RunSupplierListWindow(QWidget* parentView, LProfile* profile);
// The supplier sheet for a new supplier (the main window's new-supplier
// command); true when one was added.
bool AddNewSupplier(QWidget* parentView, LProfile* profile);

// "Order Low Stock Items" of the main window's low-stock command; true when
// it wrote orders.
bool RunLowStockOrderDialog(QWidget* parentView, LProfile* profile);

// The recurring order list of the main window.
void RunRecurringOrderListWindow(QWidget* parentView, LProfile* profile);
// The main window's run of every due recurring template, in its task
// window, then the results (or "No recurring orders are due to be
// recorded."). The task's result: 0 orders generated, 1 cancelled, 2 none due.
i32 RunDueRecurringOrdersCommand(QWidget* parentView, LProfile* profile);

// The customer list of the main window's customers command.
void RunCustomerListWindow(QWidget* parentView, LProfile* profile);
// The customer sheet for a new customer (the main window's new-customer
// command); true when one was added.
bool AddNewCustomer(QWidget* parentView, LProfile* profile);

// "View Items On Order" of the main window's items-on-order command.
void RunItemsOnOrderWindow(QWidget* parentView, LProfile* profile);
