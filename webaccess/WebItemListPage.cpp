#include "webaccess/WebItemListPage.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "net/LHtmlTable.h"
#include "net/LWebRequest.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebListRow.h"
#include "webaccess/WebPages.h"

namespace {

constexpr LHtmlTableColumnSpec kColumns[] = {
    {"Item", 12, 0, 1, nullptr},     {"Description", 15, 0, 1, nullptr}, {"Category", 12, 0, 1, nullptr},
    {"Location", 12, 0, 1, nullptr}, {"Tax", 12, 0, 1, nullptr},         {"Cost", 12, 2, 1, nullptr},
    {"Price", 12, 2, 1, nullptr},    {"Quantity", 12, 2, 1, nullptr},    {"Measure", 12, 1, 1, nullptr},
    {"Receive", 2, 1, 0, nullptr},   {"Sell", 2, 1, 0, nullptr},         {"Edit", 2, 1, 0, nullptr},
    {"Transfer", 2, 1, 0, nullptr},  {"Delete", 2, 1, 0, nullptr},       {nullptr, 0, 0, 0, nullptr}};
constexpr LHtmlTableColumnSpec kViewerColumns[] = {
    {"Item", 12, 0, 1, nullptr},     {"Description", 15, 0, 1, nullptr}, {"Category", 12, 0, 1, nullptr},
    {"Location", 12, 0, 1, nullptr}, {"Tax", 12, 0, 1, nullptr},         {"Cost", 12, 2, 1, nullptr},
    {"Price", 12, 2, 1, nullptr},    {"Quantity", 12, 2, 1, nullptr},    {"Measure", 12, 0, 1, nullptr},
    {"View", 2, 1, 0, nullptr},      {nullptr, 0, 0, 0, nullptr}};

constexpr const char* kLevels[] = {"All", "Below warning level", "Above warning level", "Quantity greater than zero"};

constexpr char kScript[] =
    "function trimAll(sString) { return sString.replace(/^\\s+|\\s+$/g, ''); }\n"
    "function selectedText(id) { var o = document.getElementById(id); return o.options[o.selectedIndex].text; }\n"
    "function doSearch() {\n"
    " window.location = 'itemlist?cat=' + encodeURIComponent(selectedText('102')) + '&loc=' +\n"
    "  encodeURIComponent(selectedText('103')) + '&lev=' + document.getElementById('104').selectedIndex +\n"
    "  '&item=' + encodeURIComponent(trimAll(document.getElementById('105').value));\n"
    "}\n";

// A filter value: the request's when it has one (stored back), else the session's.
void ResolveFilter(LWebRequest* pRequest, const char* szParam, const char* szKey, const char* szDefault,
                   char out[kLTextSize]) {
  if (pRequest->params.Contains(szParam)) {
    LStrCopyN(out, pRequest->params.Get(szParam, ""), kLTextSize);
  } else {
    LStrCopyN(out, pRequest->session.values.Get(szKey, szDefault), kLTextSize);
  }
}

void Lower(std::string* pText) {
  for (char& c : *pText) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Names of a table's records sorted ignoring case; equal names keep store order.
void SortedNames(const LProfile& profile, const char* szTable, std::vector<std::string>* pOut) {
  LRecord record;
  auto pEnum = LRecordTable::Enumerate(profile.TablePath(szTable), &record);
  while (record.IsBound()) {
    char szName[kLTextSize];
    record.GetString("Name", "", szName);
    auto at = pOut->end();
    while (at != pOut->begin() && strcasecmp((at - 1)->c_str(), szName) > 0) --at;
    pOut->insert(at, szName);
    pEnum->Next(&record);
  }
}

class WebItemListPage : public WebListPage {
 public:
  explicit WebItemListPage(LWebRequest* pRequest) : WebListPage(pRequest, "") {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"logoff", "Log Off", false},
                                             {"help/itemslistweb.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
    AppendScriptOnce(kScript);
  }

  void WriteBody() override {
    pRequest->session.Set("bItemSessData", "0");
    pRequest->session.Set("bInventorySessData", "0");
    if (!bHasBusiness || business.bDeleted) return;
    LProfile profile(business.szFolder);
    pProfile_ = &profile;
    LHtmlTable table;
    table.InitFromRequest(pRequest, 0, true);
    const i32 iPrivileges = GetWebUserPrivileges(pRequest);
    bViewer_ = iPrivileges == kWebPrivilegeViewer;
    table.SetColumns(bViewer_ ? kViewerColumns : kColumns);

    ResolveFilter(pRequest, "cat", "itemlistcatgory", "All", szCategory_);
    ResolveFilter(pRequest, "loc", "itemlistlocation", "All", szLocation_);
    char szLevel[kLTextSize];
    ResolveFilter(pRequest, "lev", "itemlistlevel", "0", szLevel);
    ResolveFilter(pRequest, "item", "itemlistitem", "", szSearch_);
    LTrimSpaces(szSearch_);
    iLevel_ = std::atoi(szLevel);
    if (iLevel_ < 0 || iLevel_ > 3) iLevel_ = 0;
    pRequest->session.Set("itemlistcatgory", szCategory_);
    pRequest->session.Set("itemlistlocation", szLocation_);
    pRequest->session.Set("itemlistlevel", szLevel);
    pRequest->session.Set("itemlistitem", szSearch_);

    WriteFilterBar(profile);
    ReadLookups(profile);

    std::vector<LHtmlTableRow*> rows;
    std::string search(szSearch_);
    Lower(&search);
    LRecord item;
    auto pEnum = LRecordTable::Enumerate(profile.TablePath(kTableItems), &item);
    while (item.IsBound()) {
      AddItemRows(item, search, &table, &rows);
      pEnum->Next(&item);
    }
    IncludeScript("table.js");
    table.WriteTo(pRequest, 100, false);
    for (LHtmlTableRow* pRow : rows) delete pRow;
    (void)pRequest->PrintfHtml("<p>");
    static constexpr const char* kButtons[][2] = {
        {"itemprop?onok=itemlist&oncancel=itemlist", "Add New Item"},
        {"itemreceivelist?onok=itemlist&oncancel=itemlist", "View Receive History"},
        {"itemselllist?onok=itemlist&oncancel=itemlist", "View Sales History"},
        {"transferlist?onok=itemlist&oncancel=itemlist", "View Transfer History"}};
    for (u64 i = bViewer_ ? 1 : 0; i < 4; ++i) {
      (void)pRequest->PrintfHtml("<form action='%H' method=post><button type=submit class=noprint>%H</button></form>",
                                 kButtons[i][0], kButtons[i][1]);
    }
  }

 private:
  void WriteInlineSelect(i32 iId, const char* szLabel, const std::vector<std::string>& texts, i64 iSelected,
                         const char* szSelectedText) {
    (void)pRequest->PrintfHtml("<label for=%d>%H</label> <select id=%d name=%d>", iId, szLabel, iId, iId);
    for (u64 i = 0; i < texts.size(); ++i) {
      const bool bSelected = szSelectedText != nullptr ? texts[i] == szSelectedText : static_cast<i64>(i) == iSelected;
      (void)pRequest->PrintfHtml("<option value='%d$%H'%s>%H</option>", static_cast<i32>(i), texts[i].c_str(),
                                 bSelected ? " selected" : "", texts[i].c_str());
    }
    (void)pRequest->PrintfHtml("</select>&nbsp;&nbsp;&nbsp;");
  }

  void WriteFilterBar(const LProfile& profile) {
    (void)pRequest->PrintfHtml("<div class=noprint>");
    std::vector<std::string> categories{"All"};
    SortedNames(profile, kTableCategories, &categories);
    WriteInlineSelect(102, "Category:", categories, 0, szCategory_);
    std::vector<std::string> locations{"All"};
    SortedNames(profile, kTableLocations, &locations);
    WriteInlineSelect(103, "Location:", locations, 0, szLocation_);
    WriteInlineSelect(104, "Item:", std::vector<std::string>(std::begin(kLevels), std::end(kLevels)), iLevel_, nullptr);
    (void)pRequest->PrintfHtml(
        "<label for=105>%H</label> <input id=105 name=105 type=text size=24 value='%H'>&nbsp;&nbsp;&nbsp;"
        "<button id=106 type=button onclick=\"doSearch();\">Search</button>&nbsp;&nbsp;&nbsp;</div><p>",
        "Item code or description:", szSearch_);
  }

  // Location names by key, category names by key, and the tax settings, read once.
  void ReadLookups(const LProfile& profile) {
    LRecord record;
    auto pEnum = LRecordTable::Enumerate(profile.TablePath(kTableLocations), &record);
    while (record.IsBound()) {
      char szName[kLTextSize];
      record.GetString(kLocationName, "", szName);
      locationNames_[record.Key()] = szName;
      locationOrder_.emplace_back(szName);
      pEnum->Next(&record);
    }
    pEnum = LRecordTable::Enumerate(profile.TablePath(kTableCategories), &record);
    while (record.IsBound()) {
      char szName[kLTextSize];
      record.GetString(kCategoryName, "", szName);
      categoryNames_[record.Key()] = szName;
      pEnum->Next(&record);
    }
    LRecord tax;
    OpenMiscRecord(&profile, "Tax", &tax);
    ReadTaxSettings(tax, &taxSettings_);
  }

  void TaxName(const LRecord& item, char out[kLTextSize]) const {
    if (taxSettings_.iTaxSystem < 1) {
      LStrCopyN(out, "None", kLTextSize);
      return;
    }
    const i32 iChoice = item.GetInt(kItemTaxRate, 0);
    const char* szText = "";
    if (iChoice == 0) szText = "Default";
    if (iChoice == 1) szText = "None";
    if (iChoice >= 2 && iChoice <= 4 && iChoice - 1 <= taxSettings_.iTaxSystem)
      szText = taxSettings_.szName[iChoice - 2];
    LStrCopyN(out, szText, kLTextSize);
  }

  struct ItemTexts {
    char szKey[kLTextSize];
    char szCode[kLTextSize];
    char szDescription[kLTextSize];
    char szCategory[kLTextSize];
    char szTax[kLTextSize];
    char szCost[kLTextSize];
    char szPrice[kLTextSize];
    char szMeasure[kLTextSize];
  };

  WebListRow* NewRow(const ItemTexts& t, const char* szLocation, const char* szQuantity) {
    auto* pRow = new WebListRow(pProfile_);
    pRow->iNumericColumns = (1u << 5) | (1u << 6) | (1u << 7);
    if (bViewer_) {
      pRow->AddNumericCell(t.szCode);
    } else {
      char szLink[2 * kLTextSize];
      LFormatToBuffer(szLink, sizeof szLink, "<a href=\"itemprop?id=%U\">%H</a>&nbsp;&nbsp;", t.szKey,
                      t.szCode[0] != 0 ? t.szCode : t.szKey);
      pRow->AddNumericCellHtml(t.szCode, szLink);
    }
    pRow->AddNumericCell(t.szDescription);
    pRow->AddNumericCell(t.szCategory);
    pRow->AddNumericCell(szLocation);
    pRow->AddNumericCell(t.szTax);
    pRow->AddNumericCell(t.szCost);
    pRow->AddNumericCell(t.szPrice);
    pRow->AddNumericCell(szQuantity);
    pRow->AddNumericCell(t.szMeasure);
    return pRow;
  }

  // iKind: 0 a stock row, 1 an item without stock rows, 2 a built item, 3 a built item nowhere buildable.
  void AddActionLinks(WebListRow* pRow, const ItemTexts& t, const char* szLocation, i32 iKind) {
    char szUrl[kLTextSize];
    if (bViewer_) {
      LFormatToBuffer(szUrl, sizeof szUrl, "itemprop?id=%U", t.szKey);
      pRow->AddIconLinkCell(szUrl, "view.gif", "View Item");
      return;
    }
    const bool bBuilt = iKind >= 2;
    if (bBuilt) {
      pRow->AddCellf("");
      pRow->AddCellf("");
    } else {
      if (iKind == 0) {
        LFormatToBuffer(szUrl, sizeof szUrl, "itempurchasesell?id=%U&purchase=true&loc=%U", t.szKey, szLocation);
      } else {
        LFormatToBuffer(szUrl, sizeof szUrl, "itempurchasesell?id=%U&purchase=true", t.szKey);
      }
      pRow->AddIconLinkCell(szUrl, "purchase.gif", "Purchase Item");
      if (iKind == 0) {
        LFormatToBuffer(szUrl, sizeof szUrl, "itempurchasesell?id=%U&loc=%U", t.szKey, szLocation);
      } else {
        LFormatToBuffer(szUrl, sizeof szUrl, "itempurchasesell?id=%U", t.szKey);
      }
      pRow->AddIconLinkCell(szUrl, "sell.gif", "Sell Item");
    }
    LFormatToBuffer(szUrl, sizeof szUrl, "itemprop?id=%U", t.szKey);
    pRow->AddIconLinkCell(szUrl, "edit.gif", "Edit Item");
    if (bBuilt) {
      pRow->AddCellf("");
    } else {
      LFormatToBuffer(szUrl, sizeof szUrl, "itemtransfer?id=%U", t.szKey);
      pRow->AddIconLinkCell(szUrl, "transfer.gif", "Transfer Stock");
    }
    if (iKind == 3) {
      pRow->AddCellf("");
    } else {
      if (iKind == 0 || iKind == 2) {
        LFormatToBuffer(szUrl, sizeof szUrl, "itemdelete?id=%U&loc=%U", t.szKey, szLocation);
      } else {
        LFormatToBuffer(szUrl, sizeof szUrl, "itemdelete?id=%U", t.szKey);
      }
      pRow->AddIconLinkCell(szUrl, "trash.gif", "Delete Item");
    }
  }

  void Keep(WebListRow* pRow, LHtmlTable* pTable, std::vector<LHtmlTableRow*>* pRows) {
    pTable->AddRow(pRow);
    pRows->push_back(pRow);
  }

  void AddItemRows(const LRecord& item, const std::string& search, LHtmlTable* pTable,
                   std::vector<LHtmlTableRow*>* pRows) {
    ItemTexts t;
    LStrCopyN(t.szKey, item.Key(), kLTextSize);
    item.GetString(kItemName, "", t.szCode);
    item.GetString(kItemDescription, "", t.szDescription);
    if (!search.empty()) {
      std::string code(t.szCode);
      std::string description(t.szDescription);
      Lower(&code);
      Lower(&description);
      if (description.find(search) == std::string::npos && code.find(search) == std::string::npos) return;
    }
    char szCategoryKey[kLTextSize];
    item.GetString(kItemCategory, "", szCategoryKey);
    auto category = categoryNames_.find(szCategoryKey);
    LStrCopyN(t.szCategory, category != categoryNames_.end() ? category->second.c_str() : "", kLTextSize);
    if (std::strcmp(szCategory_, "All") != 0 && std::strcmp(szCategory_, t.szCategory) != 0) return;
    const i32 iCurrency = pProfile_->CurrencyDigits;
    FormatAmount(pProfile_, item.GetInt64(kItemCost, 0), item.GetInt(kItemCostDigits, iCurrency), t.szCost, "", false,
                 true);
    FormatAmount(pProfile_, item.GetInt64(kItemPrice, 0), item.GetInt(kItemPriceDigits, iCurrency), t.szPrice, "",
                 false, true);
    TaxName(item, t.szTax);
    item.GetString(kItemMeasure, "", t.szMeasure);

    if (RecordHasBillOfMaterials(&item)) {
      LStringLong bill;
      item.GetStringLong(kItemBillOfMaterials, "", &bill);
      bool bAny = false;
      for (const std::string& location : locationOrder_) {
        const int iUnits = BomBuildableQuantityAtLocation(pProfile_, location.c_str(), bill.c_str(), nullptr);
        if (iUnits <= 0) continue;
        char szCount[kLTextSize];
        LLocaleFormatFloatToText(pProfile_, szCount, iUnits);
        WebListRow* pRow = NewRow(t, location.c_str(), szCount);
        AddActionLinks(pRow, t, location.c_str(), 2);
        Keep(pRow, pTable, pRows);
        bAny = true;
      }
      if (!bAny) {
        WebListRow* pRow = NewRow(t, "", "0");
        AddActionLinks(pRow, t, "", 3);
        Keep(pRow, pTable, pRows);
      }
      return;
    }
    LStringLong rowsText;
    item.GetStringLong(kItemLocationsAndQuantities, "", &rowsText);
    LocationQuantityList list;
    ParseLocationsAndQuantities(&list, rowsText.c_str());
    if (list.IsEmpty()) {
      WebListRow* pRow = NewRow(t, "", "");
      AddActionLinks(pRow, t, "", 1);
      Keep(pRow, pTable, pRows);
      return;
    }
    for (const LocationQuantity* p = list.first; p != nullptr; p = p->next) {
      if (iLevel_ == 1 && !(p->quantity <= p->warnQuantity)) continue;
      if (iLevel_ == 2 && !(p->quantity > p->warnQuantity)) continue;
      if (iLevel_ == 3 && !(p->quantity > 0)) continue;
      auto location = locationNames_.find(p->locationId);
      const char* szName = location != locationNames_.end() ? location->second.c_str() : "";
      if (std::strcmp(szLocation_, "All") != 0 && std::strcmp(szLocation_, szName) != 0) continue;
      char szQuantity[kLTextSize];
      LLocaleFormatFloatToText(pProfile_, szQuantity, p->quantity);
      FormatQuantity(pProfile_, szQuantity, ParseQuantity(pProfile_, szQuantity));
      WebListRow* pRow = NewRow(t, szName, szQuantity);
      AddActionLinks(pRow, t, szName, 0);
      Keep(pRow, pTable, pRows);
    }
  }

  const LProfile* pProfile_ = nullptr;
  bool bViewer_ = false;
  char szCategory_[kLTextSize] = {};
  char szLocation_[kLTextSize] = {};
  char szSearch_[kLTextSize] = {};
  i32 iLevel_ = 0;
  LTaxSettings taxSettings_;
  std::map<std::string, std::string> locationNames_;
  std::vector<std::string> locationOrder_;
  std::map<std::string, std::string> categoryNames_;
};

}  // namespace

void WebItemListHandler(LWebRequest* pRequest) {
  WebItemListPage page(pRequest);
  page.Render();
}
