#pragma once

#include "foundation/LTypes.h"
#include "purchasing/windows/PurchasingListFrame.h"

class QWidget;

// "View Items On Order": the lines of recorded orders still waiting for
// stock (their open quantities) and every line of the recurring templates;
// a row opens its order in the purchase order dialog.
class ItemsOnOrderWindow : public LPurchasingListFrame {
 public:
  enum Command : i32 { kCmdOpen = 1001, kCmdSelectionChanged = 1004, kCmdContextMenu = 1021 };

  explicit ItemsOnOrderWindow(LProfile* profile);
  void Run(QWidget* parentView);

  void OnCreate() override;
  void OnDestroy() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

 protected:
  const LKeyToCommandMap* KeyMap(u64* count) const override;

 private:
  void Fill();

  LAmountListSorter sorter_;
};
