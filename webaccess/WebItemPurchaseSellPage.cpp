/*
 * Builds and answers the browser form that receives stock of one item or sells it, the "purchase"
 * parameter choosing which. The constructor settles the mode and opens the business and the item;
 * OnInitDialog gives the first values, AddControls writes the form with its stock script, and
 * OnSave passes the typed text to ReceivePurchase or SellStock. Those two calls decide whether the
 * movement is accepted, and a refusal is turned into an error at the control it concerns. The
 * control numbers tie the C++ code to the script, which finds the fields by the same ids.
 */
#include "webaccess/WebItemPurchaseSellPage.h"

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordRange.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHeldItem.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "inventory/LSellStock.h"
#include "inventory/LStockChange.h"
#include "net/LWebRequest.h"
#include "net/LWebScriptText.h"
#include "purchasing/LItemPurchase.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebItemFormHelpers.h"
#include "webaccess/WebListPages.h"
#include "webaccess/WebPages.h"

namespace {

// These numbers are also written out as literals: 104, 302, 303 and 304 in kScript, and 103, 105,
// 110 and 111 in the onchange attributes of AddControls. A number changed here has to be changed
// there too, or the script no longer finds its field.
constexpr i32 kQuantity = 101;
constexpr i32 kCode = 102;
constexpr i32 kCustomerInput = 103;
constexpr i32 kLocation = 104;
constexpr i32 kSupplierInput = 105;
constexpr i32 kAmount = 106;
constexpr i32 kDate = 107;
constexpr i32 kNote = 108;
constexpr i32 kDamaged = 109;
constexpr i32 kSupplierSelect = 110;
constexpr i32 kCustomerSelect = 111;
constexpr i32 kCurrent = 302;
constexpr i32 kIdeal = 303;
constexpr i32 kWarning = 304;

// doOnChangeLocation looks the stock up by the option's visible text, so the keys of aLocAndQty
// must be location names exactly as the select shows them. Index 0 is the quantity, 1 the warning
// level and 2 the ideal level; a location without an entry shows 0 in the three boxes.
// copySelectText fills the first input under the select's own parent element, so the select and
// its edit field must stay together there.
constexpr char kScript[] =
    "function doOnChangeLocation() {\n"
    " var o = document.getElementById('104'); var t = o.options[o.selectedIndex].text;\n"
    " var q = 0, w = 0, i = 0;\n"
    " if (aLocAndQty[t]) { q = aLocAndQty[t][0]; w = aLocAndQty[t][1]; i = aLocAndQty[t][2]; }\n"
    " document.getElementById('302').value = q; document.getElementById('304').value = w;\n"
    " document.getElementById('303').value = i;\n"
    "}\n"
    "function copySelectText(id) { var o = document.getElementById(id);\n"
    " var input = o.parentNode.getElementsByTagName('input')[0]; if (input) input.value = "
    "o.options[o.selectedIndex].text; }\n"
    "function doSupplierChange(id) { copySelectText(id); }\n"
    "function doCustomerChange(id) { copySelectText(id); }\n"
    "function onSupplierEditChange(id) {}\n"
    "function onCustomerEditChange(id) {}\n";

class WebItemPurchaseSellPage : public WebFormPage {
 public:
  explicit WebItemPurchaseSellPage(LWebRequest* pRequest) : WebFormPage(pRequest) {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"itemlist", "Items List", false},
                                             {"logoff", "Log Off", false},
                                             {"help/itempurchasesellweb.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
    // Any non-empty value means a purchase, so even "purchase=0" does; a missing or empty one
    // means a sale.
    bPurchase_ = pRequest->params.Get("purchase", "")[0] != 0;
    LStrCopyN(szHeading, bPurchase_ ? "Purchase Item" : "Sell Item", sizeof szHeading);
    if (szTitle[0] == 0) LStrCopyN(szTitle, szHeading, sizeof szTitle);
    SetDefaultOnOK("itemlist");
    SetDefaultOnCancel("itemlist");
    // bOpen_ and bItem_ stay false for a missing or deleted business, and the other methods test
    // them before they rely on profile_ or a stored item.
    if (bHasBusiness && !business.bDeleted) {
      profile_.SetDataFolder(business.szFolder);
      bOpen_ = true;
      const char* szId = pRequest->params.Get("id", "");
      bItem_ = szId[0] != 0 && item_.Open(profile_.TablePath(kTableItems), szId);
    }
  }

