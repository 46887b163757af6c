/*
 * Proposes orders for stock below its ideal quantity and records those the user ticks. AddControls
 * computes the proposals, writes them as an editable table and also places them in the page as
 * script data, so that changing a filter rebuilds the table in the browser without a request.
 * OnSave computes the proposals again, applies the posted edits to the matching rows and passes
 * them all to GenerateLowStockOrders. The server's table, the script's table and OnSave share one
 * numbering of row controls, so a change to it has to be made in all three.
 */
#include "webaccess/WebOrderPages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LStringListTemplate.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "purchasing/LLowStockOrders.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebItemFormHelpers.h"
#include "webaccess/WebPages.h"

namespace {

// The script looks up the two pull-downs by the literal ids 103 and 104, so these values and the
// script must change together.
constexpr i32 kPercentId = 103;
constexpr i32 kSelectId = 104;
constexpr i32 kTableRowId = 105;
// Row r has the base 2000 + 3 * r; its checkbox is base + 1, its location base + 2 and its
// supplier base + 3. Row 2 thus uses 2007, 2008 and 2009. The item code, description, quantity and
// cost fields are named by the row index instead, such as qty2. The script writes the 3 as a
// literal.
constexpr i32 kRowBase = 2000;
constexpr i32 kIdsPerRow = 3;

// The position matters, not the wording: index 1 turns the percentage on, both in the script and
// in AddControls.
constexpr const char* kSelectOptions[] = {"All items with stock below ideal quantity",
                                          "Items with current stock percentage below ideal quantity", nullptr};
// The server derives the percentage from the position, 10 * (index + 1), while the script parses
// the number out of the text. Entries must therefore stay in steps of ten starting at 10, or the
// two would filter differently.
constexpr const char* kPercentOptions[] = {"10 %", "20 %", "30 %", "40 %", "50 %", nullptr};

// A change of either choice builds the rows again, in the page, from the
// proposals the page holds (aItems); the supplier pull-downs take their
// names (aVendors) when first opened, so the page carries each name once.
constexpr char kScript[] =
    "function lsText(s) { try { return decodeURIComponent(s); } catch (e) { return unescape(s); } }\n"
    "function lsHtml(s) { return String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')"
    ".replace(/\"/g, '&quot;').replace(/'/g, '&#39;'); }\n"
    "function fillVendors(select) {\n"
    "  if (select.getAttribute('data-filled')) return;\n"
    "  select.setAttribute('data-filled', '1');\n"
    "  var current = select.selectedIndex > 0 ? select.options[select.selectedIndex].text : '';\n"
    "  while (select.options.length > 1) select.remove(1);\n"
    "  for (var k = 0; k < aVendors.length; ++k) {\n"
    "    var name = lsText(aVendors[k]); var option = new Option(name, (k + 1) + '$' + name);\n"
    "    if (name == current) option.selected = true;\n"
    "    select.add(option);\n"
    "  }\n"
    "}\n"
    "function supplierCell(base, supplier, vendorIndex) {\n"
    "  var html = \"<select name=\" + (base + 3) + \" id=\" + (base + 3) + \" onfocus='fillVendors(this)' \" +\n"
    "      \"onmousedown='fillVendors(this)'><option value=\\\"0$\\\"></option>\";\n"
    "  if (vendorIndex[supplier] !== undefined) html += '<option value=\"' + lsHtml(vendorIndex[supplier] + '$' + "
    "supplier) + '\" selected>' + lsHtml(supplier) + '</option>';\n"
    "  return html + '</select>';\n"
    "}\n"
    "function refreshItemsList() {\n"
    "  var select = document.getElementById('104'); var percent = document.getElementById('103');\n"
    "  percent.disabled = select.selectedIndex != 1;\n"
    "  var p = percent.disabled ? 0 : 0.01 * parseInt(percent.options[percent.selectedIndex].text, 10);\n"
    "  var table = document.getElementById('lowstocktable');\n"
    "  while (table.rows.length > 1) table.deleteRow(1);\n"
    "  var vendorIndex = {};\n"
    "  for (var k = 0; k < aVendors.length; ++k) vendorIndex[lsText(aVendors[k])] = k + 1;\n"
    "  var html = [], n = 0;\n"
    "  for (var i = 0; i < aItems.length; ++i) {\n"
    "    var e = aItems[i];\n"
    "    var stock = LLocaleFormatTextToFloat(lsText(e[5])), onOrder = LLocaleFormatTextToFloat(lsText(e[6]));\n"
    "    var ideal = LLocaleFormatTextToFloat(lsText(e[7]));\n"
    "    var need = ideal - (stock + onOrder);\n"
    "    if (!(need > p * ideal)) continue;\n"
    "    var base = IDROWBASE + 3 * n, code = lsText(e[0]), description = lsText(e[1]), location = lsText(e[2]);\n"
    "    var cost = LLocaleFormatTextToCurrency(lsText(e[4]));\n"
    "    html.push(\"<tr class=tr\" + (n % 2 == 0 ? 1 : 0) + \"><td align=center><input type=checkbox id=\" + (base + "
    "1) "
    "+\n"
    "        ' name=\"check' + (base + 1) + '\" value=1 checked></td><td>' + lsHtml(code) + '</td>' +\n"
    "        '<td><input type=hidden name=\"itemcode' + n + '\" value=\"' + lsHtml(code) + '\">' +\n"
    "        '<input type=hidden name=\"descr' + n + '\" value=\"' + lsHtml(description) + '\">' + lsHtml(description) "
    "+\n"
    "        '</td><td><input type=hidden name=' + (base + 2) + ' value=\"' + lsHtml(location) + '\">' + "
    "lsHtml(location) +\n"
    "        '</td><td>' + supplierCell(base, lsText(e[3]), vendorIndex) + '</td>' +\n"
    "        '<td align=right><input id=\"qty' + n + '\" name=\"qty' + n + '\" value=\"' +\n"
    "        lsHtml(LLocaleFormatFloatToText(need)) + '\" size=6 style=\"text-align:right\" '\n"
    "        + \"onchange='doQtyChange(this)'/></td>\" +\n"
    "        '<td align=right><input id=\"cost' + n + '\" name=\"cost' + n + '\" value=\"' +\n"
    "        lsHtml(LLocaleFormatCurrencyToText(cost)) + '\" size=8 style=\"text-align:right\" '\n"
    "        + \"onchange='doUnitValueChange(this)'/></td>\" +\n"
    "        '<td align=right>' + lsHtml(lsText(e[5])) + '</td><td align=right>' + lsHtml(lsText(e[6])) +\n"
    "        '</td><td align=right>' + lsHtml(lsText(e[7])) + '</td><td align=right>' +\n"
    "        lsHtml(LLocaleFormatCurrencyToText(Math.floor(need * cost + 0.5))) + '</td></tr>');\n"
    "    ++n;\n"
    "  }\n"
    "  table.rows[0].insertAdjacentHTML('afterend', html.join(''));\n"
    "  document.getElementsByName('rowscount')[0].value = n;\n"
    "  document.getElementsByName('rowbase')[0].value = IDROWBASE + 3 * n;\n"
    "}\n"
    "function doQtyChange(input) { LLocaleTidyQuantityBox(input); doLineTotal(input); }\n"
    "function doUnitValueChange(input) { LLocaleTidyAmountBox(input, true); doLineTotal(input); }\n"
    "function doLineTotal(input) {\n"
    "  var row = input; while (row && row.tagName != 'TR') row = row.parentNode;\n"
    "  var inputs = row.querySelectorAll('input[name^=qty],input[name^=cost]');\n"
    "  row.cells[row.cells.length - 1].textContent = LLocaleLineTotalText(inputs[0].value, inputs[1].value);\n"
    "}\n";

// "orderlowstockitems": the stock rows below their ideal quantity, each with
// the shortfall to order, its cost and supplier, all editable; OK records one
// order per supplier and location of the ticked rows.
class WebLowStockOrderPage : public WebFormPage {
 public:
  explicit WebLowStockOrderPage(LWebRequest* pRequest) : WebFormPage(pRequest) {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"orderlist", "Orders List", false},
                                             {"logoff", "Log Off", false},
                                             {"help/orderlowweb.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
    LStrCopyN(szHeading, "Order Low Stock", sizeof szHeading);
    if (szTitle[0] == 0) LStrCopyN(szTitle, szHeading, sizeof szTitle);
    SetDefaultOnOK("orderlist");
    // The data folder is set only for a business that exists and is not deleted. AddControls and
    // OnSave test bOpen_ before they touch profile_.
    if (bHasBusiness && !business.bDeleted) {
      profile_.SetDataFolder(business.szFolder);
      bOpen_ = true;
    }
    // These functions read aItems, aVendors and IDROWBASE only when they are called, so the data
    // can be appended later, by AppendRowData.
    AppendScriptOnce(kScript);
  }

