/*
 * Offers the report menu and the forms on which a report's choices are made. On OK a form joins
 * its choices into one "name=value" text, stores it in the session under the report's own name and
 * redirects to the download page with the name of the generator. The redirect's URL holds only
 * that name, the page to return to and two times; the choices themselves stay in the session.
 * WebReportRedirectHandler reads the URL back and draws the page. No report is rendered along the
 * way, so OK answers quickly.
 */
#include "webaccess/WebReportPages.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/LDateTime.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringListTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LItemLookup.h"
#include "inventory/LNamedRecord.h"
#include "inventory/LProfile.h"
#include "net/LHtmlTable.h"
#include "net/LWebReportDownloadPage.h"
#include "net/LWebRequest.h"
#include "webaccess/WebPages.h"
#include "webaccess/WebReportDownload.h"

namespace {

// Location and supplier share 1001, which works because no form shows both.
constexpr i32 kLocationId = 1001;
constexpr i32 kSupplierId = 1001;
constexpr i32 kCategoryId = 1002;
// kSubcategoryScript spells this id out as '1003', so the two have to change together.
constexpr i32 kSubcategoryId = 1003;
constexpr i32 kStartDateId = 1004;
constexpr i32 kEndDateId = 1005;

// ---- Menu ----

struct ReportLink {
  // Takes the report number and then the text, in that order, because the menu passes them to
  // AddCellf that way. The second entry gives a link to "reportlocation?report=2".
  const char* szFormat;
  i32 iReport;
  const char* szText;
};

constexpr ReportLink kReportLinks[] = {
    {"<a href=\"generatereport?report=%d\">%s</a>&nbsp;&nbsp;", 1, "Inventory"},
    {"<a href=\"reportlocation?report=%d\">%s</a>&nbsp;&nbsp;", 2, "Inventory by Location and Category"},
    {"<a href=\"reportcatimage?report=%d\">%s</a>&nbsp;&nbsp;", 4, "Inventory with Image by Category"},
    {"<a href=\"reportlowlevel?report=%d\">%s</a>&nbsp;&nbsp;", 3, "Low Level Stock"},
    {"<a href=\"reportsupplier?report=%d\">%s</a>&nbsp;&nbsp;", 5, "Inventory by Default Supplier"},
    {"<a href=\"reportbackorder?report=%d\">%s</a>&nbsp;&nbsp;", 6, "Backorder Report (orders not yet received)"},
    {"<a href=\"reportsales?report=%d\">%s</a>&nbsp;&nbsp;", 7, "Sales Report"},
};

class WebReportsPage : public WebListPage {
 public:
  explicit WebReportsPage(LWebRequest* pRequest) : WebListPage(pRequest, "") {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"logoff", "Log Off", false},
                                             {"help/reports.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
    // The customer pages keep their last saved customer under the same name. After a visit here,
    // "customerotherprop" without an id finds no customer.
    if (pRequest->session.IsLoggedOn()) pRequest->session.Set("id", "");
  }

