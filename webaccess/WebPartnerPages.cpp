/*
 * Shows a supplier or customer record in numbered inputs and writes the inputs back. OnInitDialog
 * opens the record by its key and fills the inputs; on OK, OnSave gathers them into a fields
 * structure and hands it to the save function of the purchasing code, and ShowSave turns a
 * supplier's or main customer page's result into an error at the right input. A customer is split
 * over two pages that link to each other by an extra button. The main page leaves the saved key in
 * the session, so that the other page finds a customer who has just been added. The customer pages
 * loop over consecutive control ids, so enum order and array order have to agree.
 */
#include "webaccess/WebPartnerPages.h"

#include <cstring>
#include <memory>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "purchasing/LCustomers.h"
#include "purchasing/LPartnerCommon.h"
#include "purchasing/LSuppliers.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebPages.h"

namespace {

constexpr char kNotSaved[] = "The record could not be saved. Nothing was changed.";

// The text of a control cut to a field.
void CopyValue(const LWebDialog* pPage, i32 iId, char out[kLTextSize]) {
  pPage->GetValueCopy(iId, out);
}

// The inputs of a partner form that a refusal points at.
struct PartnerFormSetup {
  // Only these two inputs get a refusal of their own; ShowSave puts a refusal about anything else
  // at the top level of the form.
  i32 iNameId;
  i32 iEmailId;
};

// What the supplier and customer forms check and show alike.
class WebPartnerFormPage : public WebFormPage {
 public:
  WebPartnerFormPage(LWebRequest* pRequest, const PartnerFormSetup& setup) : WebFormPage(pRequest), setup_(setup) {}

 protected:
  // Opens record szKey of szTable to show it; false when there is nothing to
  // show (no key, no open business, or the record is gone).
  bool OpenRecordToShow(const char* szTable, const char* szKey, LRecord* pRecord) {
    // An empty key means a new record. The callers simply return on false, so the inputs stay
    // empty, also when the record has been removed in the meantime.
    if (szKey[0] == 0 || !bHasBusiness || business.bDeleted) return false;
    LProfile profile(business.szFolder);
    return pRecord->Open(profile.TablePath(szTable), szKey);
  }

  // The trimmed name and email inputs. False, with the error shown, when the
  // business is not open.
  bool ReadNameAndEmail(char szName[kLTextSize], char szEmail[kLTextSize]) {
    // Neither value is judged here: an empty name goes on to the save function, and a refusal
    // comes back through ShowSave. Both buffers are filled even when the answer is false.
    GetValueTrimmed(setup_.iNameId, szName);
    GetValueTrimmed(setup_.iEmailId, szEmail);
    if (!BusinessOpenForSave()) return false;
    return true;
  }

  // Shows the answer of a save; true when it was saved.
  bool ShowSave(LPartnerSave result, const LRefusal& refusal) {
    // Only kSaved closes the form. The switch has no default, so a result value added later would
    // fall through to the general message and count as not saved.
    switch (result) {
      case LPartnerSave::kSaved:
        return true;
      case LPartnerSave::kRefused:
        // The save function names the field it objects to, and the setup translates that into this
        // form's control id, which lets one method serve suppliers and customers.
        if (refusal.IsField(kPartnerFieldName)) {
          SetControlError(setup_.iNameId, refusal.szMessage);
        } else if (refusal.IsField(kPartnerFieldEmail)) {
          SetControlError(setup_.iEmailId, refusal.szMessage);
        } else {
          SetError(refusal.szMessage);
        }
        return false;
      case LPartnerSave::kCancelled:
      case LPartnerSave::kFailed:
        break;
    }
    // A cancelled or failed save brings no message to show, so the fixed text stands in.
    SetError(kNotSaved);
    return false;
  }

