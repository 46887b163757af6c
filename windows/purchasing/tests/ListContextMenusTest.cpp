// The context menus of the purchasing lists, asked for with a right click on
// the list the way a person does: which items each window offers for what is
// selected (and in which mode it runs), with their shortcuts, in order, and
// which of them are enabled.
#include "purchasing/LOrderReceipts.h"
#include "views/lists/LWindowLists.h"
#include "windows/purchasing/CustomerListWindow.h"
#include "windows/purchasing/ItemsOnOrderWindow.h"
#include "windows/purchasing/OrderListWindow.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/purchasing/RecurringOrderWindows.h"
#include "windows/purchasing/SupplierListWindow.h"
#include "windows/purchasing/tests/PurchasingWindowTestSupport.h"

using KDialogTest::WhenModal;
using KPurchasingWindowTest::RightClickMenu;
using KPurchasingWindowTest::SelectRowsWithText;

namespace {

using Items = std::vector<std::string>;

// The fixture holds one record for each state the menus depend on: two customers, two suppliers, a
// part-received order, an untouched order, a draft and a recurring template. Row counts and totals
// in both tests are worked out from exactly this set, so a record added here changes them.
class ListContextMenusTest : public KPurchasingWindowTest::PurchasingWindowTest {
 protected:
  // The base fixture goes first because the records need its profile. Bolt & Co has to exist
  // before the template that names it, while Acme Tools already comes with the base.
  void SetUp() override {
    PurchasingWindowTest::SetUp();
    PutRecord(profile->TablePath("Customers"), "Harbour Cafe", {{"Contact", "Ann Lee"}});
    PutRecord(profile->TablePath("Customers"), "Quay Bakery", {{"Contact", "Bo Chen"}});
    (void)AddSupplier("Bolt & Co");
    // Ten hammers at 12.50 come to 125.00 before tax, a figure the status bar check builds on.
    partialOrder = RecordOrder("Acme Tools", "Main Warehouse", {{"HAM-1", "10", "12.50"}});
    openOrder = RecordOrder("Acme Tools", "Shop Floor", {{"NAIL-50", "5", "3.00"}});
    LRefusal refusal;
    // Receiving 4 of the 10 leaves 6 outstanding. That makes this the one order the return chooser
    // lists, and its Edit item is expected to be disabled. A failure here ends SetUp, and the test
    // body is then not run.
    ASSERT_TRUE(ApplyOrderReceiptByKey(profile.get(), partialOrder.c_str(), "HAM-1", 4, &refusal));
    draftOrder = SaveDraft("Acme Tools");
    // The template's date lies decades ahead, so it does not fall due while the tests run. Its
    // single line still counts as a row in the items-on-order list.
    recurringKey = AddTemplate("Bolt & Co", {"NAIL-50", "2", "3.00"}, "2099-01-01", /*interval=*/2);
  }

