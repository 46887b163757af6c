/*
 * Implements the main window, which registers itself in a global pointer, lays out its bars, edits
 * the main menu, opens web pages and answers application commands. OnCommand is the centre: its
 * switch handles the known commands, and the rest go to the sharing hook, then the Share
 * drop-down, then the base class. Features supplied from elsewhere, such as exit prompts or the
 * update check, are reached through hooks that are tested for null before each call, so the window
 * also runs without them. The menu methods work on the one main menu and not on state kept in the
 * window.
 */
#include "gui/frame/LMainWindow.h"

#include <QApplication>
#include <QWidget>

#include <sys/utsname.h>
#include <ctime>

#include "foundation/LFormat.h"
#include "foundation/LPreferencesStore.h"
#include "gui/LFrameWindow.h"
#include "gui/LScreens.h"
#include "gui/LShortcuts.h"
#include "gui/LSystemServices.h"
#include "gui/cocoa/LCocoaMenuImpl.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/frame/LMainWindowHooks.h"
#include "gui/frame/LMainWindowStartup.h"
#include "views/dialogs/LAboutBox.h"

// Not an owning pointer: the constructor sets it and the destructor clears it, so users must allow
// for null.
LMainWindow* gMainWindow = nullptr;
bool gScheduledLaunch = false;

namespace {

constexpr char kProductPage[] = "+inventory/index";
constexpr char kVersionTag[] = "8.04MAC";
constexpr char kForumPath[] = "https://www.orrindalesoftware.com/index.php?/forum/43-kestrova/";
constexpr char kFacebookPage[] = "https://www.facebook.com/OrrindaleSoftware";
constexpr char kTwitterPage[] = "https://twitter.com/OrrindaleSoft";
constexpr char kBugReportPage[] = "https://www.orrindalesoftware.com/software/bug.html";
constexpr char kNewsletterPage[] = "https://www.orrindalesoftware.com/software/newsletter.html";
constexpr char kSuggestionPage[] = "https://www.orrindalesoftware.com/suggestions/index.html";

// The system information of the problem report without the desktop
// integration: the kernel's name, release and machine, percent-encoded.
void PlainSystemInfo(char* out, u64 size) {
  struct utsname names {};
  char info[kLTextSize] = "Linux";
  // If uname fails, the preset "Linux" is reported alone. Otherwise "Linux 6.1 x86_64" leaves this
  // function as "Linux%206.1%20x86_64".
  if (uname(&names) == 0) LFormatToBuffer(info, sizeof(info), "%s %s %s", names.sysname, names.release, names.machine);
  char encoded[kLTextSize];
  LPercentEncode(encoded, info);
  LFormatToBuffer(out, size, "%s", encoded);
}

}  // namespace

// Works byte by byte: letters, digits and ! - . _ ~ are kept, and every other byte becomes a
// percent sign with two uppercase hex digits. A space gives %20, and a two-byte UTF-8 character
// such as C3 A9 gives %C3%A9. Null text yields an empty string.
void LPercentEncode(char out[kLTextSize], const char* text) {
  static const char kHex[] = "0123456789ABCDEF";
  u64 n = 0;
  for (const char* p = text ? text : ""; *p; ++p) {
    // The unsigned cast matters where char is signed: a byte above 127 would otherwise turn into a
    // negative index into kHex.
    const u8 c = u8(*p);
    const bool bKeep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '!' ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    const u64 need = bKeep ? 1 : 3;
    // One byte is reserved for the terminator, and an escape that does not fit whole is dropped,
    // so long text is cut but never in the middle of an escape.
    if (n + need > kLTextSize - 1) break;
    if (bKeep) {
      out[n++] = char(c);
      continue;
    }
    out[n++] = '%';
    out[n++] = kHex[c >> 4];
    out[n++] = kHex[c & 15];
  }
  out[n] = 0;
}

namespace {

// The other frame windows' About command opens the main window's About box,
// over the window that asked.
void RunMainWindowAboutBox(QWidget* ownerView) {
  if (gMainWindow) gMainWindow->ShowAboutBox(ownerView);
}

}  // namespace