 private:
  PartnerFormSetup setup_;
};

// ---- Supplier -------------------------------------------------------------

enum SupplierControl : i32 {
  // The ids count up from 101, which makes kSupEmail 108. Inserting a control in the middle
  // renumbers those after it.
  kSupName = 101,
  kSupContact,
  kSupContactFirst,
  kSupAddress,
  kSupPhone,
  kSupPhone2,
  kSupFax,
  kSupEmail,
};

constexpr PartnerFormSetup kSupplierForm = {kSupName, kSupEmail};

class WebSupplierPage : public WebPartnerFormPage {
 public:
  explicit WebSupplierPage(LWebRequest* pRequest) : WebPartnerFormPage(pRequest, kSupplierForm) {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"supplierlist", "Supplier List", false},
                                             {"logoff", "Log Off", false},
                                             {"help/suppliermainweb.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
    // On the first display the id comes from the link; on OK it comes back through the hidden
    // input that AddControls writes. Empty means that a supplier is being added.
    LStrCopyN(szId_, pRequest->params.Get("id", ""), sizeof szId_);
    LStrCopyN(szHeading, szId_[0] != 0 ? "Edit Supplier" : "Add New Supplier", sizeof szHeading);
    // The title is still empty when no live business gave its name.
    if (szTitle[0] == 0) LStrCopyN(szTitle, szHeading, sizeof szTitle);
    SetDefaultOnOK("supplierlist");
  }

  void OnInitDialog() override {
    LRecord supplier;
    if (!OpenRecordToShow(kTableSuppliers, szId_, &supplier)) return;
    LSupplierFields fields;
    ReadSupplierFields(supplier, &fields);
    SetValue(kSupName, fields.szName);
    SetValue(kSupContact, fields.szContact);
    SetValue(kSupContactFirst, fields.szContactFirst);
    SetValue(kSupAddress, fields.address.c_str());
    SetValue(kSupPhone, fields.szPhone);
    SetValue(kSupPhone2, fields.szPhone2);
    SetValue(kSupFax, fields.szFax);
    SetValue(kSupEmail, fields.szEmail);
  }

  void AddControls() override {
    static constexpr LWebControlHint kHints[] = {
        {kSupName, "eg. Acme, Inc"},      {kSupContact, "eg. John Smith"},           {kSupContactFirst, "eg. John"},
        {kSupAddress, "[Enter address]"}, {kSupPhone, "eg. 555 123 4567"},           {kSupPhone2, "eg. 555 123 6789"},
        {kSupFax, "eg. 555 123 9876"},    {kSupEmail, "eg. john.smith@example.com"},
    };
    SetControlHints(kHints, sizeof kHints / sizeof kHints[0]);
    // Carries the opened key through the form, so OK knows which supplier to save even when the
    // name input has been changed.
    AddHidden("id", szId_);
    AddText(kSupName, "Supplier Name:", 24);
    AddText(kSupContact, "Contact Person:", 24);
    AddText(kSupContactFirst, "Contact First Name:", 24);
    AddTextArea(kSupAddress, "Address:", 4, 0);
    AddText(kSupPhone, "Phone (primary):", 24);
    AddText(kSupPhone2, "Phone (alternative):", 24);
    AddText(kSupFax, "Fax:", 24);
    AddText(kSupEmail, "Email:", 24);
  }

  bool OnSave() override {
    LSupplierFields fields;
    // Has to come first: it also checks that the business is open, and business.szFolder is used
    // for the profile below.
    if (!ReadNameAndEmail(fields.szName, fields.szEmail)) return false;
    CopyValue(this, kSupContact, fields.szContact);
    CopyValue(this, kSupContactFirst, fields.szContactFirst);
    // The address is a string object and not a fixed buffer, so it is fetched whole instead of
    // being cut to kLTextSize.
    GetValueString(kSupAddress, &fields.address);
    CopyValue(this, kSupPhone, fields.szPhone);
    CopyValue(this, kSupPhone2, fields.szPhone2);
    CopyValue(this, kSupFax, fields.szFax);
    LProfile profile(business.szFolder);
    char szKey[kLTextSize];
    // The save works on a copy of the key, so szId_ keeps the id the page was opened with.
    LStrCopyN(szKey, szId_, sizeof szKey);
    LRefusal refusal;
    LSyncJobContext job;
    // ShowSave takes the refusal by reference and reads it only in its body, after SaveSupplier
    // has returned, so it sees what the save filled in.
    return ShowSave(SaveSupplier(&profile, &job, szKey, fields, kSupplierWebTexts, &refusal), refusal);
  }

