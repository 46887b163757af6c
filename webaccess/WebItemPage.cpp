/*
 * Builds, fills and saves the form for one item, new or stored, within a single request. The
 * handlers at the end create a page object, call Prepare to open the item and then Run; an upload
 * is received before Prepare. OnInitDialog fills the controls from the record or from values
 * carried in the address, AddControls writes the form and its script, and OnSave gathers the
 * controls into one LItemEdit for SaveItem. The script moves typed values to the inventory tab
 * through the address, and the hidden itemtaburl field brings that tab's rows into the save.
 */
#include "webaccess/WebItemPage.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/LFileSystem.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordRange.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LStringMap.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LItemSave.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNameListRecord.h"
#include "inventory/LNumberText.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LProfile.h"
#include "inventory/pictures/LItemPicture.h"
#include "net/LWebRequest.h"
#include "net/LWebScriptText.h"
#include "net/LWebUpload.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebItemEditing.h"
#include "webaccess/WebItemFormHelpers.h"
#include "webaccess/WebItemPicture.h"
#include "webaccess/WebItemTabPage.h"
#include "webaccess/WebListPages.h"
#include "webaccess/WebPages.h"

namespace {

// The scripts below name these controls by literal number ('101', '202', '303'), so a number
// changed here must change there too. An editable combo is two controls: 202 is the text box whose
// value is saved, while 302 is the list beside it, from which the script copies the chosen text.
constexpr i32 kCode = 101;
constexpr i32 kDescription = 102;
constexpr i32 kCost = 103;
constexpr i32 kPrice = 104;
constexpr i32 kWebsite = 105;
constexpr i32 kPicture = 107;
constexpr i32 kMeasureInput = 108;
constexpr i32 kNote = 111;
constexpr i32 kCustom1 = 112;
constexpr i32 kCustom2 = 113;
constexpr i32 kTax = 201;
constexpr i32 kCategoryInput = 202;
constexpr i32 kSubcategoryInput = 203;
constexpr i32 kBillButton = 301;
constexpr i32 kCategorySelect = 302;
constexpr i32 kSubcategorySelect = 303;
constexpr i32 kMeasureSelect = 304;
constexpr i32 kProgressWidth = 500;  // pixels

// An uploaded picture that no reader of ours takes, and one of the right
// kind whose pixels would cost more to decode than one picture may.
constexpr char kPictureUnreadable[] = "The picture could not be read. Please choose a BMP, JPG or GIF picture.";
constexpr char kPictureTooLarge[] = "The picture is too large to be read. Please choose a smaller picture.";

// The picture's upload bar: postfile.js feeds every bar in ProgressBar while
// a form is being sent. Elements are looked up when used, so the bars may be
// created before the form is written.
constexpr char kProgressBarScript[] =
    "function JScriptProgressBar(szId, hideBar) {\n"
    " this.szId = szId;\n"
    " this.bShown = !hideBar;\n"
    " this.UpdateBar = function(percent) {\n"
    "  var p = Math.min(100, Math.round(percent));\n"
    "  var tag = document.getElementById('progressTag' + this.szId);\n"
    "  if (tag) { tag.max = 100; tag.value = p; }\n"
    "  var outer = document.getElementById('outerProgressDiv' + this.szId);\n"
    "  if (outer && outer.firstChild) outer.firstChild.style.width = p + '%';\n"
    " };\n"
    " this.ShowBar = function(bShow) {\n"
    "  this.bShown = bShow;\n"
    "  var tag = document.getElementById('progressTag' + this.szId);\n"
    "  if (tag) tag.parentNode.style.display = bShow ? '' : 'none';\n"
    " };\n"
    "}\n"
    "var ProgressBar = new Object();\n"
    "ProgressBar['107'] = new JScriptProgressBar('107', true);\n"
    "window.addEventListener('load', function() { for (var k in ProgressBar) "
    "ProgressBar[k].ShowBar(ProgressBar[k].bShown); });\n";

// doOnLoad puts the shown subcategory in glSubcat before it asks for the category's list, because
// the reply rebuilds list 303 and then overwrites box 203. With glSubcat 'B' and the reply 'A,B',
// the options become '0$A' and '1$B', and the second is chosen; without a match the first is.
// glSubcat is then emptied, so a later change of category starts at the first entry. doSaveItemTab
// sends the typed values in the address, along with any inventory rows already there, numbered
// from 1 to iCount.
constexpr char kItemScript[] =
    "var glSubcat = '';\n"
    "var req = null;\n"
    "function initAJAXRequest(url) { req = new XMLHttpRequest(); req.open('GET', url, true); return req; }\n"
    "function copyToInput(id, inputId) { var o = document.getElementById(id);\n"
    " if (o.selectedIndex >= 0) document.getElementById(inputId).value = o.options[o.selectedIndex].text; }\n"
    "function requestSubcategories(text) {\n"
    " initAJAXRequest('getsubcate?category=' + encodeURIComponent(text));\n"
    " req.onreadystatechange = updateSubCategory; req.send(null);\n"
    "}\n"
    "function doChangeCategory(id) { copyToInput(id, '202'); "
    "requestSubcategories(document.getElementById('202').value); }\n"
    "function onCategoryEditChange(id) { requestSubcategories(document.getElementById('202').value); }\n"
    "function updateSubCategory() {\n"
    " if (req.readyState != 4 || req.status != 200) return;\n"
    " var sel = document.getElementById('303');\n"
    " while (sel.options.length > 0) sel.remove(0);\n"
    " var parts = req.responseText.split(','); var chosen = 0;\n"
    " for (var j = 0; j < parts.length; ++j) { var t = trimAll(parts[j]);\n"
    "  var o = document.createElement('option'); o.value = j + '$' + t; o.text = t; sel.appendChild(o);\n"
    "  if (t == glSubcat) chosen = j; }\n"
    " if (sel.options.length > 0) { sel.selectedIndex = chosen; document.getElementById('203').value = "
    "sel.options[chosen].text; }\n"
    " glSubcat = '';\n"
    "}\n"
    "function doSubChangeCategory(id) { copyToInput(id, '203'); }\n"
    "function doChangeUnitMeasure(id) { copyToInput(id, '108'); }\n"
    "function onSubCategoryEditChange(id) {}\n"
    "function onUnitMeasureEditChange(id) {}\n"
    "function doInputBarCode() { var s = prompt('Scan Bar Code', ''); if (s != null) "
    "document.getElementById('101').value = s; }\n"
    "function doVisitWebsite() {\n"
    " var s = document.getElementById('105').value;\n"
    " if (/^(ftp|http|https):\\/\\/([^:@\\/]+(:[^@\\/]*)?@)?[A-Za-z0-9.-]+(:[0-9]+)?(\\/.*)?$/.test(s)) "
    "window.open(s);\n"
    " else alert('The item web site is not valid. Write it as a protocol (http, https or ftp), \"://\" and a host "
    "name.');\n"
    "}\n"
    "function doOpenBOM() { window.location = 'itembomprop?id=' + "
    "encodeURIComponent(document.getElementById('id').value); }\n"
    "function doImageChanged() { bImageChanged = true; }\n"
    "function doOnLoad() {\n"
    " var inputs = document.getElementsByTagName('input');\n"
    " for (var i = 0; i < inputs.length; ++i) if (inputs[i].value == 'Edit Item') inputs[i].disabled = (iPrivileges == "
    "3);\n"
    " glSubcat = document.getElementById('203').value;\n"
    " doChangeCategory(302);\n"
    "}\n"
    "function valueOf(id) { var e = document.getElementById(id); return e ? e.value : ''; }\n"
    "function doSaveItemTab(obj, szTab) {\n"
    " if (bImageChanged && iPrivileges != 3) { alert(szImageChangedText); return; }\n"
    " var text = 'tabName=webItemTab';\n"
    " var ids = [['itemcode', '101'], ['description', '102'], ['category', '202'], ['subcat', '203'], ['unitcost', "
    "'103'],\n"
    "  ['unitprice', '104'], ['tax', '201'], ['unitmeasure', '108'], ['note', '111'], ['website', '105']];\n"
    " for (var i = 0; i < ids.length; ++i) text = addParam(text, ids[i][0], valueOf(ids[i][1]));\n"
    " if (document.getElementById('112')) text = addParam(text, 'cfld1', valueOf('112'));\n"
    " if (document.getElementById('113')) text = addParam(text, 'cfld2', valueOf('113'));\n"
    " if (hasURLParam('iCount')) {\n"
    "  var n = parseInt(getURLParam('iCount'), 10); if (isNaN(n)) n = 0;\n"
    "  for (var j = 1; j <= n; ++j) { var names = ['location', 'quantity', 'idealquantity', 'warnquantity'];\n"
    "   for (var k = 0; k < names.length; ++k) text = addParam(text, names[k] + j, getURLParam(names[k] + j)); }\n"
    "  text = addParam(text, 'email', getURLParam('email')); text = addParam(text, 'iCount', getURLParam('iCount'));\n"
    "  text = addParam(text, 'defaultSupplier', getURLParam('defaultSupplier'));\n"
    "  text = addParam(text, 'stockstamp', getURLParam('stockstamp'));\n"
    " }\n"
    " window.location = szTab + '?id=' + encodeURIComponent(valueOf('id')) + '&bItemSessData=1&bInventorySessData=' +\n"
    "  bInventorySessData + '&' + text;\n"
    "}\n"
    "function PromptForNewUnitCost(sOld, sNew) {\n"
    " if (confirm('Do you want to update the unit cost from {1} to {2}?'.replace('{1}', sOld).replace('{2}', sNew)))\n"
    "  document.getElementById('103').value = sNew;\n"
    "}\n"
    "window.onload = doOnLoad;\n";

// The page object lives for one request. Its own state is three texts: the picture file the item
// had, the picture file made by this save, and the cost as first shown. What must outlast the
// request goes into the session (iLastID, bItemSessData, calculatedunitcost) or into the address.
class WebItemPage : public WebItemTabPage {
 public:
  explicit WebItemPage(LWebRequest* pRequest) : WebItemTabPage(pRequest, kItemEditorTabsOnItem) { bHasUploads = true; }