LMainWindow::LMainWindow() : pPipeListener(std::make_unique<LMainWindowPipeListener>(kLInstancePipeName)) {
  SetName("Main");
  SetIconResource(330);
  startTime = time(nullptr);
  // The encoded copy is made from the plain address, so this call has to come first.
  LMakerPageUrl(szProductPageUrl, kProductPage);
  LPercentEncode(szProductPageUrlEncoded, szProductPageUrl);
  if (LGetMainWindowHooks().loadUsageCounters) LGetMainWindowHooks().loadUsageCounters();
  gMainWindow = this;
  LSetAboutBoxRunner(&RunMainWindowAboutBox);
}

LMainWindow::~LMainWindow() {
  // If another main window has registered itself since, its pointer and About runner are left
  // alone.
  if (gMainWindow == this) {
    gMainWindow = nullptr;
    LSetAboutBoxRunner(nullptr);
  }
  // The helpers are released while the view still exists, then the view is destroyed if it is
  // still there, and the menu goes last.
  pAboutBox.reset();
  pPipeListener.reset();  // stops the listener and every connection thread
  pNotificationManager.reset();
  infoBar.Detach();
  LKeyHandler::Detach();
  if (View()) Destroy();
  pMainMenu.reset();
}

void LMainWindow::RestoreWindows() {
  LCocoaWindowImpl* platform = PlatformWindow();
  if (!platform) return;
  if (platform->isMinimized()) platform->showNormal();
  if (!platform->isVisible()) platform->show();
  // Only minimized windows are brought back; hidden ones stay hidden. The main window is raised
  // after this loop so that it ends up in front of those just restored.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top != platform && top->isMinimized()) top->showNormal();
  }
  platform->raise();
  platform->activateWindow();
}

// Space is handed out in turn: the toolbar's height comes off first, then the status bar and the
// info bar adjust the remaining size through the pointers, and the content gets what is left. With
// a height of 600 and a toolbar of 40, the status bar step starts from 560.
void LMainWindow::OnResize(i32 width, i32 height) {
  i32 top = GetToolbarHeight(View());
  i32 w = width;
  i32 h = height - top;
  LayoutStatusBarControl(View(), &w, &h);
  infoBar.LayoutBottomStrip(0, top, w, &h);
  // In a very small window the bars can use more than the height, so the content height is held at
  // 0 or above.
  LayoutContent(0, top, w, std::max(0, h));
}

void LMainWindow::OnHelp() {
  LOpenHelpTopic(View(), "index");
}

void LMainWindow::SavePlacement(const char* name) {
  if (!View()) return;
  i32 x = 0;
  i32 y = 0;
  i32 w = 0;
  i32 h = 0;
  GetPosition(&x, &y);
  GetSize(&w, &h);
  // The saved height leaves out the info bar: a window 630 high with a bar of 30 is stored as 600.
  if (infoBar.IsShown()) h -= infoBar.BarHeight();
  LCocoaWindowImpl* platform = PlatformWindow();
  // The zoomed state counts only for a window that can be resized.
  const bool bZoomed = platform && (platform->styleMask() & kLStyleResizable) && platform->isZoomed();
  char value[32];
  (void)LSetPreferenceString(name, "Maximized", bZoomed ? "1" : "0");
  LFormatToBuffer(value, sizeof(value), "%d", x);
  (void)LSetPreferenceString(name, "X", value);
  LFormatToBuffer(value, sizeof(value), "%d", y);
  (void)LSetPreferenceString(name, "Y", value);
  LFormatToBuffer(value, sizeof(value), "%d", w);
  (void)LSetPreferenceString(name, "Width", value);
  LFormatToBuffer(value, sizeof(value), "%d", h);
  (void)LSetPreferenceString(name, "Height", value);
}

// --- Menu operations: they act on the main menu, whatever window is asked.

void LMainWindow::EnableMenuItem(u32 command, bool bEnable) {
  LMainMenuEnableItem(i32(command), bEnable);
}