  void OnInitDialog() override {
    if (!bItem_) return;
    SetValue(kQuantity, "1");
    char szText[kLTextSize];
    LItemView(item_).Code(szText);
    SetValue(kCode, szText);
    const i32 iCurrency = profile_.CurrencyDigits;
    const LItemView item(item_);
    // The suggested amount is the item's cost when receiving and its price when selling, each with
    // its own number of digits.
    if (bPurchase_) {
      FormatAmount(&profile_, item.Cost(), item.CostDigits(iCurrency), szText, "", false, true);
    } else {
      FormatAmount(&profile_, item.Price(), item.PriceDigits(iCurrency), szText, "", false, true);
    }
    SetValue(kAmount, szText);
    char szToday[kLTextSize];
    LFormatDateIso(std::time(nullptr), szToday);
    SetValue(kDate, szToday);
  }

  void AddControls() override {
    if (!bOpen_) return;
    std::vector<std::string> locations;
    ListTableNames(&profile_, kTableLocations, &locations);
    std::string current = pRequest->params.Get("loc", "");
    // The "loc" parameter picks the location shown first; without it the first listed location is
    // taken, and with no locations the name stays empty.
    if (current.empty() && !locations.empty()) current = locations.front();
    // This also sets the values of the three stock boxes written at the end of the form, so it has
    // to come before them.
    AddScriptAndStock(current.c_str());
    WriteEditableComboStyle();
    std::vector<const char*> options;
    AddText(kQuantity, "Quantity:", 24);
    AddReadOnlyText(kCode, "ItemCode:", 24);
    SetSelectText(kLocation, current.c_str());
    // The options vector is shared by the combos of this form, so each combo is written before the
    // vector is filled for the next one.
    MakeOptionArray(locations, &options);
    WriteCombo(kLocation, "Location:", options.data(), "onchange='doOnChangeLocation();'");
    if (bPurchase_) {
      std::vector<std::string> suppliers{""};
      ListTableNames(&profile_, kTableSuppliers, &suppliers);
      char szSupplier[kLTextSize];
      LItemView(item_).Supplier(szSupplier);
      SetSelectText(kSupplierSelect, szSupplier);
      MakeOptionArray(suppliers, &options);
      WriteEditableCombo(kSupplierSelect, kSupplierInput, "Supplier:", options.data(),
                         "onchange=\"doSupplierChange(110)\"", "onchange=\"onSupplierEditChange(105)\"");
      AddText(kAmount, "Receive Cost:", 24);
      AddDateInput(kDate, "Receive Date:");
    } else {
      // The leading empty entry is the one selected at first, so a sale starts without a customer.
      // The record keys serve as the names offered.
      std::vector<std::string> customers{""};
      for (const LRecord& record : LRecordRange(profile_.TablePath(kTableCustomers)))
        customers.emplace_back(record.Key());
      SetSelectText(kCustomerSelect, "");
      MakeOptionArray(customers, &options);
      WriteEditableCombo(kCustomerSelect, kCustomerInput, "Customer:", options.data(),
                         "onchange=\"doCustomerChange(111)\"", "onchange=\"onCustomerEditChange(103)\"");
      AddText(kAmount, "Sales Price:", 24);
      AddDateInput(kDate, "Date of Sale:");
      AddCheckBoxRow(kDamaged, "Damaged/lost item", false);
    }
    AddTextArea(kNote, "Note:", 4, 40);
    AddReadOnlyText(kCurrent, "Current Quantity:", 24);
    AddReadOnlyText(kIdeal, "Ideal Quantity:", 24);
    AddReadOnlyText(kWarning, "Warning Quantity:", 24);
    // The hidden fields return the item key and the mode with the submitted form, where the
    // constructor reads them again. An empty "purchase" keeps the page a sale.
    AddHidden("id", bItem_ ? item_.Key() : "");
    AddHidden("purchase", bPurchase_ ? "true" : "");
  }

