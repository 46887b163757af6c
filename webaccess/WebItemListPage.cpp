#include "webaccess/WebItemListPage.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "foundation/LLog.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LNamedRecord.h"
#include "inventory/LProfile.h"
#include "net/LHtmlRowWriter.h"
#include "net/LHtmlTable.h"
#include "net/LWebRequest.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebItemListItem.h"
#include "webaccess/WebItemListKeep.h"
#include "webaccess/WebItemListSettings.h"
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
    record.GetString(kNamedRecordName, "", szName);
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
    const auto settings = std::make_shared<const WebItemListSettings>(profile);

    // The top of the page and the table's header leave before the rows are looked at.
    IncludeScript("table.js");
    table.WriteStart(pRequest, 100, -1, false);
    (void)pRequest->reply.Flush();
    WebItemListKeep& keep = WebItemListKeep::For(profile.TablePath(kTableItems));
    WebItemListKeep::Rows rows;
    RowOutput output(table);
    const bool bSearching = szSearchLower_[0] != 0;
    // Rows every item of which is still to be made write their first
    // screenful at once (a search shows only the items it finds: it waits).
    const WebItemListKeep::FirstRows first = [&](const WebItemListSettings& made,
                                                 const std::vector<WebItemListKeep::FirstRow>& firstRows) {
      for (const WebItemListKeep::FirstRow& row : firstRows) {
        if (!WriteRow(&table, &output, *row.item, row.iRow, &made.Format())) return;
      }
      SendPiece(&output);
    };
    if (!keep.Get(
            profile, settings, table.iSortColumn, table.bAscending, bViewer_, [this] { return pRequest->ClientGone(); },
            &rows, bSearching ? nullptr : &first)) {
      LogStopped(static_cast<i32>(table.iRowsWritten));
      return;
    }
    // The items the search text finds, looked for once in the texts kept for it.
    std::vector<u32> found;
    if (bSearching) keep.SearchOf(rows.snapshot)->Find(szSearchLower_, &found);
    if (!WriteRows(&table, &output, rows, bSearching, found)) {
      LogStopped(static_cast<i32>(table.iRowsWritten));
      return;
    }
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
  // A page left unfinished because its browser went away: how far it got.
  static void LogStopped(i32 iRows) { LogInfo("Item list stopped after %d rows: the browser has gone", iRows); }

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

  // Where the rows go: their markup, sent in pieces of a few dozen rows.
  struct RowOutput {
    explicit RowOutput(const LHtmlTable& table) : writer(table) { text.Reserve(2 * kRowPiece); }
    LHtmlRowWriter writer;
    LStringLong text;
    LStringLong cell;
    bool bSent = false;  // a piece has gone
  };

  // Sends the rows written so far; the first piece at once, so the browser
  // shows it while the rest is written.
  void SendPiece(RowOutput* pOut) {
    if (pOut->text.length == 0) return;
    (void)pRequest->Send(pOut->text.c_str(), pOut->text.length, LWebRequest::kHtmlTimeoutMs);
    pOut->text.Clear();
    if (!pOut->bSent) (void)pRequest->reply.Flush();
    pOut->bSent = true;
  }

  // Writes the row unless a filter hides it, and sends a piece once one is
  // full; false when the browser went away.
  bool WriteRow(LHtmlTable* pTable, RowOutput* pOut, const WebItemListItem& item, u32 iRow,
                const LProfileNumberFormat* pFormat) {
    if (!item.PassesCategory(szCategory_) || !item.RowPasses(iRow, iLevel_, szLocation_)) return true;
    item.WriteRow(pFormat, iRow, bViewer_, &pOut->writer, &pOut->text, &pOut->cell);
    ++pTable->iRowsWritten;
    if (pOut->text.length < kRowPiece) return true;
    SendPiece(pOut);
    return !pRequest->ClientGone();
  }

  // The rows in the table's order that pass the filters (after the order's
  // first rows.iFirst, written already). False when the browser went away
  // before the end. With a search (bSearching), only the items found (their
  // places) show: when they are few, their rows are sorted alone rather
  // than looked for in the whole order.
  bool WriteRows(LHtmlTable* pTable, RowOutput* pOut, const WebItemListKeep::Rows& rows, bool bSearching,
                 const std::vector<u32>& found) {
    const WebItemListKeep::Snapshot& snapshot = *rows.snapshot;
    const LProfileNumberFormat* pFormat = &snapshot.settings->Format();
    std::vector<u8> isFound;
    const auto Write = [&](const WebItemListKeep::RowRef& ref) {
      if (!isFound.empty() && isFound[ref.iItem] == 0) return true;
      return WriteRow(pTable, pOut, *snapshot.items[ref.iItem], ref.iRow, pFormat);
    };
    if (bSearching && found.size() * 8 < snapshot.items.size()) {
      for (const WebItemListKeep::RowRef& ref :
           WebItemListKeep::RowsInOrder(snapshot, pTable->iSortColumn, pTable->bAscending, bViewer_, found)) {
        if (!Write(ref)) return false;
      }
    } else if (bSearching && found.empty()) {
      // Nothing found: no row.
    } else {
      if (bSearching) {
        isFound.assign(snapshot.items.size(), 0);
        for (const u32 iItem : found) isFound[iItem] = 1;
      }
      if (rows.order) {
        u64 iSkip = rows.iFirst;
        for (const WebItemListKeep::RowRef& ref : *rows.order) {
          if (iSkip > 0) {
            --iSkip;
            continue;
          }
          if (IsGiven(rows, ref)) continue;
          if (!Write(ref)) return false;
        }
      } else {
        // No row has a cell in the sort column: the table's own order.
        for (u32 iItem = static_cast<u32>(snapshot.items.size()); iItem-- > 0;) {
          for (u32 iRow = snapshot.items[iItem]->RowCount(); iRow-- > 0;) {
            if (!Write({iItem, iRow})) return false;
          }
        }
      }
    }
    SendPiece(pOut);
    return true;
  }

  // Whether the row was written ahead though the order has it further on.
  static bool IsGiven(const WebItemListKeep::Rows& rows, const WebItemListKeep::RowRef& ref) {
    return !rows.given.empty() &&
           std::binary_search(rows.given.begin(), rows.given.end(), ref, [](const auto& a, const auto& b) {
             return a.iItem != b.iItem ? a.iItem < b.iItem : a.iRow < b.iRow;
           });
  }

  bool bViewer_ = false;
  char szCategory_[kLTextSize] = {};
  char szLocation_[kLTextSize] = {};
  char szSearch_[kLTextSize] = {};
  char szSearchLower_[kLTextSize] = {};
  i32 iLevel_ = 0;
};

}  // namespace

void WebItemListHandler(LWebRequest* pRequest) {
  WebItemListPage page(pRequest);
  page.Render();
}