  void WriteBody() override {
    LHtmlTable table;
    table.AddColumn("", 100, 0, 0, nullptr);
    for (const ReportLink& link : kReportLinks) {
      auto pRow = std::make_unique<LHtmlTableRow>();
      pRow->AddCellf(link.szFormat, link.iReport, link.szText);
      table.AddRow(std::move(pRow));
    }
    IncludeScript("table.js");
    table.WriteTo(pRequest, 100, false);
    (void)pRequest->PrintfHtml("<p>");
  }
};

// ---- Forms ----

// The names of a table's records in the order the record store lists them.
void CollectNames(const char* szTablePath, LStringListTemplate<char>* pNames) {
  // The enumerator binds the record to one entry after another; an unbound record marks the end,
  // so an empty table adds no names.
  LRecord record;
  auto pEnum = LRecordTable::Enumerate(szTablePath, &record);
  while (record.IsBound()) {
    char szName[kLTextSize];
    record.GetString(kNamedRecordName, "", szName);
    (void)pNames->AddString(szName);
    pEnum->Next(&record);
  }
  record.Release();
}

// Null-terminated option texts, optionally led by "All" or an empty entry.
std::vector<const char*> OptionTexts(const LStringListTemplate<char>& names, const char* szFirst) {
  // The vector holds pointers into names and copies no text, so the list has to outlive it and
  // stay unchanged while it is in use. Names "A" and "B" led by "All" give "All", "A", "B" and the
  // closing null; a null szFirst adds no leading entry.
  std::vector<const char*> texts;
  if (szFirst != nullptr) texts.push_back(szFirst);
  for (u64 i = 0; i < names.count; ++i) texts.push_back(names[i]);
  texts.push_back(nullptr);
  return texts;
}

// Fetches the sub-categories of the chosen category and rebuilds select 1003.
constexpr char kSubcategoryScript[] =
    "function trimAll(s) { return s.replace(/^\\s+|\\s+$/g, ''); }\n"
    "function initAJAXRequest() { return new XMLHttpRequest(); }\n"
    "function updateSubCategory(reply) {\n"
    "  var sel = document.getElementById('1003');\n"
    "  if (!sel) return;\n"
    "  while (sel.options.length > 0) sel.remove(0);\n"
    "  sel.add(new Option('', '0$'));\n"
    "  var text = trimAll(reply);\n"
    "  if (text.length == 0) return;\n"
    "  var names = text.split(',');\n"
    "  for (var j = 0; j < names.length; j++) {\n"
    "    var name = trimAll(names[j]);\n"
    "    sel.add(new Option(name, (j + 1) + '$' + name));\n"
    "  }\n"
    "}\n"
    "function doChangeCategory(sel) {\n"
    "  var req = initAJAXRequest();\n"
    "  var text = sel.options[sel.selectedIndex].text;\n"
    "  req.onreadystatechange = function() {\n"
    "    if (req.readyState == 4 && req.status == 200) updateSubCategory(req.responseText);\n"
    "  };\n"
    "  req.open('GET', 'getsubcate?category=' + encodeURIComponent(text), true);\n"
    "  req.send(null);\n"
    "}\n";

// A report's choice form. Viewers may produce reports, so the OK of these
// forms is open to every privilege: it stores only the session's choice.
class WebReportFormPage : public LWebDialog, public WebFormHelper {
 public:
  // Built on LWebDialog and not on WebFormPage, whose final OnOK would turn viewers away. That is
  // why the business lookup and the title are set up here again.
  explicit WebReportFormPage(LWebRequest* pRequest) : LWebDialog(pRequest, 0), WebFormHelper(this, pRequest) {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false}, {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
    bHasBusiness = GetWebSessionBusiness(pRequest, &business);
    if (bHasBusiness && !business.bDeleted) LStrCopyN(szTitle, business.szName, sizeof szTitle);
    szOkLabel = "Generate";
    SetDefaultOnCancel("reports");
    SetDefaultOnOK("reports");
  }
  bool CheckAccess() override { return Authorize(); }

