/*
 * Switches browser access on and off as soon as a box is clicked, and shows the resulting
 * addresses and routing state. OnCommand changes the settings first, running slow router work in
 * progress tasks, then calls UpdateStatus, which rebuilds the display from the stored settings.
 * After the wizard or the advanced dialog it also tells an owning window through
 * TellSettingsChanged. The free functions at the end run the wizard and show routing and start
 * notices for a caller that need not have the page open.
 */
#include "windows/net/LBrowserAccessPage.h"

#include <cstdio>

#include "foundation/LPreferencesStore.h"
#include "gui/LControlFormats.h"
#include "gui/LInterWinMessageHandler.h"
#include "gui/LMessageBox.h"
#include "net/LPublicAddress.h"
#include "net/LWebAccessSettings.h"
#include "net/LWebServer.h"
#include "net/LWebServerAddress.h"
#include "views/LGuiColor.h"
#include "views/dialogs/LShowMessage.h"

namespace {

// The %u takes the article number that GetRoutingError hands out; ArticleUrl fills it in.
constexpr char kHelpArticles[] = "https://www.orrindalesoftware.com/kestrova/kb/%u";

// Passes itself to RunRoutingWizard as the progress window and keeps the code in iResult, where
// RunRoutingWizardTask reads it once Run has returned.
class LRoutingWizardTask : public LTaskProgressWindow {
 public:
  LRoutingWizardTask() : LTaskProgressWindow("Run Routing Wizard") {}
  i32 RunTask() override { return iResult = RunRoutingWizard(this); }
  i32 iResult = 0;
};

// Turning internet access off removes the router's mapping.
class LPublicAccessOffTask : public LTaskProgressWindow {
 public:
  LPublicAccessOffTask() : LTaskProgressWindow("Kestrova Stock Manager") {}
  i32 RunTask() override { return SetPublicAccessEnabled(this, false); }
};

// The window that restarts the service's web server after a change hears of
// it: the nearest of the page and the windows that own it (the main window
// owns the preferences' pages) that takes messages.
void TellSettingsChanged(LWindow* page) {
  LWindow* window = page;
  // The walk looks at no more than eight windows, the page included, so a long or circular chain
  // of owners still ends. The first receiver stops it; if none is found, no message is sent.
  for (int depth = 0; window != nullptr && depth < 8; depth++, window = window->GetOwner()) {
    if (LIsInterWinMessageReceiver(window->View())) {
      (void)LSendInterWinMessage(window->View(), LBrowserAccessPage::kSettingsChangedMessage, 0, 0);
      return;
    }
  }
}

void ArticleUrl(u32 number, char out[kLTextSize]) {
  std::snprintf(out, kLTextSize, kHelpArticles, number);
}

// The status text and the instruction controls get their real content from UpdateStatus, which
// OnCreate calls. Labels 7606, 7613, 7618 and 7621 are also used by number in UpdateStatus or
// UpdateControls, so renumbering one means changing it there too.
void Build(LWindow* w, i32 x, i32 y, i32 flags) {
  const LStaticTextFormat text;
  w->AddGroupBox(7600, "Browser Access", x + 18, y + 14, 616, 360);
  w->AddCheckBox(LBrowserAccessPage::kLocalId, "Allow access to Kestrova on the local network", x + 30, y + 42, 590,
                 21);
  w->AddStaticText(7606, "Local Network:", &text, x + 54, y + 76, 140, 21);
  w->AddHyperlink(LBrowserAccessPage::kLocalLinkId, "", "", 0, x + 200, y + 76, 400, 21);
  w->AddCheckBox(LBrowserAccessPage::kPublicId, "Allow access to Kestrova from the internet (Cloud Access)", x + 30,
                 y + 118, 590, 21);
  w->AddStaticText(7613, "Internet:", &text, x + 54, y + 152, 140, 21);
  w->AddHyperlink(LBrowserAccessPage::kPublicLinkId, "", "", 0, x + 200, y + 152, 400, 21);
  w->AddPushButton(LBrowserAccessPage::kWizardId, "Run Web Routing and Test Wizard", x + 54, y + 190, 300, 24);
  w->AddStaticText(7618, "Current Status:", &text, x + 54, y + 232, 140, 21);
  w->AddStaticText(LBrowserAccessPage::kStatusId, "Your network is configured properly", &text, x + 200, y + 232, 420,
                   60);
  w->AddStaticText(7621, "For instructions:", &text, x + 54, y + 300, 140, 21);
  w->AddHyperlink(LBrowserAccessPage::kInstructionsLinkId, "", "", 0, x + 200, y + 300, 400, 21);
  w->AddPushButton(LBrowserAccessPage::kAdvancedId, "Advanced Routing...", x + 30, y + 336, 200, 24);
}

}  // namespace

