#pragma once

#include "gui/LDialog.h"
#include "gui/LDialogTemplate.h"

class LProfile;

// The "Multiple Businesses" dialog: the businesses of the installation (the
// deleted ones when asked), from which one is selected, added, deleted or
// restored. Only the business operations change anything.
class BusinessListDialog : public LDialog {
 public:
  explicit BusinessListDialog(LProfile* profile) : pProfile(profile) {}

  bool Run(QWidget* parentView);

  void OnCreate() override;
  bool OnOK() override;
  bool OnCancel() override;
  void OnDestroy() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

  static const LDialogTemplate kTemplate;
  static constexpr i32 kListId = 103;
  static constexpr i32 kAddId = 106;
  static constexpr i32 kDeleteId = 107;
  static constexpr i32 kShowDeletedId = 108;
  static constexpr i32 kDoubleClickCommand = 1001;
  static constexpr i32 kSelectionCommand = 1002;

 private:
  void Fill();
  void SelectedName(char out[kLTextSize]);

  LProfile* pProfile;
  bool bShowingDeleted = false;
};