 protected:
  // Sends the report number from the menu link back with the form, so it is still in the request
  // on OK.
  void AddCommonHidden() {
    // The business comes from the session; its folder is never written into
    // a page.
    AddHidden("report", pRequest->params.Get("report", ""));
  }
  // The business's name as stored in the choice.
  void EncodedBusiness(char out[kLTextSize]) const {
    // Taken from the session at the moment of OK, so the stored choice keeps its own copy of the
    // business. Without one the value is empty.
    EncodeReportSelection(pRequest->session.values.Get("profile", ""), out);
  }
  void EncodedSelect(i32 iId, char out[kLTextSize]) const {
    char szText[kLTextSize];
    // The visible text is stored and not the position, which could shift when records are added.
    // Encoding turns "Nuts & Bolts" into "Nuts%20%26%20Bolts", so a "&" or "=" in a name cannot be
    // mistaken for a separator.
    GetSelectText(iId, szText);
    EncodeReportSelection(szText, out);
  }
  // A choice stored from the form: each field "name=value" joined by "&",
  // the value the encoded text of select iId, or of the session's business
  // for kBusinessField.
  static constexpr i32 kBusinessField = 0;
  // The control ids of these forms start at 1001, so 0 is free to mean the business.
  struct ChoiceField {
    const char* szName;
    i32 iId;
  };
  void StoreChoiceAndDownload(const char* szSessionName, std::initializer_list<ChoiceField> fields,
                              const char* szGenerator) {
    LStringLong value;
    for (const ChoiceField& field : fields) {
      char szText[kLTextSize];
      if (field.iId == kBusinessField) {
        EncodedBusiness(szText);
      } else {
        EncodedSelect(field.iId, szText);
      }
      // A field adds at least its name and "=", so a length of 0 marks the first one and only
      // later fields get a "&". A location form left at its first entries gives
      // "profile=Shop&loc=All&cat=All&subcat=".
      value.AppendFormat("%s%s=%s", value.length != 0 ? "&" : "", field.szName, szText);
    }
    StoreAndDownload(szSessionName, value.c_str(), szGenerator);
  }
  void StoreAndDownload(const char* szSessionName, const char* szValue, const char* szGenerator) {
    // Has to be stored before the redirect, because the download is a separate request that gets
    // the choice from the session.
    pRequest->session.Set(szSessionName, szValue);
    char szUrl[kLTextSize];
    // The generator goes into the URL as it is, so it has to be a plain page name; the callers
    // pass literals. The parameter names are the ones WebReportRedirectHandler reads.
    LFormatToBuffer(szUrl, sizeof szUrl, "reportredirect?download=%s&redirect=reports&downloadTime=1&redirectTime=7000",
                    szGenerator);
    Redirect(szUrl);
  }
  // Location (optional), category with its sub-categories.
  void AddCategoryControls(bool bWithLocation) {
    if (!bHasBusiness) return;
    LProfile profile(business.szFolder);
    if (bWithLocation) {
      LStringListTemplate<char> locations;
      CollectNames(profile.TablePath(kTableLocations), &locations);
      std::vector<const char*> texts = OptionTexts(locations, "All");
      AddSelectRow(kLocationId, "Select Location:", texts.data(), true, "");
    }
    LStringListTemplate<char> categories;
    CollectNames(profile.TablePath(kTableCategories), &categories);
    std::vector<const char*> texts = OptionTexts(categories, "All");
    // The handler named here is part of kSubcategoryScript, which is added at the end of this
    // method.
    AddSelectRow(kCategoryId, "Select Category:", texts.data(), true, "onchange=\"doChangeCategory(this);\"");
    // The sub-categories of the category shown as chosen.
    const i64 iChosen = SelectedWebOption(GetValue(kCategoryId), texts.data());
    // With a negative index the first entry stands in, as a browser shows the first option when
    // none is marked. That entry is "All", and unless a category has this name the lookup below
    // fails and the sub-category list holds only its empty entry.
    const char* szChosen = iChosen >= 0 ? texts[static_cast<u64>(iChosen)] : (texts[0] != nullptr ? texts[0] : "");
    LStringListTemplate<char> subcategories;
    LRecord category;
    if (FindCategoryByName(profile.TablePath(kTableCategories), &category, szChosen)) {
      LStringLong list;
      category.GetStringLong(kCategorySubcategories, "", &list);
      const char* p = list.c_str();
      // Walks the comma-separated list one name at a time, trims each and drops empty ones: "Red,
      // ,Blue" gives "Red" and "Blue".
      while (*p != 0) {
        const char* szEnd = std::strchr(p, ',');
        const u64 n = szEnd != nullptr ? static_cast<u64>(szEnd - p) : std::strlen(p);
        char szName[kLTextSize];
        // The size counts the closing zero, so a name of 3 bytes is copied with size 4; one too
        // long for the buffer is cut.
        LStrCopyN(szName, p, n + 1 < sizeof szName ? n + 1 : sizeof szName);
        LTrimSpaces(szName);
        if (szName[0] != 0) (void)subcategories.AddString(szName);
        // Steps by the untrimmed length, which lands on the comma or on the end of the text. Only
        // a comma is skipped, so the loop cannot run past the end.
        p += n;
        if (*p == ',') ++p;
      }
    }
    // The leading empty entry lets the user leave the sub-category open; it is stored as
    // "subcat=".
    std::vector<const char*> subTexts = OptionTexts(subcategories, "");
    // When the category changes, the script refills this select in the same layout: an empty entry
    // with value "0$", then values such as "1$Red" and "2$Blue".
    AddSelectRow(kSubcategoryId, "Sub-Category:", subTexts.data(), true, "");
    // Passed through "%s" so that a percent sign in the script would not be read as a format.
    AddScriptOnce(this, "%s", kSubcategoryScript);
  }

