/*
 * Drives a modal window that lists programs by tab and can run them, install them first or open
 * their web pages. OnCreate makes the controls, attaches the two panels, lays them out and then
 * fills the tabs, and the later steps need the earlier ones. Clicks in the panels come back
 * through OnPanelMessage and ShowLaunchMenu, commands of the controls and the menu through
 * OnCommand; both ways of starting a program end in RunTask. The selected tab decides what the
 * panels hold, and FillTab replaces their content when it changes.
 */
#include "windows/integration/suite/LSuiteDialog.h"

#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/LLaunchApplication.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LWaitForCondition.h"
#include "gui/LControlFormats.h"
#include "gui/LPopupMenu.h"
#include "integration/LHelpAddresses.h"
#include "integration/LInstallOnDemand.h"
#include "integration/LSuiteCatalogue.h"
#include "integration/LSuiteContent.h"
#include "net/LEmailSending.h"
#include "net/LMakerEndpoints.h"
#include "resources/desktop/LResourceIcons.h"
#include "views/dialogs/LDialogUnits.h"
#include "views/paint/LWindowPaintControls.h"
#include "views/text/LWindowTextViews.h"
#include "windows/integration/DesktopWindows.h"

namespace {

// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3, where a plain cast would
// give 2.
i32 Round(double value) {
  return i32(std::lround(value));
}

// Empty when no mail settings can be read; the newsletter link then leaves out its query.
std::string MailAccount() {
  char host[kLTextSize], account[kLTextSize] = {};
  if (!LGetSystemMailSettings(host, account)) return "";
  return account;
}

// The query is appended as it stands, so it has to bring its own "?".
void OpenPage(const char* key, const std::string& query = "") {
  char url[kLTextSize];
  GetMakerPageUrl(url, key);
  DesktopOpenUrl((std::string(url) + query).c_str());
}

// Waits, with the dialog answering, until the installed program is found:
// looked for once a second, for at most 30 seconds, while the dialog is up.
class InstalledProgramFound : public LWaitCondition {
 public:
  InstalledProgramFound(LWindow* dialog, const char* shortName) : pDialog(dialog), pShortName(shortName) {}
  bool IsMet() override {
    // A closed dialog ends the wait as well, with bFound still false, so RunTask must check bFound
    // and not merely that the wait is over.
    if (!pDialog->IsCreated()) return true;
    const auto now = std::chrono::steady_clock::now();
    // Calls that come sooner than a second after the last look answer false without looking.
    if (now < next) return false;
    next = now + std::chrono::seconds(1);
    bFound = IsSiblingAppInstalled(pShortName);
    return bFound;
  }
  bool bFound = false;

 private:
  LWindow* pDialog;
  // The pointer is kept, not the text, so the name must stay valid for the whole wait.
  const char* pShortName;
  // Starts at the clock's zero point, so the first call looks at once.
  std::chrono::steady_clock::time_point next{};
};

}  // namespace

// A std::string must not be built from a null pointer, so null becomes an empty name.
LSuiteDialog::LSuiteDialog(const char* tab) : strWantedTab(tab ? tab : "") {
  list.pPanelOwner = this;
  featured.pPanelOwner = this;
}

LSuiteDialog::~LSuiteDialog() {
  // After a normal run OnDestroy has detached the panels already, so Detach has to accept a second
  // call.
  list.Detach();
  featured.Detach();
}

void LSuiteDialog::Run(QWidget* owner) {
  (void)CreateAndRunModal(owner, 200, 200);
}

