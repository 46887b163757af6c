#include "webaccess/WebItemListPage.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCatalogueItem.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LItemCatalogue.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "net/LHtmlRowWriter.h"
#include "net/LHtmlTable.h"
#include "net/LWebRequest.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebItemListRows.h"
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

// How many items are read between two looks whether the browser is still there.
constexpr u64 kItemsBetweenLooks = 256;
// Rows go to the reply in pieces of about this many bytes.
constexpr u64 kRowPiece = 32768;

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
    for (u64 i = 0; szSearch_[i] != 0; ++i) {
      szSearchLower_[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(szSearch_[i])));
    }
    iLevel_ = std::atoi(szLevel);
    if (iLevel_ < 0 || iLevel_ > 3) iLevel_ = 0;
    pRequest->session.Set("itemlistcatgory", szCategory_);
    pRequest->session.Set("itemlistlocation", szLocation_);
    pRequest->session.Set("itemlistlevel", szLevel);
    pRequest->session.Set("itemlistitem", szSearch_);

    WriteFilterBar(profile);
    ReadLookups(profile);

    // The top of the page and the table's header leave before the items are read.
    IncludeScript("table.js");
    table.WriteStart(pRequest, 100, -1, false);
    (void)pRequest->reply.Flush();
    WebItemListRows rows(&profile, bViewer_, table.iSortColumn, table.bAscending);
    if (!ReadRows(profile, &rows)) return;
    rows.Sort();
    WriteRows(&table, &rows);
    table.WriteEnd(pRequest);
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

  void TaxName(i32 iChoice, char out[kLTextSize]) const {
    if (taxSettings_.iTaxSystem < 1) {
      LStrCopyN(out, "None", kLTextSize);
      return;
    }
    const char* szText = "";
    if (iChoice == 0) szText = "Default";
    if (iChoice == 1) szText = "None";
    if (iChoice >= 2 && iChoice <= 4 && iChoice - 1 <= taxSettings_.iTaxSystem)
      szText = taxSettings_.szName[iChoice - 2];
    LStrCopyN(out, szText, kLTextSize);
  }

  // Reads every item once, in store order, through the business's item
  // catalogue (which reads only the record files changed since it last
  // looked) into rows; false when the browser went away meanwhile.
  bool ReadRows(const LProfile& profile, WebItemListRows* pRows) {
    LItemCatalogue::Walk walk(LItemCatalogue::For(profile.TablePath(kTableItems)));
    std::vector<LCatalogueItemRef> items;
    while (walk.Next(kItemsBetweenLooks, &items)) {
      for (const LCatalogueItemRef& item : items) AddItemRows(*item, pRows);
      items.clear();
      if (pRequest->ClientGone()) return false;
    }
    return true;
  }

  // The rows in the table's order, sent in pieces of a few dozen rows; the
  // first piece at once, so the browser shows it while the rest is written.
  void WriteRows(LHtmlTable* pTable, WebItemListRows* pRows) {
    LHtmlRowWriter writer(*pTable);
    LStringLong text;
    text.Reserve(2 * kRowPiece);
    bool bFirst = true;
    for (u64 i = 0; i < pRows->Count(); ++i) {
      pRows->WriteRow(i, &writer, &text);
      ++pTable->iRowsWritten;
      if (text.length < kRowPiece) continue;
      (void)pRequest->Send(text.c_str(), text.length, LWebRequest::kHtmlTimeoutMs);
      text.Clear();
      if (bFirst) (void)pRequest->reply.Flush();
      bFirst = false;
      if (pRequest->ClientGone()) return;
    }
    (void)pRequest->Send(text.c_str(), text.length, LWebRequest::kHtmlTimeoutMs);
  }

  // True when the text, lower-cased, holds needle (already lower-cased).
  static bool ContainsLower(const char* szText, const char* szNeedle) {
    char szLower[kLTextSize];
    u64 n = 0;
    for (; szText[n] != 0 && n + 1 < sizeof szLower; ++n) {
      szLower[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(szText[n])));
    }
    szLower[n] = 0;
    return std::strstr(szLower, szNeedle) != nullptr;
  }

  void AddItemRows(const LCatalogueItem& item, WebItemListRows* pRows) {
    WebItemListRows::ItemTexts t;
    LStrCopyN(t.szKey, item.Key(), kLTextSize);
    item.Code(t.szCode);
    LStrCopyN(t.szDescription, item.Text(LCatalogueItem::kDescription), kLTextSize);
    if (szSearchLower_[0] != 0 && !ContainsLower(t.szDescription, szSearchLower_) &&
        !ContainsLower(t.szCode, szSearchLower_)) {
      return;
    }
    char szCategoryKey[kLTextSize];
    item.CategoryKey(szCategoryKey);
    auto category = categoryNames_.find(std::string_view(szCategoryKey));
    LStrCopyN(t.szCategory, category != categoryNames_.end() ? category->second.c_str() : "", kLTextSize);
    if (std::strcmp(szCategory_, "All") != 0 && std::strcmp(szCategory_, t.szCategory) != 0) return;
    const i32 iCurrency = pProfile_->CurrencyDigits;
    FormatAmount(pProfile_, item.Cost(), item.CostDigits(iCurrency), t.szCost, "", false, true);
    FormatAmount(pProfile_, item.Price(), item.PriceDigits(iCurrency), t.szPrice, "", false, true);
    TaxName(item.TaxRate(), t.szTax);
    item.Measure(t.szMeasure);
    pRows->AddItem(t);

    using Kind = WebItemListRows::Kind;
    if (item.HasBillOfMaterials()) {
      item.BillOfMaterials(&longText_);
      bool bAny = false;
      for (const std::string& location : locationOrder_) {
        const int iUnits = BomBuildableQuantityAtLocation(pProfile_, location.c_str(), longText_.c_str(), nullptr);
        if (iUnits <= 0) continue;
        char szCount[kLTextSize];
        LLocaleFormatFloatToText(pProfile_, szCount, iUnits);
        pRows->AddRow(location.c_str(), szCount, Kind::kBuilt);
        bAny = true;
      }
      if (!bAny) pRows->AddRow("", "0", Kind::kBuiltNowhere);
      return;
    }
    item.StockRows(&longText_);
    bool bAnyStockRow = false;
    ForEachLocationQuantity(longText_.c_str(), [this, pRows, &bAnyStockRow](const LocationQuantity& row) {
      bAnyStockRow = true;
      if (iLevel_ == 1 && !(row.quantity <= row.warnQuantity)) return;
      if (iLevel_ == 2 && !(row.quantity > row.warnQuantity)) return;
      if (iLevel_ == 3 && !(row.quantity > 0)) return;
      auto location = locationNames_.find(std::string_view(row.locationId));
      const char* szName = location != locationNames_.end() ? location->second.c_str() : "";
      if (std::strcmp(szLocation_, "All") != 0 && std::strcmp(szLocation_, szName) != 0) return;
      char szQuantity[kLTextSize];
      LLocaleFormatFloatToText(pProfile_, szQuantity, row.quantity);
      FormatQuantity(pProfile_, szQuantity, ParseQuantity(pProfile_, szQuantity));
      pRows->AddRow(szName, szQuantity, Kind::kStock);
    });
    if (!bAnyStockRow) pRows->AddRow("", "", Kind::kNoStock);
  }

  const LProfile* pProfile_ = nullptr;
  bool bViewer_ = false;
  char szCategory_[kLTextSize] = {};
  char szLocation_[kLTextSize] = {};
  char szSearch_[kLTextSize] = {};
  char szSearchLower_[kLTextSize] = {};
  i32 iLevel_ = 0;
  LTaxSettings taxSettings_;
  std::map<std::string, std::string, std::less<>> locationNames_;
  std::vector<std::string> locationOrder_;
  std::map<std::string, std::string, std::less<>> categoryNames_;
  // An item's stock rows or bill of materials, read into the same text each time.
  LStringLong longText_;
};

}  // namespace

void WebItemListHandler(LWebRequest* pRequest) {
  WebItemListPage page(pRequest);
  page.Render();
}