  // Keys handed back by the helpers; the placeholders in a case's select list are replaced by
  // these.
  std::string partialOrder, openOrder, draftOrder, recurringKey;
};

// How a case opens its window, and what it selects there.
enum class Opener {
  kCustomers,
  kSuppliers,
  kSupplierChooser,
  kOrders,
  // Differs from kOrders just in what the menu test does once the window is up.
  kOrdersAll,  // the display choice set to "All"
  kReturnChooser,
  kRecurring,
  kItemsOnOrder,
};

// Opens the window the way its opener does (a chooser closed without a
// choice).
void RunWindow(Opener opener, LProfile* profile) {
  // Receives a chooser's result. Both choosers end in Cancel here, so nothing reads it afterwards.
  char chosen[kLTextSize] = {};
  // The calls below return once their window has closed, so the WhenModal callback that drives and
  // cancels the window has to be registered before RunWindow is entered.
  switch (opener) {
    case Opener::kCustomers:
      RunCustomerListWindow(nullptr, profile);
      break;
    case Opener::kSuppliers:
      RunSupplierListWindow(nullptr, profile);
      break;
    case Opener::kSupplierChooser:
      EXPECT_FALSE(ChooseSupplierFromList(nullptr, profile, chosen));
      break;
    case Opener::kOrders:
    // Both values open the same window; the switch to "All" happens inside the test's callback.
    case Opener::kOrdersAll:
      RunOrderListWindow(nullptr, profile);
      break;
    case Opener::kReturnChooser:
      EXPECT_FALSE(ChooseOrderToReturn(nullptr, profile, chosen));
      break;
    case Opener::kRecurring:
      RunRecurringOrderListWindow(nullptr, profile);
      break;
    case Opener::kItemsOnOrder:
      RunItemsOnOrderWindow(nullptr, profile);
      break;
  }
}

// One row of the menu test: a window, a selection in it and the menu that must result.
struct MenuCase {
  // Labels the case in failure traces and, after "menu-", is the name handed to RightClickMenu, so
  // it should stay unique.
  const char* name;
  Opener opener;
  // The texts of the key column to select; "<partial>", "<open>",
  // "<draft>" and "<template>" stand for the fixture's orders.
  std::vector<std::string> select;
  // An item reads as its text, a tab and the shortcut if it has one, with " (off)" added when
  // disabled; "-" is a separator. "Edit Order\tCtrl+E (off)" is thus a visible item that can't be
  // chosen.
  Items expected;
};

// The cases run one after another against the same records. That works because the menus are only
// opened and read and the windows cancelled, so no case alters what the next one sees.
TEST_F(ListContextMenusTest, EachListOffersItsItemsForWhatIsSelected) {
  // With a single customer everything is enabled. With none, just adding is left, and with two,
  // adding and deleting.
  const Items customerOne = {"Add New Customer\tCtrl+N",
                             "Delete this Customer\tDel",
                             "Edit this Customer\tCtrl+E",
                             "Export Data for Mail Merge",
                             "-",
                             "Email Customer\tCtrl+M"};
  // These act on the whole list and not on the selection, so they are expected enabled in all
  // three supplier cases, even with nothing selected.
  const Items supplierReports = {"Print Suppliers Report\tCtrl+P",           "Print Preview",
                                 "Save Suppliers list Report as a PDF File", "Email Suppliers list Report",
                                 "Fax Suppliers list Report\tCtrl+F",        "Importing Suppliers from CSV"};
  // Takes the first list by value, so appending leaves the shared tail lists unchanged for the
  // next case.
  auto concat = [](Items a, const Items& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The tail for exactly one order, starting with its own separator. Two selected orders need a
  // list written out in full, because Print and Save as PDF stay enabled there while preview,
  // email and fax are off.
  const Items orderOutputsOne = {
      "-", "Print Order\tCtrl+P", "Print Preview", "Email Order\tCtrl+M", "Fax Order\tCtrl+F", "Save as PDF"};
  // Some items vanish instead of being disabled: with no order selected just New Order remains,
  // two orders lose Edit Order, a draft has no Receive Stock, and the return chooser has no New
  // Order. Mail merge export also differs between lists: with two rows selected it is off for
  // customers but on for suppliers.
  const MenuCase cases[] = {
      {"customers-none",
       Opener::kCustomers,
       {},
       {"Add New Customer\tCtrl+N", "Delete this Customer\tDel (off)", "Edit this Customer\tCtrl+E (off)",
        "Export Data for Mail Merge (off)", "-", "Email Customer\tCtrl+M (off)"}},
      {"customers-one", Opener::kCustomers, {"Quay Bakery"}, customerOne},
      {"customers-two",
       Opener::kCustomers,
       {"Quay Bakery", "Harbour Cafe"},
       {"Add New Customer\tCtrl+N", "Delete this Customer\tDel", "Edit this Customer\tCtrl+E (off)",
        "Export Data for Mail Merge (off)", "-", "Email Customer\tCtrl+M (off)"}},
      {"suppliers-none",
       Opener::kSuppliers,
       {},
       concat({"Add New Supplier\tCtrl+N", "Delete this Supplier\tDel (off)", "Edit this Supplier\tCtrl+E (off)",
               "Export Data for Mail Merge (off)", "-", "Email Supplier\tCtrl+M (off)", "-"},
              supplierReports)},
      {"suppliers-two",
       Opener::kSuppliers,
       {"Acme Tools", "Bolt & Co"},
       concat({"Add New Supplier\tCtrl+N", "Delete this Supplier\tDel", "Edit this Supplier\tCtrl+E (off)",
               "Export Data for Mail Merge", "-", "Email Supplier\tCtrl+M (off)", "-"},
              supplierReports)},
      {"supplier-chooser-one",
       Opener::kSupplierChooser,
       {"Bolt & Co"},
       concat({"Select Supplier\tReturn", "Add New Supplier\tCtrl+N", "Delete this Supplier\tDel",
               "Edit this Supplier\tCtrl+E", "Export Data for Mail Merge", "-", "Email Supplier\tCtrl+M", "-"},
              supplierReports)},
      {"orders-none", Opener::kOrders, {}, {"New Order\tCtrl+N"}},
      {"orders-partial",
       Opener::kOrders,
       {"<partial>"},
       concat({"New Order\tCtrl+N", "Edit Order\tCtrl+E (off)", "Delete Order(s)\tDel", "Receive Stock"},
              orderOutputsOne)},
      {"orders-open",
       Opener::kOrders,
       {"<open>"},
       concat({"New Order\tCtrl+N", "Edit Order\tCtrl+E", "Delete Order(s)\tDel", "Receive Stock"}, orderOutputsOne)},
      {"orders-two",
       Opener::kOrders,
       {"<open>", "<partial>"},
       {"New Order\tCtrl+N", "Delete Order(s)\tDel", "Receive Stock (off)", "-", "Print Order\tCtrl+P",
        "Print Preview (off)", "Email Order\tCtrl+M (off)", "Fax Order\tCtrl+F (off)", "Save as PDF"}},
      {"orders-all-draft",
       Opener::kOrdersAll,
       {"<draft>"},
       concat({"New Order\tCtrl+N", "Edit Order\tCtrl+E", "Delete Order(s)\tDel"}, orderOutputsOne)},
      {"return-chooser-partial",
       Opener::kReturnChooser,
       {"<partial>"},
       concat({"Select Order\tReturn", "-", "Edit Order\tCtrl+E (off)", "Delete Order(s)\tDel", "Receive Stock"},
              orderOutputsOne)},
      {"recurring-none",
       Opener::kRecurring,
       {},
       {"New Order\tCtrl+N", "Delete Recurring Order(s)\tDel (off)", "Edit Recurring Order Schedule\tReturn (off)",
        "Edit Recurring Order (off)", "-", "Run Order Now\tCtrl+R (off)"}},
      {"recurring-one",
       Opener::kRecurring,
       {"<template>"},
       {"New Order\tCtrl+N", "Delete Recurring Order(s)\tDel", "Edit Recurring Order Schedule\tReturn",
        "Edit Recurring Order", "-", "Run Order Now\tCtrl+R"}},
      {"items-on-order-none", Opener::kItemsOnOrder, {}, {"Open selected order\tCtrl+O (off)"}},
      {"items-on-order-one", Opener::kItemsOnOrder, {"<open>"}, {"Open selected order\tCtrl+O"}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> select;
    for (const std::string& text : c.select) {
      // Text that is no placeholder passes through unchanged, so customer and supplier names are
      // matched as written.
      select.push_back(text == "<partial>"    ? partialOrder
                       : text == "<open>"     ? openOrder
                       : text == "<draft>"    ? draftOrder
                       : text == "<template>" ? recurringKey
                                              : text);
    }
    Items shown;
    // Registered ahead of RunWindow and run while the window is open. It fills shown by reference,
    // which is compared after the window has closed.
    WhenModal([&] {
      auto* window = dynamic_cast<LWindow*>(LWindowFromView(KDialogTest::ModalContent()));
      ASSERT_NE(window, nullptr);
      i32 keyColumn = 0;
      // Passed along with the selection to SelectRowsWithText; the items-on-order window replaces
      // it with its own command.
      i32 selectionCommand = 1022;
      i32 rows = 0;
      switch (c.opener) {
        case Opener::kCustomers:
          keyColumn = CustomerListWindow::kColName;
          rows = 2;
          break;
        case Opener::kSuppliers:
        case Opener::kSupplierChooser:
          keyColumn = SupplierListWindow::kColName;
          rows = 2;
          break;
        case Opener::kOrders:
          keyColumn = OrderListWindow::kColOrder;
          // The partial and the open order; the draft is not listed under the initial display
          // choice.
          rows = 2;
          break;
        case Opener::kOrdersAll:
          keyColumn = OrderListWindow::kColOrder;
          rows = 3;
          // The choice has to be set before the command goes out, since the command makes the
          // window act on it. The third row is the draft joining the two recorded orders.
          window->SetPullDownListSelection(OrderListWindow::kDisplayChoiceId, 2);
          window->SendCommand(OrderListWindow::kCmdDisplayChanged);
          break;
        case Opener::kReturnChooser:
          keyColumn = OrderListWindow::kColOrder;
          // Just the partial order, as nothing has been received on the other one.
          rows = 1;
          break;
        case Opener::kRecurring:
          keyColumn = RecurringOrderListWindow::kColRef;
          rows = 1;
          break;
        case Opener::kItemsOnOrder:
          keyColumn = 5;  // the order of the row
          selectionCommand = ItemsOnOrderWindow::kCmdSelectionChanged;
          rows = 3;  // the partial order's rest, the open order, the template's line
          break;
      }
      // The exact count is awaited before selecting. After the switch to "All" the list may still
      // hold its 2 earlier rows, and selecting then could miss the draft.
      ASSERT_TRUE(KWindowTest::WaitFor([&] {
        return LWindowLists::GetListRowCount(window, LPurchasingListFrame::kListId) == rows;
      })) << LWindowLists::GetListRowCount(window, LPurchasingListFrame::kListId)
          << " rows";
      // An empty selection passes through here too, for the cases ending in "-none".
      SelectRowsWithText(window, LPurchasingListFrame::kListId, keyColumn, select, selectionCommand);
      shown = RightClickMenu(window, LPurchasingListFrame::kListId, std::string("menu-") + c.name);
      // Closes the window so that RunWindow returns; in a chooser it also gives the false that
      // RunWindow expects.
      window->SendCommand(kLCmdCancel);
    });
    RunWindow(c.opener, profile.get());
    EXPECT_EQ(shown, c.expected);
  }
}

// The toolbar of each list: its items in order ("label|tooltip|image", the
// tooltip naming the shortcut),
// "Select" only while choosing and no "New" in the return chooser; the
// status bar first shows the program's name and version (the order list its
// count and total once filled).
TEST_F(ListContextMenusTest, EachListShowsItsToolbarAndStatusBar) {
  // Shared by the supplier list and the chooser, which puts Select in front of it.
  const std::vector<std::string> supplierTools = {
      "Add|Add a new supplier (Ctrl+N)|341",          "Delete|Delete selected supplier(s) (Del)|343",
      "Edit|Edit this supplier details (Ctrl+E)|342", "Email|Email selected supplier (Ctrl+M)|356",
      "Preview|Print Preview Suppliers Report|358",   "Print|Print Suppliers Report (Ctrl+P)|357",
      "Fax|Fax Suppliers List Report (Ctrl+F)|360",   "Save|Save Suppliers List Report as a PDF file|359"};
  // The order list and the return chooser differ just in the item before this tail: New in one,
  // Select in the other.
  const std::vector<std::string> orderTail = {
      "Delete|Delete selected order(s) (Del)|343", "Edit|Edit selected order (Ctrl+E)|364",
      "Receive|Receive Stock for the order|362",   "Preview|Print preview selected order|358",
      "Print|Print selected order (Ctrl+P)|357",   "Save|Save order as a PDF file|359",
      "Email|Email selected order (Ctrl+M)|356",   "Fax|Fax selected order (Ctrl+F)|360"};
  auto concat = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The order totals include a tenth on top of the goods: 125.00 + 15.00 = 140.00 gives $154.00
  // for two orders, and 125.00 alone gives $137.50 in the return chooser. Received stock does not
  // lower the total, and the draft is not counted. The trailing space belongs to the expected
  // text.
  const struct {
    Opener opener;
    std::vector<std::string> tools;
    std::string status;
  } cases[] = {
      {Opener::kCustomers,
       {"Add|Add a new customer (Ctrl+N)|341", "Delete|Delete selected customer(s) (Del)|343",
        "Edit|Edit this customer details (Ctrl+E)|342", "Email|Email selected customer (Ctrl+M)|356"},
       "Kestrova Stock Manager 8.04"},
      {Opener::kSuppliers, supplierTools, "Kestrova Stock Manager 8.04"},
      {Opener::kSupplierChooser, concat({"Select|Select this supplier (Return)|344"}, supplierTools),
       "Kestrova Stock Manager 8.04"},
      {Opener::kOrders, concat({"New|Add a new order (Ctrl+N)|341"}, orderTail), "2 Orders. Total $154.00 "},
      {Opener::kReturnChooser, concat({"Select|Select this order (Return)|344"}, orderTail),
       "1 Orders. Total $137.50 "},
      {Opener::kRecurring,
       {"New|Add a new order (Ctrl+N)|341", "Delete|Delete recurring order(s) (Del)|343", "Edit|Edit order detail|352",
        "Schedule|Edit recurring order schedule (Return)|354", "Preview|Print preview selected order|358",
        "Run|Run the selected recurring order transaction now (Ctrl+R)|355"},
       "Kestrova Stock Manager 8.04"},
      {Opener::kItemsOnOrder, {"Open Order|Open selected order (Ctrl+O)|352"}, "Kestrova Stock Manager 8.04"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The cases have no names, so the trace shows their position from 0; a failure under 3
    // concerns the order list.
    SCOPED_TRACE(n++);
    std::vector<std::string> tools;
    std::string status;
    WhenModal([&] {
      auto* window = KPurchasingWindowTest::ModalList();
      ASSERT_NE(window, nullptr);
      // One row is enough here, because nothing gets selected; the wait gives the order list time
      // to replace its first status text.
      ASSERT_TRUE(KWindowTest::WaitFor([window] { return window->RowCount() > 0; }));
      for (LCocoaToolbarItemImpl* item : window->ToolBar().Impl()->currentItems()) {
        // Help is left out of the comparison, so the expected lists don't mention it.
        if (item->item()->label == "Help") continue;
        tools.push_back(item->item()->label + "|" + item->item()->tooltip + "|" + std::to_string(item->item()->iconId));
      }
      // Copied out before the cancel, while the window still exists.
      status = window->StatusBar().Part(LListFrameWindow::kProductPart).text;
      window->SendCommand(kLCmdCancel);
    });
    RunWindow(c.opener, profile.get());
    EXPECT_EQ(tools, c.tools);
    EXPECT_EQ(status, c.status);
  }
}

}  // namespace
