/*
 * Lets the user edit the web server's local and public ports and address modes, and test the
 * public port before saving. Build lays out the controls, OnCreate fills them from the settings,
 * and OnCommand reacts to the two mode lists and the test button. Network work runs in small
 * progress tasks that leave their outcome in iResult, which the caller reads after Run. Edits on
 * screen reach the settings through OnOK, which gathers them into one LAdvancedRoutingEdit for
 * SaveAdvancedRouting.
 */
#include <cstdio>

#include "foundation/LPreferencesStore.h"
#include "gui/LControlFormats.h"
#include "gui/LMessageBox.h"
#include "net/LIPv4.h"
#include "net/LPublicAddress.h"
#include "net/LWebAccessSettings.h"
#include "net/LWebServer.h"
#include "windows/net/LBrowserAccessPage.h"

namespace {

// An entry's position is its mode number in OnCommand: 0 and 1 look up an address, 2 reads the
// domain name and 3 leaves the address empty. Reordering the texts would change what a stored mode
// means. The nullptr ends the list, since AddPullDownListItems is given no count.
constexpr const char* kPublicModes[] = {"Static IP (auto detect)", "Static IP (specified)", "Use Domain Name",
                                        "Not used", nullptr};

// The public address (port 0) or the test of a public port.
class LRoutingProbeTask : public LTaskProgressWindow {
 public:
  explicit LRoutingProbeTask(const char* title, u16 port) : LTaskProgressWindow(title), iPort(port) {}
  i32 RunTask() override {
    // Port 0 is no port to test, so it selects the address lookup. Both calls write their text to
    // szText.
    if (iPort == 0) return iResult = LLookupPublicIP(this, szText);
    return iResult = LTestPublicPort(this, iPort, szText);
  }
  u16 iPort;
  // Starts at 2, the code that OnCommand reports as a failed detection, so a run that never
  // reaches RunTask is not taken for a success.
  i32 iResult = 2;
  char szText[kLTextSize] = {};
};

// Runs the port test for the Test Connection button. The detail text is dropped because OnCommand
// words its own message from iResult: 0 is success, 1 ends without a message, and other values
// count as failure.
class LConnectionTestTask : public LTaskProgressWindow {
 public:
  explicit LConnectionTestTask(u16 port) : LTaskProgressWindow("Kestrova Stock Manager"), iPort(port) {}
  i32 RunTask() override {
    SetStatusText("Testing Connection", 0);
    char detail[kLTextSize];
    return iResult = LTestPublicPort(this, iPort, detail);
  }
  u16 iPort;
  i32 iResult = 2;
};

// Run gives 1 for the first button, so Continue yields true and any other outcome counts as a
// refusal.
bool ConfirmBlockedPort(QWidget* owner, u16 port) {
  char text[kLTextSize];
  std::snprintf(text, sizeof text,
                "Many web browsers do not allow http or https access to port %u.\n\nAre you sure you want to continue?",
                static_cast<unsigned>(port));
  LMessageBox box(owner, text, "Reserved Port Number");
  std::snprintf(box.szFirstButton, sizeof box.szFirstButton, "Continue");
  std::snprintf(box.szSecondButton, sizeof box.szSecondButton, "Cancel");
  return box.Run() == 1;
}

// Controls with named ids are read or changed by the dialog's methods; those with bare numbers are
// labels, frames and the separator, which are placed here and then left alone.
void Build(LWindow* w, i32 x, i32 y, i32 flags) {
  const LStaticTextFormat text;
  const LTextInputFormat input;
  const LUpDownFormat upDown;
  w->AddGroupBox(101, "Local Access", x + 18, y + 14, 508, 118);
  w->AddStaticText(104, "Local Port:", &text, x + 30, y + 42, 394, 21);
  w->AddUpDown(LAdvancedRoutingDialog::kLocalPortId, &upDown, x + 432, y + 40, 80);
  // The range keeps the value within a u16, which the cast in OnOK relies on: 65536 would wrap to
  // 0.
  w->SetUpDownRange(LAdvancedRoutingDialog::kLocalPortId, 1, 65535, 1);
  w->AddStaticText(106, "Mode:", &text, x + 30, y + 74, 249, 21);
  w->AddPullDownList(LAdvancedRoutingDialog::kLocalModeId, x + 280, y + 72, 232, 21);
  w->AddStaticText(108, "Address:", &text, x + 30, y + 102, 244, 21);
  w->AddStaticText(LAdvancedRoutingDialog::kLocalAddressId, "", &text, x + 280, y + 102, 232, 21);
  w->AddGroupBox(110, "Public Access", x + 18, y + 142, 508, 156);
  w->AddStaticText(113, "Public Port:", &text, x + 30, y + 170, 394, 21);
  w->AddUpDown(LAdvancedRoutingDialog::kPublicPortId, &upDown, x + 432, y + 168, 80);
  w->SetUpDownRange(LAdvancedRoutingDialog::kPublicPortId, 1, 65535, 1);
  w->AddStaticText(115, "Mode:", &text, x + 30, y + 202, 249, 21);
  w->AddPullDownList(LAdvancedRoutingDialog::kPublicModeId, x + 280, y + 200, 232, 21);
  w->AddPullDownListItems(LAdvancedRoutingDialog::kPublicModeId, kPublicModes);
  w->AddStaticText(117, "Address:", &text, x + 30, y + 232, 242, 21);
  w->AddTextInput(LAdvancedRoutingDialog::kPublicAddressId, &input, x + 280, y + 230, 232);
  w->AddStaticText(119, "", &text, x + 30, y + 262, 244, 21);
  w->AddPushButton(LAdvancedRoutingDialog::kTestId, "Test Connection", x + 280, y + 262, 232, 21);
  w->AddSeparator(9501, x + 18, y + 308, 508);
  w->AddHelpButton(x + 18, y + 318);
  w->AddCancelButton(x + 312, y + 318, 100);
  w->AddOKButton(x + 426, y + 318, 100);
}

}  // namespace