  void AddControls() override {
    if (!bOpen_) return;
    AddNumberScript(this, &profile_, /*bQuantityDigits=*/true);
    const bool bPercent = GetIntValue(kSelectId) == 1;
    // The same handler serves both pull-downs. It empties the table below its heading and builds
    // the rows anew from the data, so quantities, costs, suppliers and ticks the user had changed
    // return to the proposed values.
    WriteCombo(kSelectId, "Select:", kSelectOptions, "onchange='refreshItemsList();'");
    // The percentage starts disabled unless the second option is chosen, and the script switches
    // it in the same way. Browsers do not send a disabled control, so its value is read only when
    // bPercent is set.
    WriteCombo(kPercentId, "Percent below:", kPercentOptions,
               bPercent ? "onchange='refreshItemsList();'" : "onchange='refreshItemsList();' disabled");
    // Every proposal goes into the page's data, so that the choices above
    // filter them there; the rows shown follow the choices of the request.
    std::vector<LLowStockRow> all;
    // A percentage of 0 asks for the unfiltered proposals. The script's own test keeps a row when
    // its need exceeds the percentage of the ideal: with ideal 50, stock 20 and 5 on order the
    // need is 25, which passes 30 % (15) but not 50 % (25).
    FillLowStockRows(&profile_, 0, &all);
    std::vector<LLowStockRow> filtered;
    // The third entry has index 2 and gives 30.
    if (bPercent) FillLowStockRows(&profile_, 10 * (GetIntValue(kPercentId) + 1), &filtered);
    // A reference avoids copying the rows; both vectors live until the end of the method.
    const std::vector<LLowStockRow>& shown = bPercent ? filtered : all;
    LStringListTemplate<char> names;
    ListSupplierNamesSorted(&profile_, &names);
    // These positions index the vector in shown. Without a percentage that is all itself, so the
    // same order serves for the script data; with one, all needs an order of its own, because its
    // positions differ.
    const std::vector<u32> shownOrder = ByItemCode(shown);
    WriteRows(shown, shownOrder, names);
    // OnSave reads this count to know how many row numbers to look for. The script rewrites it
    // after rebuilding the table, together with rowbase, the first number past the last row: 2030
    // for ten rows.
    AddHiddenInt("rowscount", static_cast<i32>(shown.size()));
    AddHiddenInt("rowbase", kRowBase + kIdsPerRow * static_cast<i32>(shown.size()));
    AppendRowData(all, bPercent ? ByItemCode(all) : shownOrder, names);
  }