  // Reads what the request names; after the upload's body when there is one.
  void Prepare() { OpenItem("Add Item"); }

  // OnSave reads the uploaded picture from its temporary path, so these files must stay until the
  // page is destroyed. A page without uploads has nothing to walk through, and a failed unlink is
  // ignored.
  ~WebItemPage() override {
    // The temporary files of the upload go with the page.
    for (const LWebUploadedFile* pFile = pUploads; pFile != nullptr; pFile = pFile->pNext) {
      (void)unlink(pFile->szTempPath);
    }
  }

  // Fills the controls from one of two sources. Values carried back from the inventory tab win
  // over the record, since they are newer than what was saved; otherwise the record is read. A new
  // item with nothing carried keeps its controls unset.
  void OnInitDialog() override {
    pRequest->session.Set("bItemSessData", "1");
    if (!bOpen_) return;
    const i32 iCurrency = profile_.CurrencyDigits;
    char szText[kLTextSize];
    if (ItemTabCarried()) {
      const LStringMap& p = pRequest->params;
      SetValue(kCode, p.Get("itemcode", ""));
      SetValue(kDescription, p.Get("description", ""));
      SetValue(kNote, p.Get("note", ""));
      SetValue(kWebsite, p.Get("website", ""));
      // The carried amounts are typed text and may not be amounts at all, so they go through
      // SetMoney rather than straight into the control.
      SetMoney(kCost, p.Get("unitcost", ""));
      SetMoney(kPrice, p.Get("unitprice", ""));
      // Keeps the cost as it was carried, not as SetMoney formats it. AddControls compares this
      // text with the calculated cost and shows it in the question about updating.
      LStrCopyN(szCostText_, p.Get("unitcost", ""), sizeof szCostText_);
      // A list value travels as position, '$' and text, the form the script also gives its
      // options. A carried tax such as "2$Reduced" is kept whole, while one without a '$', or
      // none, becomes "0", the first choice.
      const char* szTax = std::strchr(p.Get("tax", ""), '$');
      SetValue(kTax, szTax != nullptr ? p.Get("tax", "") : "0");
      SetValue(kCategoryInput, p.Get("category", ""));
      SetValue(kSubcategoryInput, p.Get("subcat", ""));
      SetValue(kMeasureInput, p.Get("unitmeasure", ""));
      SetValue(kCustom1, p.Get("cfld1", ""));
      SetValue(kCustom2, p.Get("cfld2", ""));
      return;
    }
    // Notes which item was last shown from its record. ItemTabCarried compares this with the
    // requested item, so values typed for one item are not laid over another. It is set before the
    // test for a stored item, so that a new item is noted too.
    pRequest->session.Set("iLastID", szId_);
    if (!bItem_) return;
    item_.GetString(kItemName, "", szText);
    SetValue(kCode, szText);
    LStringLong text;
    item_.GetStringLong(kItemDescription, "", &text);
    SetValue(kDescription, text.c_str());
    GetItemCategoryName(&item_, &profile_, szText);
    SetValue(kCategoryInput, szText);
    item_.GetString(kItemSubCategory, "", szText);
    SetValue(kSubcategoryInput, szText);
    // An amount is a whole number with its own count of decimals: 1250 with 2 digits stands for
    // 12.50. A record that holds no count takes the business's currency digits.
    FormatAmount(&profile_, item_.GetInt64(kItemCost, 0), item_.GetInt(kItemCostDigits, iCurrency), szText, "", false,
                 true);
    SetValue(kCost, szText);
    LStrCopyN(szCostText_, szText, sizeof szCostText_);
    FormatAmount(&profile_, item_.GetInt64(kItemPrice, 0), item_.GetInt(kItemPriceDigits, iCurrency), szText, "", false,
                 true);
    SetValue(kPrice, szText);
    SetIntValue(kTax, item_.GetInt(kItemTaxRate, 0));
    item_.GetString(kItemMeasure, "", szText);
    SetValue(kMeasureInput, szText);
    item_.GetStringLong(kItemNotes, "", &text);
    SetValue(kNote, text.c_str());
    item_.GetString(kItemWebSite, "", szText);
    SetValue(kWebsite, szText);
    item_.GetString(kItemCustomField1, "", szText);
    SetValue(kCustom1, szText);
    item_.GetString(kItemCustomField2, "", szText);
    SetValue(kCustom2, szText);
  }

