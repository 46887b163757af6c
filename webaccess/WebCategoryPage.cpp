/*
 * Shows and saves the form for one item category and its list of sub-categories. The stored name
 * and rows are loaded in OnInitDialog, AddControls puts out the rows with two hidden counters, and
 * a script in the browser adds rows or marks them deleted. OnSave then reads the rows back by
 * their running control numbers and replaces the stored list. Script, AddRow and OnSave must agree
 * on the numbering from kFirstRowId, the names of the hidden counters and the word that marks a
 * deleted row. Rows of a failed save wait in the session until the form is shown again.
 */
#include "webaccess/WebCategoryPage.h"

#include <cstring>
#include <memory>
#include <utility>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCategories.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LProfile.h"
#include "net/LHtmlTable.h"
#include "net/LWebRequest.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebPages.h"

namespace {

constexpr i32 kNameId = 101;
constexpr i32 kAddRowId = 1001;
constexpr i32 kTableRowId = 1002;
// Row i has control number 2001 + i, so with at most 2000 rows the numbers run up to 4000; no
// other control may fall in that range.
constexpr i32 kFirstRowId = 2001;
// More rows than a browser can sensibly send are not read.
constexpr i32 kMaxRows = 2000;

constexpr char kNameMissing[] = "Enter a category name.";
constexpr char kNameTaken[] = "Another category with the same name already exists.";
// Session value that holds the submitted rows, each followed by a comma, between a failed save and
// the next display.
constexpr char kSessionRows[] = "listSubCategory";
constexpr char kDeletedRow[] = "del";

// With two rows "rowbase" is 2002 and "rowscount" 2; adding a row creates input 2003 and raises
// both by one. Deleting only hides the row and writes "del" into its input, so the count stays and
// the numbers after it do not shift. The table class and the empty-list text searched for here
// must match what the table writes.
constexpr char kRowScript[] =
    "function findTable() {\n"
    "  var tables = document.getElementsByTagName('table');\n"
    "  for (var i = 0; i < tables.length; i++) { if (tables[i].className == 'hltbl') return tables[i]; }\n"
    "  return null;\n"
    "}\n"
    "function doAddRow() {\n"
    "  var table = findTable();\n"
    "  if (table == null) return;\n"
    "  for (var i = table.rows.length - 1; i >= 0; i--) {\n"
    "    if (table.rows[i].innerHTML.indexOf('There are no items in this list') >= 0) table.deleteRow(i);\n"
    "  }\n"
    "  var base = document.getElementById('rowbase');\n"
    "  var count = document.getElementById('rowscount');\n"
    "  var id = parseInt(base.value, 10) + 1;\n"
    "  var row = table.insertRow(-1);\n"
    "  var cell = row.insertCell(-1);\n"
    "  var input = document.createElement('input');\n"
    "  input.id = id; input.name = id; input.size = 30; input.type = 'text';\n"
    "  cell.appendChild(input);\n"
    "  cell = row.insertCell(-1);\n"
    "  cell.innerHTML = \"<img height=16 width=16 src='trash.gif' border=0 onclick='doDeleteRow(this);'>\";\n"
    "  count.value = parseInt(count.value, 10) + 1;\n"
    "  base.value = id;\n"
    "}\n"
    "function doDeleteRow(obj) {\n"
    "  if (!confirm('Are you sure you want to delete the selected sub-category?')) return;\n"
    "  var row = obj.parentNode.parentNode;\n"
    "  row.style.display = 'none';\n"
    "  var inputs = row.getElementsByTagName('input');\n"
    "  if (inputs.length > 0) inputs[0].value = 'del';\n"
    "}\n";

// Two columns, so AddRow adds two cells to each row, the second one empty for viewers.
constexpr LHtmlTableColumnSpec kColumns[] = {
    {"Sub-Category", 30, 0, 0, nullptr}, {"Delete", 1, 0, 0, nullptr}, {nullptr, 0, 0, 0, nullptr}};

// One object serves one request. iRows_ and table_ only grow, so rows from OnInitDialog and from
// the session are numbered in one sequence.
class WebCategoryPage : public WebFormPage {
 public:
  explicit WebCategoryPage(LWebRequest* pRequest) : WebFormPage(pRequest) {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"catlist", "Categories List", false},
                                             {"logoff", "Log Off", false},
                                             {"help/categorymainweb.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
    LStrCopyN(szId_, pRequest->params.Get("id", ""), sizeof szId_);
    // An empty id means a new category; OnSave uses the same test to choose between creating and
    // changing.
    LStrCopyN(szHeading, szId_[0] != 0 ? "Edit Category" : "Add New Category", sizeof szHeading);
    if (szTitle[0] == 0) LStrCopyN(szTitle, szHeading, sizeof szTitle);
    SetDefaultOnOK("catlist");
    AddScriptOnce(this, "%s", kRowScript);
  }

  void OnInitDialog() override {
    static constexpr LWebControlHint kHints[] = {{kNameId, "Enter a category name"}};
    SetControlHints(kHints, sizeof kHints / sizeof kHints[0]);
    // Rows left over from an earlier failed save are dropped, or AddControls would append them to
    // the rows loaded below.
    pRequest->session.Remove(kSessionRows);
    if (szId_[0] == 0 || !bHasBusiness || business.bDeleted) return;
    LProfile profile(business.szFolder);
    LRecord category;
    // A category that cannot be opened leaves the form blank; the id is kept, so OnSave checks for
    // the record again.
    if (!category.Open(profile.TablePath(kTableCategories), szId_)) return;
    char szName[kLTextSize];
    category.GetString(kCategoryName, "", szName);
    SetValue(kNameId, szName);
    LCategoryEdit edit;
    // The id only finds the record; the edit itself is opened by the category's name.
    edit.Open(&profile, szName);
    for (const LCategoryEdit::Subcategory& row : edit.subcategories) AddRow(row.text);
  }