void LSuiteDialog::OnCreate() {
  // Start of the time that OnDestroy adds to the stored usage.
  opened = std::chrono::steady_clock::now();
  SetTitle("Orrindale Software Suite");
  // The positions and sizes given here are placeholders; Layout sets the real ones.
  LWindowTextViews::AddTabView(this, kTabsId, 0, 0, 10, 10);
  // A change of tab arrives in OnCommand as this command and refills the panels.
  LWindowTextViews::SetTabSelectedCommand(this, kTabsId, i32(kTabChangedCommand));
  LPaintControlFlags scrolling;
  scrolling.vScroll = true;
  (void)LWindowAddPaintControl(this, kListId, 0, 0, 10, 10, &scrolling);
  (void)LWindowAddPaintControl(this, kFeaturedId, 0, 0, 10, 10, nullptr);
  CreateImageControl(kIconId);
  SetImageResource(kIconId, 310);
  const LTextInputFormat input;
  CreateTextInput(kSearchId, &input);
  LWindowTextViews::SetPromptText(this, kSearchId, "Search for more software");
  CreateButtonDefault(kSearchButtonId, "Search");
  SetDefaultButton(kSearchButtonId);
  // The maker's logo is a flat button showing its picture: a click opens the
  // maker's home page.
  CreateImageButton(kLogoId);
  if (auto* logo = qobject_cast<QPushButton*>(LWindowPlatform::FindControlById(View(), kLogoId))) {
    logo->setIcon(LResourceIcon("311"));
    logo->setFlat(true);
    logo->setCursor(Qt::PointingHandCursor);
    // A picture without a caption: a screen reader names it by this.
    logo->setAccessibleName(QStringLiteral("Visit our website"));
  }
  SetItemToolTip(kLogoId, "Click to visit our website");
  CreateImageControl(kMoreImageId);
  SetImageResource(kMoreImageId, 312);
  CreateHyperlink(kMoreLinkId, "See more of our software");
  SetItemToolTip(kMoreLinkId, "See the complete list of products made by Orrindale Software");
  CreateImageControl(kNewsImageId);
  SetImageResource(kNewsImageId, 314);
  CreateHyperlink(kNewsLinkId, "Subscribe to our newsletter");
  SetItemToolTip(kNewsLinkId, "Subscribe to our newsletter announcing new and updated products");
  // The paint controls must exist before the panels attach to them, and Layout then sizes the
  // attached panels.
  list.Attach(this, kListId);
  featured.Attach(this, kFeaturedId);
  Layout();
  // Comes after Layout, because the featured panel lays out its lines with its current width.
  BuildTabs();
  SetFocus(kSearchId);
}

void LSuiteDialog::Layout() {
  const LDialogUnits u(this);
  const double cw = u.fCharWidth, ch = u.fCharHeight;
  // Window width, side margin, vertical gap and row height all follow the font: with cw 8 and ch
  // 16 they are 680, 10, 9 and 20.
  const i32 W = Round(85 * cw), m = Round(1.25 * cw), g = Round(0.59 * ch), r = Round(1.23 * ch);
  const i32 s = std::min(Round(4 * cw), r);
  const i32 listHeight = Round(16 * ch);
  SetItemRect(kTabsId, m, g, W - 2 * m, r + 4 * g + listHeight);
  // With g 9, r 20 and a list height of 256 the list runs from 47 to 303, inside the tab view's 9
  // to 321; the featured box starts at 330, one gap lower.
  const i32 listY = r + 3 * g;
  list.SetRect(2 * m, listY, W - 4 * m, listHeight);
  const i32 featuredY = listY + listHeight + 3 * g;
  const i32 featuredHeight = Round(5 * ch);
  SetItemRect(kFeaturedId, m, featuredY, W - 2 * m, featuredHeight);
  // This panel was moved through its dialog item, so it has to be told to take up the new size;
  // the list was moved by its own SetRect.
  featured.UpdateSize();
  const i32 a = featuredY + featuredHeight + g;
  SetItemRect(kIconId, m, a, s, s);
  // Centres the row on the icon. As s is at most r, the offset is zero or negative: with s 16 and
  // r 20 the row starts 2 above the icon.
  const i32 searchY = a + (s - r) / 2;
  SetItemRect(kSearchId, 2 * m + s, searchY, W - 4 * m - Round(12.5 * cw) - s, r);
  SetItemRect(kSearchButtonId, W - m - Round(12.5 * cw), searchY, Round(12.5 * cw), r);
  const i32 b = searchY + r + 2 * g;
  SetItemRect(kLogoId, W - m - Round(12 * cw), b, Round(12 * cw), 3 * (g + r));
  if (auto* logo = qobject_cast<QPushButton*>(LWindowPlatform::FindControlById(View(), kLogoId))) {
    // Qt takes icon sizes in logical units, hence the division: with g 9 and r 20 the side is 78,
    // which at scale 2 becomes 39.
    const i32 side = Round((3 * (g + r) - g) / GetScale());
    logo->setIconSize(QSize(side, side));
  }
  i32 rowY = b;
  for (const auto& [image, link] : {std::pair{kMoreImageId, kMoreLinkId}, std::pair{kNewsImageId, kNewsLinkId}}) {
    SetItemRect(image, m, rowY, s, s);
    SetItemRect(link, 2 * m + s, rowY + (s - r) / 2, W - 3 * m - s - Round(12 * cw), r);
    rowY += r + g / 2;
  }
  // The loop has stepped one row too far; this takes the last step back.
  const i32 lastRow = rowY - (r + g / 2);
  // The taller column decides. With g 9, r 20 the links end at b + 62 and the logo at b + 96,
  // margins included, so the logo sets the height.
  const i32 height = std::max(lastRow + r + 2 * g, b + 3 * (g + r) + g);
  SetClientSize(W, height, /*bAnimate=*/false);
  CenterOnScreen();
}