  // Writes the form from top to bottom. OnInitDialog must have run first: the combos take their
  // selection from the control values, and the cost question depends on szCostText_.
  void AddControls() override {
    if (!bOpen_) return;
    static constexpr LWebControlHint kHints[] = {
        {kCode, "Enter a short (but memorable) code for this item"},
        {kDescription, "Enter the full description you want to be displayed"},
        {kCost, "Enter cost value when you buy this item."},
        {kPrice, "Enter price value when you sell this item."},
        {kNote, "Enter the note for this item."},
        {kBillButton, "Open the Bill of Materials page."},
        {kWebsite, "This is the website of the item, if there is one."},
        {kCategoryInput, "Select the category of the item."},
        {kSubcategoryInput, "Select the sub-category of the item."},
        {kMeasureInput,
         "Not all items are sold individually. Input feet, meters, pounds, kgs or by the sack or dozen, etc."},
    };
    SetControlHints(kHints, sizeof kHints / sizeof kHints[0]);
    AddNumberScript(this, &profile_, false);
    LStringLong script;
    // Page state that the script reads. While bImageChanged is true, doSaveItemTab will not leave
    // this tab unless iPrivileges is 3, and at 3 doOnLoad disables the 'Edit Item' button.
    // bInventorySessData is passed on in the next address, so the carried rows still count after a
    // change of tab.
    script.AppendFormat(
        "var iPrivileges = %d;\nvar bImageChanged = false;\nvar bItemSessData = %d;\n"
        "var bInventorySessData = %d;\nvar szImageChangedText = '",
        GetWebUserPrivileges(), bItemSessData_ ? 1 : 0, bInventorySessData_ ? 1 : 0);
    // A chosen file cannot travel in an address as typed text does, so changing tabs would lose
    // it; the script shows this message instead. The text holds quotes and line breaks, hence the
    // escaping before it goes between the script's quotes.
    LWebAppendScriptString(&script,
                           "The image for this item has been changed.  For security reasons all changes on this page "
                           "must be submitted before moving to the 'inventory' tab.\n\nPlease click \"Add Item\" to "
                           "continue.");
    script.Append("';\n");
    script.Append(kWebItemTabScript);
    script.Append(kItemScript);
    script.Append(kProgressBarScript);
    // Copies the page's query string into the hidden itemtaburl field, so that it is posted with
    // the form. OnSave parses the inventory tab's rows out of it. The field is written further
    // down and must exist by the time this line runs.
    script.Append("document.getElementsByName('itemtaburl')[0].value = getURLQueryString();\n");
    AppendScriptOnce(script.c_str());
    // A cost left in the session under this name is offered as the new unit cost. The comparison
    // is between texts, so "12.5" and "12.50" count as different and the question is asked. The
    // session value is cleared once the question is written, so a reload does not ask again; when
    // the texts are equal it is left as it is.
    const char* szCalculated = pRequest->session.values.Get("calculatedunitcost", "");
    if (szCalculated[0] != 0 && std::strcmp(szCalculated, szCostText_) != 0) {
      LStringLong call("PromptForNewUnitCost('");
      LWebAppendScriptString(&call, szCostText_);
      call.Append("', '");
      LWebAppendScriptString(&call, szCalculated);
      call.Append("');\n");
      AppendScriptOnce(call.c_str());
      pRequest->session.Set("calculatedunitcost", "");
    }

    (void)pRequest->PrintfHtml("<style>textarea { width: 100%%; }</style>\n");
    (void)pRequest->PrintfHtml("<style>.select-editable select { width: 100%%; }</style>\n");
    (void)pRequest->PrintfHtml("<style>.select-editable input { width: 90%%; }</style>\n");
    WriteEditableComboStyle();
    std::vector<const char*> options;
    BeginControlRow(0, true, 0);
    navigation_.Write(pRequest);
    EndControlRow();
    // The script builds the addresses of the other tab and of the bill of materials from this
    // field; it is empty for a new item.
    AddHidden("id", bItem_ ? item_.Key() : "");
    // Posted as "0" unless something changes it; OnSave takes any other text to mean that
    // quantities are still pending.
    AddHidden("donotpocess", "0");
    AddHidden("itemtaburl", "");

    BeginFieldset("General");
    AddText(kCode, "Item Code:", 24);
    // The button's id is the box's own plus 10000, here 10101, which keeps it clear of the control
    // numbers above. The website button follows the same rule.
    AddButton(kCode + 10000, "Scan", "onclick='doInputBarCode();'");
    AddTextArea(kDescription, "Item Description:", 3, 40);
    // The list begins with a blank entry, so that a category need not be chosen. The subcategory
    // and measure lists begin the same way.
    std::vector<std::string> categories{""};
    ListTableNames(&profile_, kTableCategories, &categories);
    SetSelectText(kCategorySelect, GetValue(kCategoryInput));
    // The options are bare pointers to the strings in the list, so each list must stay alive and
    // unchanged until its combo has been written. The one options vector is refilled for each
    // combo in turn.
    MakeOptionArray(categories, &options);
    WriteEditableCombo(kCategorySelect, kCategoryInput, "Category:", options.data(),
                       "onchange=\"doChangeCategory(302)\"", "onchange=\"onCategoryEditChange(202)\"");
    std::vector<std::string> subcategories{""};
    LRecord category;
    // Subcategories belong to a category and are found through the name in the category box. A
    // name that matches no record leaves just the blank entry. The script asks for the list again
    // once the page has loaded.
    if (FindCategoryByName(profile_.TablePath(kTableCategories), &category, GetValue(kCategoryInput))) {
      LStringLong list;
      category.GetStringLong(kCategorySubcategories, "", &list);
      // Splits the list at its commas without trimming: "Red,Green" gives "Red" and "Green", and
      // "Red," gives "Red" and a blank. An empty list is skipped by the loop's condition, which
      // does not change afterwards; the loop ends at the break, when no comma is left.
      for (const char* p = list.c_str(); list.length != 0;) {
        const char* szEnd = std::strchr(p, ',');
        subcategories.emplace_back(p, szEnd != nullptr ? static_cast<u64>(szEnd - p) : std::strlen(p));
        if (szEnd == nullptr) break;
        p = szEnd + 1;
      }
    }
    SetSelectText(kSubcategorySelect, GetValue(kSubcategoryInput));
    MakeOptionArray(subcategories, &options);
    WriteEditableCombo(kSubcategorySelect, kSubcategoryInput, "Sub-Category:", options.data(),
                       "onchange=\"doSubChangeCategory(303)\"", "onchange=\"onSubCategoryEditChange(203)\"");
    // Offered for a stored item alone, as the page it opens is addressed by the item's key, and
    // not when the item already appears in a bill of materials.
    if (bItem_ && !IsItemInAnyBillOfMaterials(&profile_, item_.Key())) {
      AddButton(kBillButton, "Bill of Materials", "onclick='doOpenBOM()'");
    }
    EndFieldset();
    BeginFieldset("Pricing");
    AddText(kCost, "Unit Purchase Cost:", 24);
    AddText(kPrice, "Unit Sales Price:", 24);
    LRecord tax;
    OpenMiscRecord(&profile_, "Tax", &tax);
    LTaxSettings settings;
    ReadTaxSettings(tax, &settings);
    // The choices end at the first null. With no tax system "None" is the sole choice; with
    // iTaxSystem 2 the list is "Default", "None" and two names. At most three names are taken,
    // filling places 2 to 4, so place 5 stays null as the end. The names are pointers into
    // settings, which must outlive the call that writes the row.
    const char* taxes[6] = {"None", nullptr, nullptr, nullptr, nullptr, nullptr};
    if (settings.iTaxSystem >= 1) {
      taxes[0] = "Default";
      taxes[1] = "None";
      for (i32 i = 0; i < 3 && i < settings.iTaxSystem; ++i) taxes[2 + i] = settings.szName[i];
    }
    AddSelectRow(kTax, "Tax:", taxes, true, "");
    EndFieldset();
    std::vector<std::string> measures{""};
    // The measure's name is the key of its record, so no field has to be read.
    for (const LRecord& record : LRecordRange(profile_.TablePath(kTableUnitMeasure)))
      measures.emplace_back(record.Key());
    SetSelectText(kMeasureSelect, GetValue(kMeasureInput));
    MakeOptionArray(measures, &options);
    WriteEditableCombo(kMeasureSelect, kMeasureInput, "Unit Measure:", options.data(),
                       "onchange=\"doChangeUnitMeasure(304)\"", "onchange=\"onUnitMeasureEditChange(108)\"");
    char szPictureUrl[kLTextSize];
    PictureAddress(szPictureUrl);
    BeginControlRow(kPicture - 1, false, 0);
    (void)pRequest->PrintfHtml("<label>%H</label></td><td><img name=\"swap\" src=\"%H\" border=0>",
                               "Item Image:", szPictureUrl);
    EndControlRow();
    BeginControlRow(kPicture, false, 0);
    (void)pRequest->PrintfHtml(
        "<label>%H</label></td><td><input type=file id=%d name=%d "
        "accept=\"image/bmp,image/jpeg,image/gif\" onChange=doImageChanged();>",
        "Item Image(bmp/jpg):", kPicture, kPicture);
    EndControlRow();
    // The ids end in the picture's control number because the script's ProgressBar['107'] looks
    // them up that way. A browser that knows the progress element draws it and ignores the inner
    // div; another draws the div, and UpdateBar sets both. ShowBar hides the element around them
    // until an upload begins.
    BeginControlRow(0, true, 0);
    (void)pRequest->PrintfHtml(
        "<div class='centerwrapper'><div style='width: %dpx; margin: 0px auto;'>"
        "<progress id='progressTag%d' style='width: %dpx;'><div id='outerProgressDiv%d' style='margin: 0 auto; "
        "text-align: left; border: 1px solid black; height: 20px; width: %dpx;'>"
        "<div style='width: 0px; height: 20px; background-color: green'></div></div></progress></div></div>",
        kProgressWidth, kPicture, kProgressWidth, kPicture, kProgressWidth);
    EndControlRow();
    AddTextArea(kNote, "Item Note:", 3, 40);
    AddText(kWebsite, "Item Website:", 24);
    AddButton(kWebsite + 10000, "Visit...", "onClick='doVisitWebsite();'");
    LRecord optionsRecord;
    OpenMiscRecord(&profile_, kMiscOptions, &optionsRecord);
    char szField[kLTextSize];
    // A custom field gets a row when the options give it a name, which becomes its label. The
    // script checks that the control exists before it carries the value.
    optionsRecord.GetString(kOptionsCustomField1, "", szField);
    bool bAnyField = false;
    if (szField[0] != 0) {
      LStrCopyN(szField + std::strlen(szField), ":", 2);
      AddText(kCustom1, szField, 24);
      bAnyField = true;
    }
    optionsRecord.GetString(kOptionsCustomField2, "", szField);
    if (szField[0] != 0) {
      LStrCopyN(szField + std::strlen(szField), ":", 2);
      AddText(kCustom2, szField, 24);
      bAnyField = true;
    }
    if (!bAnyField) AddSmallText("\nIf needed, you can set 2 custom fields in Item tab of Preferences.");
  }