  void AddControls() override {
    // What the last save attempt sent, so a reload shows it again.
    const char* szKept = pRequest->session.values.Get(kSessionRows, "");
    // "Red,Blue," gives the rows Red and Blue, and the final comma adds no third. "Red,," gives
    // Red and a blank row, so blank inputs survive a reload.
    for (const char* p = szKept; *p != 0;) {
      const char* szEnd = std::strchr(p, ',');
      const u64 n = szEnd != nullptr ? static_cast<u64>(szEnd - p) : std::strlen(p);
      char szText[kLTextSize];
      // The size passed includes the terminating zero, hence n + 1; longer text is cut to the
      // buffer.
      LStrCopyN(szText, p, n + 1 < sizeof szText ? n + 1 : sizeof szText);
      AddRow(szText);
      p += n;
      if (*p == ',') ++p;
    }
    AddHidden("id", szId_);
    // The counters are written after the rows above were added, because both are computed from
    // iRows_.
    AddHiddenInt("rowscount", iRows_);
    // Number of the last row: 2002 for two rows, and 2000 for none, so that the script's first new
    // row becomes 2001.
    AddHiddenInt("rowbase", kFirstRowId + iRows_ - 1);
    AddText(kNameId, "Category Name:", 24);
    AddSpacer(1);
    table_.SetColumns(kColumns);
    AddTable(&table_, 100, kTableRowId, 0);
    if (GetWebUserPrivileges() != kWebPrivilegeViewer) AddButton(kAddRowId, "Add", "onclick=\"doAddRow();\"");
  }

  bool OnSave() override {
    // The count comes from the browser and bounds both loops below, so it is forced into the range
    // 0 to 2000.
    i64 iCount = LStrToInt64(pRequest->params.Get("rowscount", "0"));
    if (iCount < 0) iCount = 0;
    if (iCount > kMaxRows) iCount = kMaxRows;
    LStringLong kept;
    for (i32 i = 0; i < static_cast<i32>(iCount); ++i) {
      const char* szText = GetValue(kFirstRowId + i);
      if (std::strcmp(szText, kDeletedRow) == 0) continue;
      kept.Append(szText);
      kept.Append(",");
    }
    // Stored before the first check that can fail, so that every early return below leaves the
    // typed rows for the next display.
    pRequest->session.Set(kSessionRows, kept.c_str());
    char szName[kLTextSize];
    if (!RequiredValue(kNameId, kNameMissing, szName)) return false;
    if (!BusinessOpenForSave()) return false;
    LProfile profile(business.szFolder);
    LCategoryEdit edit;
    if (szId_[0] != 0) {
      LRecord category;
      if (!category.Open(profile.TablePath(kTableCategories), szId_)) {
        SetError("This category no longer exists.");
        return false;
      }
      char szOldName[kLTextSize];
      category.GetString(kCategoryName, "", szOldName);
      // Opened under the stored name while SaveCategory receives the typed one, so a different
      // name renames this category instead of adding a second.
      edit.Open(&profile, szOldName);
    }
    // The rows replace the stored list: blanks, deleted rows and repeats are left out.
    edit.subcategories.SetSize(0);
    for (i32 i = 0; i < static_cast<i32>(iCount); ++i) {
      char szText[kLTextSize];
      GetValueTrimmed(kFirstRowId + i, szText);
      if (szText[0] == 0 || std::strcmp(szText, kDeletedRow) == 0) continue;
      char szHeading[kLTextSize];
      char szMessage[kLTextSize];
      const LSubcategoryChange change = AddSubcategory(&edit, szText, szHeading, szMessage);
      // A repeated sub-category is refused with kSubcategoryExists and silently skipped; any other
      // refusal stops the save before anything is written by SaveCategory.
      if (change == LSubcategoryChange::kRefused && std::strcmp(szMessage, kSubcategoryExists) != 0) {
        SetControlError(kNameId, szMessage);
        return false;
      }
    }
    char szMessage[kLTextSize] = {};
    if (!SaveCategory(&profile, &edit, szName, szMessage)) {
      // The message starts out empty, so a failure that gives no reason still shows a text.
      if (szMessage[0] == 0) LStrCopyN(szMessage, "The category could not be saved.", sizeof szMessage);
      SetControlError(kNameId, std::strcmp(szMessage, kCategoryNameTaken) == 0 ? kNameTaken : szMessage);
      return false;
    }
    pRequest->session.Remove(kSessionRows);
    return true;
  }

 private:
  // Takes the next control number, 2001 for the first row. A viewer gets plain text without an
  // input or delete image, so that form sends no row values.
  void AddRow(const char* szText) {
    const i32 iId = kFirstRowId + iRows_;
    ++iRows_;
    auto pRow = std::make_unique<LHtmlTableRow>();
    if (GetWebUserPrivileges() == kWebPrivilegeViewer) {
      pRow->AddCellf("%H", szText);
      pRow->AddCellf("%s", "");
    } else {
      pRow->AddCellf("<input id=%d name=%d size='30' type='text' value='%H' ></input>", iId, iId, szText);
      pRow->AddCellf("%s", "<img height=16 width=16 src='trash.gif' border=0 onclick='doDeleteRow(this);'>");
    }
    table_.AddRow(std::move(pRow));
  }

 private:
  char szId_[kLTextSize] = {};
  i32 iRows_ = 0;
  LHtmlTable table_;
};

}  // namespace

void WebCategoryPageHandler(LWebRequest* pRequest) {
  WebCategoryPage page(pRequest);
  page.Run();
}