// The size matches Build: 18 + 616 + 18 gives the width of 652, and the group box ends at 14 + 360
// = 374, which leaves 25 below it.
const LDialogTemplate LBrowserAccessPage::kTemplate{652, 399, "Web Access", false, Build};

void LBrowserAccessPage::OnCreate() {
  SetCheck(kLocalId, IsWebServerEnabled() ? 1 : 0);
  SetCheck(kPublicId, IsWebServerPublicEnabled() ? 1 : 0);
  UpdateStatus();
}

// Three states are told apart: a stored routing error, a tested setup and an untested one. An
// error wins over the tested mark, so an earlier successful test cannot hide a later problem.
void LBrowserAccessPage::UpdateStatus() {
  char text[kLTextSize];
  u32 kb = 0;
  if (GetRoutingError(text, &kb)) {
    SetStaticText(kStatusId, text);
    const LRGBColor red{0xffff, 0, 0};
    SetStaticTextColor(kStatusId, &red);
    // Article number 0 means there is none, and then the label and the link are hidden together.
    const bool bArticle = kb != 0;
    if (bArticle) {
      char url[kLTextSize];
      ArticleUrl(kb, url);
      SetHyperlinkText(kInstructionsLinkId, url);
      SetHyperlinkURL(kInstructionsLinkId, url);
    }
    ShowItem(7621, bArticle);
    ShowItem(kInstructionsLinkId, bArticle);
  } else {
    char tested[kLTextSize];
    LPreferencesStore::ReadUserString("Routing", "Tested", "", tested);
    // An empty value or one that starts with '0' counts as untested; a value such as "1" counts as
    // tested.
    if (tested[0] != 0 && tested[0] != '0') {
      SetStaticText(kStatusId, "Your network is configured properly");
      // Colour channels have 16 bits. Multiplying by 257 spreads an 8-bit value over the full
      // range: 255 * 257 is 65535, or 0xffff, and 58 * 257 is 14906.
      const LRGBColor green{58 * 257, 125 * 257, 26 * 257};
      SetStaticTextColor(kStatusId, &green);
    } else {
      SetStaticText(kStatusId,
                    "The current configuration has not been tested. Please click on the Run Web Routing and Test "
                    "Wizard button to run the test.");
      const LRGBColor red{0xffff, 0, 0};
      SetStaticTextColor(kStatusId, &red);
    }
    ShowItem(7621, false);
    ShowItem(kInstructionsLinkId, false);
  }
  // Room for the scheme before the longest address.
  char address[kLTextSize], link[kLTextSize + 8];
  GetLocalServerAddress(address);
  std::snprintf(link, sizeof link, "http://%s", address);
  SetHyperlinkText(kLocalLinkId, link);
  SetHyperlinkURL(kLocalLinkId, link);
  // Internet access is served over TLS only.
  GetPublicServerAddress(address);
  // The scheme takes 8 characters, so an address of kLTextSize - 1 characters and the closing zero
  // fill link exactly. A longer prefix would need a larger buffer.
  std::snprintf(link, sizeof link, "https://%s", address);
  SetHyperlinkText(kPublicLinkId, link);
  SetHyperlinkURL(kPublicLinkId, link);
}