  // Collects the posted controls into one edit and lets SaveItem judge and store it. True means
  // saved. On a refusal the message is placed at its control or on the page, and a picture file
  // already made for this save is deleted.
  bool OnSave() override {
    if (!ItemFound()) return false;
    char szCode[kLTextSize];
    GetValueTrimmed(kCode, szCode);
    char szCategory[kLTextSize];
    GetValueTrimmed(kCategoryInput, szCategory);
    char szPath[kLTextSize], szFileName[kLTextSize];
    // False when no picture was sent; the edit then gets neither a picture name nor a way to make
    // one.
    const bool bPicture = GetUploadedFile(kPicture, szPath, szFileName);
    LStringLong description;
    GetValueString(kDescription, &description);
    LStringLong notes;
    GetValueString(kNote, &notes);
    char szSubcategory[kLTextSize];
    GetValueTrimmed(kSubcategoryInput, szSubcategory);
    char szCustom1[kLTextSize], szCustom2[kLTextSize];
    GetValueTrimmed(kCustom1, szCustom1);
    GetValueTrimmed(kCustom2, szCustom2);
    LItemEdit edit;
    edit.rules = &WebItemFormRules();
    edit.code = szCode;
    edit.description = description.c_str();
    edit.costText = GetValue(kCost);
    edit.priceText = GetValue(kPrice);
    edit.bQuantitiesPending = std::strcmp(pRequest->params.Get("donotpocess", "0"), "0") != 0;
    edit.bTaxRate = true;
    edit.taxRate = GetIntValue(kTax);
    edit.category = szCategory;
    edit.subcategory = szSubcategory;
    edit.webSite = GetValue(kWebsite);
    edit.measure = GetValue(kMeasureInput);
    edit.bMeasureToList = true;
    edit.notes = notes.c_str();
    edit.customField1 = szCustom1;
    edit.customField2 = szCustom2;
    // The inventory tab's rows and settings, when they were carried here.
    LStringMap inventory;
    // Without carried inventory values this map stays empty, and each later look-up gives its
    // default.
    if (bInventorySessData_) inventory.ParseUrlEncoded(pRequest->params.Get("itemtaburl", ""));
    // Rows count only when the address carries them with the stamp of the
    // stock they were read from; they are checked as typed on their own tab.
    if (bInventorySessData_ && CarriesStockRows(inventory, bItem_)) {
      // The supplier arrives as a list value, so what follows the '$' is its name: "3$North" gives
      // "North". A value without a '$' means no supplier.
      const char* szSupplier = std::strchr(inventory.Get("defaultSupplier", ""), '$');
      edit.supplier = szSupplier != nullptr ? szSupplier + 1 : "";
      // A browser sends "on" for a ticked checkbox that has no value of its own, and nothing for
      // an unticked one, so a missing value means no.
      const bool bEmail = std::strcmp(inventory.Get("email", ""), "on") == 0;
      edit.warningEmail = bEmail ? 1 : 0;
      edit.bStockRows = true;
      edit.bRowsWarnBySetting = true;
      edit.bRowsWarningEmail = bEmail;
      edit.rowRules = &kInventoryPageRowRules;
      ReadCarriedStockRowTexts(inventory, &edit.rowTexts);
      // The stamp tells which state of the stock the rows were read from. A new item has no
      // earlier stock to compare with.
      if (bItem_) edit.stockStamp = inventory.Get("stockstamp", "");
    }
    char szPictureRefusal[kLTextSize] = {};
    // Handed over while still empty. makePicture writes the reason here if it refuses the picture,
    // so the buffer has to live until SaveItem is done.
    edit.pictureRefusal = szPictureRefusal;
    if (bPicture) {
      edit.pictureName = szFileName;
      // Making the picture is left to SaveItem through this call, so no file is written merely by
      // filling in the edit. It holds references to the local buffers and must not be kept after
      // OnSave returns.
      edit.makePicture = [&](char path[kLTextSize]) {
        // The picture is read by its content: a file that no image reader takes is refused.
        // It takes its turn among the pictures of the session's account.
        LItemPictureRefusal why = LItemPictureRefusal::kNone;
        if (!MakeItemThumbnail(&profile_, szPath, path, pRequest->session.values.Get(kWebSessionUser, ""), &why)) {
          // A picture of the right kind that is too large is told so, not sent for another kind.
          LStrCopyN(szPictureRefusal, why == LItemPictureRefusal::kTooLarge ? kPictureTooLarge : kPictureUnreadable,
                    sizeof szPictureRefusal);
          return false;
        }
        // Noted as soon as the file exists, so that DropNewPicture can delete it if the save is
        // refused afterwards.
        LStrCopyN(szNewPicture_, path, sizeof szNewPicture_);
        return true;
      };
    }
    // Read before the save, while the item still names its old file. It stays empty for a new
    // item.
    if (bItem_) item_.GetString(kItemImageFile, "", szOldPicture_);
    char szSaved[kLTextSize];
    LRefusal refusal;
    if (!SaveItem(&profile_, bItem_ ? szId_ : "", edit, szSaved, &refusal)) {
      // A stock refusal is answered with the current stock rather than with this form. The values
      // typed here go along so that they are not lost. The new picture cannot go with them, being
      // a file, so it is dropped first.
      if (refusal.IsField(kItemFieldStock)) {
        (void)DropNewPicture();
        const LStringMap typed = TypedValues();
        return ShowCurrentStock(refusal.szMessage, &typed, edit.warningEmail == 1,
                                inventory.Get("defaultSupplier", ""));
      }
      // Finds the control that a refused field belongs to: a refused price, for example, marks
      // control 104. Fields without a control of their own here give 0, and their message is shown
      // for the page as a whole.
      const i32 iControl = refusal.IsField(kItemFieldCode)          ? kCode
                           : refusal.IsField(kItemFieldCost)        ? kCost
                           : refusal.IsField(kItemFieldPrice)       ? kPrice
                           : refusal.IsField(kItemFieldCategory)    ? kCategoryInput
                           : refusal.IsField(kItemFieldSubcategory) ? kSubcategoryInput
                                                                    : 0;
      if (iControl != 0) {
        (void)Refuse(iControl, refusal.szMessage);
      } else {
        SetError(refusal.szMessage);
      }
      return DropNewPicture();
    }
    // The new picture is a new file: the old one goes once the saved record no longer names it.
    if (szNewPicture_[0] && std::strcmp(szOldPicture_, szNewPicture_) != 0) {
      (void)DiscardItemPicture(&profile_, szOldPicture_);
    }
    return true;
  }