  bool OnSave() override {
    // With no business open there is nothing to record, and the page finishes as if saved.
    if (!bOpen_) return true;
    // The rows as the business proposes them now, with the user's edits of
    // the rows the page showed; a row filled meanwhile is no longer proposed.
    std::vector<LLowStockRow> rows;
    // The rows are computed without the percentage, whatever filter the page used, so a posted row
    // is not missed because of the filter.
    FillLowStockRows(&profile_, 0, &rows);
    // All ticks are cleared first, so that a row the page did not show, or one the user unticked,
    // is not ordered.
    for (LLowStockRow& row : rows) row.bTicked = false;
    const i64 iCount = std::strtol(pRequest->params.Get("rowscount", "0"), nullptr, 10);
    char szName[32];
    // A count that is not a number reads as 0 and skips the loop. The upper limit bounds the work
    // and keeps the control numbers well inside 32 bits: the last base would be 3001997.
    for (i64 r = 0; r < iCount && r < 1000000; ++r) {
      const i32 base = kRowBase + kIdsPerRow * static_cast<i32>(r);
      LFormatToBuffer(szName, sizeof szName, "check%d", base + 1);
      // Browsers send a checkbox only when it is ticked, so a missing name means the row is not
      // wanted.
      if (!pRequest->params.Contains(szName)) continue;
      LFormatToBuffer(szName, sizeof szName, "itemcode%d", static_cast<i32>(r));
      const char* szCode = pRequest->params.Get(szName, "");
      const char* szLocation = GetValue(base + 2);
      // The posted row number is just a position on the page, and the fresh list may be ordered
      // differently or have lost rows. The item code and location identify the row instead.
      LLowStockRow* pRow = Find(&rows, szCode, szLocation);
      if (pRow == nullptr) continue;
      pRow->bTicked = true;
      char szSupplier[kLTextSize];
      // The result of the supplier edit below is ignored, so a supplier that is not accepted does
      // not stop the save, unlike a wrong quantity or cost.
      GetSelectText(base + 3, szSupplier);
      char message[kLTextSize];
      (void)EditLowStockCell(&profile_, pRow, kLowStockSupplier, szSupplier, message);
      LFormatToBuffer(szName, sizeof szName, "qty%d", static_cast<i32>(r));
      // The quantity is applied before the cost, and the first one refused ends the save with its
      // message. No order has been generated by then, since that happens once, after the loop.
      if (!EditLowStockCell(&profile_, pRow, kLowStockOrderQty, pRequest->params.Get(szName, ""), message) ||
          !EditLowStockCell(&profile_, pRow, kLowStockUnitCost,
                            pRequest->params.Get(("cost" + std::to_string(r)).c_str(), ""), message)) {
        SetError(message);
        return false;
      }
    }
    char message[kLTextSize];
    // The whole list is passed, unticked rows included; bTicked tells them apart.
    if (GenerateLowStockOrders(&profile_, rows.data(), static_cast<i32>(rows.size()), message, nullptr)) return true;
    SetError(message[0] != 0 ? message : "The orders could not be saved.");
    return false;
  }