  WebSessionBusiness business;
  bool bHasBusiness = false;
};

class WebReportLocationPage : public WebReportFormPage {
 public:
  using WebReportFormPage::WebReportFormPage;
  void AddControls() override {
    AddCategoryControls(true);
    AddCommonHidden();
  }
  bool OnOK() override {
    // Each form stores under a session name of its own, so choosing one report leaves the choices
    // of the others as they were.
    StoreChoiceAndDownload(
        "locCatReport",
        {{"profile", kBusinessField}, {"loc", kLocationId}, {"cat", kCategoryId}, {"subcat", kSubcategoryId}},
        "generateloccatreport");
    return true;
  }
};

class WebReportImageCategoryPage : public WebReportFormPage {
 public:
  using WebReportFormPage::WebReportFormPage;
  void AddControls() override {
    AddCategoryControls(false);
    AddCommonHidden();
  }
  bool OnOK() override {
    // No "loc" field: AddControls leaves the location select out, so there is no input 1001 to
    // read.
    StoreChoiceAndDownload("imageCatReport",
                           {{"profile", kBusinessField}, {"cat", kCategoryId}, {"subcat", kSubcategoryId}},
                           "generateimagecat");
    return true;
  }
};

class WebReportSupplierPage : public WebReportFormPage {
 public:
  using WebReportFormPage::WebReportFormPage;
  void AddControls() override {
    if (bHasBusiness) {
      LProfile profile(business.szFolder);
      LStringListTemplate<char> suppliers;
      CollectNames(profile.TablePath(kTableSuppliers), &suppliers);
      // No leading entry here: the report is for one supplier, so the list offers neither "All"
      // nor an empty choice.
      std::vector<const char*> texts = OptionTexts(suppliers, nullptr);
      AddSelectRow(kSupplierId, "Select Supplier:", texts.data(), true, "");
    }
    AddCommonHidden();
  }
  bool OnOK() override {
    StoreChoiceAndDownload("suppReport", {{"supplier", kSupplierId}, {"profile", kBusinessField}},
                           "generatesuppreport");
    return true;
  }
};

class WebReportSalesPage : public WebReportFormPage {
 public:
  using WebReportFormPage::WebReportFormPage;
  void OnInitDialog() override {
    // The base runs first, so that today's date is what the two inputs hold afterwards.
    LWebDialog::OnInitDialog();
    char szToday[kLTextSize];
    LFormatDateIso(static_cast<i64>(std::time(nullptr)), szToday);
    SetValue(kStartDateId, szToday);
    SetValue(kEndDateId, szToday);
  }
  void AddControls() override {
    AddDateInput(kStartDateId, "Start date: ");
    AddDateInput(kEndDateId, "End date: ");
    AddCommonHidden();
  }
  bool OnOK() override {
    // Builds its text by hand because StoreChoiceAndDownload reads only selects and the business,
    // while these are date inputs. The form of the result is the same, such as
    // "profile=Shop&start=2024-03-01&end=2024-03-31".
    char szProfile[kLTextSize], szStart[kLTextSize], szEnd[kLTextSize];
    EncodedBusiness(szProfile);
    EncodedDate(kStartDateId, szStart);
    EncodedDate(kEndDateId, szEnd);
    LStringLong value;
    value.Format("profile=%s&start=%s&end=%s", szProfile, szStart, szEnd);
    StoreAndDownload("salesReport", value.c_str(), "generatesales");
    return true;
  }

 private:
  void EncodedDate(i32 iId, char out[kLTextSize]) const {
    LDateTime date;
    char szDate[kLTextSize] = {};
    // A date that cannot be read leaves the text empty, so the field is still written, as "start="
    // or "end=".
    if (GetDateValue(iId, &date)) LFormatDateIso(date.iTime, szDate);
    EncodeReportSelection(szDate, out);
  }
};

// The report forms differ only in their class; the page lives on the stack for this one request.
template <class Page>
void RunReportForm(LWebRequest* pRequest) {
  Page page(pRequest);
  page.Run();
}

}  // namespace

void WebReportsHandler(LWebRequest* pRequest) {
  WebReportsPage page(pRequest);
  page.Render();
}
void WebReportLocationHandler(LWebRequest* pRequest) {
  RunReportForm<WebReportLocationPage>(pRequest);
}
void WebReportImageCategoryHandler(LWebRequest* pRequest) {
  RunReportForm<WebReportImageCategoryPage>(pRequest);
}
void WebReportSupplierHandler(LWebRequest* pRequest) {
  RunReportForm<WebReportSupplierPage>(pRequest);
}
void WebReportSalesHandler(LWebRequest* pRequest) {
  RunReportForm<WebReportSalesPage>(pRequest);
}

void WebReportRedirectHandler(LWebRequest* pRequest) {
  const LStringMap& params = pRequest->params;
  // A time that is missing or not a number becomes 0. After the sales form the values are
  // "generatesales", "reports", 1 and 7000.
  LWebReportDownloadPage page(pRequest, params.Get("download", ""), params.Get("redirect", ""),
                              static_cast<i32>(std::strtol(params.Get("downloadTime", "0"), nullptr, 10)),
                              static_cast<i32>(std::strtol(params.Get("redirectTime", "0"), nullptr, 10)));
  page.Render();
}
