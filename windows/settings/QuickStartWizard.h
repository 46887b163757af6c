#pragma once

#include "gui/LDialogTemplate.h"
#include "views/dialogs/LWizard.h"

class LProfile;

// The one page of the quick start wizard: the business's name.
class StartupDialog : public LWizardPage {
 public:
  explicit StartupDialog(LProfile* profile) : pProfile(profile) {}

  void OnCreate() override;
  bool OnOK() override;
  void OnHelp() override;

  static const LDialogTemplate kTemplate;
  static constexpr i32 kNameId = 43605;

 private:
  LProfile* pProfile;
};