void LMainWindow::EnableMenuItems(const u32* commands, bool bEnable) {
  // The array ends with a 0 command, and a null array is treated as empty.
  for (const u32* p = commands; p && *p; ++p) LMainMenuEnableItem(i32(*p), bEnable);
}

void LMainWindow::EnableMenuItemRange(u32 first, u32 last, bool bEnable) {
  LMainMenuEnableItemRange(i32(first), i32(last), bEnable);
}

void LMainWindow::CheckMenuItem(u32 command, bool bCheck) {
  if (LPopupMenu* menu = LGetMainMenu()) LCocoaMenuImpl::checkItem(menu->Menu(), i32(command), bCheck);
}

void LMainWindow::CheckMenuRadioItem(u32 first, u32 last, u32 checked) {
  LMainMenuCheckRadioItem(i32(first), i32(last), i32(checked));
}

void LMainWindow::SetMenuItemText(u32 command, const char* title) {
  if (LPopupMenu* menu = LGetMainMenu()) LCocoaMenuImpl::setItemTitle(menu->Menu(), i32(command), title);
}

void LMainWindow::SetMenuItemTitleWithShortcut(u32 command, const char* title, const LKeyToCommandMap* map, u32 count) {
  SetMenuItemText(command, title);
  LPopupMenu* menu = LGetMainMenu();
  if (!menu) return;
  // The first key bound to the command is used. Without a match, or with a null map, only the
  // title changes and the shortcut is not touched.
  for (u32 i = 0; map && i < count; ++i) {
    if (map[i].command != command) continue;
    LCocoaMenuImpl::setItemShortcut(menu->Menu(), i32(command), map[i].key);
    return;
  }
}

void LMainWindow::RemoveMenuItem(u32 command) {
  LMainMenuRemoveItem(i32(command));
}

void LMainWindow::InsertMenuItem(u32 beforeCommand, u32 command, const char* title) {
  LMainMenuInsertItemBefore(i32(beforeCommand), i32(command), title);
}

void LMainWindow::InsertMenuItemAfter(u32 afterCommand, u32 command, const char* title) {
  LMainMenuInsertItemAfter(i32(afterCommand), i32(command), title);
}

void LMainWindow::InsertMenuSeparator(u32 beforeCommand) {
  LMainMenuInsertSeparatorBefore(i32(beforeCommand));
}

void LMainWindow::SetMenuItemToolTip(u32 command, const char* text) {
  LMainMenuSetItemToolTip(i32(command), text);
}

bool LMainWindow::HideMainWindowSlot() {
  Show(false);
  return false;
}

void LMainWindow::CreateToolBar(const ToolBarItem* items, u64 count, const LKeyToCommandMap* map, u64 mapCount) {
  CreateMainToolBar(this, items, count, map, mapCount);
  // The title names what the next click will do, so it can only be set once the toolbar exists and
  // its visibility is known.
  SetMenuItemText(kLCmdToggleToolbar, IsShown() ? "Hide Toolbar" : "Show Toolbar");
}

void LMainWindow::ToggleToolbar() {
  // Read before the change, since both the new state and the new menu title are derived from the
  // old one.
  const bool bWasVisible = IsShown();
  LToolBar::Show(!bWasVisible);
  SetMenuItemText(kLCmdToggleToolbar, bWasVisible ? "Show Toolbar" : "Hide Toolbar");
}