  bool OnSave() override {
    if (!bItem_) {
      // An item whose record another writer holds is named as in use, not as gone.
      char message[kLTextSize];
      FormatUnopenedItem(&profile_, bOpen_ ? pRequest->params.Get("id", "") : "", kPurchaseItemMissing, message);
      SetError(message);
      return false;
    }
    char szDate[kLTextSize];
    GetValueTrimmed(kDate, szDate);
    char szLocation[kLTextSize];
    GetSelectText(kLocation, szLocation);
    char szNote[kLTextSize];
    GetValueCopy(kNote, szNote);
    if (!bPurchase_) return Sell(szLocation, szDate, szNote);
    return Receive(szLocation, szDate, szNote);
  }

 private:
  // Writes the item's stock per location into the script as an array and sets the three stock
  // boxes for szCurrent. A row with the texts 5 (quantity), 2 (warning) and 10 (ideal) at "Main"
  // gives aLocAndQty['Main'] the entries '5', '2', '10', the order doOnChangeLocation reads.
  void AddScriptAndStock(const char* szCurrent) {
    LStringLong script("var aLocAndQty = new Array();\n");
    LStringLong rowsText;
    if (bItem_) item_.GetStringLong(kItemLocationsAndQuantities, "", &rowsText);
    LocationQuantityList list;
    ParseLocationsAndQuantities(&list, rowsText.c_str());
    bool bShown = false;
    for (const LocationQuantity* p = list.first; p != nullptr; p = p->next) {
      char szName[kLTextSize];
      GetLocationName(&profile_, p->locationId, szName);
      LStringLong name;
      // The name goes between single quotes in the script, so it is escaped first; a quote in a
      // location name would otherwise end the string early.
      LWebAppendScriptString(&name, szName);
      char szQ[kLTextSize], szW[kLTextSize], szI[kLTextSize];
      FixedText(p->quantity, szQ);
      FixedText(p->warnQuantity, szW);
      FixedText(p->idealQuantity, szI);
      script.AppendFormat(
          "aLocAndQty['%s'] = new Array(3);aLocAndQty['%s'][0] = '%s';aLocAndQty['%s'][1] = '%s';"
          "aLocAndQty['%s'][2] = '%s';\n",
          name.c_str(), name.c_str(), szQ, name.c_str(), szW, name.c_str(), szI);
      // The comparison uses the name as stored, not its escaped form, because szCurrent is
      // unescaped too. bShown keeps the first match.
      if (!bShown && std::strcmp(szName, szCurrent) == 0) {
        bShown = true;
        SetValue(kCurrent, szQ);
        SetValue(kWarning, szW);
        SetValue(kIdeal, szI);
      }
    }
    // An item without a row for the location has no stock there; the zeros match what the script
    // shows for a location missing from the array.
    if (!bShown) {
      SetValue(kCurrent, "0");
      SetValue(kWarning, "0");
      SetValue(kIdeal, "0");
    }
    // The array definition goes ahead of the functions so that both arrive as one script.
    script.Append(kScript);
    AppendScriptOnce(script.c_str());
  }

  void FixedText(double dValue, char out[kLTextSize]) const { LLocaleFormatFloatToText(&profile_, out, dValue); }