// Each group follows its own check box as it stands on screen. Advanced routing depends on local
// access, the wizard button on internet access.
void LBrowserAccessPage::UpdateControls() {
  const bool bLocal = IsButtonChecked(kLocalId);
  for (const i32 id : {7606, kLocalLinkId, kAdvancedId}) EnableView(FindControlById(View(), id), bLocal);
  const bool bPublic = IsButtonChecked(kPublicId);
  for (const i32 id : {7613, kPublicLinkId, kWizardId, 7618, kStatusId, kInstructionsLinkId}) {
    EnableView(FindControlById(View(), id), bPublic);
  }
}

void LBrowserAccessPage::OnCommand(u32 command, u32 extraDetail) {
  switch (command) {
    case kLocalId: {
      const bool bOn = IsButtonChecked(kLocalId);
      // Internet access cannot outlast local access, so its box is cleared and the router mapping
      // removed before the server is switched off. Turning local access on leaves the internet box
      // as it was.
      if (!bOn) {
        SetCheck(kPublicId, 0);
        LPublicAccessOffTask task;
        (void)task.Run(View());
      }
      SetWebServerEnabled(bOn);
      UpdateStatus();
      return;
    }
    case kPublicId:
    case kWizardId:
      // Ticking the internet box and pressing the wizard button take the same path. Both boxes are
      // set because internet access needs the server, which is enabled before public access and
      // the wizard run.
      if (IsButtonChecked(kPublicId) || command == kWizardId) {
        SetCheck(kPublicId, 1);
        SetCheck(kLocalId, 1);
        SetWebServerEnabled(true);
        (void)SetPublicAccessEnabled(nullptr, true);
        (void)RunRoutingWizardTask(View());
        // The wizard's result is not needed here: a stopped wizard has its problem stored, and
        // this call reads it back for display.
        UpdateStatus();
        TellSettingsChanged(this);
      } else {
        LPublicAccessOffTask task;
        (void)task.Run(View());
        UpdateStatus();
      }
      return;
    case kAdvancedId:
      (void)LAdvancedRoutingDialog().Run(View());
      UpdateStatus();
      TellSettingsChanged(this);
      return;
    default:
      LPropertyPage::OnCommand(command, extraDetail);
  }
}

void LBrowserAccessPage::OnHelp() {
  LOpenHelpTopic(View(), "webaccess");
}

// A nonzero code is noted before false is returned, so the problem is on record even when the
// caller ignores the result.
bool RunRoutingWizardTask(QWidget* owner) {
  LRoutingWizardTask task;
  (void)task.Run(owner);
  if (task.iResult == 0) return true;
  NoteRoutingWizardStopped();
  return false;
}

bool ShowRoutingError(QWidget* owner) {
  char text[kLTextSize];
  u32 kb = 0;
  // When there is nothing to tell, no box is opened and the result is the same as after telling
  // it.
  if (!ShouldShowRoutingError(text, &kb)) return true;
  LMessageBox box(owner, text, "Kestrova Stock Manager");
  std::snprintf(box.szFirstButton, sizeof box.szFirstButton, "More Info");
  std::snprintf(box.szSecondButton, sizeof box.szSecondButton, "Continue");
  if (box.Run() == 1) LOpenHelpTopic(owner, "routing");
  return true;
}

void ShowWebServerStartNotice() {
  const u16 port = GetWebServerPort();
  // The default of 0 lies outside the 1 to 65535 the port control allows, so a first start gives
  // the notice. With 8080 stored, port 8080 returns here, while 8081 goes on to be stored and
  // announced.
  if (u16(LPreferencesStore::ReadUserInt("WebServer", "PreviousServerPort", 0)) == port) return;
  // One change reaches the main window twice (the page's own message and the
  // service's echo of the settings change), and the second comes while the
  // notice of the first waits for its OK: the port is taken as told before
  // the notice is shown, so the second finds it told.
  char text[16];
  std::snprintf(text, sizeof text, "%u", unsigned(port));
  (void)LSetPreferenceString("WebServer", "PreviousServerPort", text);
  LShowMessageNoOwner(
      "Kestrova Stock Manager will now attempt to start its internal web server. You must click Unblock or Allow to "
      "any of the following prompts to allow other computers to connect to this computer over the network.",
      "WebServer Starting");
}
