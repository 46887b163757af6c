#include "webaccess/WebOrderPages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

constexpr i32 kPercentId = 103;
constexpr i32 kSelectId = 104;
constexpr i32 kTableRowId = 105;
constexpr i32 kRowBase = 2000;
constexpr i32 kIdsPerRow = 3;

constexpr const char* kSelectOptions[] = {"All items with stock below ideal quantity",
                                          "Items with current stock percentage below ideal quantity", nullptr};
constexpr const char* kPercentOptions[] = {"10 %", "20 %", "30 %", "40 %", "50 %", nullptr};

// A change of either choice shows the list again for it.
constexpr char kScript[] =
    "function refreshItemsList() {\n"
    "  var select = document.getElementById('104'); var percent = document.getElementById('103');\n"
    "  percent.disabled = select.selectedIndex != 1;\n"
    "  window.location = 'orderlowstockitems?104=' + select.selectedIndex + '&103=' + percent.selectedIndex;\n"
    "}\n"
    "function doQtyChange(input) {\n"
    "  input.value = LLocaleFormatFloatToText(LLocaleFormatTextToFloat(input.value)); doLineTotal(input);\n"
    "}\n"
    "function doUnitValueChange(input) {\n"
    "  var amount = LLocaleFormatTextToCurrency(input.value);\n"
    "  if (amount < 0) { alert('The value must be positive.'); amount = -amount; }\n"
    "  input.value = LLocaleFormatCurrencyToText(amount); doLineTotal(input);\n"
    "}\n"
    "function doLineTotal(input) {\n"
    "  var row = input; while (row && row.tagName != 'TR') row = row.parentNode;\n"
    "  var inputs = row.querySelectorAll('input[name^=qty],input[name^=cost]');\n"
    "  var total = row.cells[row.cells.length - 1];\n"
    "  total.textContent = LLocaleFormatCurrencyToText(Math.floor(LLocaleFormatTextToFloat(inputs[0].value) *\n"
    "      LLocaleFormatTextToCurrency(inputs[1].value) + 0.5));\n"
    "}\n"
    "function keyupHandler(input) {\n"
    "  var text = input.value, out = '', seen = false;\n"
    "  for (var i = 0; i < text.length; ++i) { var c = text.charAt(i);\n"
    "    if (c >= '0' && c <= '9') out += c;\n"
    "    else if (!seen && (c == ',' || c == '.' || c == cDecimalCharacter)) { out += cDecimalCharacter; seen = true; "
    "}\n"
    "  }\n"
    "  if (out != text) input.value = out;\n"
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
    if (bHasBusiness && !business.bDeleted) {
      profile_.SetDataFolder(business.szFolder);
      bOpen_ = true;
    }
    AppendScriptOnce(kScript);
  }

  void AddControls() override {
    if (!bOpen_) return;
    AddNumberScript(this, &profile_, /*bQuantityDigits=*/true);
    const bool bPercent = GetIntValue(kSelectId) == 1;
    WriteCombo(kSelectId, "Select:", kSelectOptions, "onchange='refreshItemsList();'");
    WriteCombo(kPercentId, "Percent below:", kPercentOptions,
               bPercent ? "onchange='refreshItemsList();'" : "onchange='refreshItemsList();' disabled");
    std::vector<LLowStockRow> rows;
    FillLowStockRows(&profile_, bPercent ? 10 * (GetIntValue(kPercentId) + 1) : 0, &rows);
    std::stable_sort(rows.begin(), rows.end(), [](const LLowStockRow& a, const LLowStockRow& b) {
      return std::strcmp(a.columns[kLowStockItem], b.columns[kLowStockItem]) < 0;
    });
    WriteRows(rows);
    AddHiddenInt("rowscount", static_cast<i32>(rows.size()));
    AddHiddenInt("rowbase", kRowBase + kIdsPerRow * static_cast<i32>(rows.size()));
  }

  bool OnSave() override {
    if (!bOpen_) return true;
    // The rows as the business proposes them now, with the user's edits of
    // the rows the page showed; a row filled meanwhile is no longer proposed.
    std::vector<LLowStockRow> rows;
    FillLowStockRows(&profile_, 0, &rows);
    for (LLowStockRow& row : rows) row.bTicked = false;
    const i64 iCount = std::strtol(pRequest->params.Get("rowscount", "0"), nullptr, 10);
    char szName[32];
    for (i64 r = 0; r < iCount && r < 1000000; ++r) {
      const i32 base = kRowBase + kIdsPerRow * static_cast<i32>(r);
      LFormatToBuffer(szName, sizeof szName, "check%d", base + 1);
      if (!pRequest->params.Contains(szName)) continue;
      LFormatToBuffer(szName, sizeof szName, "itemcode%d", static_cast<i32>(r));
      const char* szCode = pRequest->params.Get(szName, "");
      const char* szLocation = GetValue(base + 2);
      LLowStockRow* pRow = Find(&rows, szCode, szLocation);
      if (pRow == nullptr) continue;
      pRow->bTicked = true;
      char szSupplier[kLTextSize];
      GetSelectText(base + 3, szSupplier);
      char message[kLTextSize];
      (void)EditLowStockCell(&profile_, pRow, kLowStockSupplier, szSupplier, message);
      LFormatToBuffer(szName, sizeof szName, "qty%d", static_cast<i32>(r));
      if (!EditLowStockCell(&profile_, pRow, kLowStockOrderQty, pRequest->params.Get(szName, ""), message) ||
          !EditLowStockCell(&profile_, pRow, kLowStockUnitCost,
                            pRequest->params.Get(("cost" + std::to_string(r)).c_str(), ""), message)) {
        SetError(message);
        return false;
      }
    }
    char message[kLTextSize];
    if (GenerateLowStockOrders(&profile_, rows.data(), static_cast<i32>(rows.size()), message, nullptr)) return true;
    SetError(message[0] != 0 ? message : "The orders could not be saved.");
    return false;
  }

 private:
  static LLowStockRow* Find(std::vector<LLowStockRow>* pRows, const char* szCode, const char* szLocation) {
    for (LLowStockRow& row : *pRows) {
      if (std::strcmp(row.columns[kLowStockItem], szCode) == 0 &&
          std::strcmp(row.columns[kLowStockLocation], szLocation) == 0) {
        return &row;
      }
    }
    return nullptr;
  }

  void WriteRows(const std::vector<LLowStockRow>& rows) {
    LStringListTemplate<char> names;
    ListSupplierNamesSorted(&profile_, &names);
    BeginControlRow(kTableRowId, /*bSpanning=*/true, 0);
    (void)LWebSendText(pRequest, "<table style='width:100%' class='hltbl'><tr>");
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
    for (u64 n = 0; n < rows.size(); ++n) {
      const LLowStockRow& row = rows[n];
      const i32 i = static_cast<i32>(n);
      const i32 base = kRowBase + kIdsPerRow * i;
      (void)pRequest->PrintfHtml(
          "<tr class=tr%d><td align=center><input type=checkbox id=%d name=\"check%d\" value=1%s></td><td>%H</td>"
          "<td><input type=hidden name=\"itemcode%d\" value=\"%H\"><input type=hidden name=\"descr%d\" "
          "value=\"%H\">%H</td><td><input type=hidden name=%d value=\"%H\">%H</td><td><select name=%d id=%d>"
          "<option value=\"0$\"></option>",
          i % 2, base + 1, base + 1, row.bTicked ? " checked" : "", row.columns[kLowStockItem], i,
          row.columns[kLowStockItem], i, row.columns[kLowStockDescription], row.columns[kLowStockDescription], base + 2,
          row.columns[kLowStockLocation], row.columns[kLowStockLocation], base + 3, base + 3);
      for (u64 k = 0; k < names.count; ++k) {
        const char* szName = names[k];
        (void)pRequest->PrintfHtml("<option value=\"%d$%H\"%s>%H</option>", static_cast<i32>(k + 1), szName,
                                   std::strcmp(szName, row.columns[kLowStockSupplier]) == 0 ? " selected" : "", szName);
      }
      (void)pRequest->PrintfHtml(
          "</select></td><td align=right><input id=\"qty%d\" name=\"qty%d\" value=\"%H\" size=6 "
          "style=\"text-align:right\" onchange='doQtyChange(this)' onkeyup='keyupHandler(this)'/></td>"
          "<td align=right><input id=\"cost%d\" name=\"cost%d\" value=\"%H\" size=8 style=\"text-align:right\" "
          "onchange='doUnitValueChange(this)' onkeyup='keyupHandler(this)'/></td><td align=right>%H</td>"
          "<td align=right>%H</td><td align=right>%H</td><td align=right>%H</td></tr>",
          i, i, row.columns[kLowStockOrderQty], i, i, row.columns[kLowStockUnitCost], row.columns[kLowStockStockQty],
          row.columns[kLowStockOnOrder], row.columns[kLowStockIdealQty], row.columns[kLowStockLineTotal]);
    }
    (void)LWebSendText(pRequest, "</table>");
    (void)pRequest->PrintfHtml("<p>%H</p>", kLowStockHint);
    EndControlRow();
  }

  LProfile profile_;
  bool bOpen_ = false;
};

}  // namespace

void WebLowStockOrderHandler(LWebRequest* pRequest) {
  WebLowStockOrderPage page(pRequest);
  page.Run();
}