 private:
  char szId_[kLTextSize] = {};
};

// ---- Customer -------------------------------------------------------------

enum CustomerControl : i32 {
  // The order is a contract with the loops below, which reach an input as kCusContact + i or
  // kCusName + i. The ids run from 101 to kCusEmail at 112; a new control needs its place in the
  // labels, the values and the outs alike.
  kCusName = 101,
  kCusContact,
  kCusContactFirst,
  kCusAddress,
  kCusCity,
  kCusState,
  kCusZip,
  kCusCountry,
  kCusPhone,
  kCusPhone2,
  kCusFax,
  kCusEmail,
};

enum CustomerOtherControl : i32 {
  // A range of its own, apart from the main page's ids. It runs from 2001 to kCusNotes at 2007,
  // and the loops of the other page count from kCusShipAddress in this order.
  kCusShipAddress = 2001,
  kCusShipCity,
  kCusShipState,
  kCusShipZip,
  kCusShipCountry,
  kCusSalesPerson,
  kCusNotes,
};

// Written by the main page after a save and read by OtherPageCustomerId. The reports page blanks
// the session value of the same name.
constexpr char kSessionCustomerId[] = "id";

constexpr LWebLink kCustomerTopLinks[] = {{"main", "Main", false},
                                          {"customerlist", "Customers List", false},
                                          {"logoff", "Log Off", false},
                                          {"help/customermainweb.html", "Help", true},
                                          {nullptr, nullptr, false}};

constexpr PartnerFormSetup kCustomerForm = {kCusName, kCusEmail};

// What both customer pages set up alike.
class WebCustomerPageBase : public WebPartnerFormPage {
 public:
  WebCustomerPageBase(LWebRequest* pRequest, const char* szButton, const char* szButtonPage)
      : WebPartnerFormPage(pRequest, kCustomerForm) {
    AddTopLinks(kCustomerTopLinks);
    LStrCopyN(szOpenedId_, pRequest->params.Get("id", ""), sizeof szOpenedId_);
    LStrCopyN(szHeading, szOpenedId_[0] != 0 ? "Edit Customer" : "Add New Customer", sizeof szHeading);
    if (szTitle[0] == 0) LStrCopyN(szTitle, szHeading, sizeof szTitle);
    // A viewer keeps the usual label, since OK saves nothing for that privilege.
    if (GetWebUserPrivileges() != kWebPrivilegeViewer) szOkLabel = "Save Changes";
    SetDefaultOnOK("customerlist");
    char szUrl[kLTextSize];
    // While a customer is being added the id is empty, and the button leads to
    // "customerotherprop?id=". The other page treats that as no id and turns to the session.
    LFormatToBuffer(szUrl, sizeof szUrl, "%s?id=%U", szButtonPage, szOpenedId_);
    // The OnSave methods rewrite this button's URL through pExtraButtons, so they rely on it being
    // the button that pointer leads to.
    AddExtraButton(std::make_unique<LWebDialogButton>(szButton, szUrl));
  }

 protected:
  // The id from the request alone, empty when adding. It does not follow a rename during the save.
  char szOpenedId_[kLTextSize] = {};
};

class WebCustomerPage : public WebCustomerPageBase {
 public:
  explicit WebCustomerPage(LWebRequest* pRequest)
      : WebCustomerPageBase(pRequest, "Other Options", "customerotherprop") {}

  void OnInitDialog() override {
    LRecord customer;
    if (!OpenRecordToShow(kTableCustomers, szOpenedId_, &customer)) return;
    LCustomerFields fields;
    ReadCustomerFields(customer, &fields);
    // The name shown is the record's key, which is why changing the name moves the customer to
    // another key.
    SetValue(kCusName, customer.Key());
    // In enum order from kCusContact, without the name. Entry 0 goes to input 102 and entry 10,
    // the email, to 112.
    const char* const values[] = {fields.szContact, fields.szContactFirst, fields.szAddress, fields.szCity,
                                  fields.szState,   fields.szZip,          fields.szCountry, fields.szPhone,
                                  fields.szPhone2,  fields.szFax,          fields.szEmail};
    for (i32 i = 0; i < static_cast<i32>(sizeof values / sizeof values[0]); ++i) SetValue(kCusContact + i, values[i]);
  }