 private:
  // The rows' positions sorted by item code (equal codes in row order): the
  // rows themselves are large to move.
  static std::vector<u32> ByItemCode(const std::vector<LLowStockRow>& rows) {
    std::vector<u32> order(rows.size());
    for (u64 i = 0; i < order.size(); ++i) order[i] = static_cast<u32>(i);
    // Codes are compared byte by byte, so capitals come before small letters. For the codes B, A,
    // B the result is 1, 0, 2: the stable sort keeps the two B rows, perhaps the same item at two
    // locations, in their original order.
    std::stable_sort(order.begin(), order.end(), [&rows](u32 a, u32 b) {
      return std::strcmp(rows[a].columns[kLowStockItem], rows[b].columns[kLowStockItem]) < 0;
    });
    return order;
  }

  // Both texts must match exactly, as one item can be low at several locations. The pointer leads
  // into the vector, so the vector must not grow while it is in use; null means the row is no
  // longer proposed.
  static LLowStockRow* Find(std::vector<LLowStockRow>* pRows, const char* szCode, const char* szLocation) {
    for (LLowStockRow& row : *pRows) {
      if (std::strcmp(row.columns[kLowStockItem], szCode) == 0 &&
          std::strcmp(row.columns[kLowStockLocation], szLocation) == 0) {
        return &row;
      }
    }
    return nullptr;
  }

