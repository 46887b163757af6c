#pragma once

#include "foundation/LTypes.h"
#include "gui/LDialog.h"
#include "gui/LDialogTemplate.h"
#include "gui/LTemplateDialog.h"
#include "views/dialogs/LPropertyPage.h"
#include "views/dialogs/LTaskProgressWindow.h"

class QWidget;

// The "Browser Access" page of the preferences: browser access on the local
// network and from the internet, the addresses to use, the routing status,
// the routing wizard and the advanced routing options. The page turns the
// web server on and off at once; its OK always passes.
class LBrowserAccessPage : public LPropertyPage {
 public:
  void OnCreate() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

  // Shows the routing status and the two addresses as the settings hold them.
  void UpdateStatus();

  static const LDialogTemplate kTemplate;
  static constexpr i32 kLocalId = 7602;
  static constexpr i32 kLocalLinkId = 7607;
  static constexpr i32 kPublicId = 7609;
  static constexpr i32 kPublicLinkId = 7614;
  static constexpr i32 kWizardId = 7616;
  static constexpr i32 kStatusId = 7619;
  static constexpr i32 kInstructionsLinkId = 7622;
  static constexpr i32 kAdvancedId = 7624;
  // Told to the window that routes the page's commands after a change.
  static constexpr u32 kSettingsChangedMessage = 30;
};

// The "Advanced Routing Options" dialog: the local and public ports and
// address modes, and a connection test of the public port.
class LAdvancedRoutingDialog : public LTemplateDialog<LAdvancedRoutingDialog> {
 public:
  void OnCreate() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;

  static constexpr char kHelpTopic[] = "routing";
  static const LDialogTemplate kTemplate;
  static constexpr i32 kLocalPortId = 102;
  static constexpr i32 kLocalModeId = 105;
  static constexpr i32 kLocalAddressId = 109;
  static constexpr i32 kPublicPortId = 111;
  static constexpr i32 kPublicModeId = 114;
  static constexpr i32 kPublicAddressId = 116;
  static constexpr i32 kTestId = 120;
  static constexpr i32 kLocalModeCommand = 1130;
  static constexpr i32 kPublicModeCommand = 1131;

 private:
  void RefreshAddresses();
};

// The routing wizard in a progress window over owner; false (with the
// stopped wizard's problem stored) when it was stopped.
bool RunRoutingWizardTask(QWidget* owner);
// Tells a routing problem found in the background, once: "More Info" opens
// its help. Always true.
bool ShowRoutingError(QWidget* owner);
// Before the web server starts on a port it has not used yet: tells the user
// that other computers' connections may have to be allowed, once per port
// (the port is kept as WebServer/PreviousServerPort).
void ShowWebServerStartNotice();