void LMainWindow::SetDocumentTitle(const char* path) {
  const char* name = path ? path : "";
  // Each slash or backslash moves the name past it, so "/data/stock.db" ends as "stock.db". A path
  // without separators is its own name.
  for (const char* p = name; *p; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  char title[kLTextSize * 2];
  if (path && *path)
    LFormatToBuffer(title, sizeof(title), "Kestrova by Orrindale Software - %s", name);
  else
    LFormatToBuffer(title, sizeof(title), "Kestrova by Orrindale Software");
  SetTitle(title);
  // The window's file path is set only when the path has a folder part; a bare file name, like an
  // empty or null path, clears it.
  if (PlatformWindow())
    PlatformWindow()->setWindowFilePath(path && *path && name != path ? QString::fromUtf8(path) : QString());
}

void LMainWindow::HideWindow() {
  // The prompts run while the window is still visible, and it is hidden afterwards whatever
  // happened in them.
  if (LGetMainWindowHooks().runExitPrompts) LGetMainWindowHooks().runExitPrompts(this);
  Show(false);
}

void LMainWindow::ShowSuiteDialog(QWidget* owner, const char* name) {
  // Openings are counted separately with and without an owner window. The count is raised before
  // the dialog runs, from 4 to 5 for example, even if no hook is set to show one.
  const char* key = owner ? "oi" : "oe";
  const i32 count = LPreferencesStore::ReadUserInt("SuiteUsage", key, 0);
  char value[32];
  LFormatToBuffer(value, sizeof(value), "%d", count + 1);
  (void)LSetPreferenceString("SuiteUsage", key, value);
  if (LGetMainWindowHooks().runSuiteDialog) LGetMainWindowHooks().runSuiteDialog(owner, name);
}

void LMainWindow::OpenMakerPage(const char* page) {
  char url[kLTextSize];
  LMakerPageUrl(url, page);
  (void)OpenURL(url);
}

void LMainWindow::OpenBugReport() {
  char iid[kLTextSize];
  LPreferencesStore::ReadUserString("Software", "IID", "", iid);
  char encodedIid[kLTextSize];
  LPercentEncode(encodedIid, iid);
  // The buffer starts zeroed, so a hook that writes nothing leaves an empty field; c_str() below
  // stops at the first zero byte.
  std::string system(8193, '\0');
  if (LGetMainWindowHooks().systemInfoUrlEncoded)
    LGetMainWindowHooks().systemInfoUrlEncoded(system.data(), system.size());
  else
    PlainSystemInfo(system.data(), system.size());
  std::string report(8193, '\0');
  if (LGetMainWindowHooks().reportDataQuery) LGetMainWindowHooks().reportDataQuery(report.data(), report.size());
  char url[8194];
  // Only the iid is encoded in this method. The system and report texts go in unchanged, so
  // whatever fills them must already have percent-encoded them, as PlainSystemInfo does.
  LFormatToBuffer(url, sizeof(url), "%s?software=Kestrova&version=%s&iid=%s&data=%s&rdf=%s&appbits=64", kBugReportPage,
                  kVersionTag, encodedIid, system.c_str(), report.c_str());
  (void)OpenURL(url);
}

void LMainWindow::OpenNewsletter() {
  char url[kLTextSize];
  LFormatToBuffer(url, sizeof(url), "%s?software=Kestrova&appname=%s&version=%s%s%s", kNewsletterPage, "Kestrova",
                  kVersionTag, "", "");
  (void)OpenURL(url);
}

void OpenSuggestionPage(const char* text) {
  char encoded[kLTextSize];
  LPercentEncode(encoded, text);
  char url[kLTextSize];
  // Null and empty text both encode to an empty string, and the suggestion parameter is then left
  // out altogether.
  if (encoded[0])
    LFormatToBuffer(url, sizeof(url), "%s?software=Kestrova&version=%s&suggestion=%s", kSuggestionPage, kVersionTag,
                    encoded);
  else
    LFormatToBuffer(url, sizeof(url), "%s?software=Kestrova&version=%s", kSuggestionPage, kVersionTag);
  (void)OpenURL(url);
}

void LMainWindow::ShowAboutBox(QWidget* ownerView) {
  // One box is kept at a time: while it is open it is only shown again, and the new owner is
  // ignored. A box that is closing or has lost its view is replaced.
  if (pAboutBox && pAboutBox->View() && !pAboutBox->IsClosing()) {
    pAboutBox->Show(true);
    return;
  }
  pAboutBox = std::make_unique<LAboutBox>();
  // Without an owner, as from the About command in OnCommand, the box belongs to the main window's
  // view.
  pAboutBox->DoModal(ownerView ? ownerView : View());
  if (pAboutBox->View()) pAboutBox->Show(true);
}

void LMainWindow::OnCommand(u32 command, u32 extraDetail) {
  LCocoaWindowImpl* platform = PlatformWindow();
  switch (command) {
    case kLCmdProcessPendingCommandLine:
      ProcessPendingCommandLine(this);
      return;
    case kLCmdHomePageMain:
      OpenMakerPage("+inventory/index");
      return;
    case kLCmdMakerHomePage:
      OpenMakerPage("+index");
      return;
    case kLCmdSupportPageMain:
      OpenMakerPage("+inventory/support");
      return;
    case kLCmdSuggestionMain:
      OpenSuggestionPage("");
      return;
    case kLCmdBugReport:
      OpenBugReport();
      return;
    case kLCmdNewsletter:
      OpenNewsletter();
      return;
    case kLCmdForum:
      (void)OpenURL(kForumPath);
      return;
    case kLCmdManual:
    case kLCmdHelp:
      OnHelp();
      return;
    case kLCmdFacebookPage:
      (void)OpenURL(kFacebookPage);
      return;
    case kLCmdTwitterPage:
      (void)OpenURL(kTwitterPage);
      return;
    case kLCmdCheckForUpdates:
      if (LGetMainWindowHooks().checkForUpdates) LGetMainWindowHooks().checkForUpdates(this);
      return;
    case kLCmdToggleToolbar:
      ToggleToolbar();
      return;
    case kLCmdCloseAgain:
      Close();
      return;
    case kLCmdAbout:
      ShowAboutBox();
      return;
    // Closing or cancelling only hides the window; kLCmdCloseAgain is the command that calls
    // Close, and kLCmdQuit asks the application to end.
    case kLCmdCloseWindow:
    case kLCmdCancel:
      Show(false);
      return;
    case kLCmdHideApp:
      if (platform) platform->showMinimized();
      return;
    // Consumed without effect, so it reaches neither the sharing hook nor the base class.
    case kLCmdHideOthers:
      return;
    case kLCmdShowAll:
      RestoreWindows();
      return;
    // Brings a minimized or hidden window back; one already on screen keeps its size.
    case kLCmdMaximize:
      if (!platform) return;
      if (platform->isMinimized())
        platform->showNormal();
      else if (!platform->isVisible())
        platform->show();
      return;
    case kLCmdMinimize:
      if (platform && !platform->isMinimized()) platform->showMinimized();
      return;
    case kLCmdMinimizeAll:
      for (QWidget* top : QApplication::topLevelWidgets()) {
        // Hidden windows are skipped, because showMinimized would make them appear as minimized
        // ones.
        if (top->isVisible() && top->isWindow()) top->showMinimized();
      }
      return;
    case kLCmdPreferences:
      ShowPreferences();
      return;
    case kLCmdQuit:
      (void)RequestQuit(this);
      return;
    case kLCmdSuite:
      ShowSuiteDialog(View(), "Business");
      return;
    default:
      break;
  }
  // The hook sees every command the switch did not handle, and returning true ends the handling
  // here.
  if (LGetMainWindowHooks().shareOnSocialSite && LGetMainWindowHooks().shareOnSocialSite(this, command)) return;
  if (command == kLCmdShareDropDown && DropDownMenu()) {
    // Without the sharing of the desktop integration, the drop-down still
    // shows its menu under the Share item.
    i32 rect[4] = {0, 0, 0, 0};
    if (GetDropDownItemRect(i32(kLCmdShareDropDown), rect)) {
      // The item's left edge is divided by the window's scale before it is used as a position in
      // the view: 300 at a scale of 2 becomes 150.
      const double scale = GetScale();
      ShowPopupMenu(DropDownMenu(), this, View(), /*bScreenPoint=*/false, i32(rect[0] / scale), 0);
    }
    // The command ends here even when the item's rectangle was not found, so the base class does
    // not see it.
    return;
  }
  LKeyDialog::OnCommand(command, extraDetail);
}
