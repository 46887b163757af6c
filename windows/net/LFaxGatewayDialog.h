#pragma once

#include "foundation/LTypes.h"
#include "gui/LDialog.h"
#include "gui/LDialogTemplate.h"

class QWidget;

// The "Fax Settings" dialog: the domain of the e-mail-to-fax gateway (a fax
// goes out as an e-mail to the number at that domain).
class LFaxGatewayDialog : public LDialog {
 public:
  static bool Run(QWidget* parentView);

  void OnCreate() override;
  bool OnOK() override;
  void OnHelp() override;

  static const LDialogTemplate kTemplate;
  static constexpr i32 kGatewayId = 107;
  static constexpr i32 kLinkId = 109;
};