void LSuiteDialog::BuildTabs() {
  LWindowTextViews::RemoveAllTabs(this, kTabsId);
  const std::vector<std::string> tabs = ListSuiteTabs();
  const std::string wanted = ChooseSuiteTab(strWantedTab.c_str());
  // Stays 0, the first tab, when the wanted name is not among the tabs.
  i32 selected = 0;
  for (size_t i = 0; i < tabs.size(); ++i) {
    LWindowTextViews::InsertTab(this, kTabsId, tabs[i].c_str(), i32(i));
    if (tabs[i] == wanted) selected = i32(i);
  }
  LWindowTextViews::SelectTab(this, kTabsId, selected);
  // Fills the panels directly instead of relying on SelectTab to send kTabChangedCommand.
  FillTab();
}

std::string LSuiteDialog::CurrentTab() {
  const i32 index = LWindowTextViews::GetCurrentTab(this, kTabsId);
  // No selected tab gives an empty name, which is also what FillTab then looks up.
  if (index < 0) return "";
  char label[kLTextSize] = {};
  LWindowTextViews::GetTabLabel(this, kTabsId, index, label);
  return label;
}

void LSuiteDialog::FillTab() {
  // These belong to the content being replaced. Once they are null, a late kLaunchCommand does
  // nothing.
  pMenuProgram = nullptr;
  pMenuTask = nullptr;
  LSuiteTabContent content = BuildSuiteTab(CurrentTab());
  featured.SetTasks(content.featured);
  list.SetPrograms(std::move(content.programs));
  list.Redraw();
  featured.Redraw();
}