  bool Receive() { return ReceiveUploads(0); }

 private:
  // The item tab's values carried back from the inventory tab: only when the
  // address holds them (a reload or Back may bring up one without them).
  bool ItemTabCarried() const {
    // The default "\x01" matters when the session has no iLastID yet: it differs from an empty id
    // as well, so a new item in a fresh session is not mistaken for the last one shown.
    return bItemSessData_ && std::strcmp(szId_, pRequest->session.values.Get("iLastID", "\x01")) == 0 &&
           CarriesItemTabValues(pRequest->params);
  }

  // The values typed on this tab, by the names they travel by to the other tab.
  LStringMap TypedValues() const {
    // The order must follow kWebItemTabValueNames entry by entry, since the two arrays are paired
    // by position. The assertion below compares their lengths alone and would not notice two
    // entries swapped.
    static constexpr i32 kIds[] = {kCode, kDescription,  kCategoryInput, kSubcategoryInput, kCost,    kPrice,
                                   kTax,  kMeasureInput, kNote,          kWebsite,          kCustom1, kCustom2};
    static_assert(sizeof kIds / sizeof kIds[0] == sizeof kWebItemTabValueNames / sizeof kWebItemTabValueNames[0]);
    LStringMap values;
    for (u64 i = 0; i < sizeof kIds / sizeof kIds[0]; ++i) values.Set(kWebItemTabValueNames[i], GetValue(kIds[i]));
    return values;
  }