  void AddControls() override {
    static constexpr LWebControlHint kHints[] = {
        {kCusName, "eg. Acme, Inc"},      {kCusContact, "eg. John Smith"},    {kCusContactFirst, "eg. John"},
        {kCusAddress, "[Enter address]"}, {kCusCity, "eg. Springfield"},      {kCusState, "eg. Illinois"},
        {kCusZip, "eg. 62701"},           {kCusCountry, "eg. United States"}, {kCusPhone, "eg. 555 123 4567"},
        {kCusPhone2, "eg. 555 123 6789"}, {kCusFax, "eg. 555 123 9876"},      {kCusEmail, "eg. john.smith@example.com"},
    };
    SetControlHints(kHints, sizeof kHints / sizeof kHints[0]);
    // Keeps the old key beside the name input, so a changed name is saved as a rename of this
    // customer.
    AddHidden("id", szOpenedId_);
    // Twelve labels for the inputs 101 to 112; "City:" at index 4 belongs to kCusCity, 105.
    static constexpr const char* kLabels[] = {
        "Customer Name:", "Contact Person:", "Contact First Name:", "Billing Street Address:", "City:", "State:",
        "ZIP Code:",      "Country:",        "Phone (primary):",    "Phone (alternative):",    "Fax:",  "Email:"};
    for (i32 i = 0; i < static_cast<i32>(sizeof kLabels / sizeof kLabels[0]); ++i)
      AddText(kCusName + i, kLabels[i], 24);
  }

  bool OnSave() override {
    LCustomerFields fields;
    if (!ReadNameAndEmail(fields.szName, fields.szEmail)) return false;
    // Ten buffers for the inputs 102 to 111. The email, 112, is left out because ReadNameAndEmail
    // has already read it.
    char* const outs[] = {fields.szContact, fields.szContactFirst, fields.szAddress, fields.szCity,   fields.szState,
                          fields.szZip,     fields.szCountry,      fields.szPhone,   fields.szPhone2, fields.szFax};
    for (i32 i = 0; i < static_cast<i32>(sizeof outs / sizeof outs[0]); ++i) CopyValue(this, kCusContact + i, outs[i]);
    LProfile profile(business.szFolder);
    char szKey[kLTextSize];
    // Goes in as the key the page was opened with and is read after the save as the key the
    // customer now has; szOpenedId_ keeps the old one.
    LStrCopyN(szKey, szOpenedId_, sizeof szKey);
    LRefusal refusal;
    if (!ShowSave(SaveCustomer(&profile, szKey, fields, kCustomerWebTexts, &refusal), refusal)) return false;
    // Reached only after a successful save, so the session never gets the key of a refused one. A
    // customer just added depends on it: that page's button keeps its empty id, and the other page
    // then takes the key from here.
    pRequest->session.Set(kSessionCustomerId, szKey);
    // A renamed customer lives under its new key: "Other Options" opens that.
    if (szOpenedId_[0] != 0 && pExtraButtons != nullptr) {
      LFormatToBuffer(pExtraButtons->szUrl, sizeof pExtraButtons->szUrl, "customerotherprop?id=%U", szKey);
    }
    return true;
  }
};

// The "id" the other page works on: the request's, else the customer last
// saved on the main page in this session. Runs before the page is built, so
// the "Main Options" target keeps the id the page was opened with.
const char* OtherPageCustomerId(LWebRequest* pRequest) {
  const char* szId = pRequest->params.Get("id", "");
  if (szId[0] != 0) return szId;
  // Empty when no customer has been saved either; the page then shows empty inputs and its OnSave
  // refuses.
  return pRequest->session.values.Get(kSessionCustomerId, "");
}

class WebCustomerOtherPage : public WebCustomerPageBase {
 public:
  explicit WebCustomerOtherPage(LWebRequest* pRequest) : WebCustomerPageBase(pRequest, "Main Options", "customerprop") {
    // Two ids are kept apart here: szOpenedId_ is the request's own and decides heading and
    // button, while szId_ may come from the session and is the one shown and saved.
    LStrCopyN(szId_, OtherPageCustomerId(pRequest), sizeof szId_);
    SetDefaultOnCancel("customerlist");
    // The two %d become the user's privilege and 2006, the id of the salesperson input. The typeof
    // test leaves that input a plain text box when the function is not there.
    AddScriptOnce(this,
                  "var nPriviligies = %d;\n"
                  "function doOnLoad() {\n"
                  "  if (typeof createEditableSelect == 'function') "
                  "createEditableSelect(document.getElementById(%d));\n"
                  "}\n"
                  "LAddEventListener(window, 'onload', doOnLoad);\n",
                  GetWebUserPrivileges(), static_cast<i32>(kCusSalesPerson));
  }

