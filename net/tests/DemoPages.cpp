/*
 * Gives the web tests a set of pages, forms and tables to fetch, and a session layer that knows
 * one logged-on user. Register binds page names to small functions, each of which builds its page
 * or form on the stack for one request and then renders or runs it. The OK handlers of the two
 * forms leave their results in gSaved and gUploads, and the test reads copies of them through
 * SavedNames and Uploads. Requests run on connection threads, so both lists are touched only under
 * gLock. Call Register before the first request; the lists keep growing until a test clears them.
 */
#include "DemoPages.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "foundation/LTextRoutines.h"
#include "net/LHtmlTable.h"
#include "net/LWebDialog.h"
#include "net/LWebHtmlPage.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "net/LWebSessionHooks.h"
#include "net/LWebUpload.h"

namespace DemoPages {
namespace {

// Guards gSaved and gUploads, which connection threads fill while the test thread reads or clears
// them.
std::mutex gLock;
std::vector<std::string> gSaved;
std::vector<Upload> gUploads;

// Accepts exactly one session id; false for any other leaves pSession untouched. The values are
// built anew on each load and come from no file.
bool LoadSession(LWebSession* pSession, const char* szId) {
  if (std::strcmp(szId, kDemoSession) != 0) return false;
  LStrCopyN(pSession->szId, szId, sizeof pSession->szId);
  LStrCopyN(pSession->szPath, "/nonexistent/demo-session", sizeof pSession->szPath);
  // The user name contains "<b>", so a page that wrote it without escaping would show up in the
  // tests as real markup.
  pSession->values.Set("user", kDemoUser);
  return true;
}

// Saves nothing on purpose: a value that a page adds to its session is gone at the next load,
// which sets only the user again.
void SaveSession(LWebSession* /*pSession*/) {}

class MainPage : public LWebHtmlPage {
 public:
  using LWebHtmlPage::LWebHtmlPage;
  void WriteBody() override { (void)LWebSendText(pRequest, "<p id=mainbody>Main page</p>"); }
};

class ItemForm : public LWebDialog {
 public:
  explicit ItemForm(LWebRequest* pRequest) : LWebDialog(pRequest, 0) {
    LStrCopyN(szTitle, "Item", sizeof szTitle);
    LStrCopyN(szHeading, "Item", sizeof szHeading);
    bButtonsOnTop = false;
    // A request with the parameter "nodefault" gets the form without a default target for OK, so
    // tests can reach both variants with one page.
    if (!pRequest->params.Contains("nodefault")) SetDefaultOnOK("itemlist");
    AddExtraButton(std::make_unique<LWebDialogButton>("Save and New", "itemform?new=1"));
    AddExtraButton(std::make_unique<LWebDialogButton>("Save and Back", ""));
  }

  void AddEnableScripts() override {
    // The date counts only for items in stock; quantities 1 and 2 of the
    // colour select also need it.
    AddEnableOnCheckScript(106, 105);
    // The call takes no lengths, so ~0u ends each list. Index 0 (Green) is in the enabling list
    // and index 2 (Blue) in the disabling one; index 1 is in neither.
    static const u32 kEnable[] = {0, ~0u};
    static const u32 kDisable[] = {2, ~0u};
    AddEnableOnSelectScript(102, 104, kEnable, kDisable);
  }

  void OnInitDialog() override {
    static const LWebControlHint kHints[] = {{101, "The item's name"}, {102, "Where to write"}};
    // The count is passed by hand: a hint added to kHints also needs a higher number here.
    SetControlHints(kHints, 2);
  }

  void AddControls() override {
    static const char* const kColours[] = {"Green", "Red", "Blue", nullptr};
    AddText(101, "Name:", 30);
    AddEmail(102, "E-mail:", 30);
    AddTextArea(103, "Notes:", 3, 30);
    AddSelectRow(104, "Colour:", kColours, /*bOwnRow=*/true, "onchange='enablectls()'");
    AddRadio(301, "Small", false, false, true);
    AddRadio(302, "Large", false, false, true);
    AddCheckBoxRow(105, "In stock", /*bEnables=*/true);
    IncludeDatePickerScripts();
    AddDateInput(106, "Date:");
    iFocusControl = 101;
  }