  // A carried amount in the business's format, or as typed when it is no
  // amount (the save then refuses it, as it refuses it typed here).
  void SetMoney(i32 iId, const char* szText) {
    u64 iDigits = 0;
    // The value means nothing without its digits: 1250 is 12.50 with 2 and 1.250 with 3. Both go
    // on to FormatAmount together.
    i64 iValue = 0;
    if (ReadEnteredAmount(&profile_, szText, &iValue, &iDigits) != LEnteredNumber::kValid) {
      SetValue(iId, szText);
      return;
    }
    char szMoney[kLTextSize];
    FormatAmount(&profile_, iValue, static_cast<i32>(iDigits), szMoney, "", false, true);
    SetValue(iId, szMoney);
  }

  // The picture shown: the item's own (served to the session alone), the
  // carried one, or the default.
  void PictureAddress(char out[kLTextSize]) {
    // The default is written first, and a later choice replaces it only after passing its tests,
    // so out holds a usable name at each return. The item's own picture comes last and so wins
    // over a carried one.
    LStrCopyN(out, "items.jpg", kLTextSize);
    if (ItemTabCarried()) {
      const char* szImage = pRequest->params.Get("image", "items.jpg");
      // Only a plain file name of the static folder.
      if (std::strchr(szImage, '/') == nullptr && std::strstr(szImage, "..") == nullptr)
        LStrCopyN(out, szImage, kLTextSize);
    }
    if (!bItem_) return;
    char szImageFile[kLTextSize];
    item_.GetString(kItemImageFile, "", szImageFile);
    if (szImageFile[0] == 0 || access(szImageFile, R_OK) != 0 || !IsItemPicturePath(&profile_, szImageFile)) return;
    // The address is made from the item's key, not from the file's path. The picture handler looks
    // the path up again in the record when the browser asks for it.
    WebItemPictureName(item_.Key(), out);
  }