  // The table; each supplier pull-down holds only its row's supplier until
  // it is opened (fillVendors), with the value it has in the full list.
  void WriteRows(const std::vector<LLowStockRow>& rows, const std::vector<u32>& order,
                 const LStringListTemplate<char>& names) {
    std::map<std::string, i32> positions;
    // Positions count from 1 because 0 stands for the empty choice. The script builds its option
    // values in the same way, so the third name has a value starting with "3$" whether the server
    // or the browser wrote it. A repeated name keeps its first position here.
    for (u64 k = 0; k < names.count; ++k) positions.emplace(names[k], static_cast<i32>(k + 1));
    BeginControlRow(kTableRowId, /*bSpanning=*/true, 0);
    (void)LWebSendText(pRequest, "<table id=lowstocktable style='width:100%' class='hltbl'><tr>");
    static constexpr struct {
      const char* szTitle;
      i32 iWidth;
      const char* szAlign;
    } kColumns[] = {{"Select", 8, "center"},   {"Item", 8, "left"},       {"Description", 15, "left"},
                    {"Location", 8, "left"},   {"Supplier", 8, "left"},   {"Order Qty", 5, "right"},
                    {"Cost", 5, "right"},      {"Stock Qty", 5, "right"}, {"On Order", 5, "right"},
                    {"Ideal Qty", 5, "right"}, {"Line Total", 8, "right"}};
    for (const auto& column : kColumns) {
      (void)pRequest->PrintfHtml("<th class=hlth style='width:%d%%;text-align:%s'>%H</th>", column.iWidth,
                                 column.szAlign, column.szTitle);
    }
    (void)LWebSendText(pRequest, "</tr>");
    for (u64 n = 0; n < order.size(); ++n) {
      // The control numbers follow the display position n, not the row's place in the vector, so
      // they run without gaps from the first row shown.
      const LLowStockRow& row = rows[order[n]];
      const i32 i = static_cast<i32>(n);
      const i32 base = kRowBase + kIdsPerRow * i;
      (void)pRequest->PrintfHtml(
          "<tr class=tr%d><td align=center><input type=checkbox id=%d name=\"check%d\" value=1%s></td><td>%H</td>"
          "<td><input type=hidden name=\"itemcode%d\" value=\"%H\"><input type=hidden name=\"descr%d\" "
          "value=\"%H\">%H</td><td><input type=hidden name=%d value=\"%H\">%H</td><td><select name=%d id=%d "
          "onfocus='fillVendors(this)' onmousedown='fillVendors(this)'><option value=\"0$\"></option>",
          i % 2, base + 1, base + 1, row.bTicked ? " checked" : "", row.columns[kLowStockItem], i,
          row.columns[kLowStockItem], i, row.columns[kLowStockDescription], row.columns[kLowStockDescription], base + 2,
          row.columns[kLowStockLocation], row.columns[kLowStockLocation], base + 3, base + 3);
      const auto position = positions.find(row.columns[kLowStockSupplier]);
      // A supplier that is not among the names gets no option of its own, which leaves the empty
      // choice selected.
      if (position != positions.end()) {
        (void)pRequest->PrintfHtml("<option value=\"%d$%H\" selected>%H</option>", position->second,
                                   position->first.c_str(), position->first.c_str());
      }
      (void)pRequest->PrintfHtml(
          "</select></td><td align=right><input id=\"qty%d\" name=\"qty%d\" value=\"%H\" size=6 "
          "style=\"text-align:right\" onchange='doQtyChange(this)'/></td>"
          "<td align=right><input id=\"cost%d\" name=\"cost%d\" value=\"%H\" size=8 style=\"text-align:right\" "
          "onchange='doUnitValueChange(this)'/></td><td align=right>%H</td>"
          "<td align=right>%H</td><td align=right>%H</td><td align=right>%H</td></tr>",
          i, i, row.columns[kLowStockOrderQty], i, i, row.columns[kLowStockUnitCost], row.columns[kLowStockStockQty],
          row.columns[kLowStockOnOrder], row.columns[kLowStockIdealQty], row.columns[kLowStockLineTotal]);
    }
    (void)LWebSendText(pRequest, "</table>");
    (void)pRequest->PrintfHtml("<p>%H</p>", kLowStockHint);
    EndControlRow();
  }

  // The page's data: every proposal with a shortfall (code, description,
  // location, supplier, cost, stock, on order, ideal) and every supplier
  // name, percent-encoded; one piece, so the page's script takes it at once.
  void AppendRowData(const std::vector<LLowStockRow>& rows, const std::vector<u32>& order,
                     const LStringListTemplate<char>& names) {
    LStringLong data("var aItems = new Array();\nvar aItemTax = new Array();\nvar aVendors = new Array();\n");
    data.AppendFormat("var IDROWBASE = %d;\n", kRowBase);
    // The order is fixed by the script, which reads these as e[0] to e[7]: e[3] is the supplier,
    // e[4] the cost and e[7] the ideal quantity. The array size of 8 written below goes with it.
    static constexpr i32 kColumns[] = {kLowStockItem,     kLowStockDescription, kLowStockLocation, kLowStockSupplier,
                                       kLowStockUnitCost, kLowStockStockQty,    kLowStockOnOrder,  kLowStockIdealQty};
    for (u64 n = 0; n < order.size(); ++n) {
      const i32 index = static_cast<i32>(n);
      data.AppendFormat("aItems[%d] = new Array(8);", index);
      for (u64 c = 0; c < std::size(kColumns); ++c) {
        data.AppendFormat("aItems[%d][%d] = \"", index, static_cast<i32>(c));
        // Encoding keeps quotes, backslashes and line breaks in a text from ending the script's
        // string early; lsText decodes it in the browser.
        AppendPercentEncoded(&data, rows[order[n]].columns[kColumns[c]]);
        data.Append("\";");
      }
      data.Append("\n");
    }
    for (u64 k = 0; k < names.count; ++k) {
      // The script numbers a supplier by its index plus 1, so the names must come in the same
      // order as those given to WriteRows.
      data.AppendFormat("aVendors[%d] = \"", static_cast<i32>(k));
      AppendPercentEncoded(&data, names[k]);
      data.Append("\";\n");
    }
    AppendScriptOnce(data.c_str());
  }

  // Holds the data folder only while bOpen_ is true.
  LProfile profile_;
  bool bOpen_ = false;
};

}  // namespace

void WebLowStockOrderHandler(LWebRequest* pRequest) {
  WebLowStockOrderPage page(pRequest);
  page.Run();
}