// The width matches Build: a margin of 18, group boxes 508 wide and another 18 make 544. Widening
// a group box means changing both places.
const LDialogTemplate LAdvancedRoutingDialog::kTemplate{544, 355, "Advanced Routing Options", true, Build};

void LAdvancedRoutingDialog::OnCreate() {
  SetUpDownValue(kLocalPortId, GetWebServerPort());
  // Rows are added in mode order from 0 to 4, so the selected row can be saved and restored as the
  // mode number itself.
  for (u32 mode = 0; mode < 5; ++mode) {
    char text[kLTextSize];
    FormatAddressMode(mode, text);
    (void)AddPullDownListItem(kLocalModeId, text);
  }
  SetPullDownListSelection(kLocalModeId, LPreferencesStore::ReadUserInt("Routing", "LocalAddressMode", 0));
  SetUpDownValue(kPublicPortId, StoredPublicPort());
  RefreshAddresses();
  // The change commands are registered last, after the lists have been filled and their stored
  // selections set.
  SetPullDownListChangeCommand(kLocalModeId, kLocalModeCommand);
  SetPullDownListChangeCommand(kPublicModeId, kPublicModeCommand);
}

// The local address follows the list's current selection, so a choice not yet saved already shows
// its address. One buffer serves both lookups, so the local text must be set before the public one
// overwrites it.
void LAdvancedRoutingDialog::RefreshAddresses() {
  char text[kLTextSize];
  GetAddressByMode(GetPullDownListSelection(kLocalModeId), text);
  SetStaticText(kLocalAddressId, text);
  const i32 publicMode = LPreferencesStore::ReadUserInt("Routing", "PublicAddressMode", 0);
  SetPullDownListSelection(kPublicModeId, publicMode);
  GetPublicAddress(publicMode, text);
  SetItemText(kPublicAddressId, text);
}

