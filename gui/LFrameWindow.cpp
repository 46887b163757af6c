/*
 * Runs a resizable window modally between restoring and saving its placement, and answers the help
 * menu's commands. RunModal creates the view first, because the placement, the key handler and the
 * frame mark all work on an existing window. EndDialog saves the placement under the name RunModal
 * kept. The About box and the suite dialog are reached through function pointers set from outside,
 * shared by all frame windows.
 */
#include "gui/LFrameWindow.h"

#include <string>

#include <sys/utsname.h>

#include "foundation/LFormat.h"
#include "foundation/LPreferencesStore.h"
#include "gui/LGuiHooksInstalled.h"
#include "gui/LSystemServices.h"
#include "gui/cocoa/LCocoaViewBase.h"

namespace {

// The maker's pages the help menu opens.
constexpr char kHomePage[] = "https://www.orrindalesoftware.com/kestrova/";
constexpr char kSupportPage[] = "https://www.orrindalesoftware.com/support/";
constexpr char kSuggestionForm[] = "https://www.orrindalesoftware.com/suggest.html?product=%U&version=%U";
constexpr char kUserForum[] = "https://www.orrindalesoftware.com/forum/";
constexpr char kProblemForm[] = "https://www.orrindalesoftware.com/report.html?iid=%U&sysinfo=%U";
constexpr char kMakerIndex[] = "https://www.orrindalesoftware.net/index.html";
constexpr char kProduct[] = "Kestrova";
constexpr char kSuiteName[] = "Business";
constexpr char kVersion[] = "8.04";

// What the problem report says of this system: the program and the
// kernel's name, release and machine.
std::string SystemInfo() {
  struct utsname names {};
  std::string info = std::string(kProduct) + " " + kVersion;
  // When uname fails the text is still usable: it ends after the program's name and version.
  if (uname(&names) == 0) info += std::string("; ") + names.sysname + " " + names.release + " " + names.machine;
  return info;
}

// The format must take exactly two texts, filled in the order given; the result is limited to the
// 2048 bytes of the buffer.
void OpenFormatted(const char* format, const char* first, const char* second) {
  char url[2048];
  LFormatToBuffer(url, sizeof(url), format, first, second);
  (void)OpenURL(url);
}

LAboutBoxRunner gfnRunAboutBox = nullptr;
LSuiteDialogRunner gfnRunSuiteDialog = nullptr;

}  // namespace

void LSetAboutBoxRunner(LAboutBoxRunner fnRun) {
  gfnRunAboutBox = fnRun;
}

void LSetSuiteDialogRunner(LSuiteDialogRunner fnRun) {
  gfnRunSuiteDialog = fnRun;
}

bool LIsAboutBoxRunnerSet() {
  return gfnRunAboutBox != nullptr;
}

bool LIsSuiteDialogRunnerSet() {
  return gfnRunSuiteDialog != nullptr;
}

LFrameWindow::~LFrameWindow() {
  if (View()) Destroy();
  LKeyHandler::Detach();
}

void LFrameWindow::RunModal(QWidget* parentView, const char* placementName, i32 width, i32 height, i32 minWidth,
                            i32 minHeight) {
  if (View()) return;
  Create(width, height, kLStyleFrameWindow, /*bPanel=*/false, /*ownerView=*/nullptr);
  // Only the pointer is kept. A null name becomes "", which EndDialog takes as a window whose
  // placement is not saved.
  pszPlacementName = placementName ? placementName : "";
  RestoreResizablePlacement(this, pszPlacementName, width, height, minWidth, minHeight);
  // Attach reads the window's view at the time of the call, so it has to come after Create.
  LKeyHandler::Attach(this);
  if (auto* view = dynamic_cast<LCocoaViewBase*>(View())) view->bFrameWindowMark = true;
  (void)LWindow::RunModal(LWindowFromView(parentView), kLPlaceAsCreated);
  LResizable::pWindow = nullptr;
}

void LFrameWindow::EndDialog(u32 code) {
  // Saved before the base class ends the window, while there is still a placement to read.
  if (IsCreated() && pszPlacementName[0]) SavePlacement(pszPlacementName);
  LWindow::EndDialog(code);
}

void LFrameWindow::OnCommand(u32 command, u32 extraDetail) {
  switch (command) {
    case kLCmdHomePage:
      (void)OpenURL(kHomePage);
      return;
    case kLCmdSupportPage:
      (void)OpenURL(kSupportPage);
      return;
    case kLCmdSuggestion:
      OpenFormatted(kSuggestionForm, kProduct, kVersion);
      return;
    case kLCmdUserForum:
      (void)OpenURL(kUserForum);
      return;
    case kLCmdReportProblem: {
      char iid[kLTextSize];
      LPreferencesStore::ReadUserString("Software", "IID", "", iid);
      // The temporary text of SystemInfo lives until this statement ends, so its pointer holds for
      // the whole call.
      OpenFormatted(kProblemForm, iid, SystemInfo().c_str());
      return;
    }
    case kLCmdMakerIndex:
      (void)OpenURL(kMakerIndex);
      return;
    case kLCmdAboutBox:
      // Without a runner the command still counts as answered and does not reach LDialog.
      if (gfnRunAboutBox) gfnRunAboutBox(View());
      return;
    case kLCmdSuiteDialog:
      if (gfnRunSuiteDialog) gfnRunSuiteDialog(kSuiteName);
      return;
    case kLCmdCloseFrameWindow:
      PostCommand(kLCmdCancel);
      return;
    default:
      LDialog::OnCommand(command, extraDetail);
  }
}

void LFrameWindow::GetClientArea(i32* left, i32* top, i32* width, i32* height) {
  *left = 0;
  *top = GetToolbarHeight(View());
  // Fills in the whole client size first. With a height of 600 and a toolbar of 50, top is 50 and
  // the height becomes 550 before the status bar is laid out in what is left.
  GetClientSize(width, height);
  *height -= *top;
  LayoutStatusBarControl(View(), width, height);
}