  // LItemPurchase is filled with pointers to the local buffers and to the item's key, so these
  // must stay unchanged until ReceivePurchase returns. The supplier comes from the edit field, not
  // from the select, so a name outside the list can be entered. Quantity and cost are passed on as
  // typed text.
  bool Receive(const char* szLocation, const char* szDate, const char* szNote) {
    char szSupplier[kLTextSize];
    GetValueTrimmed(kSupplierInput, szSupplier);
    char szQuantity[kLTextSize];
    GetValueTrimmed(kQuantity, szQuantity);
    LItemPurchase purchase;
    purchase.pszItemKey = item_.Key();
    purchase.pszLocation = szLocation;
    purchase.pszSupplier = szSupplier;
    purchase.pszQuantityText = szQuantity;
    purchase.pszUnitCostText = GetValue(kAmount);
    purchase.pszDate = szDate;
    purchase.pszNote = szNote;
    LRefusal refusal;
    if (ReceivePurchase(&profile_, purchase, nullptr, &refusal)) return true;
    ShowPurchaseRefusal(refusal);
    return false;
  }

  void ShowPurchaseRefusal(const LRefusal& refusal) {
    static constexpr struct {
      const char* szField;
      i32 iControl;
    } kControls[] = {{kPurchaseFieldSupplier, kSupplierInput},
                     {kPurchaseFieldLocation, kLocation},
                     {kPurchaseFieldQuantity, kQuantity},
                     {kPurchaseFieldCost, kAmount},
                     {kPurchaseFieldDate, kDate}};
    // The first matching field gets the message; a refusal that belongs to none of them is shown
    // for the page as a whole.
    for (const auto& control : kControls) {
      if (refusal.IsField(control.szField)) {
        SetControlError(control.iControl, refusal.szMessage);
        return;
      }
    }
    SetError(refusal.szMessage);
  }

  // The sale (or write-off) of this item, decided by the engine against the
  // stock as stored; a refusal is shown at the control it belongs to.
  bool Sell(const char* szLocation, const char* szDate, const char* szNote) {
    LStockMovementRow row;
    LStrCopyN(row.szItemKey, item_.Key(), sizeof row.szItemKey);
    LStrCopyN(row.szLocation, szLocation, sizeof row.szLocation);
    GetValueTrimmed(kQuantity, row.szQuantity);
    GetValueCopy(kAmount, row.szAmount);
    char szCustomer[kLTextSize];
    GetValueTrimmed(kCustomerInput, szCustomer);
    LSale sale;
    // The sale takes an array of rows; this page sells one item at one location, so it passes the
    // address of its single row with a count of 1.
    sale.rows = &row;
    sale.count = 1;
    sale.customer = szCustomer;
    // The check box counts as ticked when it sends any non-empty value.
    sale.damaged = GetValue(kDamaged)[0] != 0;
    sale.date = szDate;
    sale.note = szNote;
    LRefusal refusal;
    if (SellStock(&profile_, sale, kSellPageRules, &refusal)) return true;
    if (refusal.IsField(kMovementFieldQuantity)) {
      SetControlError(kQuantity, refusal.szMessage);
    } else if (refusal.IsField(kMovementFieldAmount)) {
      SetControlError(kAmount, refusal.szMessage);
    } else if (refusal.IsField(kMovementFieldPartner)) {
      // The sale's partner is the customer, so the message goes to the edit field the name was
      // read from.
      SetControlError(kCustomerInput, refusal.szMessage);
    } else if (refusal.IsField(kMovementFieldLocation)) {
      SetControlError(kLocation, refusal.szMessage);
    } else if (refusal.IsField(kMovementFieldDate)) {
      SetControlError(kDate, refusal.szMessage);
    } else {
      SetError(refusal.szMessage);
    }
    return false;
  }

  LProfile profile_;
  LRecord item_;
  bool bOpen_ = false;
  // True only together with bOpen_, since the item is opened from the business's table.
  bool bItem_ = false;
  bool bPurchase_ = false;
};

}  // namespace

void WebItemPurchaseSellHandler(LWebRequest* pRequest) {
  WebItemPurchaseSellPage page(pRequest);
  page.Run();
}