  void WriteHeader() override {
    WebFormPage::WriteHeader();
    (void)LWebSendText(pRequest, "<link href=combobox.css type=\"text/css\" rel=stylesheet>");
    // doOnLoad waits for the window's load event, by which time a script included in the header
    // has run.
    IncludeScript("combobox.js");
  }

  void OnInitDialog() override {
    LRecord customer;
    if (!OpenRecordToShow(kTableCustomers, szId_, &customer)) return;
    LCustomerOtherFields fields;
    ReadCustomerOtherFields(customer, &fields);
    // Entry 0 goes to input 2001 and entry 6, the notes, to 2007, so the order has to follow
    // CustomerOtherControl.
    const char* const values[] = {fields.szShippingAddress, fields.szShipCity,    fields.szShipState, fields.szShipZip,
                                  fields.szShipCountry,     fields.szSalesPerson, fields.szNotes};
    for (i32 i = 0; i < static_cast<i32>(sizeof values / sizeof values[0]); ++i) {
      SetValue(kCusShipAddress + i, values[i]);
    }
  }

  void AddControls() override {
    // Writes the id actually in use, also one taken from the session. Once posted it comes before
    // the session's value, so saving another customer in a second window does not redirect this
    // form's save.
    AddHidden("id", szId_);
    static constexpr const char* kLabels[] = {"Shipping Street Address:", "City:", "State:", "ZIP Code:", "Country:"};
    // Covers the five address inputs 2001 to 2005; salesperson and notes need other kinds of input
    // and follow separately.
    for (i32 i = 0; i < 5; ++i) AddText(kCusShipAddress + i, kLabels[i], 24);
    // The salesperson box: typed freely or picked from the list.
    LStringLong options;
    if (bHasBusiness && !business.bDeleted) {
      LProfile profile(business.szFolder);
      LRecord person;
      auto pEnum = LRecordTable::Enumerate(profile.TablePath(kTableSalesPerson), &person);
      while (person.IsBound()) {
        // The separator goes in front of every name but the first, so two salespeople give
        // "Ann;Bob". Without a business or without salespeople the list stays empty and the input
        // is still written.
        if (!options.IsEmpty()) options.Append(";");
        options.Append(person.Key());
        pEnum->Next(&person);
      }
    }
    LStringLong attributes;
    attributes.Format(" selectBoxOptions='%H'", options.c_str());
    WriteLabelledInput(kCusSalesPerson, "Salesperson:", "text", attributes.c_str(), 22);
    AddTextArea(kCusNotes, "Customer Notes:", 3, 0);
  }

  bool OnSave() override {
    // This page has no name or email to read, so it asks for the open business directly before
    // using its folder.
    if (!BusinessOpenForSave()) return false;
    LCustomerOtherFields fields;
    char* const outs[] = {fields.szShippingAddress, fields.szShipCity,    fields.szShipState, fields.szShipZip,
                          fields.szShipCountry,     fields.szSalesPerson, fields.szNotes};
    for (i32 i = 0; i < static_cast<i32>(sizeof outs / sizeof outs[0]); ++i)
      CopyValue(this, kCusShipAddress + i, outs[i]);
    LProfile profile(business.szFolder);
    // An empty id is caught before the save function is called, because shipping details need a
    // customer record to go to. The save answers only yes or no, so one message covers both cases.
    if (szId_[0] == 0 || !SaveCustomerOther(&profile, szId_, fields)) {
      SetError("This customer could not be saved. Save the customer's main options first.");
      return false;
    }
    // Opened without an id (right after adding the customer), "Main Options"
    // still goes back to this customer rather than to an empty form.
    if (pExtraButtons != nullptr) {
      LFormatToBuffer(pExtraButtons->szUrl, sizeof pExtraButtons->szUrl, "customerprop?id=%U", szId_);
    }
    return true;
  }

 private:
  // The customer this page shows and saves: the request's id, or else the one last saved in the
  // session.
  char szId_[kLTextSize] = {};
};

}  // namespace

void WebSupplierPageHandler(LWebRequest* pRequest) {
  WebSupplierPage page(pRequest);
  page.Run();
}

void WebCustomerPageHandler(LWebRequest* pRequest) {
  WebCustomerPage page(pRequest);
  page.Run();
}

void WebCustomerOtherPageHandler(LWebRequest* pRequest) {
  WebCustomerOtherPage page(pRequest);
  page.Run();
}