  bool Refuse(i32 iId, const char* szMessage) {
    SetControlError(iId, szMessage);
    return false;
  }

  // Deletes the file made for a save that failed. Clearing the name makes a second call do
  // nothing. It returns false so that OnSave can end with it.
  bool DropNewPicture() {
    if (szNewPicture_[0]) (void)DiscardItemPicture(&profile_, szNewPicture_);
    szNewPicture_[0] = 0;
    return false;
  }

  // The file the item named before this save; deleted after a successful save that brought a
  // different one.
  char szOldPicture_[kLTextSize] = {};
  // The file made by this save, or empty when none was made or it has been dropped.
  char szNewPicture_[kLTextSize] = {};
  // The cost as carried or as formatted from the record, set by OnInitDialog for AddControls.
  char szCostText_[kLTextSize] = {};
};

}  // namespace

void WebItemPageHandler(LWebRequest* pRequest) {
  WebItemPage page(pRequest);
  page.Prepare();
  page.Run();
}

// The body must be received before Prepare, because the item's id may be among the posted fields.
// When Receive fails the request ends here, and the page's destructor still removes the temporary
// files.
void WebItemPageUploadHandler(LWebRequest* pRequest) {
  WebItemPage page(pRequest);
  if (!page.Receive()) return;
  page.Prepare();
  page.Run();
}