void LSuiteDialog::OnDestroy() {
  (void)LPreferencesStore::WriteString(kLCurrentUser, "Settings", "SelectedTab", CurrentTab().c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
  // Whole seconds are added up over the sessions: 600 stored and 90.4 open gives 690.
  const i64 total = LPreferencesStore::ReadUserInt64("SuiteUsage", "os", 0) + i64(std::lround(seconds));
  (void)LPreferencesStore::WriteString(kLCurrentUser, "SuiteUsage", "os", std::to_string(total).c_str());
  list.Detach();
  featured.Detach();
  LDialog::OnDestroy();
}

bool LSuiteDialog::OnOK() {
  // Return searches while the search box is being typed in; it never closes
  // the dialog.
  QWidget* focused = GetFocusedView();
  QWidget* search = LWindowPlatform::FindControlById(View(), kSearchId);
  // The focus may sit on a child widget inside the search control, hence the ancestor test.
  // Posting the button's command sends Return down the same path as a click.
  if (focused && search && (focused == search || search->isAncestorOf(focused))) PostCommand(kSearchButtonId);
  return false;
}

void LSuiteDialog::Search() {
  char keywords[kLTextSize];
  GetItemTextTrimmed(kSearchId, keywords);
  const std::string url = BuildSuiteSearchUrl(keywords, MailAccount().c_str());
  // An empty address means that there was nothing to search for, so the user gets a tip instead of
  // a browser page.
  if (url.empty()) {
    ShowBubbleTipAtControl(kSearchButtonId, "Please enter keywords to search for");
    return;
  }
  DesktopOpenUrl(url.c_str());
}

void LSuiteDialog::OnCommand(u32 command, u32 extraDetail) {
  switch (command) {
    case kSearchButtonId:
      Search();
      return;
    case kMoreLinkId:
      OpenPage("software/index");
      return;
    case kNewsLinkId: {
      const std::string account = MailAccount();
      OpenPage("software/newsletter", account.empty() ? "" : "?email=" + account);
      return;
    }
    case kLogoId:
    case kHomePageCommand:
      OpenPage("+index");
      return;
    case kLaunchCommand:
      if (pMenuProgram) RunTask(pMenuProgram, pMenuTask);
      return;
    case kTabChangedCommand:
      FillTab();
      return;
    default:
      LDialog::OnCommand(command, extraDetail);
  }
}

void LSuiteDialog::OnHelp() {
  OpenHelpTopic("index");
}

void LSuiteDialog::OnPanelMessage(i32 kind, const LSuiteProgram* program, const LSuiteFeaturedTask* task) {
  if (kind == kSuiteRunMessage) RunTask(program, task);
  if (kind == kSuitePageMessage) OpenProgramPage(program);
}

void LSuiteDialog::ShowLaunchMenu(const LSuiteProgram* program, const LSuiteFeaturedTask* task) {
  // Kept in members because the menu's choice arrives later in OnCommand as a bare command,
  // without program or task.
  pMenuProgram = program;
  pMenuTask = task;
  LPopupMenu menu(this, "");
  menu.AddItem(i32(kLaunchCommand), "Launch...");
  PopupMenuAtMouse(&menu, /*bAlignRight=*/false);
}

void LSuiteDialog::OpenProgramPage(const LSuiteProgram* program) {
  const char* key = program->pageKey;
  // A leading "+" selects the second host and is cut from the path: "+abc" opens /abc/ there,
  // while "abc" opens /abc/ on the first host.
  const bool bSecond = key[0] == '+';
  char host[kLTextSize];
  if (bSecond) {
    LGetMakerSecondWebSiteHost(host);
  } else {
    LGetMakerWebSiteHost(host);
  }
  DesktopOpenUrl((std::string("https://") + host + "/" + (bSecond ? key + 1 : key) + "/").c_str());
}

void LSuiteDialog::RunTask(const LSuiteProgram* program, const LSuiteFeaturedTask* task) {
  const std::string tab = CurrentTab();
  // Read before an installation can change it, so the count records whether the program was there
  // when the link was used.
  const bool bInstalled = IsSiblingAppInstalled(program->shortName);
  CountSuiteLinkUse(program->shortName, tab.c_str(), task ? task->task : "", bInstalled);
  if (!bInstalled) {
    const int result = RunInstallProgramTask(View(), program->shortName);
    // A cancelled installation ends quietly; other failures lead to the message with the download
    // page.
    if (result == kLJobCancelled) return;
    if (result != kLJobDone) {
      char text[kLTextSize * 2], page[kLTextSize];
      GetMakerPageUrl(page, "software/index");
      std::snprintf(text, sizeof text,
                    "The program %s needed for this task cannot be launched. You can download it from %s.",
                    program->title, page);
      (void)DesktopAsk(View(), "Kestrova Stock Manager", text, "OK", nullptr);
      return;
    }
    // A finished install task does not yet mean that the program can be found, so its appearance
    // is waited for, up to 30000 ms.
    InstalledProgramFound found(this, program->shortName);
    (void)LWaitForCondition(&found, /*bWithTimeout=*/true, 30000);
    // The dialog can close during the wait, so it is checked before View() is used again.
    if (!found.bFound || !IsCreated()) return;
  }
  // The task below captures this buffer by reference, which holds because DesktopRunTaskWindow
  // returns after the task has run.
  char path[kLTextSize];
  if (!FindSiblingApp(program->shortName, path)) return;
  (void)DesktopRunTaskWindow(View(), "Running External Application", /*bIndeterminate=*/true,
                             [&path](LJobContext* job) { return LLaunchApplication(job, path, nullptr, true); });
}