  // The checks run from the empty name to the special names, and each refusal returns before the
  // lock, so only an accepted name reaches gSaved.
  bool OnOK() override {
    char szName[kLTextSize];
    GetValueTrimmed(101, szName);
    if (szName[0] == 0) {
      SetControlError(101, "Please enter a name.");
      return false;
    }
    // Reports an error of the whole form, where the other refusals attach theirs to control 101.
    if (std::strcmp(szName, "fail") == 0) {
      SetError("Saving failed.");
      return false;
    }
    // Compares five characters only, so "taken", "taken7" and "taken<b>" are all refused. The
    // message repeats the typed name, which lets a test look at how markup in it is written out.
    if (std::strncmp(szName, "taken", 5) == 0) {
      LStringLong message;
      message.Format("The name %s is taken.", szName);
      SetControlError(101, message.c_str());
      return false;
    }
    std::lock_guard<std::mutex> lock(gLock);
    gSaved.emplace_back(szName);
    return true;
  }
};

class ItemRow : public LHtmlTableRow {};

// Adds the cells in the order of kColumns; the order must match, since a cell carries no column
// name.
void AddItem(LHtmlTable* pTable, const char* szName, i32 iQuantity, i32 iGroup, const char* szCode) {
  auto pRow = std::make_unique<ItemRow>();
  pRow->iGroup = iGroup;
  pRow->AddCellf("%H", szName);
  char szQuantity[16];
  LFormatToBuffer(szQuantity, sizeof szQuantity, "%d", iQuantity);
  // The cell gets a number and a text. For cherry the quantity -3 becomes 4294967293 as u32, while
  // the text stays "-3".
  pRow->AddNumericCell(static_cast<u32>(iQuantity), szQuantity);
  pRow->AddCellf("%H", szCode);
  pRow->AddCellf("%s", "secret");
  pTable->AddRow(std::move(pRow));
}

class ItemListPage : public LWebHtmlPage {
 public:
  using LWebHtmlPage::LWebHtmlPage;
  void WriteBody() override {
    // The entry with a null name ends the list. The fourth column has width 0 and receives the
    // "secret" cells.
    static const LHtmlTableColumnSpec kColumns[] = {{"Name", 40, 0, 1, "The item's name"},
                                                    {"Quantity", 20, 2, 1, nullptr},
                                                    {"Code", 20, 1, 1, nullptr},
                                                    {"Hidden", 0, 0, 0, nullptr},
                                                    {nullptr, 0, 0, 0, nullptr}};
    LHtmlTable table;
    table.InitFromRequest(pRequest, 0, true);
    table.SetColumns(kColumns);
    AddItem(&table, "banana", 5, 0, "B-2");
    AddItem(&table, "Apple", 40, 0, "A-1");
    AddItem(&table, "cherry", -3, 0, "C-3");
    AddItem(&table, "Zucchini <old>", 7, 1, "Z-9");
    // This row has two cells for four columns and sets no group, so the table also has to cope
    // with an incomplete row.
    auto pShort = std::make_unique<ItemRow>();
    pShort->AddCellf("%s", "dates");
    pShort->AddNumericCell(12, "12");
    table.AddRow(std::move(pShort));
    IncludeScript("table.js");
    table.Write(pRequest, 100, 7, false);
  }
};

class EmptyListPage : public LWebHtmlPage {
 public:
  using LWebHtmlPage::LWebHtmlPage;
  // Takes the other route through LHtmlTable: columns added one at a time, nothing read from the
  // request, and WriteTo in place of Write.
  void WriteBody() override {
    LHtmlTable table;
    table.AddColumn("One", 50, 0, 0, nullptr);
    table.AddColumn("Two", 50, 0, 0, nullptr);
    table.AddColumn("Hidden", 0, 0, 0, nullptr);
    table.WriteTo(pRequest, 80, false);
  }
};

class AjaxDemoPage : public LWebHtmlPage {
 public:
  explicit AjaxDemoPage(LWebRequest* pRequest) : LWebHtmlPage(pRequest) {
    static const char* const kArgs[] = {"205", "206", nullptr};
    AddAjaxControl("205", "onchange", kArgs);
  }
  void WriteBody() override {
    (void)LWebSendText(pRequest,
                       "<select id=205 name=205><option value=a>a</option><option value=b>b</option></select>"
                       "<input id=206 name=206 value='extra'><div id=out></div>");
  }
  // The reply is script text, so the parameter is not copied into it: a value beginning with "b"
  // prints b, anything else prints a.
  void OnAjaxControl(i32 iId, const char* szId) override {
    (void)pRequest->Printf("document.getElementById('out').textContent = 'control %d (%s) value ' + '%s';\n", iId, szId,
                           pRequest->params.Get("205", "")[0] == 'b' ? "b" : "a");
  }
};

class PictureForm : public LWebDialog {
 public:
  explicit PictureForm(LWebRequest* pRequest) : LWebDialog(pRequest, 0) {
    LStrCopyN(szTitle, "Picture", sizeof szTitle);
    bHasUploads = true;
    bButtonsOnTop = false;
  }
  void AddEnableScripts() override {
    // Runs in the browser before the form is sent: a caption of 40 characters passes, one of 41
    // stops it.
    strValidateScript.Assign("if (document.getElementById('202').value.length > 40) return false;");
  }
  void AddControls() override {
    BeginControlRow(201, false, 0);
    (void)LWebSendText(pRequest, "<label for=201>Picture:</label></td><td><input type=file id=201 name=201>");
    EndControlRow();
    AddText(202, "Caption:", 20);
  }
  // Takes over the received temporary file: its bytes go into memory, the file is removed, and the
  // result is stored before the redirect.
  bool OnOK() override {
    char szPath[kLTextSize];
    char szName[kLTextSize];
    if (!GetUploadedFile(201, szPath, szName)) {
      SetControlError(201, "Please choose a picture.");
      return false;
    }
    Upload upload;
    upload.fileName = szName;
    upload.tempPath = szPath;
    upload.caption = GetValue(202);
    const int fd = open(szPath, O_RDONLY | O_CLOEXEC);
    // If the file cannot be opened, the upload is still recorded, with no bytes, and the redirect
    // reports 0.
    if (fd >= 0) {
      char buffer[65536];
      ssize_t got = 0;
      while ((got = read(fd, buffer, sizeof buffer)) > 0) upload.bytes.append(buffer, static_cast<size_t>(got));
      close(fd);
    }
    // Comes after the read loop, which needs the file. The path stays in tempPath, so a test can
    // check that the file is gone.
    unlink(szPath);
    char szTarget[kLTextSize];
    // The size travels in the address: five bytes give "uploaded?bytes=5", and UploadedPage then
    // writes "Received 5 bytes".
    LFormatToBuffer(szTarget, sizeof szTarget, "uploaded?bytes=%zu", static_cast<u64>(upload.bytes.size()));
    {
      std::lock_guard<std::mutex> lock(gLock);
      gUploads.push_back(upload);
    }
    Redirect(szTarget);
    return true;
  }
};

class UploadedPage : public LWebHtmlPage {
 public:
  using LWebHtmlPage::LWebHtmlPage;
  void WriteBody() override {
    (void)pRequest->PrintfHtml("<p id=uploaded>Received %H bytes</p>", pRequest->params.Get("bytes", ""));
  }
};

// One instantiation per page class yields a plain function for the registry. The page lives for
// one request, so anything to be kept must go into the globals.
template <class Page>
void RenderPage(LWebRequest* pRequest) {
  Page page(pRequest);
  page.Render();
}

template <class Form>
void RunForm(LWebRequest* pRequest) {
  Form form(pRequest);
  form.Run();
}

// The form has to receive the uploads before Run, because OnOK asks for the file; when receiving
// fails, the form is not run.
void PictureUpload(LWebRequest* pRequest) {
  PictureForm form(pRequest);
  if (form.ReceiveUploads(0)) form.Run();
}

}  // namespace

void Register() {
  LWebRegisterPage("main", &RenderPage<MainPage>);
  LWebRegisterPage("itemform", &RunForm<ItemForm>);
  LWebRegisterPage("itemlist", &RenderPage<ItemListPage>);
  LWebRegisterPage("emptylist", &RenderPage<EmptyListPage>);
  LWebRegisterPage("ajaxdemo", &RenderPage<AjaxDemoPage>);
  LWebRegisterPage("pictureform", &RunForm<PictureForm>);
  // The same name is registered twice: this entry takes the raw POST that carries the file, the
  // one above serves the form itself.
  LWebRegisterRawPostPage("pictureform", &PictureUpload);
  LWebRegisterPage("uploaded", &RenderPage<UploadedPage>);
  LWebRegisterPage("uploadProgress", &LWebUploadProgressHandler);
  LWebSessionHooks hooks;
  hooks.pLoad = &LoadSession;
  hooks.pSave = &SaveSession;
  LWebSetSessionHooks(hooks);
}

// Puts default-constructed hooks in place; the pages stay registered.
void Unregister() {
  LWebSetSessionHooks(LWebSessionHooks{});
}

// Returns a copy made under the lock, so the caller can go through it while requests add more
// names.
std::vector<std::string> SavedNames() {
  std::lock_guard<std::mutex> lock(gLock);
  return gSaved;
}

void ClearSavedNames() {
  std::lock_guard<std::mutex> lock(gLock);
  gSaved.clear();
}

std::vector<Upload> Uploads() {
  std::lock_guard<std::mutex> lock(gLock);
  return gUploads;
}

void ClearUploads() {
  std::lock_guard<std::mutex> lock(gLock);
  gUploads.clear();
}

}  // namespace DemoPages