void LAdvancedRoutingDialog::UpdateControls() {
  // Public access is switched on LBrowserAccessPage, not here, so the stored setting decides
  // whether these controls can be used.
  const bool bPublic = IsWebServerPublicEnabled();
  for (const i32 id : {kPublicPortId, kPublicModeId, kPublicAddressId, kTestId}) {
    EnableView(FindControlById(View(), id), bPublic);
  }
}

void LAdvancedRoutingDialog::OnCommand(u32 command, u32 extraDetail) {
  switch (command) {
    case kTestId: {
      // The port comes from the control rather than the settings, so a new port can be tried
      // before OK saves it.
      const u16 port = static_cast<u16>(GetUpDownValue(kPublicPortId));
      LConnectionTestTask task(port);
      (void)task.Run(View());
      if (task.iResult == 1) return;
      char text[kLTextSize];
      std::snprintf(text, sizeof text,
                    task.iResult == 0 ? "Test connection to port %u succeeded" : "Test connection to port %u failed",
                    static_cast<unsigned>(port));
      LMessageBox box(View(), text, "Kestrova Stock Manager");
      box.iAlertStyle = task.iResult == 0 ? 1 : 2;
      std::snprintf(box.szFirstButton, sizeof box.szFirstButton, "Continue");
      (void)box.Run();
      return;
    }
    case kLocalModeCommand:
      RefreshAddresses();
      return;
    case kPublicModeCommand: {
      const i32 mode = GetPullDownListSelection(kPublicModeId);
      char text[kLTextSize] = {};
      if (mode == 0 || mode == 1) {
        const u32 machine = LGetMachineIPv4();
        LIPv4ToText(machine, text, sizeof text);
        u8 octets[4];
        LIPv4Octets(machine, octets);
        if (IsPrivateIPv4(octets)) {
          LRoutingProbeTask task("Determining Public IP", 0);
          (void)task.Run(View());
          // Result 0 replaces the machine's own address, and 2 shows the failure message. After
          // any result but 0 the private address stays in text and is shown.
          if (task.iResult == 0) {
            std::snprintf(text, sizeof text, "%s", task.szText);
          } else if (task.iResult == 2) {
            LMessageBox box(View(), "Could not get Public IP", "IP Detection Failed");
            (void)box.Run();
          }
        }
      } else if (mode == 2) {
        LPreferencesStore::ReadUserString("Routing", "DomainName", "", text);
      }
      SetItemText(kPublicAddressId, text);
      return;
    }
    default:
      LDialog::OnCommand(command, extraDetail);
  }
}

bool LAdvancedRoutingDialog::OnOK() {
  char address[kLTextSize];
  GetItemText(kPublicAddressId, address);
  LAdvancedRoutingEdit edit;
  edit.localMode = GetPullDownListSelection(kLocalModeId);
  edit.localPort = static_cast<u16>(GetUpDownValue(kLocalPortId));
  edit.publicMode = GetPullDownListSelection(kPublicModeId);
  edit.publicAddress = address;
  edit.publicPort = static_cast<u16>(GetUpDownValue(kPublicPortId));
  // The question is asked just for ports on the blocked list, and the answer travels in the edit.
  if (IsBrowserBlockedPort(edit.localPort)) edit.bConfirmLocalPort = ConfirmBlockedPort(View(), edit.localPort);
  // Refusing the local port skips the question about the public one. SaveAdvancedRouting still
  // receives the edit with the refusal in it, and its return value decides the outcome of OK.
  if (edit.bConfirmLocalPort || !IsBrowserBlockedPort(edit.localPort)) {
    if (IsBrowserBlockedPort(edit.publicPort)) edit.bConfirmPublicPort = ConfirmBlockedPort(View(), edit.publicPort);
  }
  return SaveAdvancedRouting(edit);
}
